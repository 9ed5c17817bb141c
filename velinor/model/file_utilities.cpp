/*
 * Takes file names apart and rebuilds them, converts numbers to and from text in several
 * notations, filters characters and handles single bits. The name functions rest on two searches,
 * one for the start of the file name and one for the last dot. The integer readers share one
 * strict parser that accepts a text only as a whole, and masked output rounds a number into digit
 * texts before merging them into the mask. Nearly everything works on its arguments alone; the
 * exceptions are the two functions at the end, which ask the file system.
 */
#include "velinor/model/file_utilities.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace velinor {

namespace {

constexpr std::size_t None = std::string_view::npos;

// The part after the last "/", or, without a "/", after the last ":".
std::size_t FileNameStart(std::string_view s) {
    std::size_t separator = s.rfind('/');
    if (separator == None) separator = s.rfind(':');
    // 0 means that there is no separator, since a found one gives at least 1; JustPath relies on
    // this.
    return separator == None ? 0 : separator + 1;
}

bool ContainsAny(std::string_view s, std::string_view chars) {
    return s.find_first_of(chars) != None;
}

constexpr std::size_t MaxNumberText = 255;

// A whole text (after trimming) read as an integer.
template <typename T>
bool WholeInteger(std::string_view s, T& value) {
    const std::string text = TrimBlanks(s);
    // The limit applies to the text as given, blanks included.
    if (text.empty() || s.size() > MaxNumberText) return false;
    // from_chars takes a "-" but no "+", so a plus is stepped over here. "+5" reads as 5, while
    // "+-5" keeps its plus and is refused.
    const char* first = text.data() + (text[0] == '+' && text.size() > 1 && text[1] != '-' ? 1 : 0);
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // A number too large for T fails and leaves value alone. Text after the number fails as well,
    // but value has then already been set: "12x" returns false with 12 in it.
    return error == std::errc() && end == last;
}

// Trailing zeros removed; "0" when nothing is left.
std::string StripTrailingZeros(std::string text) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    return text.empty() ? "0" : text;
}

// "-3" becomes "-4", "99" becomes "100".
std::string IncrementMagnitude(std::string digits) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    // The nines passed on the way have become zeros. If the start or the sign is reached, a new
    // leading 1 goes in: "-99" is "-00" here and becomes "-100".
    if (i == 0 || digits[i - 1] == '-') digits.insert(i, "1");
    else ++digits[i - 1];
    return digits;
}

std::string Stars(std::string_view mask, char maskChar) {
    std::string result(mask);
    for (char& c : result)
        if (c == maskChar) c = '*';
    return result;
}

// The mask merged with the text from the right-hand end.
std::string MergeFromRight(std::string_view mask, std::string_view text, char maskChar) {
    // Both texts are reversed so that the last character meets the last mask place, and the result
    // is turned back.
    return ReverseText(MaskMerge(ReverseText(mask), ReverseText(text), maskChar));
}

int DigitPlaces(std::string_view mask, char maskChar) {
    return static_cast<int>(KeepChars(mask, TCharSet().With(maskChar)).size());
}

std::string FormatWithoutMask(double value) {
    std::string text = TrimBlanks(fmt::format("{:20.7f}", value));
    // One zero is put back after stripping, so 3 gives "3.0" rather than "3.", and 2.5 gives
    // "2.50".
    if (!text.empty() && text.back() == '0') text = StripTrailingZeros(text) + "0";
    return text;
}

