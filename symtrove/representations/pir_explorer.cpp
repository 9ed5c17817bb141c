#include "symtrove/representations/pir_explorer.hpp"

namespace pir_data_module {

void explore_pir_database(std::istream&, std::ostream&, const std::filesystem::path&) {}

}  // namespace pir_data_module
