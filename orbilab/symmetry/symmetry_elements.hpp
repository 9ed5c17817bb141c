#pragma once
// The symbol of the symmetry element of an operator, in the notation of the
// International Tables: kind, screw or glide part and location
// ("2 (0,0,1/2) 1/4,0,z", "n (1/2,1/2,0) x,y,1/4", "-3+ x,x,x; 0,0,0").

#include <string>
#include <string_view>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Clears err_symm. Empty for a rotation of no crystallographic kind; "1" for
// the identity, "t (...)" for a lattice translation, otherwise the element
// word (the sense mark "+"/"-" only there), a blank, the intrinsic translation
// in parentheses where there is one, and the location. The letters a, b, c, n
// name the glide vector as given ("x-1/2,y,-z" is "g (-1/2,0,0) x,y,0"); d names
// a quarter along two or three axes, whatever the signs. Callers with a
// fixed-length field cut the text themselves.
std::string symmetry_symbol_str(const Mat3<int>& rot, const Vec3<float>& tr);

// The symbol of op's rotation and translation, as symmetry_symbol_str.
std::string symmetry_symbol_op(const Sym_Oper_Type& op);

// The symbol of the operator written as a triplet ("-y,x-y,z+1/3"). Its
// translation is first brought into [0,1): the symbol of an operator does not
// change when a lattice translation is added ("x,y-1/2,-z-1/2" is a b glide).
// A text read_xsym refuses gives an empty symbol and leaves err_symm raised.
std::string symmetry_symbol_xyz(std::string_view triplet);

}  // namespace zorb_crystallographic_symmetry
