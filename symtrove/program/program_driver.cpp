#include "symtrove/program/program_driver.hpp"

#include <istream>
#include <ostream>

namespace mod_symtrove {

std::string cut_code(std::string_view typed) { return std::string(typed.substr(0, typed.find('!'))); }

std::optional<Input_File> find_input_file(std::string_view) { return std::nullopt; }

bool is_request_line(std::string_view) { return false; }

std::string database_directory(std::string_view) { return {}; }

bool database_prepass(std::vector<std::string>&, std::string_view) { return false; }

bool rewrite_input_file(const std::filesystem::path&, const std::vector<std::string>&) { return false; }

void write_block_file_header(std::ostream&) {}

void write_explanatory_text(int) {}

int symtrove_main(std::span<const std::string>, std::istream&, std::ostream&) { return 0; }

}  // namespace mod_symtrove
