#include "symtrove/program/expression_simplification.hpp"

namespace mod_symtrove {

std::vector<int> rep_char(std::string_view, std::string_view) { return {}; }
std::vector<int> plus_minus_sep(std::string_view) { return {}; }
std::string common_fact(std::array<std::string, 3>&) { return {}; }
std::string phase_fact(std::string_view, std::string_view) { return {}; }

}  // namespace mod_symtrove
