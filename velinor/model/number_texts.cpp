#include "velinor/model/number_texts.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "velinor/model/values.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {

// The number must fill the text after its leading blanks; a "+" is allowed
// where a "-" is. The value comes back through a reference: an optional
// returned from here costs a stall in the readers' inner loops.
template <typename T, typename... Format>
bool ParseWhole(std::string_view text, T& value, Format... format) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return false;
    if (text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-') ++i;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data() + i, end, value, format...);
    return ec == std::errc() && stop == end;
}

double PowerOfTen(int n) { return std::pow(10.0, n); }

}  // namespace

int PrintedDecimals(std::string_view text) {
    const std::size_t exponent = text.find_first_of("EeDd");
    const std::string_view mantissa = text.substr(0, exponent);
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    if (exponent == std::string_view::npos) return decimals;
    int power = 0;
    std::string_view digits = text.substr(exponent + 1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::from_chars(digits.data(), digits.data() + digits.size(), power);
    return decimals - power;
}

namespace {

// A printed number as a count of units of its last digit: Units × 10^Exponent.
struct TPrintedUnits {
    long double Units = 0;
    int Exponent = 0;
};

// The decimals of the text x was read from, or of its shortest text.
int DecimalsOfRead(const TReadReal& x) { return x.HasDecimals() ? x.Decimals : PrintedDecimals(FloatToStr(x.Value)); }

TPrintedUnits UnitsOf(const TReadReal& x) {
    const int decimals = DecimalsOfRead(x);
    // The fixed text of a real read with these decimals is its file's text, so
    // the count of units is exact (a long double holds 18 digits).
    const std::string text = decimals >= 0 ? fmt::format("{:.{}f}", x.Value, decimals)
                                           : fmt::format("{:.0f}", std::nearbyint(x.Value / PowerOfTen(-decimals)));
    std::string digits;
    for (char c : text)
        if (c != '.') digits += c;
    long double units = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), units);
    return {units, -decimals};
}

// A real to 15 significant digits: digits[0] stands at 10^exponent.
struct TSignificantDigits {
    std::string digits;  // no trailing zeros, at least one digit
    int exponent = 0;
};

TSignificantDigits SignificantDigits(double x) {
    const std::string text = fmt::format("{:.14e}", x);  // d.dddddddddddddde±xx
    const std::size_t e = text.find('e');
    TSignificantDigits result;
    result.digits = text.substr(0, 1) + text.substr(2, e - 2);
    const std::size_t last = result.digits.find_last_not_of('0');
    result.digits.resize(last == std::string::npos ? 1 : last + 1);
    result.exponent = ParseInt(text.substr(e + 1));
    return result;
}

