// Feeds arbitrary bytes to the reader of the table of physically irreducible
// representations, which is outside data supplied by the user; a table that
// reads is then decoded record by record through the multiplication-table
// test. Any crash, sanitizer report or runaway allocation is a fault.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "symtrove/representations/pir_checks.hpp"
#include "symtrove/representations/pir_tables.hpp"

using namespace pir_data_module;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!pir_data_read(in, "fuzz input")) return 0;
    for (int n = 1; n <= pir_records; ++n)
        if (pir_record(n).operatorcount > 0) pir_data_test_multiplication_table(n);
    return 0;
}
