#include "symtrove/program/seitz_symbols.hpp"

namespace mod_symtrove {

Seitz_Texts seitz_symb(std::string_view, std::string_view) { return {}; }

}  // namespace mod_symtrove
