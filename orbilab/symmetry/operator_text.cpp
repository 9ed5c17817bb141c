#include "orbilab/symmetry/operator_text.hpp"

namespace zorb_crystallographic_symmetry {

void read_xsym(std::string_view, int, Mat3<int>& rot, Vec3<float>*, bool) { rot = {}; }
std::string get_symsymbi(const Mat3<int>&, const Vec3<float>&) { return {}; }
std::string get_symsymbr(const Mat3<float>&, const Vec3<float>&) { return {}; }
bool is_xyz(std::string_view) { return false; }
void read_symtrans_code(std::string_view, int& num_op, Vec3<float>& tr) {
  num_op = 1;
  tr = {};
}
std::string get_string_resolv(const Vec3<float>&, const Vec3<float>&, const Vec3<int>&) { return {}; }
std::optional<Symtrans_Code> write_symtrans_code(int, const Vec3<float>&) { return std::nullopt; }

}  // namespace zorb_crystallographic_symmetry