// The first `kept` digits, rounded half to even; one digit longer on a carry.
std::string RoundDigits(std::string digits, std::size_t kept) {
    if (digits.size() <= kept) return digits + std::string(kept - digits.size(), '0');
    const char next = digits[kept];
    const bool more = digits.find_first_not_of('0', kept + 1) != std::string::npos;
    const bool odd = kept > 0 && (digits[kept - 1] - '0') % 2 == 1;
    digits.resize(kept);
    if (next < '5' || (next == '5' && !more && !odd)) return digits;
    for (std::size_t i = kept; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

// The fraction forms ("1/3", "-3/4", "0", ...) are those of TErrorDouble:
// its exact-value text differs from the plain fixed text exactly when one applies.
std::optional<std::string> FractionText(double value) {
    std::string text = TErrorDouble(value).ToStr(-1, true);
    if (text == fmt::format("{:.{}f}", value, DecimalsOf(value))) return std::nullopt;
    return text;
}

std::string ExactValueText(int decimals, bool fraction, double value, const std::string& prefix) {
    if (fraction)
        if (auto text = FractionText(value)) return *text;
    if (decimals == -1) return fmt::format("{}{:.{}f}", prefix, value, DecimalsOf(value));
    // Here decimals counts significant digits.
    return fmt::format("{}{:.{}g}", prefix, value, decimals);
}

// An esd below 1 keeps at most errorLength significant digits and is written
// in units of the value's last decimal: 1.2346(34). An esd of 1 or more keeps
// at most errorLength decimals and is written with its point in the value's
// units: 12.35(2.26), 12.3(1.5), 12(3). The value takes the esd's decimals.
std::string ValueWithErrorText(double value, double error, int errorLength,
                               const std::string& prefix) {
    const int length = std::max(errorLength, 1);
    const TSignificantDigits sd = SignificantDigits(error);
    const int own = std::max(0, static_cast<int>(sd.digits.size()) - 1 - sd.exponent);
    int decimals = std::min(own, sd.exponent < 0 ? length - 1 - sd.exponent : length);
    const auto kept = static_cast<std::size_t>(sd.exponent + decimals + 1);
    std::string digits = RoundDigits(sd.digits, kept);
    if (sd.exponent < 0 && digits.size() > kept) {  // 0.0996 became 0.100: one digit too many
        digits.pop_back();
        --decimals;
    }
    const bool pointForm = static_cast<int>(digits.size()) > decimals;  // the esd is 1 or more
    if (pointForm && decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    return fmt::format("{}{:.{}f}({})", prefix, value, decimals, digits);
}

}  // namespace

bool TryParseInt(std::string_view text, int& value) { return ParseWhole(text, value); }

bool TryParseReal(std::string_view text, double& value) {
    // "nan" and "inf" are no numbers here.
    return ParseWhole(text, value, std::chars_format::general) && std::isfinite(value);
}

std::optional<int> TryParseInt(std::string_view text) {
    int value = 0;
    return TryParseInt(text, value) ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> TryParseReal(std::string_view text) {
    double value = 0;
    return TryParseReal(text, value) ? std::optional<double>(value) : std::nullopt;
}

int ParseInt(std::string_view text) {
    int value = 0;
    return TryParseInt(text, value) ? value : MissingInt;
}

double ParseReal(std::string_view text) {
    double value = 0;
    return TryParseReal(text, value) ? value : MissingReal;
}

int DecimalsOfText(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::size_t position = point == std::string_view::npos ? 0 : point + 1;
    return static_cast<int>(text.size() - position);
}

TReadReal ParseReadReal(std::string_view text) {
    const std::string trimmed = TrimBlanks(text);
    double value = 0;
    if (!TryParseReal(trimmed, value)) return MissingReal;
    return {value, PrintedDecimals(trimmed)};
}

std::string ReadRealText(const TReadReal& x) {
    if (!x.HasDecimals()) return FloatToStr(x.Value);
    if (x.Decimals >= 0) return fmt::format("{:.{}f}", x.Value, x.Decimals);
    const double unit = PowerOfTen(-x.Decimals);
    return fmt::format("{:.0f}", std::nearbyint(x.Value / unit) * unit);
}

bool PrintedValuesAgree(const TReadReal& a, const TReadReal& b) {
    // |A 10^ea - B 10^eb| <= (10^ea + 10^eb) / 2, in units of the finer digit
    // and doubled, so that every term is a whole number.
    const TPrintedUnits x = UnitsOf(a), y = UnitsOf(b);
    const int finest = std::min(x.Exponent, y.Exponent);
    const long double sx = std::pow(10.0L, x.Exponent - finest), sy = std::pow(10.0L, y.Exponent - finest);
    return std::fabs(2 * x.Units * sx - 2 * y.Units * sy) <= sx + sy;
}

double HalfUnitOfLastDigit(const TReadReal& x) { return 0.5 * PowerOfTen(-DecimalsOfRead(x)); }

std::string ExtractCommTitle(std::string_view line) {
    const std::string trimmed = TrimBlanks(line);
    const std::size_t at = trimmed.find("COMM");
    if (at == std::string::npos) return trimmed;
    return TrimBlanks(std::string_view(trimmed).substr(at + 4));
}

std::string ValueErrorToStr(int decimals, bool noBlank, bool fraction, double value,
                            double error, int errorLength) {
    const std::string prefix = value < 0 || noBlank ? "" : " ";
    if (error < NoErrorBelow) return ExactValueText(decimals, fraction, value, prefix);
    if (!std::isfinite(error) || !std::isfinite(value))
        return fmt::format("{}{}({})", prefix, value, error);
    return ValueWithErrorText(value, error, errorLength, prefix);
}

std::int64_t ErrorDigits(double error) {
    const std::string text = fmt::format("{:.{}f}", error, DecimalsOf(error));
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return 0;
    std::int64_t digits = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data() + point + 1, end, digits);
    return ec == std::errc() && stop == end ? digits : 0;
}

std::vector<double> ReadReals(int n, std::string_view text) {
    std::vector<double> numbers;
    std::string rest(text);
    for (int i = 0; i < n; ++i) {
        rest = TrimBlanks(rest);
        const bool negative = !rest.empty() && rest[0] == '-';
        if (negative) rest.erase(0, 1);
        const std::size_t blank = rest.find(' ');
        std::size_t end = rest.size();
        if (blank != std::string::npos) end = std::min(blank, rest.find('-'));
        numbers.push_back(ParseReal((negative ? "-" : "") + rest.substr(0, end)));
        rest.erase(0, end);
    }
    return numbers;
}

double ScaleByDecimals(double n, double x) { return n / PowerOfTen(DecimalsOf(x)); }

double EsdFromText(std::string_view valueText, std::string_view esdText) {
    // An unreadable esd stays the missing-value mark instead of a scaled -999.
    const auto esd = TryParseInt(TrimBlanks(esdText));
    if (!esd) return MissingReal;
    return *esd / PowerOfTen(DecimalsOfText(TrimBlanks(valueText)));
}

bool IsWithin(double x, double value, double error) {
    return TErrorDouble(value, error).Contains(x);
}

std::string FloatToStr(double x) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
    std::string text = fmt::format("{:.15g}", x);
    const std::size_t e = text.find('e');
    if (e == std::string::npos) return text;
    const int exponent = std::stoi(text.substr(e + 1));
    return text.substr(0, e) + "E" + std::to_string(exponent);
}

}  // namespace velinor
