#include "orbilab/tables/wyckoff_table.hpp"

namespace zorb_symmetry_tables {

void set_wyckoff_info() {
  wyckoff_info.fill(wyckoff_info_entries);
}

void remove_wyckoff_info() {
  wyckoff_info.release();
}

}  // namespace zorb_symmetry_tables
