#include "symtrove/representations/karep_driver.hpp"

namespace karep_proc {

void karep(std::ostream&, const Vec3<float>&, int, std::string_view, std::string_view, int, bool,
           std::optional<std::string_view>) {}

}  // namespace karep_proc
