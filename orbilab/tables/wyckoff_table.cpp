#include "orbilab/tables/wyckoff_table.hpp"

namespace zorb_symmetry_tables {

// The module state that wyckoff_table.hpp declares, in place before other files' start-up code runs.
constinit Fixed_Rows<Wyckoff_Info_Type> wyckoff_info;

void set_wyckoff_info() {
  wyckoff_info.fill(wyckoff_info_entries);
}

void remove_wyckoff_info() {
  wyckoff_info.release();
}

}  // namespace zorb_symmetry_tables
