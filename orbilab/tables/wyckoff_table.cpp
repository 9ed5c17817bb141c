#include "orbilab/tables/wyckoff_table.hpp"

namespace zorb_symmetry_tables {

void set_wyckoff_info() {
  wyckoff_info.assign(wyckoff_info_entries.begin(), wyckoff_info_entries.end());
}

void remove_wyckoff_info() {
  std::vector<Wyckoff_Info_Type>().swap(wyckoff_info);
}

}  // namespace zorb_symmetry_tables
