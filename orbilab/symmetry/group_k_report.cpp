#include "orbilab/symmetry/propagation_vectors.hpp"

namespace zorb_propagation_vectors {

void write_group_k(const Group_k_Type&, std::ostream&) {}

}  // namespace zorb_propagation_vectors
