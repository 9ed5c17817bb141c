/*
 * Turns the bytes of a text file into UTF-8 text with LF line ends, and turns such text back into
 * bytes. Decoding first looks for a byte-order mark in the UnicodeForms table; a UTF-16 or UTF-32
 * body is checked by hand before iconv converts it, so that a refusal can name the byte at fault.
 * Without a mark the caller's code page chooses between UTF-8 and an ANSI reading. Encoding takes
 * the kind, mark flag and code page that decoding returned, so a file can be written back in the
 * form it was read in.
 */
#include "velinor/tools/text_encoding.hpp"

#include <fmt/format.h>

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>

namespace velinor {
namespace {

struct TUnicodeForm {
    TEncodingKind Kind;
    std::string_view Name;  // as iconv and the status line know it
    // Built with an explicit length, since the UTF-32 marks contain zero bytes that would cut
    // short a view made from a plain literal.
    std::string_view BOM;
    std::size_t UnitBytes;  // 1 for UTF-8
    bool BigEndian;
};

// UTF-32LE before UTF-16LE: its mark begins with the other's.
constexpr std::array<TUnicodeForm, 5> UnicodeForms{{
    {TEncodingKind::UTF8, "UTF-8", std::string_view("\xEF\xBB\xBF", 3), 1, false},
    {TEncodingKind::UTF32LE, "UTF-32LE", std::string_view("\xFF\xFE\x00\x00", 4), 4, false},
    {TEncodingKind::UTF32BE, "UTF-32BE", std::string_view("\x00\x00\xFE\xFF", 4), 4, true},
    {TEncodingKind::UTF16BE, "UTF-16BE", std::string_view("\xFE\xFF", 2), 2, true},
    {TEncodingKind::UTF16LE, "UTF-16LE", std::string_view("\xFF\xFE", 2), 2, false},
}};

// Builds the unit from its most significant byte down, whichever end the file stores first. The
// UTF-16LE bytes 41 00 are read at index at + 1, then at, and give 0x0041. The caller makes sure
// that UnitBytes bytes remain from at on.
std::uint32_t UnitAt(std::string_view bytes, std::size_t at, const TUnicodeForm& form) {
    std::uint32_t unit = 0;
    for (std::size_t i = 0; i < form.UnitBytes; ++i) {
        const std::size_t byte = form.BigEndian ? at + i : at + form.UnitBytes - 1 - i;
        unit = unit << 8 | static_cast<unsigned char>(bytes[byte]);
    }
    return unit;
}

// Why text (the bytes after the mark) is no text in a UTF-16 or UTF-32 form;
// empty when it is. Byte positions count from the start of the file.
std::string WhyNotUnicodeText(std::string_view text, const TUnicodeForm& form) {
    // Added to the reported positions because text starts after the mark: at = 4 in a UTF-16 file
    // is reported as byte 6.
    const std::size_t mark = form.BOM.size();
    if (text.size() % form.UnitBytes != 0)
        return fmt::format("its {} bytes after the mark are not a whole number of {}-byte units", text.size(),
                           form.UnitBytes);
    const auto isHigh = [](std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    for (std::size_t at = 0; at < text.size(); at += form.UnitBytes) {
        const std::uint32_t unit = UnitAt(text, at, form);
        // A UTF-32 unit stands alone, so surrogate values are as wrong here as values past the
        // last code point.
        if (form.UnitBytes == 4 && (unit > 0x10FFFF || isHigh(unit) || isLow(unit)))
            return fmt::format("the unit at byte {} is no character", mark + at);
        if (form.UnitBytes != 2) continue;
        // A high surrogate passes only with a low one right behind it: D83D DE00 is one character,
        // and the loop then steps over both units. A high one in the last unit fails the at + 2
        // test and counts as unpaired.
        const bool paired = isHigh(unit) && at + 2 < text.size() && isLow(UnitAt(text, at + 2, form));
        if (paired) at += 2;
        else if (isHigh(unit) || isLow(unit)) return fmt::format("an unpaired surrogate at byte {}", mark + at);
    }
    return {};
}

// Null for ANSI, which has no row in the table; EncodeText takes that as the sign to use the code
// page.
const TUnicodeForm* FormOf(TEncodingKind kind) {
    const auto found = std::find_if(UnicodeForms.begin(), UnicodeForms.end(),
                                    [kind](const TUnicodeForm& form) { return form.Kind == kind; });
    return found == UnicodeForms.end() ? nullptr : &*found;
}

const TUnicodeForm* FormByBOM(std::string_view bytes) {
    const auto found = std::find_if(UnicodeForms.begin(), UnicodeForms.end(),
                                    [bytes](const TUnicodeForm& form) { return bytes.starts_with(form.BOM); });
    return found == UnicodeForms.end() ? nullptr : &*found;
}

// The whole input converted, or nothing when one sequence is invalid,
// incomplete or has no code in the target.
std::optional<std::string> Convert(std::string_view input, std::string_view from, std::string_view to) {
    // iconv_open takes the target before the source. The string copies supply the terminating zero
    // that a string_view need not have.
    const iconv_t converter = iconv_open(std::string(to).c_str(), std::string(from).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string output;
    std::array<char, 4096> buffer{};
    std::string in(input);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    bool ok = true;
    while (ok) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        // Once the input is used up, one more call with null input lets iconv write the closing
        // shift sequence of a stateful encoding; a successful conversion ends only after that
        // call. Empty input goes straight to it.
        const bool finishing = inLeft == 0;
        const std::size_t result = finishing ? iconv(converter, nullptr, nullptr, &outPtr, &outLeft)
                                             : iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
        // Appended before the result is judged: E2BIG only means that the buffer is full, and the
        // next round goes on from where inPtr stands. Other errors, for an invalid or cut-off
        // sequence, end the conversion.
        output.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) ok = false;
        else if (finishing && result != static_cast<std::size_t>(-1)) break;
    }
    iconv_close(converter);
    if (!ok) return std::nullopt;
    return output;
}

// LF for CR LF and CR; NUL characters dropped.
std::string NormaliseText(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\0') continue;
        if (ch == '\r') {
            result += '\n';
            // CR LF counts as one line end, so "a\r\nb" and "a\rb" both give "a\nb".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            result += ch;
        }
    }
    return result;
}

// The system's code page gets the first try unless it is UTF-8. ISO-8859-1 has a character for
// each byte value, so the second try does not fail on the bytes themselves. The result names the
// code page that was used, which writing back needs.
TDecodedText AsAnsi(std::string_view bytes, std::string_view systemCodePage) {
    if (!IsUTF8CodePage(systemCodePage))
        if (auto text = Convert(bytes, systemCodePage, "UTF-8"))
            return {NormaliseText(*text), TEncodingKind::ANSI, false, std::string(systemCodePage), {}};
    auto text = Convert(bytes, FallbackCodePage, "UTF-8");
    return {NormaliseText(text.value_or(std::string())), TEncodingKind::ANSI, false, std::string(FallbackCodePage), {}};
}

}  // namespace

