#include "orbilab/reflections/reflection_lists.hpp"

namespace zorb_reflections_utilities {

Vec3<int> automatic_index_limits(const Unit_Cell_Type&, float) { return {-1, -1, -1}; }
char unique_axis_letter(std::string_view, Setting_Text_Reading) { return ' '; }
Index_Box automatic_index_box(int, char, const Vec3<int>&) { return {}; }
bool check_box_size(const Index_Box&) { return true; }
int get_maxnumref(float, float, std::optional<float>, std::optional<int>) { return 0; }
void hkl_gen(const Unit_Cell_Type&, const Space_Group_Type&, bool, float, float, int& num_ref,
             std::span<Reflection_Entry_Type>) { num_ref = 0; }
void hkl_gen_general(const Unit_Cell_Type&, const Space_Group_Type&, bool, float, int& num_ref,
                     std::vector<Reflection_Entry_Type>& reflex) { num_ref = 0; reflex.clear(); }
void hkl_gen_shub(const Unit_Cell_Type&, const Magnetic_Space_Group_Type&, float, int& num_ref,
                  std::vector<Reflection_Entry_Type>& reflex) { num_ref = 0; reflex.clear(); }
void hkl_gen_sxtal_reflection(const Unit_Cell_Type&, const Space_Group_Type&, float, float,
                              int& num_ref, std::span<Reflection_Entry_Type>, const Vec3<int>&,
                              const Index_Box*) { num_ref = 0; }
void hkl_gen_sxtal_list(const Unit_Cell_Type&, const Space_Group_Type&, float, float, int& num_ref,
                        Reflection_List_Type& reflex, const Vec3<int>&, const Index_Box*) {
  num_ref = 0;
  reflex = {};
}

}  // namespace zorb_reflections_utilities
