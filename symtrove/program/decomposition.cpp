#include "symtrove/program/decomposition.hpp"

namespace mod_symtrove {

void decomp() {}

}  // namespace mod_symtrove
