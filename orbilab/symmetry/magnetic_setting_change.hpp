#pragma once
// A magnetic space group rewritten in another setting: a new basis given as
// combinations of a, b, c and an origin shift, such as "a+b,-a+b,c;1/2,0,0".

#include <string_view>

#include "orbilab/symmetry/magnetic_groups.hpp"

namespace zorb_crystallographic_symmetry {

// new_group (reset first) receives group in the setting that the text gives.
// Without the last argument only Trans_To_Standard is recorded (the inverse
// text); with inverse false Trans_From_Standard records the text as well;
// with inverse true the inverse of the text is applied and the two
// transformation texts swap roles. Fails through err_symm, cleared on entry;
// a setting in which an operator's rotation is not integral is refused with
// that operator named. A refused change leaves new_group as reset
// (Multiplicity 0, no operators, no lattice or transformation texts).
void setting_change_maggroup(std::string_view setting, const Magnetic_Space_Group_Type& group,
                             Magnetic_Space_Group_Type& new_group);
void setting_change_maggroup(std::string_view setting, const Magnetic_Space_Group_Type& group,
                             Magnetic_Space_Group_Type& new_group, bool inverse);

}  // namespace zorb_crystallographic_symmetry
