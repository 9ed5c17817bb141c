#include "symtrove/program/basis_functions.hpp"

namespace mod_symtrove {

Irrep_Basis project_basis_functions(int, int) { return {}; }
void scale_basis_functions(Irrep_Basis&) {}
void collect_real_constants(Irrep_Basis&) {}
void projection_operators(int) {}

}  // namespace mod_symtrove
