#include "symtrove/program/irrep_input.hpp"

namespace mod_symtrove {

void read_representation_block(std::size_t, std::size_t) {}
void given_case_space_group() {}
void computed_representations(std::string_view) {}
void complete_given_case(std::string_view) {}

}  // namespace mod_symtrove
