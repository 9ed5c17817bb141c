#include "velinor/model/text_file.hpp"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <new>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace velinor {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";

// Windows-1252 0x80..0x9F; its five unassigned codes keep their C1 control
// code points so that no byte is lost.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes c as UTF-8 at out and returns the position after it.
char* PutUtf8(char* out, char32_t c) {
    const auto put = [&](char32_t bits) { *out++ = static_cast<char>(bits); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    char buffer[4];
    out.append(buffer, PutUtf8(buffer, c));
}

char32_t Cp1252ToUnicode(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : b;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::size_t size = 0;
    for (unsigned char b : bytes) size += b < 0x80 ? 1 : (Cp1252ToUnicode(b) < 0x800 ? 2 : 3);
    std::string out(size, '\0');
    char* end = out.data();
    for (unsigned char b : bytes) end = PutUtf8(end, Cp1252ToUnicode(b));
    return out;
}

// Length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
    struct TLead {
        unsigned char First, Last;      // lead bytes of this row
        std::size_t Length;
        unsigned char SecondLow, SecondHigh;
    };
    static constexpr TLead Leads[] = {
        {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
        {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
        {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F}};
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    for (const TLead& lead : Leads) {
        if (at(0) < lead.First || at(0) > lead.Last) continue;
        if (i + lead.Length > s.size() || at(1) < lead.SecondLow || at(1) > lead.SecondHigh) return 0;
        for (std::size_t k = 2; k < lead.Length; ++k)
            if ((at(k) & 0xC0) != 0x80) return 0;
        return lead.Length;
    }
    return 0;
}

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(s, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// UTF-16 code units to UTF-8; NUL characters are dropped, unpaired
// surrogates and an odd last byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0;
    };
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c != 0) AppendUtf8(out, c);
    }
    if (i < bytes.size()) AppendUtf8(out, 0xFFFD);
    return out;
}

struct TUnified {
    int Lines = 0;
    bool Ascii = true;  // no byte of 0x80 or more
};

// The lines as loaded: split at CR LF, LF or CR, NUL characters removed from
// each, and every line followed by LF, in one pass over the text in place.
TUnified UnifyLines(std::string& text) {
    std::size_t out = 0;
    int lines = 0;
    unsigned char seen = 0;
    bool open = false;  // characters seen since the last line end
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            text[out++] = '\n';
            ++lines;
            open = false;
        } else {
            open = true;
            seen |= static_cast<unsigned char>(c);
            if (c != '\0') text[out++] = c;
        }
    }
    text.resize(out);
    if (open) {
        text.push_back('\n');
        ++lines;
    }
    return {lines, (seen & 0x80) == 0};
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

struct TDecoded {
    int LoadedLineCount = 0;
    TTextLines Lines;
};

// Takes the bytes by value so that the 8-bit paths work in place.
TDecoded Decode(std::string bytes) {
    TDecoded result;
    const bool littleEndian = StartsWith(bytes, Utf16LeBom);
    if (littleEndian || StartsWith(bytes, Utf16BeBom)) {
        // Removing NUL bytes before decoding would destroy UTF-16; the lines
        // are counted on the decoded text instead.
        std::string text = Utf16ToUtf8(std::string_view(bytes).substr(2), !littleEndian);
        bytes = std::string();
        result.LoadedLineCount = UnifyLines(text).Lines;
        result.Lines = TTextLines::FromOwnedText(std::move(text));
        return result;
    }
    if (StartsWith(bytes, Utf8Bom)) bytes.erase(0, Utf8Bom.size());
    const TUnified unified = UnifyLines(bytes);
    result.LoadedLineCount = unified.Lines;
    if (unified.Ascii || IsValidUtf8(bytes)) {
        result.Lines = TTextLines::FromOwnedText(std::move(bytes));
    } else {
        std::string text = Cp1252ToUtf8(bytes);
        bytes = std::string();
        result.Lines = TTextLines::FromOwnedText(std::move(text));
    }
    return result;
}

// Reads the whole file, or answers why it cannot, with the system's reason.
std::string ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
    const std::string shown = path.string();
    const auto unreadable = [&](std::string_view why) {
        return fmt::format("File \"{}\" cannot be read: {}.", shown, why);
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return fmt::format("File \"{}\" does not exist.", shown);
    if (error) return unreadable(error.message());
    if (std::filesystem::is_directory(status)) return unreadable("it is a folder");
    if (!std::filesystem::is_regular_file(status)) return fmt::format("File \"{}\" is not a regular file.", shown);
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return unreadable(error.message());
    if (size > MaxTextFileBytes)
        return fmt::format("File \"{}\" is too large to be read ({} bytes).", shown, size);
    errno = 0;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return unreadable(errno != 0 ? std::generic_category().message(errno) : "it cannot be opened");
    bytes.resize(static_cast<std::size_t>(size));
    stream.read(bytes.data(), static_cast<std::streamsize>(size));
    if (stream.gcount() != static_cast<std::streamsize>(size))
        return fmt::format("File \"{}\" cannot be read completely.", shown);
    return {};
}

}  // namespace

TLoadedText LoadTextFile(const std::filesystem::path& path) {
    TLoadedText result;
    try {
        std::string bytes;
        result.ErrorText = ReadWholeFile(path, bytes);
        if (!result.ErrorText.empty()) return result;
        TDecoded decoded = Decode(std::move(bytes));
        result.LoadedLineCount = decoded.LoadedLineCount;
        result.Lines = std::move(decoded.Lines);
        result.Found = true;
    } catch (const std::bad_alloc&) {
        result = TLoadedText();
        result.ErrorText = fmt::format("File \"{}\" is too large for the memory available.", path.string());
    }
    return result;
}

TTextLines DecodeText(std::string_view bytes) { return Decode(std::string(bytes)).Lines; }

}  // namespace velinor