std::string EncodingStatusText(TEncodingKind kind, std::string_view codePage) {
    if (kind == TEncodingKind::ANSI) return fmt::format("ANSI - {}", codePage);
    const TUnicodeForm* form = FormOf(kind);
    std::string name(form ? form->Name : "");
    // The table keeps the hyphen for iconv; the status text shows UTF-16LE as UTF16LE.
    std::erase(name, '-');
    return name;
}

// Follows the locale set with setlocale; a program that has set none is in the "C" locale.
std::string SystemCodePage() { return nl_langinfo(CODESET); }

bool IsUTF8CodePage(std::string_view codePage) {
    std::string name(codePage);
    // The lambda takes unsigned char because toupper is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
    return name == "UTF-8" || name == "UTF8";
}

TDecodedText DecodeText(std::string_view bytes, std::string_view systemCodePage) {
    if (const TUnicodeForm* form = FormByBOM(bytes)) {
        const std::string_view text = bytes.substr(form->BOM.size());
        if (form->UnitBytes > 1)
            if (const std::string why = WhyNotUnicodeText(text, *form); !why.empty()) {
                TDecodedText damaged;
                damaged.Damage = fmt::format("it begins with a {0} byte-order mark but is not valid {0} text ({1})",
                                             form->Name, why);
                return damaged;
            }
        // AsAnsi below is given bytes and not text, so the three bytes of the mark become
        // characters too and HasBOM stays false; a save then writes them once, as part of the
        // text.
        if (auto converted = Convert(text, form->Name, "UTF-8"))
            return {NormaliseText(*converted), form->Kind, true, {}, {}};
        // A UTF-8 mark before bytes that are no UTF-8: read byte by byte, so nothing of it is lost.
        return AsAnsi(bytes, FallbackCodePage);
    }
    // Converting UTF-8 to UTF-8 changes nothing but fails on invalid bytes, which makes it the
    // validity check.
    if (IsUTF8CodePage(systemCodePage))
        if (auto text = Convert(bytes, "UTF-8", "UTF-8")) return {NormaliseText(*text), TEncodingKind::UTF8, false, {}, {}};
    return AsAnsi(bytes, systemCodePage);
}

// With ANSI form is null, so the text goes to codePage and gets no mark even when hasBOM is set.
// Line ends stay LF. failure is written only when nothing is returned.
std::optional<std::string> EncodeText(std::string_view utf8Text, TEncodingKind kind, bool hasBOM,
                                      std::string_view codePage, std::string& failure) {
    const TUnicodeForm* form = FormOf(kind);
    const std::string_view target = form ? form->Name : codePage;
    auto bytes = Convert(utf8Text, "UTF-8", target);
    if (!bytes) {
        failure = fmt::format("The text cannot be written as {}.", EncodingStatusText(kind, codePage));
        return std::nullopt;
    }
    // iconv writes no mark for a name that states the byte order, so it is put in front here.
    if (form && hasBOM) bytes->insert(0, form->BOM);
    return bytes;
}

}  // namespace velinor
