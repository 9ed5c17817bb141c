#include "orbilab/reflections/unique_reflections.hpp"

namespace zorb_reflections_utilities {

int hkl_uni_reflect(const Unit_Cell_Type&, const zorb_crystallographic_symmetry::Space_Group_Type&,
                    bool, float, float, std::string_view, std::span<Reflection_Entry_Type>,
                    const Unique_Options&) {
  return 0;
}

int hkl_uni_reflection(const Unit_Cell_Type&, const zorb_crystallographic_symmetry::Space_Group_Type&,
                       bool, float, float, std::string_view, std::span<Reflection_Type>,
                       const Unique_Options&) {
  return 0;
}

void hkl_uni_refllist(const Unit_Cell_Type&, const zorb_crystallographic_symmetry::Space_Group_Type&,
                      bool, float, float, std::string_view, int, Reflection_List_Type&,
                      const Unique_Options&) {}

void write_reflist_info(const Reflection_List_Type&, std::ostream&, std::optional<std::string_view>) {}

}  // namespace zorb_reflections_utilities
