/*
 * Pins down how TIniFile turns settings text into sections and keys and back again. Text goes in
 * through FromText or the Write methods, and comes out through Text() or through Value and the
 * typed reads. Comparing Text() as a whole checks order, spelling, line ends and the blank line
 * between sections at once. The tests that touch the disk work in a temporary folder; Save and
 * Load tell of trouble in a string that the caller passes in, and counting the folder's entries
 * afterwards shows whether a save left anything beside its target.
 */
#include "velinor/mainwindow/ini_file.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "temporary_folder.hpp"
#include "write_failures.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TFileSizeLimit;
using testing::TTemporaryFolder;
using testing::WriteText;

// A settings file as an earlier run wrote it by hand: mixed case, blanks, comments.
constexpr std::string_view Sample =
    "; written by hand\n"
    "[GeneralSetup]\n"
    "CheckForUpdate=1\n"
    "  LastPath = /data/runs \r\n"
    "ErrorLength=3\n"
    "line without equals sign\n"
    "\n"
    "[recentdirs]\n"
    "Dir-1=/a=b\n";

TEST(IniFile, FindsSectionsAndKeysWithoutRegardToCase) {
    const TIniFile ini = TIniFile::FromText(Sample);
    struct TCase {
        std::string_view Section, Key;
        std::optional<std::string> Expected;
    };
    // The last three cases must find nothing: a line without "=" makes no key, Dir-1 stands in the
    // other section, and a lookup does not reach across sections.
    const TCase cases[] = {
        {"GeneralSetup", "CheckForUpdate", "1"},
        {"GENERALSETUP", "checkforupdate", "1"},
        {"GeneralSetup", "LastPath", "/data/runs"},  // blanks and CR around key and value dropped
        {"RecentDirs", "DIR-1", "/a=b"},             // the first "=" ends the key
        {"GeneralSetup", "line without equals sign", std::nullopt},
        {"GeneralSetup", "Dir-1", std::nullopt},
        {"Missing", "CheckForUpdate", std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ini.Value(c.Section, c.Key), c.Expected) << c.Section << "/" << c.Key;
    EXPECT_TRUE(ini.SectionExists("RECENTDIRS"));
    EXPECT_FALSE(ini.SectionExists("WindowState"));
    EXPECT_TRUE(ini.ValueExists("generalsetup", "errorlength"));
}

// The same two sections as other editors save them, written out byte by byte:
// "ü" is U+00FC, "𝛘" U+1D6D8 (the surrogates D835 DED8 in UTF-16), and a
// mark U+FEFF (EF BB BF in UTF-8) left before a line where texts were joined.
TEST(IniFile, ReadsUtf16AndEveryLineEndAndDropsTheMarksBeforeLines) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the whole literal, where a plain C string would end at its first NUL. A
    // digit right after \0 would be read as part of an octal escape, so the byte 35 is written
    // \x35 and the "1" after "=\0" opens a literal of its own. The surrogates come from 1D6D8 -
    // 10000 = D6D8: its upper bits 35 give D835, its lower ten bits 2D8 give DED8, stored as 35 D8
    // D8 DE in little-endian order.
    const struct {
        const char* What;
        std::string_view Bytes;
    } cases[] = {
        {"UTF-16 LE with its mark, CR LF",
         "\xFF\xFE"
         "[\0G\0e\0n\0e\0r\0a\0l\0S\0e\0t\0u\0p\0]\0\r\0\n\0"
         "T\0V\0K\0P\0a\0t\0h\0=\0/\0t\0v\0k\0-\0\xFC\0\r\0\n\0"
         "D\0y\0s\0P\0a\0t\0h\0=\0/\0d\0\x35\xD8\xD8\xDE\r\0\n\0"
         "\xFF\xFE[\0W\0i\0n\0d\0o\0w\0S\0t\0a\0t\0e\0]\0\r\0\n\0"
         "f\0r\0m\0M\0a\0i\0n\0_\0m\0a\0x\0i\0m\0i\0z\0e\0d\0=\0"
         "1\0\r\0\n\0"sv},
        {"UTF-16 BE with its mark, LF",
         "\xFE\xFF"
         "\0[\0G\0e\0n\0e\0r\0a\0l\0S\0e\0t\0u\0p\0]\0\n"
         "\0T\0V\0K\0P\0a\0t\0h\0=\0/\0t\0v\0k\0-\0\xFC\0\n"
         "\0D\0y\0s\0P\0a\0t\0h\0=\0/\0d\xD8\x35\xDE\xD8\0\n"
         "\0[\0W\0i\0n\0d\0o\0w\0S\0t\0a\0t\0e\0]\0\n"
         "\0f\0r\0m\0M\0a\0i\0n\0_\0m\0a\0x\0i\0m\0i\0z\0e\0d\0=\0"
         "1\0\n"sv},
        {"UTF-8, CR only",
         "[GeneralSetup]\rTVKPath=/tvk-\xC3\xBC\rDysPath=/d\xF0\x9D\x9B\x98\r[WindowState]\rfrmMain_maximized=1\r"sv},
        {"UTF-8, CR LF, CR and LF mixed, no end at the last line",
         "[GeneralSetup]\r\nTVKPath=/tvk-\xC3\xBC\rDysPath=/d\xF0\x9D\x9B\x98\n\r\n[WindowState]\r"
         "frmMain_maximized=1"sv},
        {"UTF-8 with marks before lines, two at the start",
         "\xEF\xBB\xBF\xEF\xBB\xBF[GeneralSetup]\n\xEF\xBB\xBFTVKPath=/tvk-\xC3\xBC\nDysPath=/d\xF0\x9D\x9B\x98\n"
         "\xEF\xBB\xBF[WindowState]\n\xEF\xBB\xBF\xEF\xBB\xBF frmMain_maximized=1\n"sv},
    };
    // One expected text serves all the encodings: Text() gives UTF-8 with LF ends and no marks,
    // whatever came in.
    for (const auto& c : cases)
        EXPECT_EQ(TIniFile::FromText(c.Bytes).Text(),
                  "[GeneralSetup]\nTVKPath=/tvk-\xC3\xBC\nDysPath=/d\xF0\x9D\x9B\x98\n\n"
                  "[WindowState]\nfrmMain_maximized=1\n")
            << c.What;
}