// Integer and fraction digits of value, the fraction cut to places digits
// with halves rounded away from zero; a carry goes into the integer part.
void SplitRounded(double value, int places, std::string& integer, std::string& fraction) {
    const std::string text = TrimBlanks(fmt::format("{:20.8f}", value));
    const std::size_t point = text.find('.');
    integer = TrimBlanks(text.substr(0, point));
    fraction = StripTrailingZeros(text.substr(point + 1));
    // The digits already fit, so no rounding is needed.
    if (places <= 0 || static_cast<int>(fraction.size()) <= places) return;
    const double magnitude = std::fabs(value);
    const double scale = std::pow(10.0, places);
    // Worked on the magnitude, so that adding 0.5 and cutting rounds halves away from zero for
    // negative values too.
    const double scaled = std::floor((magnitude - std::trunc(magnitude)) * scale + 0.5);
    // The fraction rounded up to a whole: 1.996 at two places gives 100 against a scale of 100, so
    // the integer "1" becomes "2" and the fraction "0". For -1.996 the integer becomes "-2".
    if (scaled >= scale) {
        integer = IncrementMagnitude(integer);
        fraction = "0";
        return;
    }
    // Padded with zeros on the left to keep the digits in place: 1.046 at two places gives 5,
    // which must read "05". Zeros are then stripped from the right only.
    fraction = StripTrailingZeros(fmt::format("{:0{}.0f}", scaled, places));
}

std::string FormatWithPoint(std::string_view mask, std::size_t point, double value, char maskChar) {
    const std::string_view integerMask = mask.substr(0, point);
    const std::string_view fractionMask = mask.substr(point + 1);
    std::string integer, fraction;
    SplitRounded(value, DigitPlaces(fractionMask, maskChar), integer, fraction);
    // A minus sign needs a place as well: with "#" as maskChar, -12.5 does not fit "##.##" and
    // gives "**.**".
    if (static_cast<int>(integer.size()) > DigitPlaces(integerMask, maskChar)) return Stars(mask, maskChar);
    return MergeFromRight(integerMask, integer, maskChar) + "." + MaskMerge(fractionMask, fraction, maskChar);
}

std::string FormatWholeNumber(std::string_view mask, double value, char maskChar) {
    const double rounded = std::copysign(std::floor(std::fabs(value) + 0.5), value);
    // -0.3 rounds to a negative zero, which would print as "-0"; the test replaces it with plain
    // 0.
    const std::string integer = fmt::format("{:.0f}", rounded == 0 ? 0.0 : rounded);
    const int places = DigitPlaces(mask, maskChar);
    if (static_cast<int>(integer.size()) > places) return Stars(mask, maskChar);
    // Padding to the number of places gives each mask place a character.
    return MergeFromRight(mask, PadLeft(integer, places), maskChar);
}

int RomanValue(char c) {
    struct TNumeral {
        char Letter;
        int Value;
    };
    static constexpr TNumeral Numerals[] = {{'I', 1},   {'V', 5},   {'X', 10},  {'L', 50},
                                            {'C', 100}, {'D', 500}, {'M', 1000}};
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    for (const TNumeral& numeral : Numerals)
        if (numeral.Letter == upper) return numeral.Value;
    // No numeral has the value 0, so it marks any other character; RomanToInt depends on that.
    return 0;
}

bool IsMailChar(char c) {
    // Built on the first call and kept for later ones.
    static const TCharSet MailChars = [] {
        TCharSet set("-.@_");
        for (const auto& [first, last] : {std::pair{'0', '9'}, std::pair{'A', 'Z'}, std::pair{'a', 'z'}})
            for (char ch = first; ch <= last; ++ch) set.Add(ch);
        return set;
    }();
    return MailChars.Contains(c);
}

std::string KeepIf(std::string_view s, bool (*keep)(unsigned char)) {
    std::string result;
    for (char c : s)
        if (keep(static_cast<unsigned char>(c))) result.push_back(c);
    return result;
}

}  // namespace

bool HasExtension(std::string_view s, std::size_t& dotPos) {
    const std::size_t dot = s.rfind('.');
    // The position counted from 1, which is also the index just after the dot. It is set even when
    // the result is false: "a.b/c" gives 2.
    dotPos = dot == None ? 0 : dot + 1;
    return dot != None && s.find('/', dot) == None;
}

std::string ChangeExtension(std::string_view s, std::string_view ext) {
    std::size_t dotPos = 0;
    // The part kept includes the dot: "a.txt" with "log" gives "a." and then "a.log".
    if (HasExtension(s, dotPos)) return std::string(s.substr(0, dotPos)) + std::string(ext);
    return std::string(s) + "." + std::string(ext);
}

