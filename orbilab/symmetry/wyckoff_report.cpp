#include "orbilab/symmetry/wyckoff_report.hpp"

namespace zorb_crystallographic_symmetry {

void write_wyckoff(const Wyckoff_List_Type&, std::string_view, std::ostream&, bool) {}

}  // namespace zorb_crystallographic_symmetry
