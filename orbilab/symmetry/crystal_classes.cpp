#include "orbilab/symmetry/crystal_classes.hpp"

namespace zorb_crystallographic_symmetry {

int get_laue_num(std::string_view) { return 0; }
void get_laue_str(int, std::string&) {}
int get_pointgroup_num(std::string_view) { return 0; }
void get_pointgroup_str(int, std::string&) {}
void get_laue_pg(const Space_Group_Type&, std::string& laue, std::string& pg) {
  laue.clear();
  pg.clear();
}
void get_crystal_system_r_op(std::span<const Mat3<int>>, int& system_code, char&) { system_code = 1; }
void get_crystal_system_r_st(std::span<const std::string>, int& system_code, char&) { system_code = 1; }

}  // namespace zorb_crystallographic_symmetry
