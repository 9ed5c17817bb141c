#pragma once
// Operators as coordinate-triplet texts ("-x,y+1/2,-z"), the short symmetry
// code (operator number and lattice shift, "_2.565") and the location text of
// a symmetry element ("x,1/4,z").

#include <optional>
#include <string>
#include <string_view>

#include "orbilab/mathematics/arrays.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Reads the triplet beginning at the 0-based position start. The number right
// before a letter is its coefficient, read whole ("12x"). A translation is
// the value as written, the sum of its terms ("x-1/4" gives -1/4, "3/2" 1.5,
// "1.5/3" 1/2, "x+1/2-1/4" 1/4), formed exactly before it is rounded to single
// precision. Blanks are skipped, but not between two digits. Raises err_symm
// for a character outside the grammar, an empty expression, a fourth one or
// a separator after the third ("x,y,z,x", "x,y,z*"), a blank between two
// digits, a sign with no term after it ("x+", "--x") or right after a slash
// ("z-1/+4"), a slash without a numerator, a point without digits, a missing
// or zero denominator, a number with two slashes or two decimal points, a
// number whose integers exceed 64 bits, a letter twice in one expression
// ("x-x"), a coefficient that is no whole number ("0.5x", "1/2x") or beyond
// int, a translation of 1024 cells or more or, unless check_det is false, a
// zero determinant.
void read_xsym(std::string_view text, int start, Mat3<int>& rot, Vec3<float>* tr = nullptr, bool check_det = true);

// The triplet of an integer rotation: "-y,x-y,z+1/3"; a coefficient beyond
// three columns shows as "***", a translation that is not a number as "NaN".
std::string get_symsymbi(const Mat3<int>& rot, const Vec3<float>& tr);
// The triplet of a real rotation with fractional coefficients: "x/2-y/2,x/2+y/2,z".
std::string get_symsymbr(const Mat3<float>& rot, const Vec3<float>& tr);
// get_symsymbr's triplet of an integral rotation, without forming real entries.
std::string get_symsymbr_integral(const Mat3<int>& rot, const Vec3<float>& tr);
// The texts of get_symsymbi and get_symsymbr_integral for the translation
// k / 24 (each k in 0..23), as a caller that holds the translations in 24ths
// of the cell has them, without reading k back from the reals; written over
// text, whose storage is used again.
void write_symsymbi_24ths(const Mat3<int>& rot, const Vec3<int>& k, std::string& text);
void write_symsymbr_24ths(const Mat3<int>& rot, const Vec3<int>& k, std::string& text);

// text (trailing blanks ignored) is one of x X y Y z Z.
bool is_xyz(std::string_view text);

// Reads "label_n.klm": operator n (1-based) and translation (k-5, l-5, m-5).
// A blank code gives operator 1 and no translation; a field that is not an
// integer raises err_symm.
void read_symtrans_code(std::string_view sym_code, int& num_op, Vec3<float>& tr);

// Coordinate k is t0[k] + coef[k] * (free parameter ix[k]: 1 x, 2 y, 3 z, other none).
std::string get_string_resolv(const Vec3<float>& t0, const Vec3<float>& coef, const Vec3<int>& ix);

struct Symtrans_Code {
  std::string code;    // "3_565", or "." for the identity without shift
  std::string symbol;  // "_3.565", or blank for the identity without shift
  float value = 0.f;   // 3.565
};
// The code of operator number (1..196) shifted by translation (rounded to
// integers); nothing for a number out of range.
std::optional<Symtrans_Code> write_symtrans_code(int number, const Vec3<float>& translation);

}  // namespace zorb_crystallographic_symmetry
