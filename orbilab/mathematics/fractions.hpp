// Fractions in text: a real written as a small fraction within the tolerance
// epss of zorb_math_general ("+1/2", "-2/3", "+1", "0"), a translation as
// "(1/2,0,-1/4)", and a fraction or number read back from text.
//
// The one-digit writers try numerators and denominators up to 9, the
// two-digit ones up to 24, the smallest numerator first and for it the
// smallest denominator, so 0.5 is "+1/2", never "+2/4". A value that is no
// such fraction is written with its decimals; one too large for its field
// shows as asterisks.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zorb_string_utilities {

// "+1/2", "-2/3", "+3", "0", "-2"; otherwise "+0.100" and "-0.1000".
std::string get_fraction_1dig(float v);
// As get_fraction_1dig up to 24: "+1/12", "-5/24"; otherwise "+0.0101" and "-0.0101".
std::string get_fraction_2dig(float v);
// The same text without a copy, for writers that append it at once: it is
// valid until the next call of a fraction writer.
std::string_view get_fraction_2dig_view(float v);

// The three components without "+" signs, such as "(1/2,0,-1/4)".
std::string frac_trans_1dig(std::span<const float, 3> v);
std::string frac_trans_2dig(std::span<const float, 3> v);

// Reads "1/2", "-1/3", "0.25" or "3"; a blank text gives 1 and a lone sign
// gives 1 or -1 (the coefficient of a bare symbol). An unreadable part, or a
// zero denominator, gives 0 and sets err_string, which is not cleared first.
float read_fract(std::string_view text);

}  // namespace zorb_string_utilities
