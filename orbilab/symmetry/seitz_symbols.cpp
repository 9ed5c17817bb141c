#include "orbilab/symmetry/seitz_symbols.hpp"

namespace zorb_crystallographic_symmetry {

std::string get_seitz(int, const Vec3<float>&) { return {}; }
std::string get_seitz_symbol(int, int, const Vec3<float>&) { return {}; }
std::string get_trasfm_symbol(const Mat3<int>&, const Vec3<float>&, bool) { return {}; }
std::string get_transl_symbol(const Vec3<float>&) { return {}; }
std::string get_setting_info(const Mat3<float>&, const Vec3<float>&, std::string_view) { return {}; }

}  // namespace zorb_crystallographic_symmetry
