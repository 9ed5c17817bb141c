#include "symtrove/representations/coset_representatives.hpp"

namespace karep_proc {

Operator_List get_generatorsk(std::ostream&, std::string_view, bool, std::optional<std::string_view>) {
    init_err_karep();
    return {};
}

void gener(const Seitz_Matrix&, Operator_List&) {}

Coset_Representatives space_group(std::ostream&, std::string_view, int, bool, std::optional<std::string_view>) {
    return {};
}

}  // namespace karep_proc
