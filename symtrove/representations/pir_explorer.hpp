#pragma once
// Interactive explorer of the PIR table: asks for a group, a propagation
// vector and the kind of representation, prints the stored and complete
// matrices and appends the representation block to a file.

#include <filesystem>
#include <istream>
#include <ostream>

namespace pir_data_module {

// Reads the table afresh from pir_directory_from_environment(), replaces
// smb_file, then runs the dialogue on in/out until a blank group answer, the
// end of the input, a group or k that the table does not hold, or a matrix
// that cannot be built.
void explore_pir_database(std::istream& in, std::ostream& out,
                          const std::filesystem::path& smb_file = "smb_file.smb");

}  // namespace pir_data_module
