/*
 * Pins down small text helpers by fixed input and result: splitting and shortening paths,
 * converting numbers, filling number masks, Roman numerals, character filters and bits. The calls
 * share no state. Some converters report success as their return value and hand the number over
 * through a reference, so those tests reuse one variable and look at it after a success.
 */
#include "velinor/model/file_utilities.hpp"

#include <string>

#include <gtest/gtest.h>

namespace velinor {
namespace {

using namespace std::string_literals;

// Expected values: the documented examples, otherwise worked out by hand.
TEST(FileUtilities, ExtensionRoutines) {
    EXPECT_EQ(ChangeExtension("run.pcr", "sum"), "run.sum");
    EXPECT_EQ(ChangeExtension("run", "sum"), "run.sum");
    EXPECT_EQ(ChangeExtension("/data.old/run", "sum"), "/data.old/run.sum");
    // An extension already there is kept, whatever it is; ChangeExtension replaces it.
    EXPECT_EQ(EnsureExtension("run.pcr", "sum"), "run.pcr");
    EXPECT_EQ(EnsureExtension("a.b/run", "sum"), "a.b/run.sum");
    EXPECT_EQ(JustExtension("/data/run.old.pcr"), "pcr");
    EXPECT_EQ(JustExtension("/data.old/run"), "");
    std::size_t dotPos = 99;
    EXPECT_FALSE(HasExtension("a.b/c", dotPos));
    // The position counts from 1 and is that of the last dot in the whole text, even a folder's; 0
    // means no dot. So it may be set although the result is false.
    EXPECT_EQ(dotPos, 2u);
    EXPECT_FALSE(HasExtension("abc", dotPos));
    EXPECT_EQ(dotPos, 0u);
    // A dot at the very end counts as an extension, though an empty one.
    EXPECT_TRUE(HasExtension("x.", dotPos));
    EXPECT_EQ(dotPos, 2u);
}

// A file name of more than 64 characters in a dotted folder still has no
// extension: the folder's dot must not be taken for one.
TEST(FileUtilities, LongFileNameInDottedFolderKeepsItsFolder) {
    const std::string name(70, 'n');
    EXPECT_EQ(ChangeExtension("/data.old/" + name, "sum"), "/data.old/" + name + ".sum");
    EXPECT_EQ(JustExtension("/data.old/" + name), "");
}

TEST(FileUtilities, PathParts) {
    // JustName stops at the first dot of the file name, so "run.old.pcr" gives "run", while
    // JustExtension goes by the last. JustPath leaves out the separator, so "/run" has an empty
    // path just as "run.pcr" has. A colon splits "C:run.pcr", but stays in the name when a slash
    // comes before it.
    struct TCase {
        std::string S, FileName, Path, Name;
    } cases[] = {
        {"/data/run.old.pcr", "run.old.pcr", "/data", "run"},
        {"C:run.pcr", "run.pcr", "C", "run"},
        {"run.pcr", "run.pcr", "", "run"},
        {"/run", "run", "", "run"},
        {"a/b:c.d", "b:c.d", "a", "b:c"},
        {"", "", "", ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(JustFileName(c.S), c.FileName) << c.S;
        EXPECT_EQ(JustPath(c.S), c.Path) << c.S;
        EXPECT_EQ(JustName(c.S), c.Name) << c.S;
    }
}

// The folder part is kept whole, however long.
TEST(FileUtilities, JustPathKeepsLongFolders) {
    const std::string folder = "/" + std::string(300, 'f');
    EXPECT_EQ(JustPath(folder + "/run.pcr"), folder);
}

TEST(FileUtilities, ShortenPathAndFileName) {
    // The result has 14 characters; keeping "user/" as well would make 19, over the 16 allowed.
    EXPECT_EQ(ShortenPath(16, "/home/user/data/run1/"), "/../data/run1/");
    EXPECT_EQ(ShortenPath(10, "ab/cd/ef/gh/"), "ab/../gh/");
    // The closing slash is added when the path lacks it.
    EXPECT_EQ(ShortenPath(10, "/a"), "/a/");
    EXPECT_EQ(ShortenPath(3, "/abc/def"), "/../");    // not even head and "../" fit
    EXPECT_EQ(ShortenPath(0, ""), "");
    // The name's 5 characters and one more come off the width first: 24 - 5 - 1 leaves 18 for the
    // folder, and "/../user/data/run1/" would need 19.
    EXPECT_EQ(ShortenFileName(24, "/home/user/data/run1/x.pcr"), "/../data/run1/x.pcr");
    EXPECT_EQ(ShortenFileName(10, "/home/user/x.pcr"), "x.pcr");  // 10 - 5 - 1 is not over 6
    EXPECT_EQ(ShortenFileName(40, "x.pcr"), "x.pcr");
}

TEST(FileUtilities, TrailingAndLastCharacter) {
    // Empty text stays empty; otherwise an empty path would turn into the root folder.
    EXPECT_EQ(EnsureTrailingChar('/', ""), "");
    EXPECT_EQ(EnsureTrailingChar('/', "a/"), "a/");
    EXPECT_EQ(EnsureTrailingChar('/', "a"), "a/");
    EXPECT_EQ(DropLastChar("ab"), "a");
    // A single character is kept, so the result is empty only for empty text.
    EXPECT_EQ(DropLastChar("a"), "a");
    EXPECT_EQ(DropLastChar(""), "");
}

TEST(FileUtilities, ShortNames) {
    EXPECT_EQ(DosShortName("/data/longfilename.text"), "longfile.tex");
    // The folder or drive is dropped, and the dot stays even without an extension.
    EXPECT_EQ(DosShortName("C:readme"), "readme.");
    EXPECT_EQ(DosShortName("A:.txt"), "A:.txt");  // the ":" is the name's last character
    EXPECT_TRUE(IsDosShortName("run.pcr"));
    EXPECT_TRUE(IsDosShortName("longfilename.text"));  // only 8 and 3 characters are judged
    EXPECT_FALSE(IsDosShortName(".pcr"));
    EXPECT_FALSE(IsDosShortName("a+b.pcr"));
    EXPECT_FALSE(IsDosShortName("run.p;r"));
    EXPECT_FALSE(IsDosShortName("a/b/run.pcr"));  // the folder holds a "/"
    EXPECT_TRUE(IsDosShortName("dir/run.pcr"));
}

TEST(FileUtilities, NumberBases) {
    EXPECT_EQ(LeadingRunLength("aaab"), 3);
    EXPECT_EQ(LeadingRunLength(""), 0);
    EXPECT_EQ(TextToIntBase("FF", 16), 255u);
    EXPECT_EQ(TextToIntBase("101", 2), 5u);
    EXPECT_EQ(TextToIntBase("Z", 36), 35u);
    // Base 36 uses up the digits and letters; a larger base gives 0.
    EXPECT_EQ(TextToIntBase("10", 37), 0u);
    EXPECT_EQ(TextToIntBase("FFFFFFFFF", 16), 0xFFFFFFFFu);  // modulo 2^32: 16^9 - 1 wraps
    // The code of "a", 97, less that of "0", 48, gives 49, a value no base 16 digit has.
    EXPECT_EQ(TextToIntBase("a", 16), 49u);                   // lower case is not validated
    EXPECT_EQ(IntToTextBase(255, 16), "FF");
    EXPECT_EQ(IntToTextBase(0, 2), "0");
    EXPECT_EQ(IntToTextBase(35, 36), "Z");
    EXPECT_EQ(IntToTextBase(5, 1), "");
}

TEST(FileUtilities, PackedDigits) {
    EXPECT_EQ(PackDigits("1234"), "\x12\x34"s);
    // Two digits share a byte, the first in the high half; an odd count is filled up with F.
    EXPECT_EQ(PackDigits("123"), "\x12\x3F"s);
    EXPECT_EQ(PackDigits("7"), "\x7F"s);
    // Characters other than digits are skipped, so 1 and 2 end up in the same byte.
    EXPECT_EQ(PackDigits("1-2"), "\x12"s);
    // An F half is skipped wherever it stands, not only at the end.
    EXPECT_EQ(UnpackDigits("\xF5\x3F"s), "53");
    EXPECT_EQ(UnpackDigits(PackDigits("9876543")), "9876543");
}

TEST(FileUtilities, NumberTexts) {
    EXPECT_EQ(LeadingInteger("  -42abc"), -42);
    EXPECT_EQ(LeadingInteger("abc"), 0);
    EXPECT_EQ(LeadingInteger(""), 0);
    // A number too large for the result gives 0, the same as text without a number, so 0 alone
    // does not tell which it was.
    EXPECT_EQ(LeadingInteger("99999999999"), 0);
    std::int32_t i32 = 0;
    EXPECT_TRUE(TextToInt32(" +17 ", i32));
    EXPECT_EQ(i32, 17);
    // One more than the largest 32-bit value, 2147483647.
    EXPECT_FALSE(TextToInt32("2147483648", i32));
    EXPECT_FALSE(TextToInt32("12a", i32));
    EXPECT_FALSE(TextToInt32(std::string(254, ' ') + "12", i32));  // over 255 characters
    std::uint16_t u16 = 0;
    // The unsigned version wraps, 65537 - 65536 = 1, whereas TextToInt16 refuses a value out of
    // its range.
    EXPECT_TRUE(TextToUInt16("65537", u16));
    EXPECT_EQ(u16, 1);
    EXPECT_FALSE(TextToUInt16("-1", u16));
    std::int16_t i16 = 0;
    EXPECT_TRUE(TextToInt16("-32768", i16));
    EXPECT_EQ(i16, -32768);
    EXPECT_FALSE(TextToInt16("32768", i16));
    double real = 0;
    EXPECT_TRUE(TextToReal(" -1.5e2 ", real));
    EXPECT_EQ(real, -150.0);
    EXPECT_TRUE(TextToReal("+.25", real));
    EXPECT_EQ(real, 0.25);
    // "inf" and "nan" are refused although the C library's strtod would take them.
    for (const char* bad : {"", "-", "inf", "nan", "1e", "1.5x"}) EXPECT_FALSE(TextToReal(bad, real)) << bad;
    EXPECT_EQ(IntToText(-12), "-12");
    EXPECT_EQ(RealToText(3.14159, 8, 2), "    3.14");
    // The width is a minimum: four characters are needed and none is cut off.
    EXPECT_EQ(RealToText(-2, 1, 1), "-2.0");
}

TEST(FileUtilities, NumberMasks) {
    // A mask without a point pads on the left to its own width; the cases with one come out
    // unpadded. An integer part with more digits than places turns each place into a star and
    // keeps the point. Halves round away from zero, 12.5 to 13, and a minus sign goes directly
    // before the first digit.
    struct TCase {
        std::string Mask;
        double Value;
        std::string Expected;
    } cases[] = {
        {"", 1.5, "1.50"},
        {"", 2, "2.0"},
        {"", 1.2345678, "1.2345678"},
        {"XXX.XX", 3.14159, "3.14"},
        {"XXXX", 12.4, "  12"},
        {"XX", 123.4, "**"},
        {"XXXX", 12.5, "  13"},
        {"XX.XX", 123.4, "**.**"},
        {"XX.XXX", 3.5, "3.5"},      // F "5" fits: no rounding, merge stops after it
        {"XX.X", 3.25, "3.3"},       // 2.5 rounds up
        {"$X,XXX.XX", 1234.5, "1,234.5"},
        {"XXX.XX", 3.0149, "3.01"},  // the fraction keeps its leading zero
        {"XXX.XX", 3.996, "4.0"},    // the rounding carries into the integer part
        {"X.XX", 9.999, "*.**"},     // and then needs one more place than the mask has
        {"XXX.XX", -3.14159, "-3.14"},
        {"XXXX", -12.7, " -13"},
    };
    for (const TCase& c : cases) EXPECT_EQ(FormatNumberMask(c.Mask, c.Value), c.Expected) << c.Mask << " " << c.Value;
}

TEST(FileUtilities, RomanNumerals) {
    // Case is ignored and a leading minus accepted, but one foreign character makes the whole
    // result 0. The order of numerals is not checked strictly: "IIII" counts as 4. "mcmxciv" is
    // 1000 + 900 + 90 + 4.
    struct TCase {
        std::string Text;
        int Value;
    } toInt[] = {{"mcmxciv", 1994}, {"-XIV", -14}, {"X1", 0}, {"", 0}, {"IIII", 4}, {"MMXXIV", 2024}};
    for (const TCase& c : toInt) EXPECT_EQ(RomanToInt(c.Text), c.Value) << c.Text;
    struct TBack {
        int Value;
        std::string Text;
    } toRoman[] = {{1994, "MCMXCIV"}, {0, ""}, {-5, ""}, {4, "IV"}, {8, "VIII"}, {49, "XLIX"}, {3888, "MMMDCCCLXXXVIII"}};
    for (const TBack& c : toRoman) EXPECT_EQ(IntToRoman(c.Value), c.Text) << c.Value;
    // Only positive numbers can make the round trip, since IntToRoman gives empty text for zero
    // and below.
    for (int n = 1; n < 4000; ++n) EXPECT_EQ(RomanToInt(IntToRoman(n)), n) << n;
}

TEST(FileUtilities, CharacterFilters) {
    EXPECT_EQ(DigitsOnly("a1b2 3"), "123");
    EXPECT_EQ(DigitsOnly("   "), "");
    // The underscore and the bytes of the accented letter are dropped too: only plain letters and
    // digits remain.
    EXPECT_EQ(LettersAndDigitsOnly("a-1_B é"), "a1B");
    EXPECT_EQ(KeepChars("a,b;c", TCharSet(",;")), ",;");
}

TEST(FileUtilities, MailAddress) {
    EXPECT_EQ(ExtractMailAddress("write to ab@cd now"), "ab@cd");
    // The address reaches from the "@" to both sides over letters, digits, dots, underscores and
    // hyphens, and ends at the brackets. If either side is empty, the result is empty.
    EXPECT_EQ(ExtractMailAddress("<j.doe_1@lab-x.org>"), "j.doe_1@lab-x.org");
    EXPECT_EQ(ExtractMailAddress("@cd"), "");
    EXPECT_EQ(ExtractMailAddress("ab@ now"), "");
    EXPECT_EQ(ExtractMailAddress("no address"), "");
}

TEST(FileUtilities, Bits) {
    // The bit number comes first and the value second; bit 0 is the lowest, so bit 3 is 8. Numbers
    // above 7 leave the value as it is, and TestBit finds such a bit unset.
    EXPECT_EQ(SetBit(3, 0), 8);
    EXPECT_FALSE(TestBit(9, 255));
    EXPECT_TRUE(TestBit(7, 128));
    EXPECT_EQ(ToggleBit(0, 1), 0);
    EXPECT_EQ(ClearBit(1, 7), 5);
    EXPECT_EQ(SetBit(8, 5), 5);
    EXPECT_EQ(ClearBit(12, 5), 5);
    EXPECT_EQ(ToggleBit(8, 5), 5);
}

}  // namespace
}  // namespace velinor
