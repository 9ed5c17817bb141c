#pragma once
// Numbers read from and written to texts. A number that cannot be read is
// -999, the readers' mark for a missing value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/model/values.hpp"

namespace velinor {

inline constexpr int MissingInt = -999;
inline constexpr double MissingReal = -999.0;

// The whole text as a number: leading blanks allowed, nothing may follow.
int ParseInt(std::string_view text);
double ParseReal(std::string_view text);
// The same readings without the -999 mark: empty when the text is no number
// (for strict readings, and where -999 may be a real value).
std::optional<int> TryParseInt(std::string_view text);
std::optional<double> TryParseReal(std::string_view text);
// The same with the value in `value` and the answer whether it was read.
bool TryParseInt(std::string_view text, int& value);
bool TryParseReal(std::string_view text, double& value);

// Length of the text minus the position (from 1) of its first "."; the
// whole length when it has none.
int DecimalsOfText(std::string_view text);

// The decimals of a number's text (TReadReal): its digits after the point,
// less the exponent of an exponent form ("E", "e", "D" or "d").
int PrintedDecimals(std::string_view text);
// The number a file's text holds with the decimals of that text (TReadReal):
// "0.65549" 5, "241." 0, "0.4085685E-02" 9, "0.122E+04" -1. The text is read
// as ParseReal reads it: MissingReal, without decimals, when it is no number.
TReadReal ParseReadReal(std::string_view text);
// The number written with the digits of the text it was read from: "11.80",
// "241", "1220" for "0.122E+04", "448000" for "0.448E+06"; FloatToStr for one
// that no text gave.
std::string ReadRealText(const TReadReal& x);
// Whether two files print one value: their texts differ by at most half a unit
// of the last digit of each (0.65549 and 0.655 do, 0.20342 and 0.21342 do
// not). Each file rounds the same value to its own digits, so a binary
// comparison would tell them apart. A real that no text gave counts the digits
// of its shortest text.
bool PrintedValuesAgree(const TReadReal& a, const TReadReal& b);
// Half a unit of the last digit of x's text (0.0005 for "0.500").
double HalfUnitOfLastDigit(const TReadReal& x);

// The control file's title line without its "COMM" keyword, trimmed.
std::string ExtractCommTitle(std::string_view line);

// An uncertainty below this is none: ValueErrorToStr writes the value alone.
inline constexpr double NoErrorBelow = 1e-15;

// Value with its uncertainty as "value(esd)"; see number_texts.cpp for the
// digit rule. errorLength is the ErrorLength preference.
std::string ValueErrorToStr(int decimals, bool noBlank, bool fraction, double value,
                            double error, int errorLength = 2);
// The shortest general text with up to 15 significant digits: "6.017", "1E-5"; "NAN", "INF", "-INF".
std::string FloatToStr(double x);

// Digits after the point of the error written with DecimalsOf(error)
// decimals, as an integer (0.0034 gives 34); 0 when there are none.
std::int64_t ErrorDigits(double error);

// n numbers from the start of the text; a "-" also ends a number.
std::vector<double> ReadReals(int n, std::string_view text);

double ScaleByDecimals(double n, double x);               // n / 10^DecimalsOf(x)
double EsdFromText(std::string_view valueText, std::string_view esdText);  // "1.2345","12" -> 0.0012
bool IsWithin(double x, double value, double error);      // value - error <= x <= value + error

}  // namespace velinor
