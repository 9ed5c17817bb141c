// Symbolic linear expressions: a change of setting such as
// "-a+b,-b,c;1/2,0,0" (new basis vectors in terms of the old, then the origin
// shift) or the rotation part of an operator such as "x,-y,z+1/2", read into
// numbers, and a 3x3 matrix written back as text.
//
// The symbols are three single characters such as "abc" or "xyz", matched
// case-sensitively; symbol k is the coefficient k of an expression, and in a
// matrix element (i, k) is the coefficient of symbol k in expression i. A
// symbols text shorter than three characters lacks the missing symbols.
#pragma once

#include <string>
#include <string_view>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_string_utilities {

using orbilab::Mat3;
using orbilab::Vec3;

// The coefficients of the three symbols in one expression: "-a+b" gives
// (-1, 1, 0), "a/2" 1/2, "3/4c" 3/4; terms without a symbol are dropped
// ("z+1/2"). A symbol in two terms sets err_string and stops the reading;
// the flag is not cleared first.
Vec3<float> get_num_string(std::string_view text, std::string_view symbols);

// Three expressions separated by commas, row i from expression i; the
// expressions run to the first comma, between the first and the last, and
// from the last. Clears err_string on entry; a row that fails leaves the
// others read.
Mat3<float> get_mat_from_symb(std::string_view text, std::string_view symbols);

// A setting transformation: the matrix part and the origin part separated
// by the separator, in either order, parentheses and case not mattering:
// "(A,B,C;0,0,0)" and "0,0,0;a,b,c" are the identity with no shift. The
// code holds the three symbols and the separator, default "abc;"; what a
// shorter code lacks is taken from the default. Clears err_string on entry; after a failure
// the outputs hold what was read before it.
void get_transf(std::string_view text, Mat3<float>& matrix, Vec3<float>& origin, std::string_view code = "abc;");

// The matrix as three comma-separated expressions, coefficients as
// fractions: "a-b,a+b,c", "a/2+b/2,-a/2+b/2,c"; a zero row is empty.
std::string get_symb_from_mat(const Mat3<float>& matrix, std::string_view symbols);

}  // namespace zorb_string_utilities
