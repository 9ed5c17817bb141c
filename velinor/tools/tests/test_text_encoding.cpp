#include "velinor/tools/text_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velinor {
namespace {

using namespace std::string_literals;

struct TBOMCase {
    std::string Bytes;
    TEncodingKind Kind;
    std::string Status;
};

// Marks and code units written by hand: "Ab" in each Unicode form.
const TBOMCase BOMCases[] = {
    {"\xEF\xBB\xBF" "Ab"s, TEncodingKind::UTF8, "UTF8"},
    {"\xFE\xFF\x00\x41\x00\x62"s, TEncodingKind::UTF16BE, "UTF16BE"},
    {"\xFF\xFE\x41\x00\x62\x00"s, TEncodingKind::UTF16LE, "UTF16LE"},
    {"\x00\x00\xFE\xFF\x00\x00\x00\x41\x00\x00\x00\x62"s, TEncodingKind::UTF32BE, "UTF32BE"},
    {"\xFF\xFE\x00\x00\x41\x00\x00\x00\x62\x00\x00\x00"s, TEncodingKind::UTF32LE, "UTF32LE"},
};

TEST(TextEncoding, ByteOrderMarkDecides) {
    for (const auto& c : BOMCases) {
        const TDecodedText decoded = DecodeText(c.Bytes, "ISO-8859-2");
        EXPECT_EQ(decoded.Encoding, c.Kind) << c.Status;
        EXPECT_TRUE(decoded.HasBOM) << c.Status;
        EXPECT_EQ(decoded.Text, "Ab") << c.Status;
        EXPECT_EQ(EncodingStatusText(decoded.Encoding, decoded.AnsiCodePage), c.Status);
    }
}

TEST(TextEncoding, WritesBackTheSameBytes) {
    for (const auto& c : BOMCases) {
        std::string failure;
        EXPECT_EQ(EncodeText("Ab", c.Kind, true, "", failure), c.Bytes) << c.Status;
    }
}

TEST(TextEncoding, WithoutMarkUTF8OnAUTF8System) {
    const TDecodedText decoded = DecodeText("Fe\xC3\xA9\n", "UTF-8");  // "Feé"
    EXPECT_EQ(decoded.Encoding, TEncodingKind::UTF8);
    EXPECT_FALSE(decoded.HasBOM);
    EXPECT_EQ(decoded.Text, "Fe\xC3\xA9\n");
}

TEST(TextEncoding, WithoutMarkAnsiInTheSystemCodePage) {
    // 0xB1 is "ą" in ISO 8859-2 (U+0105, UTF-8 C4 85).
    const TDecodedText decoded = DecodeText("a\xB1", "ISO-8859-2");
    EXPECT_EQ(decoded.Encoding, TEncodingKind::ANSI);
    EXPECT_EQ(decoded.AnsiCodePage, "ISO-8859-2");
    EXPECT_EQ(decoded.Text, "a\xC4\x85");
    EXPECT_EQ(EncodingStatusText(decoded.Encoding, decoded.AnsiCodePage), "ANSI - ISO-8859-2");
    std::string failure;
    EXPECT_EQ(EncodeText(decoded.Text, decoded.Encoding, false, decoded.AnsiCodePage, failure), "a\xB1");
}

TEST(TextEncoding, InvalidUTF8KeepsEveryByte) {
    const std::string bytes = "x\xE9y\xFF";  // no valid UTF-8 sequence
    const TDecodedText decoded = DecodeText(bytes, "UTF-8");
    EXPECT_EQ(decoded.Encoding, TEncodingKind::ANSI);
    EXPECT_EQ(decoded.AnsiCodePage, "ISO-8859-1");
    EXPECT_EQ(decoded.Text, "x\xC3\xA9y\xC3\xBF");
    std::string failure;
    EXPECT_EQ(EncodeText(decoded.Text, decoded.Encoding, decoded.HasBOM, decoded.AnsiCodePage, failure), bytes);
}

// Damaged files written by hand: taken byte by byte, every NUL of their units
// would go and a save would halve them, so they are not read at all.
TEST(TextEncoding, ADamagedUtf16OrUtf32FileIsNotRead) {
    const struct {
        std::string Bytes;
        const char* Damage;
    } cases[] = {
        {"\xFF\xFE\x41\x00\x62"s,  // cut inside its last unit
         "it begins with a UTF-16LE byte-order mark but is not valid UTF-16LE text (its 3 bytes after the mark are "
         "not a whole number of 2-byte units)"},
        {"\xFE\xFF\x00\x41\xD8\x3D\x00\x62"s,  // a high surrogate before "b"
         "it begins with a UTF-16BE byte-order mark but is not valid UTF-16BE text (an unpaired surrogate at byte 4)"},
        {"\xFF\xFE\x41\x00\x00\xDC"s,  // a low surrogate alone
         "it begins with a UTF-16LE byte-order mark but is not valid UTF-16LE text (an unpaired surrogate at byte 4)"},
        {"\xFF\xFE\x41\x00\x3D\xD8"s,  // a high surrogate that ends the file
         "it begins with a UTF-16LE byte-order mark but is not valid UTF-16LE text (an unpaired surrogate at byte 4)"},
        {"\x00\x00\xFE\xFF\x00\x00\x00\x41\x00\x00"s,
         "it begins with a UTF-32BE byte-order mark but is not valid UTF-32BE text (its 6 bytes after the mark are "
         "not a whole number of 4-byte units)"},
        {"\xFF\xFE\x00\x00\x00\x00\x11\x00"s,  // U+110000, beyond the last code point
         "it begins with a UTF-32LE byte-order mark but is not valid UTF-32LE text (the unit at byte 4 is no "
         "character)"},
    };
    for (const auto& c : cases) {
        const TDecodedText decoded = DecodeText(c.Bytes, "UTF-8");
        EXPECT_EQ(decoded.Damage, c.Damage);
        EXPECT_TRUE(decoded.Text.empty()) << c.Damage;
    }
    // A surrogate pair is one character: U+1F600 in UTF-16LE.
    const TDecodedText pair = DecodeText("\xFF\xFE\x3D\xD8\x00\xDE"s, "UTF-8");
    EXPECT_TRUE(pair.Damage.empty()) << pair.Damage;
    EXPECT_EQ(pair.Text, "\xF0\x9F\x98\x80");
}

// A UTF-8 mark before a byte that is no UTF-8 keeps being read byte by byte.
TEST(TextEncoding, AUtf8MarkBeforeInvalidBytesKeepsEveryByte) {
    const std::string bytes = "\xEF\xBB\xBF" "a\xE9"s;
    const TDecodedText decoded = DecodeText(bytes, "UTF-8");
    EXPECT_TRUE(decoded.Damage.empty());
    EXPECT_EQ(decoded.Encoding, TEncodingKind::ANSI);
    std::string failure;
    EXPECT_EQ(EncodeText(decoded.Text, decoded.Encoding, decoded.HasBOM, decoded.AnsiCodePage, failure), bytes);
}

TEST(TextEncoding, LineEndsBecomeLFAndNULsGo) {
    const struct {
        std::string Bytes, Text;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"}, {"a\rb\r", "a\nb\n"}, {"a\nb", "a\nb"},
        {"a\r\r\nb", "a\n\nb"},   {"a\0b\0"s, "ab"},    {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeText(c.Bytes, "UTF-8").Text, c.Text) << c.Bytes;
    EXPECT_EQ(DecodeText("\xFF\xFE\x41\x00\x00\x00\x0D\x00\x0A\x00"s, "UTF-8").Text, "A\n");
}

TEST(TextEncoding, CharacterWithoutCodeIsAFailure) {
    std::string failure;
    EXPECT_FALSE(EncodeText("\xE2\x82\xAC", TEncodingKind::ANSI, false, "ISO-8859-1", failure));  // "€"
    EXPECT_EQ(failure, "The text cannot be written as ANSI - ISO-8859-1.");
    EXPECT_FALSE(EncodeText("a", TEncodingKind::ANSI, false, "NO-SUCH-CODE-PAGE", failure));
}

TEST(TextEncoding, UTF8SystemNames) {
    EXPECT_TRUE(IsUTF8CodePage("UTF-8"));
    EXPECT_TRUE(IsUTF8CodePage("utf8"));
    EXPECT_FALSE(IsUTF8CodePage("ISO-8859-1"));
}

}  // namespace
}  // namespace velinor
