// Numbers in text: reading every number of a line, numbers with standard
// uncertainties in parentheses ("1.234(5)"), and writing them back.
//
// The readers fill the caller's vectors, which they first empty; after the
// call each vector holds one element per number read (the count), also when
// the line stops on an error. Reals are single precision, integers 32-bit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorb_string_utilities {

// Reads every blank-separated word of the line as a number: vet receives the
// real value and ivet the integer part of the mantissa (the exponent does not
// change it: "2.5E1" gives 25.0 and 2), iv the count. A word may hold digits,
// ".", "-", "E" (or "e") and a "+" right after the "E". The real is the
// single-precision number nearest to the word's value (zero whatever the
// exponent for zero digits, 0 or a subnormal for tiny values). Clears
// err_string on entry and sets it at the first word that is not a number or
// whose value lies beyond the single-precision range, and stops there. An
// integer part beyond the 32-bit range is held at the nearer end of it and
// the first such word named in err_string, the reading going on.
void getnum(std::string_view line, std::vector<float>& vet, std::vector<int>& ivet, int& iv);

// Reads numbers that may carry a standard uncertainty, "1.234(5)" giving the
// value 1.234 and the uncertainty 0.005; without parentheses the uncertainty
// is 0. The uncertainty counts in units of the mantissa's last digit times
// 10^exponent: "1.5E2(3)" gives 150 and 30. The text from the first "!" (or,
// without one, the first "#") on is a comment. Clears err_string on entry; a
// blank line and a negative uncertainty are errors.
void getnum_std(std::string_view line, std::vector<float>& value, std::vector<float>& uncertainty, int& n);

// The value with its uncertainty as " 1.2346(12)": one blank in front of a
// value that is not negative. A negative uncertainty sets err_string (the
// flag is not cleared first) and gives an empty text.
std::string setnum_std(float value, float uncertainty);

// The value right-justified in a field of w characters (w from 4 to 10;
// other widths are taken as the nearest of these), in fixed notation with as
// many decimals as fit, or in exponent notation when the value is too large:
// rformat(1.5, 8) is " 1.50000", rformat(1.2345678e7, 8) is "0.12E+08".
std::string rformat(float value, int w);

}  // namespace zorb_string_utilities
