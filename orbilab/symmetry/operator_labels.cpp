#include "orbilab/symmetry/operator_labels.hpp"

namespace zorb_crystallographic_symmetry {

void searchop(const Mat3<int>&, int, int, int& entry) { entry = 0; }
std::string get_symel(const Mat3<int>&) { return {}; }
std::string get_symkov(const Mat3<int>&) { return {}; }
std::string decodmatmag(const Mat3<int>&) { return {}; }

}  // namespace zorb_crystallographic_symmetry
