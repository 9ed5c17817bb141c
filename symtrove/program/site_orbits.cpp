#include "symtrove/program/site_orbits.hpp"

namespace mod_symtrove {

void genatoms(int, std::string_view, const orbilab::Vec3<float>&, int) {}

void determ_symmops(int) {}

}  // namespace mod_symtrove
