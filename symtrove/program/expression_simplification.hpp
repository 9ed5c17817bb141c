#pragma once
// Shorter forms of the texts of Fourier coefficients. A component text is a
// signed sum of terms, each a coefficient symbol (coefficient_symbol) with
// an optional multiplier: a whole number or a real-constant name
// (constant_name) followed by "." (+u-r0.v, -2w, +ra.u', "0"); a leading
// "+" is written as a blank. A vector text is "(" c1 "," c2 "," c3 ")",
// optionally preceded by a constant name and "." (r1.(u,-v,0)). The
// imaginary part reads "+i" and a vector text.
// Texts come and go without trailing blanks; leading blanks are kept.
// Positions are 0-based.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mod_symtrove {

// The real-constant name that ends just before position end of the text:
// the letters and digits there, empty when there are none. A name of any
// length reads as one symbol: ra is no part of rab.
std::string_view constant_name_before(std::string_view text, std::size_t end);

// The start of every occurrence of the pattern (trailing blanks of both
// ignored) in the text, overlapping ones included, in increasing order. An
// empty pattern occurs at every position 0 .. length of the text.
std::vector<int> rep_char(std::string_view text, std::string_view pattern);

// The positions of the "+" and "-" characters of the text.
std::vector<int> plus_minus_sep(std::string_view text);

// The vector text of the three components. When one real constant, the name
// before the first ".", multiplies every term of every component ("0" and
// components without a sign that contain the name pass), it is taken out in
// front, "r1.(u-v,w,0)", and the components are rewritten without it and
// without blanks; otherwise the components are left as they were.
std::string common_fact(std::array<std::string, 3>& components);

// The coefficient text of a real part "label:vector" and an imaginary part
// "+ivector" (empty when zero), both without blanks. When both carry a
// constant in front and the vectors are equal or opposite, the text reads
// "label: (F1+i.F2).(X)" or "label: (F1-i.F2).(X)"; otherwise the two parts
// joined.
std::string phase_fact(std::string_view real_part, std::string_view imaginary_part);

}  // namespace mod_symtrove