std::string EnsureExtension(std::string_view s, std::string_view ext) {
    std::size_t dotPos = 0;
    return HasExtension(s, dotPos) ? std::string(s) : std::string(s) + "." + std::string(ext);
}

std::string JustExtension(std::string_view s) {
    std::size_t dotPos = 0;
    return HasExtension(s, dotPos) ? std::string(s.substr(dotPos)) : std::string();
}

std::string JustFileName(std::string_view s) { return std::string(s.substr(FileNameStart(s))); }

std::string JustPath(std::string_view s) {
    const std::size_t start = FileNameStart(s);
    // The separator itself is dropped: "/home/x" gives "/home" and "c:x" gives "c".
    return start == 0 ? std::string() : std::string(s.substr(0, start - 1));
}

std::string JustName(std::string_view s) {
    const std::string_view name = s.substr(FileNameStart(s));
    // Cut at the first dot, unlike the extension, which follows the last: "a.tar.gz" has the name
    // "a" and the extension "gz". A name that starts with a dot gives an empty text.
    return std::string(name.substr(0, name.find('.')));
}

std::string ShortenPath(int width, std::string_view path) {
    std::string rest = EnsureTrailingChar('/', path);
    if (static_cast<int>(rest.size()) <= width) return rest;
    // The root is kept whatever is cut: "/" or otherwise the first three characters, as in "c:/".
    const std::string head = rest.substr(0, rest.starts_with('/') ? 1 : 3);
    rest.erase(0, head.size());
    std::string result;
    do {
        const std::size_t slash = rest.find('/');
        // Each round drops one more leading folder, while "../" appears once. "/home/ann/docs" at
        // width 12 first gives "/../ann/docs/", 13 characters, and then "/../docs/". When no
        // folder is left the loop ends, even if the result is still wider than width.
        rest.erase(0, slash == None ? rest.size() : slash + 1);
        result = head + "../" + rest;
    } while (static_cast<int>(result.size()) > width && !rest.empty());
    return result;
}

std::string ShortenFileName(int width, std::string_view s) {
    const std::string name = JustFileName(s);
    const int pathWidth = width - static_cast<int>(name.size()) - 1;
    // Too little room for a useful path: the bare name is returned, uncut even if it exceeds
    // width.
    if (pathWidth <= 6) return name;
    return EnsureTrailingChar('/', ShortenPath(pathWidth, JustPath(s))) + name;
}

std::string EnsureTrailingChar(char ch, std::string_view s) {
    std::string result(s);
    // An empty text stays empty; adding "/" would turn a missing folder into the root.
    if (!result.empty() && result.back() != ch) result.push_back(ch);
    return result;
}

std::string DropLastChar(std::string_view s) {
    // A text of one character is returned whole.
    return std::string(s.size() >= 2 ? s.substr(0, s.size() - 1) : s);
}

std::string DosShortName(std::string_view s) {
    const std::size_t dot = s.rfind('.');
    // The extension carries its dot, hence the 4 below: "longfilename.html" gives "longfile.htm".
    // A name without a dot gets one at its end.
    const std::string_view extension = dot == None ? std::string_view(".") : s.substr(dot);
    std::string_view name = s.substr(0, dot == None ? s.size() : dot);
    const std::size_t slash = name.rfind('/');
    const std::size_t colon = name.rfind(':');
    if (slash != None) name.remove_prefix(slash + 1);
    else if (colon != None && colon + 1 < name.size()) name.remove_prefix(colon + 1);
    return std::string(name.substr(0, 8)) + std::string(extension.substr(0, 4));
}

bool IsDosShortName(std::string_view s) {
    // Only the first 28, 8 and 3 characters of the parts are looked at; this tests characters, not
    // lengths.
    const std::string folder = JustPath(s).substr(0, 28);
    const std::string name = JustName(s).substr(0, 8);
    const std::string extension = JustExtension(s).substr(0, 3);
    constexpr std::string_view FolderForbidden = "'*+,/;=?[]|";
    constexpr std::string_view NameForbidden = "'*+,/:;=?[\\]|";
    return !name.empty() && !ContainsAny(folder, FolderForbidden) && !ContainsAny(name, NameForbidden) &&
           !ContainsAny(extension, NameForbidden);
}

