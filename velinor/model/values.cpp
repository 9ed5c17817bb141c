/*
 * Turns numbers, and values with uncertainties, into text, and fills the arrays that hold them.
 * Decompose is the base of the number texts: it rounds a real to 15 significant digits, from which
 * GeneralText, DecimalsOf and LeadingZerosOfError work. ToStr picks one of three forms by the size
 * of the error, while FormatNumber runs a caller's printf format only after checking it against
 * the argument type. The propagation vector methods reach kx, ky or kz through a table of member
 * pointers.
 */
#include "velinor/model/values.hpp"

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "velinor/model/errors.hpp"

namespace velinor {

namespace {

// The one conversion of a printf-style format text, "%%" aside; 0 when the
// text holds none, more than one, or one with a '*' or a length modifier.
char SingleConversion(std::string_view format) {
    char conversion = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        // Steps onto the character after '%', so that the second half of "%%" is not read as a new
        // conversion.
        if (++i < format.size() && format[i] == '%') continue;
        if (conversion != 0) return 0;
        i = format.find_first_not_of("-+ #0123456789.", i);
        if (i == std::string_view::npos) return 0;
        // For "%8.3f" the search skips "8.3" and stops at 'f'. A '*' or a length modifier such as
        // the 'l' of "%ld" ends up here as the conversion itself, and PrintfOne refuses it because
        // its allowed lists hold neither.
        conversion = format[i];
    }
    return conversion;
}

template <typename T>
std::string PrintfOne(std::string_view format, std::string_view allowed, T value) {
    const char conversion = SingleConversion(format);
    const std::string formatText(format);
    const bool fits = conversion != 0 && allowed.find(conversion) != std::string_view::npos;
    // A conversion that does not match the argument type is undefined behaviour in snprintf, so
    // the call is made only when fits holds. This first call writes nothing and just measures the
    // length.
    const int length = fits ? std::snprintf(nullptr, 0, formatText.c_str(), value) : -1;
    if (length < 0)
        throw EVelinorError(fmt::format("Format '{}' invalid or incompatible with argument", format));
    // The extra character is room for the terminating NUL that snprintf writes; the resize below
    // removes it.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), formatText.c_str(), value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// A finite non-zero real rounded to 15 significant digits: the digits
// without trailing zeros and the decimal exponent of the first one.
struct TDecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// One digit before the point and 14 after it make the 15. 0.0034 prints as "3.40000000000000e-03"
// and gives digits "34" with exponent -3. Zero would lose all its digits to the erase, so callers
// have to keep it out.
TDecimalDigits Decompose(double v) {
    const std::string s = fmt::format("{:.14e}", v);  // "-d.dddddddddddddde-05"
    TDecimalDigits result;
    result.negative = s[0] == '-';
    const std::size_t first = result.negative ? 1 : 0;
    const std::size_t e = s.find('e');
    result.digits = s.substr(first, 1) + s.substr(first + 2, e - first - 2);
    result.digits.erase(result.digits.find_last_not_of('0') + 1);
    result.exponent = std::atoi(s.c_str() + e + 1);
    return result;
}

bool NeedsExponent(int exponent) { return exponent < -4 || exponent >= 15; }

// The shortest 15-digit general text: "1.25", "120", "0.0034", "1E-5", "1.5E20".
std::string GeneralText(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (v == 0) return "0";
    const TDecimalDigits dd = Decompose(v);
    const std::string sign = dd.negative ? "-" : "";
    const std::string& digits = dd.digits;
    const int e = dd.exponent;
    // Three plain layouts remain below this branch. 0.0034 (exponent -3) puts two zeros after
    // "0."; 120 has digits "12" and three integer digits, so one zero is appended; 12.5 has digits
    // "125" and is cut after two.
    if (NeedsExponent(e)) {
        const std::string mantissa =
            digits.size() > 1 ? digits.substr(0, 1) + "." + digits.substr(1) : digits;
        return fmt::format("{}{}E{}", sign, mantissa, e);
    }
    if (e < 0) return sign + "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + digits;
    const std::size_t integerDigits = static_cast<std::size_t>(e) + 1;
    if (digits.size() <= integerDigits)
        return sign + digits + std::string(integerDigits - digits.size(), '0');
    return sign + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

std::string FixedText(double value, int decimals) {
    return fmt::format("{:.{}f}", value, decimals < 0 ? 0 : decimals);
}

int ValueDecimals(double value, int decimals) {
    return decimals == -1 ? DecimalsOf(value) : decimals;
}

// Zeros that the text of an error below 1 has after "0." (0.0034 gives 2).
// Taken from the magnitude, so that errors below 1e-4 keep their digits.
int LeadingZerosOfError(double error) {
    const int z = -Decompose(error).exponent - 1;
    // The clamp matters for an error just under 1 that rounds to 1 at 15 digits: its exponent is
    // 0, which would give -1.
    return z < 0 ? 0 : z;
}

// Both bounds are inclusive. The thirds accept a deviation of 0.0001, so 0.3333 becomes "1/3"
// while 0.3331 does not; the other entries have equal bounds and need an exact match.
struct TFractionForm {
    double low, high;
    const char* text;
};

// Exact values without uncertainty that the reports write as fractions.
constexpr TFractionForm FractionForms[] = {
    {0.3332333333333333, 0.3334333333333333, "1/3"},
    {0.6665666666666666, 0.6667666666666666, "2/3"},
    {0.25, 0.25, "1/4"},
    {0.75, 0.75, "3/4"},
    {0.2, 0.2, "1/5"},
    {1.0, 1.0, "1"},
};

std::string ExactValueText(double value, int decimals, bool fraction, const std::string& prefix) {
    if (fraction) {
        // The table holds magnitudes only, so the sign is put back afterwards: -0.25 gives "-1/4".
        // A value that matches no entry falls through to fixed decimals.
        const double a = std::fabs(value);
        for (const TFractionForm& form : FractionForms)
            if (form.low <= a && a <= form.high) return (value < 0 ? "-" : "") + std::string(form.text);
        if (value == 0) return "0";
    }
    return prefix + FixedText(value, ValueDecimals(value, decimals));
}

std::string ValueWithSmallErrorText(double value, double error, int errorLength,
                                    const std::string& prefix) {
    // n is the number of decimals shown. With errorLength 1, an error of 0.0034 has two leading
    // zeros, so n is 3 and 1.2347 prints as "1.235(3)".
    int n = LeadingZerosOfError(error) + errorLength;
    const double e = std::nearbyint(error / std::pow(10.0, -n)) * std::pow(10.0, -n);
    // Rounding can carry into another digit: 0.0096 at n = 3 becomes 10 units, so n drops to 2 and
    // 1.2347 prints as "1.23(1)".
    if (e * std::pow(10.0, n) >= 10) --n;
    return fmt::format("{}{}({:.0f})", prefix, FixedText(value, n), e * std::pow(10.0, n));
}

}  // namespace

std::string FormatNumber(std::string_view format, double value) {
    return PrintfOne(format, "fFeEgG", value);
}

std::string FormatNumber(std::string_view format, std::int32_t value) {
    return PrintfOne(format, "diuxX", value);
}

int DecimalsOf(double v) {
    if (std::isfinite(v) && v != 0) {
        const TDecimalDigits dd = Decompose(v);
        // GeneralText would use an exponent here, so the decimals are counted from the digits:
        // 1.5E-7 has two digits and exponent -7, which gives 2 - 1 + 7 = 8, as in 0.00000015.
        if (dd.exponent < -4) return static_cast<int>(dd.digits.size()) - 1 - dd.exponent;
    }
    const std::string text = GeneralText(v);
    const std::size_t point = text.find('.');
    return static_cast<int>(point == std::string::npos ? text.size() : text.size() - point - 1);
}

std::string TErrorDouble::ToFixedStr(int valueDecimals, int errorDecimals) const {
    return fmt::format("{}({})", FixedText(Value, ValueDecimals(Value, valueDecimals)),
                       FixedText(Error, ValueDecimals(Error, errorDecimals)));
}

std::string TErrorDouble::ToStr(int decimals, bool fraction, int errorLength) const {
    // The blank takes the place of a minus sign, so that positive and negative values line up;
    // fractions go without it.
    const std::string prefix = fraction || Value < 0 ? "" : " ";
    // Errors this small count as none. Taking them out first also keeps a zero error away from
    // Decompose, which the next form relies on.
    if (Error < 1e-15) return ExactValueText(Value, decimals, fraction, prefix);
    if (Error < 1) return ValueWithSmallErrorText(Value, Error, errorLength, prefix);
    // "+ 0.0" turns a rounded -0 into 0, as an integer would print.
    return fmt::format("{}{:.0f}({:.0f})", prefix, std::nearbyint(Value) + 0.0, std::nearbyint(Error) + 0.0);
}

int TErrorArray::Append(const TAdvDoubleArray& values) {
    // An empty input appends nothing and returns 0 instead of Count() - 1.
    if (values.Count() == 0) return 0;
    for (double value : values.Items) Append(value, 0);
    return Count() - 1;
}

namespace {

// The direction itself is the index into this table, so the order must follow the values of pvx,
// pvy and pvz.
constexpr TErrorDouble TPropagationVector::*Components[] = {
    &TPropagationVector::kx, &TPropagationVector::ky, &TPropagationVector::kz};

}  // namespace

// Reads the value without its error; i is not range-checked.
double TPropV::GetComponent(TPropagationVectorSet direction, int i) const {
    return (Items[static_cast<std::size_t>(i)].*Components[direction]).Value;
}

// Leaves the component's error as it was.
void TPropV::SetComponent(TPropagationVectorSet direction, int i, double value) {
    (Items[static_cast<std::size_t>(i)].*Components[direction]).Value = value;
}

void TPropV::Add(const TPropVDirections& values, const TPropVDirections& errors) {
    Items.push_back({{values[pvx], errors[pvx]}, {values[pvy], errors[pvy]}, {values[pvz], errors[pvz]}});
}

}  // namespace velinor
