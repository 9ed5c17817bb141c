#include "symtrove/representations/pir_writer.hpp"

#include <ostream>

#include "symtrove/representations/pir_tables.hpp"

namespace pir_data_module {

bool pir_data_write(std::optional<std::string_view>) { return false; }

bool pir_data_write(std::ostream&, std::string_view) { return false; }

}  // namespace pir_data_module
