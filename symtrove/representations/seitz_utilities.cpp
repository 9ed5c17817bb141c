#include "symtrove/representations/seitz_utilities.hpp"

namespace karep_proc {

Seitz_Matrix invert(const Seitz_Matrix& a) { return a; }
float expon(const Vec3<float>&, const Seitz_Matrix&, const Seitz_Matrix&) { return 0.0f; }
Polar decmpl(orbilab::complex_sp) { return {}; }
bool equal(int, const Seitz_Matrix&, const Seitz_Matrix&) { return true; }
Seitz_Matrix matmult(const Seitz_Matrix& a, const Seitz_Matrix& b) { return orbilab::matmul(a, b); }
Operator_List reduce(std::span<const Seitz_Matrix> operators) { return {operators.begin(), operators.end()}; }
Generated_Group symgen(std::span<const Seitz_Matrix>) { return {}; }
std::vector<int> get_ipos(std::string_view, char) { return {}; }

}  // namespace karep_proc
