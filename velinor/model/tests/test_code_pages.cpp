#include "velinor/model/code_pages.hpp"

#include <string>

#include <gtest/gtest.h>

namespace velinor {
namespace {

using namespace std::string_literals;

std::string Byte(int code) { return std::string(1, static_cast<char>(code)); }

// Each row: a Kamenicky code and the byte that stands for its character in
// tables 0..8. Bytes of the standard code pages are those of Python's codecs
// (cp1250, iso8859_2, cp852, cp437, mac_latin2, printed once); the others
// follow the tables' fallback rules (letters without diacritics, box lines
// as "-", look-alikes or "|").
TEST(CodePages, KamenickyCharactersInEveryTable) {
    struct TRow {
        int Kamenicky;
        int Codes[CodePageTableCount];
    } rows[] = {
        {0x80, {0x80, 0xC8, 0xC8, 0xC8, 0xAC, 'C', 'C', 'C', 0x89}},  // Č
        {0x87, {0x87, 0xE8, 0xE8, 0xE8, 0x9F, 'c', 'c', 'c', 0x8B}},  // č
        {0x9E, {0x9E, 0xD8, 0xD8, 0xD8, 0xFC, 'R', 'R', 'R', 0xDB}},  // Ř
        {0x96, {0x96, 0xF9, 0xF9, 0xF9, 0x85, 'u', 'u', 'u', 0xF3}},  // ů
        {0x81, {0x81, 0xFC, 0xFC, 0xFC, 0x81, 0x81, 'u', 'u', 0x9F}}, // ü
        {0xC4, {0xC4, '-', '-', '-', 0xC4, 0xC4, 0xC4, '-', '-'}},    // ─
        {0xB3, {0xB3, '|', '|', '|', 0xB3, 0xB3, 0xB3, '|', '|'}},    // │
        {0xC5, {0xC5, '+', '+', '+', 0xC5, 0xC5, 0xC5, '+', '+'}},    // ┼
        {0xE0, {0xE0, '|', 'a', '|', '|', 0xE0, 0xE0, 'a', '|'}},     // α
        {0xF2, {0xF2, '|', '>', '|', '|', 0xF2, 0xF2, '>', 0xB3}},    // ≥
        {0xF1, {0xF1, 0xB1, 0xB1, '|', '|', 0xF1, 0xF1, '+', '|'}},   // ±
    };
    for (const TRow& row : rows)
        for (int table = 0; table < CodePageTableCount; ++table)
            EXPECT_EQ(ConvertCodePage(Byte(row.Kamenicky), 0, table), Byte(row.Codes[table]))
                << "Kamenicky 0x" << std::hex << row.Kamenicky << " in table " << table;
}

TEST(CodePages, ConversionBetweenOtherTables) {
    // Windows-1250 "Č" 0xC8, "ř" 0xF8 to code page 852 0xAC, 0xFD (Python's cp852).
    EXPECT_EQ(ConvertCodePage("\xC8" "ep\xF8" "ek"s, 1, 4), "\xAC" "ep\xFD" "ek"s);
    EXPECT_EQ(ConvertCodePage("\xAC" "ep\xFD" "ek"s, 4, 1), "\xC8" "ep\xF8" "ek"s);
    EXPECT_EQ(ConvertCodePage("\xC8" "ep\xF8" "ek"s, 3, 7), "Ceprek");
}

TEST(CodePages, CharactersOutsideTheTablesStay) {
    EXPECT_EQ(ConvertCodePage("plain ASCII ~", 0, 7), "plain ASCII ~");
    EXPECT_EQ(ConvertCodePage("\xFF"s, 0, 1), "\xFF"s);  // Kamenicky 255 is no entry
    EXPECT_EQ(ConvertCodePage("\x87"s, 7, 0), "\x87"s);  // the ASCII table holds no code over 127
    EXPECT_EQ(ConvertCodePage("\x87"s, 0, 9), "\x87"s);
    EXPECT_EQ(ConvertCodePage("\x87"s, -1, 1), "\x87"s);
    EXPECT_EQ(ConvertCodePage("", 0, 1), "");
}

}  // namespace
}  // namespace velinor
