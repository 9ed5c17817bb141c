#pragma once
// The writer of the PIR table held in memory: every record slot 1..10294, in
// a layout that pir_data_read reads back into the same table. Every value is
// written after at least one blank (a field widens when a value needs it),
// so writing and reading back loses nothing.

#include <iosfwd>
#include <optional>
#include <string_view>

namespace pir_data_module {

// Writes directory + "PIR_data2.txt" (no separator inserted; the current
// directory without one), replacing any old content. False with err_pir set
// when the file cannot be opened or written.
bool pir_data_write(std::optional<std::string_view> directory = std::nullopt);
// The same onto a stream; file_name only names the target in messages.
bool pir_data_write(std::ostream& out, std::string_view file_name);

}  // namespace pir_data_module
