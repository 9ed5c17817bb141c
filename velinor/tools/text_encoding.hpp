#pragma once
// Reading a text file in the encoding its byte-order mark names (or UTF-8 /
// the system's code page without one) and writing it back the same way.
#include <optional>
#include <string>
#include <string_view>

namespace velinor {

enum class TEncodingKind : int { UTF8 = 0, ANSI = 1, UTF16BE = 2, UTF16LE = 3, UTF32BE = 4, UTF32LE = 5 };

// "UTF8", "ANSI", "UTF16BE", ...; for ANSI "ANSI - <code page>".
std::string EncodingStatusText(TEncodingKind kind, std::string_view codePage);

// The code set of the current locale: "UTF-8" or the name of an 8-bit code page.
std::string SystemCodePage();
bool IsUTF8CodePage(std::string_view codePage);

// The code page bytes are read in when they are neither valid UTF-8 nor
// valid in the system's code page: every byte stays a character of its own,
// so writing back gives the same bytes.
inline constexpr std::string_view FallbackCodePage = "ISO-8859-1";

struct TDecodedText {
    std::string Text;  // UTF-8, lines ended by LF, without NUL characters
    TEncodingKind Encoding = TEncodingKind::UTF8;
    bool HasBOM = false;
    std::string AnsiCodePage;  // the code page read when Encoding is ANSI
    // Why the bytes are not the text their UTF-16 or UTF-32 mark announces
    // ("it begins with a UTF-16LE byte-order mark but is not valid UTF-16LE
    // text (…)"); nothing else is filled then. Empty for a text read.
    std::string Damage;
};

// A byte-order mark decides; without one UTF-8 when the system's code page is
// UTF-8 and the bytes are valid UTF-8, else ANSI in the system's code page,
// else ANSI in FallbackCodePage. Line ends CR LF and CR become LF. Bytes
// after a UTF-8 mark that are no UTF-8 are read as FallbackCodePage, which
// keeps every byte; bytes after a UTF-16 or UTF-32 mark that are no text in
// that form are not read (Damage): taken byte by byte, every NUL of their
// units would be dropped and a save would halve the file.
TDecodedText DecodeText(std::string_view bytes, std::string_view systemCodePage);

// utf8Text in the kind (and code page for ANSI), with the kind's byte-order
// mark when hasBOM; empty optional with the reason in failure when a
// character has no code in that encoding.
std::optional<std::string> EncodeText(std::string_view utf8Text, TEncodingKind kind, bool hasBOM,
                                      std::string_view codePage, std::string& failure);

}  // namespace velinor
