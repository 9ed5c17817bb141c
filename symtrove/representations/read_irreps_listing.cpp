#include "symtrove/representations/read_irreps_listing.hpp"

namespace karep_proc {

void write_read_irreps(std::ostream&, const Vec3<float>&, std::string_view, std::string_view,
                       std::span<const std::string>) {}

}  // namespace karep_proc