int LeadingRunLength(std::string_view s) {
    if (s.empty()) return 0;
    const std::size_t end = s.find_first_not_of(s[0]);
    return static_cast<int>(end == None ? s.size() : end);
}

std::uint32_t TextToIntBase(std::string_view s, int base) {
    if (base < 2 || base > 36) return 0;
    std::uint32_t result = 0;
    for (char c : s) {
        const auto code = static_cast<std::uint32_t>(static_cast<unsigned char>(c));
        // 'A' is code 65 and so counts as 10; '0' is code 48. In base 16 "1A" gives 1 * 16 + 10 =
        // 26.
        const std::uint32_t digit = c >= 'A' && c <= 'Z' ? code - 55 : code - 48;
        result = result * static_cast<std::uint32_t>(base) + digit;
    }
    return result;
}

std::string IntToTextBase(std::uint32_t n, int base) {
    if (base < 2 || base > 36) return {};
    constexpr std::string_view Digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string reversed;
    // The test comes last so that 0 still yields "0". Digits come out lowest first, 26 in base 16
    // as "A1", hence the reversal.
    do {
        reversed.push_back(Digits[n % static_cast<std::uint32_t>(base)]);
        n /= static_cast<std::uint32_t>(base);
    } while (n != 0);
    return ReverseText(reversed);
}

std::string PackDigits(std::string_view s) {
    const std::string digits = DigitsOnly(s);
    std::string packed;
    packed.reserve(digits.size() / 2 + 1);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = digits[i] - '0';
        // An odd count leaves the last low half at 15, which no digit uses: "123" packs into the
        // bytes 0x12 and 0x3F. UnpackDigits skips that value.
        const int low = i + 1 < digits.size() ? digits[i + 1] - '0' : 15;
        packed.push_back(static_cast<char>(high << 4 | low));
    }
    return packed;
}

std::string UnpackDigits(std::string_view s) {
    std::string digits;
    for (char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        for (const int half : {byte >> 4, byte & 15})
            if (half != 15) digits.push_back(static_cast<char>('0' + half));
    }
    return digits;
}

int LeadingInteger(std::string_view s) {
    const std::string text = TrimBlanks(s);
    const std::size_t signLength = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    const std::size_t end = text.find_first_not_of("0123456789", signLength);
    std::int32_t value = 0;
    // Only the sign and the digits after it are read: " -12abc" gives -12. No digits, or a number
    // beyond 32 bits, gives 0.
    return WholeInteger(std::string_view(text).substr(0, end), value) ? value : 0;
}

bool TextToInt32(std::string_view s, std::int32_t& value) { return WholeInteger(s, value); }

bool TextToUInt16(std::string_view s, std::uint16_t& value) {
    // Read in 32 bits first, so 65537 is accepted and gives 1; a text with a minus sign is
    // refused.
    std::uint32_t wide = 0;
    if (!WholeInteger(s, wide)) return false;
    value = static_cast<std::uint16_t>(wide & 0xFFFF);
    return true;
}

// Unlike TextToUInt16 this does not wrap: 40000 is out of range and returns false.
bool TextToInt16(std::string_view s, std::int16_t& value) { return WholeInteger(s, value); }

bool TextToReal(std::string_view s, double& value) {
    const std::string text = TrimBlanks(s);
    const std::size_t signLength = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Digits or a point must follow the sign: no "inf" or "nan" texts.
    if (s.size() > MaxNumberText || text.size() == signLength || text.find_first_of("0123456789.", signLength) != signLength)
        return false;
    const char* last = text.data() + text.size();
    // Read into a local so that value changes only on success.
    double read = 0;
    const auto [end, error] = std::from_chars(text.data() + (text[0] == '+' ? 1 : 0), last, read);
    if (error != std::errc() || end != last) return false;
    value = read;
    return true;
}

std::string IntToText(std::int32_t n) { return std::to_string(n); }

