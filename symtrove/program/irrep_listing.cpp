#include "symtrove/program/irrep_listing.hpp"

namespace mod_symtrove {

void write_irreps() {}

}  // namespace mod_symtrove
