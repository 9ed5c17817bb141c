#pragma once
// Listing of every irrep record of a space group in the PIR table, with the
// free parameters of its representative k-vector shown as letters, for the
// user whose request for the representation block failed.

#include <ostream>
#include <string_view>

namespace pir_data_module {

// Writes the listing of the group named by symbol to unit. Reads the table
// from pir_directory_from_environment() when data_read is false; a failed
// read (err_pir) or a symbol that names no group writes nothing.
void get_irreps_pir_database(std::string_view symbol, std::ostream& unit);

// Whether the line is one that the listing writes (its rules, heading,
// record lines and warnings), blanks around it aside: a failed request
// leaves the listing in the input file, among the user's lines.
bool is_listing_line(std::string_view line);

}  // namespace pir_data_module
