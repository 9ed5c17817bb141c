#pragma once
// Seitz symbols of the operators of the group held: {rotation|translation}
// with the rotation written with its axis (2_00z, 3+_xxx, m_x-xz, -1) and each
// translation component as one letter of trs for a fraction of frs (p for
// 1/2, q for 1/3, ...; 0 for none), such as {2_00z|00p}; and the symbol of
// the operator's symmetry element.

#include <string>
#include <string_view>

namespace mod_symtrove {

struct Seitz_Texts {
    std::string seitz;           // "{4+_00z|00s}"
    std::string element_symbol;  // as symmetry_symbol_xyz writes it, left-adjusted
};

// triplet: the operator as get_symsymbi writes it ("-x+y,-x,z+1/3"), its
// translation reduced into [0,1); rotation_label: get_symkov's text of its
// rotation ("  2 ( 0, 0, z) ->  h4"). A translation component that is an
// integer or no fraction of the table (x+1/12) gets the entry 0.
Seitz_Texts seitz_symb(std::string_view triplet, std::string_view rotation_label);

}  // namespace mod_symtrove