// Bytes after a UTF-16 mark that are no UTF-16 hold no settings: read byte by
// byte, their NUL-split letters would never make a key again.
TEST(IniFile, BytesThatAreNoUtf16AfterItsMarkGiveNothing) {
    using namespace std::string_view_literals;
    // In these inputs a sound "[S]" line comes before the flaw, so an empty result shows that the
    // whole text is dropped and not just the damaged line. In the second case D835 is followed by
    // 000A, a line feed, where a low surrogate has to stand.
    const struct {
        const char* What;
        std::string_view Bytes;
    } cases[] = {
        {"a byte left over", "\xFF\xFE[\0S\0]\0\n\0a\0=\0b\0\n"sv},
        {"a high surrogate alone", "\xFF\xFE[\0S\0]\0\n\0a\0=\0\x35\xD8\n\0"sv},
        {"a low surrogate alone", "\xFE\xFF\0[\0S\0]\0\n\0a\0=\xDE\xD8\0\n"sv},
        {"a high surrogate at the end", "\xFE\xFF\0[\0S\0]\0\n\0a\0=\xD8\x35"sv},
    };
    for (const auto& c : cases) EXPECT_EQ(TIniFile::FromText(c.Bytes).Text(), "") << c.What;
}

TEST(IniFile, BooleansAreTrueWhenTheFirstCharacterIsOne) {
    struct TCase {
        std::string_view Value;
        bool Default, Expected;
    };
    // For the values that are not empty the default is the opposite of the expected answer, so a
    // read that fell back to it would be caught. An empty value does fall back, hence its two
    // rows.
    const TCase cases[] = {
        {"1", false, true}, {"0", true, false}, {"10", false, true},
        {"yes", true, false}, {"true", true, false}, {"", true, true}, {"", false, false},
    };
    for (const TCase& c : cases) {
        const TIniFile ini = TIniFile::FromText(fmt::format("[S]\nKey={}\n", c.Value));
        EXPECT_EQ(ini.ReadBool("S", "Key", c.Default), c.Expected) << "\"" << c.Value << "\"";
    }
    // A key that does not exist gives the default too, here in an object without sections.
    EXPECT_TRUE(TIniFile{}.ReadBool("S", "Key", true));
}

TEST(IniFile, IntegersAreDecimalAndAnUnreadableOneGivesTheDefault) {
    struct TCase {
        std::string_view Value;
        std::int32_t Expected;
    };
    // Nothing is clipped or read in part: 2147483648 is one past the largest 32-bit integer and
    // gives the default, and "12a" does not give 12.
    const TCase cases[] = {
        {"42", 42}, {"-7", -7}, {"0", 0}, {"2147483647", 2147483647},
        {"2147483648", -1}, {"12a", -1}, {"1.5", -1}, {"$10", -1}, {"", -1},
    };
    for (const TCase& c : cases) {
        const TIniFile ini = TIniFile::FromText(fmt::format("[S]\nKey={}\n", c.Value));
        EXPECT_EQ(ini.ReadInteger("S", "Key", -1), c.Expected) << "\"" << c.Value << "\"";
    }
}

