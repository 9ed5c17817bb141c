#include "symtrove/representations/intertwining.hpp"

namespace karep_proc {

Intertwining_Matrix unitrn(int, int, int, std::span<const int>, const Conjugation_Tables&, int, int,
                           const Zak_Tables&) {
    return {};
}
std::vector<int> gausz(orbilab::Matrix<orbilab::complex_sp>&) { return {}; }
orbilab::Matrix<orbilab::complex_sp> getout(const orbilab::Matrix<orbilab::complex_sp>&, const std::vector<int>&,
                                            int nd) {
    return orbilab::Matrix<orbilab::complex_sp>(nd, nd);
}

}  // namespace karep_proc
