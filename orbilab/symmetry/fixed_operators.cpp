#include "orbilab/symmetry/fixed_operators.hpp"

namespace zorb_crystallographic_symmetry {

void get_so_from_fix(int& system_code, int& centric_code, int& lattice_code, int,
                     const std::vector<Mat3<int>>&, const std::vector<Vec3<float>>&,
                     std::string& lattice_symbol, Vec3<float>& centre, std::string& lattice_text, char) {
  system_code = 1;
  centric_code = 1;
  lattice_code = 0;
  centre = {};
  lattice_symbol.clear();
  lattice_text.clear();
}

}  // namespace zorb_crystallographic_symmetry
