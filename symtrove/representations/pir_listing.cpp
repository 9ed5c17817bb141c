#include "symtrove/representations/pir_listing.hpp"

namespace pir_data_module {

void get_irreps_pir_database(std::string_view, std::ostream&) {}

}  // namespace pir_data_module
