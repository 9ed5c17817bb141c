#include "symtrove/representations/pir_lookup.hpp"

#include "symtrove/representations/pir_tables.hpp"

namespace pir_data_module {

std::string convert_spg_symbol_tvk_to_pir(std::string_view) { return {}; }

std::optional<int> pir_group_number(std::string_view,
                                    zorb_crystallographic_symmetry::Space_Group_Type&) {
    return std::nullopt;
}

bool pir_database(std::ostream&, std::string_view, std::string_view, const orbilab::Vec3<float>&,
                  bool) {
    return false;
}

}  // namespace pir_data_module
