#include "orbilab/symmetry/operator_relations.hpp"

namespace zorb_crystallographic_symmetry {

void sym_b_relations_op(const Mat3<int>&, std::array<int, 6>& codes, std::array<float, 6>& factors) {
  init_err_symm();
  codes.fill(-1);
  factors.fill(0.f);
}

void sym_b_relations_st(std::string_view, std::array<int, 6>& codes, std::array<float, 6>& factors) {
  sym_b_relations_op(Mat3<int>{}, codes, factors);
}

std::string sym_prod_st(std::string_view, std::string_view, bool) { return {}; }

}  // namespace zorb_crystallographic_symmetry