std::string RealToText(double r, int width, int decimals) {
    // Negative arguments are raised to 0 because fmt throws on a negative width or precision.
    // Width is a minimum; longer numbers are not cut.
    return fmt::format("{:>{}.{}f}", r, std::max(width, 0), std::max(decimals, 0));
}

std::string FormatNumberMask(std::string_view mask, double value, char maskChar) {
    if (mask.empty()) return FormatWithoutMask(value);
    const std::size_t point = mask.find('.');
    return point == None ? FormatWholeNumber(mask, value, maskChar) : FormatWithPoint(mask, point, value, maskChar);
}

int RomanToInt(std::string_view s) {
    const bool negative = s.starts_with('-');
    if (negative) s.remove_prefix(1);
    int result = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int value = RomanValue(s[i]);
        // One unknown character makes the whole result 0, whatever was added before it.
        if (value == 0) return 0;
        const int next = i + 1 < s.size() ? RomanValue(s[i + 1]) : 0;
        if (next > value) {
            // A smaller numeral before a larger one is taken as a pair and both are passed: "XIV"
            // adds 10, then 5 - 1, giving 14. The order of numerals is not checked, so "IIX" gives
            // 1 + 9 = 10.
            result += next - value;
            ++i;
        } else {
            result += value;
        }
    }
    return negative ? -result : result;
}

std::string IntToRoman(int n) {
    struct TStep {
        int Value;
        std::string_view Text;
    };
    // Must stay in falling order with the pairs such as 900 in between, because each step is used
    // as often as it fits: 1994 gives M, CM, XC, IV. With 500 ahead of 900, 900 would become
    // DCCCC.
    static constexpr TStep Steps[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                      {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                      {5, "V"},    {4, "IV"},   {1, "I"}};
    std::string result;
    for (const TStep& step : Steps)
        for (; n >= step.Value; n -= step.Value) result.append(step.Text);
    return result;
}

std::string DigitsOnly(std::string_view s) {
    return KeepIf(s, [](unsigned char c) { return c >= '0' && c <= '9'; });
}

std::string LettersAndDigitsOnly(std::string_view s) {
    return KeepIf(s, [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

std::string KeepChars(std::string_view s, const TCharSet& chars) {
    std::string result;
    for (char c : s)
        if (chars.Contains(c)) result.push_back(c);
    return result;
}

std::string ExtractMailAddress(std::string_view s) {
    const std::size_t at = s.find('@');
    if (at == None) return {};
    std::size_t start = at;
    while (start > 0 && IsMailChar(s[start - 1])) --start;
    std::size_t end = at + 1;
    while (end < s.size() && IsMailChar(s[end])) ++end;
    // At least one character is needed on both sides of the "@". The set includes "@" itself, so a
    // second one in the same run is kept.
    if (start == at || end == at + 1) return {};
    return std::string(s.substr(start, end - start));
}

std::uint8_t SetBit(int bit, std::uint8_t value) {
    // The range is tested before shifting, since a shift by a negative or too large count is
    // undefined. Bit 3 adds 8.
    return bit >= 0 && bit < 8 ? static_cast<std::uint8_t>(value | (1U << bit)) : value;
}

bool TestBit(int bit, std::uint8_t value) { return bit >= 0 && bit < 8 && ((value >> bit) & 1U) != 0; }

std::uint8_t ClearBit(int bit, std::uint8_t value) {
    // Clearing bit 1 of 7 leaves 5; a bit that is already 0 stays so.
    return bit >= 0 && bit < 8 ? static_cast<std::uint8_t>(value & ~(1U << bit)) : value;
}

std::uint8_t ToggleBit(int bit, std::uint8_t value) {
    return bit >= 0 && bit < 8 ? static_cast<std::uint8_t>(value ^ (1U << bit)) : value;
}

bool IsExistingFile(const std::filesystem::path& path) {
    std::error_code error;
    // The overload with an error code does not throw on file system errors. Links are followed, so
    // a link to a regular file counts.
    return std::filesystem::is_regular_file(path, error);
}

bool IsExistingName(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link still counts as a name. error is
    // read after the call that sets it, as && fixes the order.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

}  // namespace velinor