TEST(IniFile, KeysKeepTheirPlaceAndNewOnesFollowInWriteOrder) {
    TIniFile ini = TIniFile::FromText("[B]\nx=1\ny=2\n");
    ini.WriteString("A", "first", "one");
    ini.WriteInteger("b", "Y", -3);  // the key found without regard to case keeps its spelling
    ini.WriteBool("B", "z", true);
    ini.WriteBool("A", "second", false);
    // Section A was written to first but follows B, which was already there; booleans are stored
    // as 1 and 0.
    EXPECT_EQ(ini.Text(), "[B]\nx=1\ny=-3\nz=1\n\n[A]\nfirst=one\nsecond=0\n");
}

TEST(IniFile, EraseSectionRemovesItWithItsKeys) {
    // The section occurs twice in different case, and c=3 under the second header has to go as
    // well.
    TIniFile ini = TIniFile::FromText("[WindowState]\na=1\n[Keep]\nb=2\n[windowstate]\nc=3\n");
    ini.EraseSection("WINDOWSTATE");
    EXPECT_EQ(ini.Text(), "[Keep]\nb=2\n");
    ini.EraseSection("Missing");
    EXPECT_EQ(ini.Text(), "[Keep]\nb=2\n");
}

TEST(IniFile, AValueWithALineBreakCannotStartALineOfItsOwn) {
    TIniFile ini;
    ini.WriteString("RecentDirs", "Dir-1", "/odd\n[GeneralSetup]\nTVKPath=/elsewhere");
    // The value is cut at its first line break. Written out whole, its remainder would be read
    // back as a section and a key.
    EXPECT_EQ(ini.Text(), "[RecentDirs]\nDir-1=/odd\n");
    EXPECT_FALSE(TIniFile::FromText(ini.Text()).SectionExists("GeneralSetup"));
}

TEST(IniFile, SavesAndLoadsTheSameText) {
    TTemporaryFolder folder;
    const fs::path path = folder.Path() / "Velinor.cfg";
    TIniFile ini;
    ini.WriteString("GeneralSetup", "LastPath", "/data/runs/");
    ini.WriteInteger("GeneralSetup", "ErrorLength", 2);
    std::string failure;
    ASSERT_TRUE(ini.Save(path, failure)) << failure;
    EXPECT_EQ(ReadText(path), "[GeneralSetup]\nLastPath=/data/runs/\nErrorLength=2\n");
    const TIniFile loaded = TIniFile::Load(path, failure);
    EXPECT_TRUE(failure.empty());
    EXPECT_EQ(loaded.Text(), ini.Text());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(IniFile, AMissingFileIsEmptyAndAFolderIsNoFile) {
    TTemporaryFolder folder;
    std::string failure;
    // Both loads give empty settings, so a caller can tell a file that is not there from one that
    // cannot be read just by the failure text.
    EXPECT_EQ(TIniFile::Load(folder.Path() / "none.cfg", failure).Text(), "");
    EXPECT_TRUE(failure.empty());
    EXPECT_EQ(TIniFile::Load(folder.Path(), failure).Text(), "");
    EXPECT_FALSE(failure.empty());
}

TEST(IniFile, AFailedSaveIsReportedAndLeavesNoFileBehind) {
    TTemporaryFolder folder;
    std::string failure;
    EXPECT_FALSE(TIniFile{}.Save(folder.Path() / "missing" / "Velinor.cfg", failure));
    EXPECT_NE(failure.find("missing"), std::string::npos) << failure;
    // A folder in the file's place cannot be replaced by a file.
    fs::create_directory(folder.Path() / "Velinor.cfg");
    // With something inside, the folder cannot be removed as an empty one could.
    WriteText(folder.Path() / "Velinor.cfg" / "inside", "x");
    // The message of the first save must go, or the check below would pass on it.
    failure.clear();
    EXPECT_FALSE(TIniFile::FromText("[S]\na=1\n").Save(folder.Path() / "Velinor.cfg", failure));
    EXPECT_FALSE(failure.empty());
    // The one entry is the folder made above; the failed saves did not create "missing" either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(IniFile, AWriteThatRunsOutOfSpaceKeepsTheOldFileWhole) {
    TTemporaryFolder folder;
    const fs::path path = folder.Path() / "Velinor.cfg";
    WriteText(path, "[Old]\nkept=1\n");
    std::string failure;
    // Starts as true, so that the check after the block rests on what Save returned.
    bool saved = true;
    {
        TFileSizeLimit limit;
        ASSERT_TRUE(limit.IsSet());
        // The text is 1009 bytes long: 6 for the header line, 1000 for the key and 3 for "=1" with
        // its line end.
        saved = TIniFile::FromText("[New]\n" + std::string(1000, 'x') + "=1\n").Save(path, failure);
    }
    EXPECT_FALSE(saved);
    // The message names the settings file the caller asked for, followed by the system's own
    // reason.
    EXPECT_EQ(failure, "cannot write \"" + path.string() + "\": File too large");
    EXPECT_EQ(ReadText(path), "[Old]\nkept=1\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace velinor
