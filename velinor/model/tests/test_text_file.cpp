#include "velinor/model/text_file.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

std::vector<std::string> Lines(std::string_view bytes) { return DecodeText(bytes).ToVector(); }

struct TLinesCase {
    std::string_view Bytes;
    std::vector<std::string> Expected;
    bool EndsInsideALine = false;  // the last line holds characters and no line end
};

// Lines by hand: the ends of lines, and NULs dropped, whether read whole or in pieces.
const TLinesCase LineEndCases[] = {
    {"a\r\nb\nc\rd"sv, {"a", "b", "c", "d"}, true},
    {"a\r\n"sv, {"a"}},
    {"a\r"sv, {"a"}},
    {"a\r\r\nb"sv, {"a", "", "b"}, true},
    {"b\0c\0\r\n\0"sv, {"bc", ""}},   // a line of NULs stays as an empty line
    {"b\0c\0"sv, {"bc"}, true},
    {"x\r\0\ny"sv, {"x", "", "y"}, true},     // NUL between CR and LF: two line ends
    {"  \t"sv, {"  \t"}, true},
    {""sv, {}},
};

TEST(TextFile, LineEndsAndNulCharacters) {
    for (const TLinesCase& c : LineEndCases) {
        EXPECT_EQ(Lines(c.Bytes), c.Expected) << c.Bytes;
        EXPECT_EQ(DecodeText(c.Bytes).EndsInsideALine(), c.EndsInsideALine) << c.Bytes;
    }
}

// Expected UTF-8 bytes from the Unicode charts (é U+00E9, € U+20AC, 𝄞 U+1D11E).
TEST(TextFile, ByteOrderMarksAndUtf16) {
    const TLinesCase cases[] = {
        {"\xEF\xBB\xBF" "caf\xC3\xA9\n" "x"sv, {"caf\xC3\xA9", "x"}},
        {"\xFF\xFE" "a\0\r\0\n\0\xE9\0\xAC\x20"sv, {"a", "\xC3\xA9\xE2\x82\xAC"}},
        {"\xFE\xFF" "\0a\0\n\0\0\xD8\x34\xDD\x1E"sv, {"a", "\xF0\x9D\x84\x9E"}},
        {"\xFF\xFE" "\x00\xD8" "a"sv, {"\xEF\xBF\xBD\xEF\xBF\xBD"}},  // lone surrogate, odd byte
    };
    for (const TLinesCase& c : cases) EXPECT_EQ(Lines(c.Bytes), c.Expected);
    // Converted from UTF-16, a last line keeps its line end or its lack of one.
    EXPECT_TRUE(DecodeText("\xFF\xFE" "a\0\n\0b\0"sv).EndsInsideALine());
    EXPECT_FALSE(DecodeText("\xFF\xFE" "a\0\n\0b\0\n\0"sv).EndsInsideALine());
}

// Windows-1252 code chart: 0xE9 é, 0x80 €, 0x8A Š, 0x81 unassigned (kept as U+0081).
TEST(TextFile, InvalidUtf8IsTakenAsWindows1252) {
    EXPECT_EQ(Lines("caf\xE9 \x80\x8A\x81"sv), std::vector<std::string>{"caf\xC3\xA9 \xE2\x82\xAC\xC5\xA0\xC2\x81"});
    // Overlong form, surrogate and truncated sequence are no UTF-8 either.
    EXPECT_EQ(Lines("\xC0\xAF"sv), std::vector<std::string>{"\xC3\x80\xC2\xAF"});
    EXPECT_EQ(Lines("\xED\xA0\x80"sv), std::vector<std::string>{"\xC3\xAD\xC2\xA0\xE2\x82\xAC"});
    EXPECT_EQ(Lines("ab\xE2\x82"sv), std::vector<std::string>{"ab\xC3\xA2\xE2\x80\x9A"});
    EXPECT_EQ(Lines("\xF0\x9D\x84\x9E \xC3\xA9"sv), std::vector<std::string>{"\xF0\x9D\x84\x9E \xC3\xA9"});
    // Recoded, a last line keeps its line end or its lack of one.
    EXPECT_TRUE(DecodeText("a\ncaf\xE9"sv).EndsInsideALine());
    EXPECT_FALSE(DecodeText("a\ncaf\xE9\n"sv).EndsInsideALine());
    EXPECT_EQ(Lines("caf\xE9\n\0"sv), (std::vector<std::string>{"caf\xC3\xA9", ""}));
}

TEST(TextFile, MissingFileAndFolderAreReported) {
    const TLoadedText missing = LoadTextFile(::testing::TempDir() + "no_such_file.pcr");
    EXPECT_FALSE(missing.Found);
    EXPECT_NE(missing.ErrorText.find("no_such_file.pcr"), std::string::npos);
    EXPECT_NE(missing.ErrorText.find("does not exist"), std::string::npos);
    const TLoadedText folder = LoadTextFile(::testing::TempDir());
    EXPECT_FALSE(folder.Found);
    EXPECT_FALSE(folder.ErrorText.empty());
}

// The bytes untouched, line ends, NUL and mark included; a path that is no
// readable file names itself and why, and leaves the bytes alone.
TEST(TextFile, ReadsTheBytesOfAFileOrSaysWhyNot) {
    const std::string file = ::testing::TempDir() + "bytes.pcr";
    const std::string written = "\xEF\xBB\xBF" "a\r\n\0b"s;
    std::ofstream(file, std::ios::binary) << written;
    std::string bytes;
    EXPECT_EQ(ReadFileBytes(file, bytes), "");
    EXPECT_EQ(bytes, written);
    const std::string missing = ::testing::TempDir() + "no_such_file.pcr";
    EXPECT_EQ(ReadFileBytes(missing, bytes), "File \"" + missing + "\" does not exist.");
    const std::string folder = ::testing::TempDir();
    EXPECT_EQ(ReadFileBytes(folder, bytes), "File \"" + folder + "\" cannot be read: it is a folder.");
    EXPECT_EQ(bytes, written);
}

TEST(TextFile, EmptyFileIsFoundWithoutLines) {
    const TLoadedText empty = LoadTextFile(TEST_DATA_DIR "/empty-control-file/empty.pcr");
    EXPECT_TRUE(empty.Found);
    EXPECT_EQ(empty.LoadedLineCount, 0);
    EXPECT_TRUE(empty.Lines.Empty());
}

// The real control file has CR LF line ends and NUL bytes after "DAT-file:".
TEST(TextFile, RealControlFileWithNulBytes) {
    SKIP_WITHOUT_REAL_DATA();
    const TLoadedText pcr = LoadTextFile(REAL_DATA_DIR "/pbso4-neutron-crlf-nul/pbso4.pcr");
    ASSERT_TRUE(pcr.Found);
    EXPECT_EQ(pcr.LoadedLineCount, pcr.Lines.Count());
    EXPECT_GT(pcr.Lines.Count(), 10);
    bool sawDatFile = false;
    for (int i = 0; i < pcr.Lines.Count(); ++i) {
        EXPECT_EQ(pcr.Lines[i].find('\0'), std::string_view::npos) << i;
        EXPECT_EQ(pcr.Lines[i].find('\r'), std::string_view::npos) << i;
        if (pcr.Lines[i].find("DAT-file:") != std::string_view::npos) {
            sawDatFile = true;
            EXPECT_NE(pcr.Lines[i].find("DAT-file: ,"), std::string_view::npos) << pcr.Lines[i];
        }
    }
    EXPECT_TRUE(sawDatFile);
}

TEST(TextFile, LoadedCountOfUtf16FileIsItsDecodedLines) {
    const std::string path = ::testing::TempDir() + "velinor_utf16.txt";
    {
        std::ofstream out(path, std::ios::binary);
        const auto bytes = "\xFF\xFE" "a\0\r\0\n\0b\0\r\0\n\0"sv;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const TLoadedText text = LoadTextFile(path);
    ASSERT_TRUE(text.Found);
    EXPECT_EQ(text.LoadedLineCount, 2);
    EXPECT_EQ(text.Lines.ToVector(), (std::vector<std::string>{"a", "b"}));
}

// A sparse file one byte over the limit: refused without reading it.
TEST(TextFile, TooLargeFileIsRefused) {
    const std::filesystem::path path = ::testing::TempDir() + "velinor_too_large.out";
    std::ofstream(path).close();
    std::filesystem::resize_file(path, MaxTextFileBytes + 1);
    const TLoadedText text = LoadTextFile(path);
    std::filesystem::remove(path);
    EXPECT_FALSE(text.Found);
    EXPECT_NE(text.ErrorText.find("too large"), std::string::npos) << text.ErrorText;
}

bool IsUtf8WithoutLineEndsOrNul(std::string_view s) {
    if (s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
    // Re-decoding valid UTF-8 gives the same bytes back.
    return DecodeText(s).Count() <= 1 && (s.empty() || DecodeText(s)[0] == s);
}

// Whatever the bytes, the lines are UTF-8 without line ends or NULs.
TEST(TextFile, ArbitraryBytesGiveCleanLines) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 64);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : bytes) c = static_cast<char>(byte(random));
        if (round % 3 == 1) bytes.insert(0, "\xFF\xFE");
        const TTextLines lines = DecodeText(bytes);
        for (int i = 0; i < lines.Count(); ++i) EXPECT_TRUE(IsUtf8WithoutLineEndsOrNul(lines[i])) << round;
    }
}

struct TPieceLines {
    std::vector<std::string> Lines;
    bool EndsInsideALine = false;
};

TPieceLines PieceLines(std::string_view bytes, std::size_t pieceBytes) {
    TTextFilePieces pieces = TTextFilePieces::FromBytes(bytes, pieceBytes);
    TPieceLines read;
    for (std::string_view line; pieces.NextLine(line);) read.Lines.emplace_back(line);
    read.EndsInsideALine = pieces.EndsInsideALine();
    return read;
}

// The lines by hand; every piece size from the least on puts the piece ends
// at each place once: inside a line, between CR and LF, on a NUL.
TEST(TextFilePieces, LinesAsTheWholeFileGivesThem) {
    std::vector<TLinesCase> cases(std::begin(LineEndCases), std::end(LineEndCases));
    cases.insert(cases.end(), {
        {"12.5 7\r\n-3.25E-2 8\r\n"sv, {"12.5 7", "-3.25E-2 8"}},
        {"12.5 7\r\n-3.25E-2 8"sv, {"12.5 7", "-3.25E-2 8"}, true},
        {"one\ntwo\n\nthree"sv, {"one", "two", "", "three"}, true},
        {"\xEF\xBB\xBF" "caf\xC3\xA9\nx"sv, {"caf\xC3\xA9", "x"}, true},
        {"a line much longer than any piece\nb"sv, {"a line much longer than any piece", "b"}, true},
        {"a line much longer than any piece"sv, {"a line much longer than any piece"}, true},
        {"\n\n"sv, {"", ""}},
        {"\0\0"sv, {""}},
    });
    for (const TLinesCase& c : cases)
        for (std::size_t piece = TTextFilePieces::MinPieceBytes; piece <= 12; ++piece) {
            const TPieceLines read = PieceLines(c.Bytes, piece);
            EXPECT_EQ(read.Lines, c.Expected) << c.Bytes << " in pieces of " << piece;
            EXPECT_EQ(read.EndsInsideALine, c.EndsInsideALine) << c.Bytes << " in pieces of " << piece;
        }
}

TEST(TextFilePieces, TheEncodingIsKnownFromTheWholeText) {
    struct TCase {
        std::string_view Bytes;
        bool Windows1252;
    } cases[] = {
        {"plain\ntext\n"sv, false},
        {"caf\xC3\xA9\n"sv, false},                    // UTF-8
        {"plain\nlines\nthen caf\xE9\n"sv, true},      // é in Windows-1252, in the last piece
        {"caf\xE9\nand caf\xC3\xA9\n"sv, true},        // one line that is no UTF-8 decides
    };
    for (const TCase& c : cases) {
        TTextFilePieces pieces = TTextFilePieces::FromBytes(c.Bytes, 5);
        std::string_view first;
        ASSERT_TRUE(pieces.NextLine(first));
        EXPECT_EQ(pieces.TakenAsWindows1252(), c.Windows1252) << c.Bytes;
    }
    EXPECT_EQ(Cp1252TextToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(TextFilePieces, Utf16IsLeftToTheWholeFile) {
    EXPECT_TRUE(TTextFilePieces::FromBytes("\xFF\xFE" "a\0"sv).IsUtf16());
    EXPECT_TRUE(TTextFilePieces::FromBytes("\xFE\xFF" "\0a"sv).IsUtf16());
    EXPECT_FALSE(TTextFilePieces::FromBytes("a\n"sv).IsUtf16());
}

TEST(TextFilePieces, FilesAreRefusedAsWhenLoadedWhole) {
    const std::string missing = ::testing::TempDir() + "no_such_file.prf";
    const TTextFilePieces pieces(missing);
    EXPECT_FALSE(pieces.Found());
    EXPECT_EQ(pieces.ErrorText(), LoadTextFile(missing).ErrorText);
    EXPECT_EQ(TTextFilePieces(::testing::TempDir()).ErrorText(), LoadTextFile(::testing::TempDir()).ErrorText);
}

TEST(TextFilePieces, ReadsAFileInPieces) {
    const std::string path = ::testing::TempDir() + "velinor_pieces.txt";
    std::ofstream(path, std::ios::binary) << "first\r\nsecond\nthird";
    TTextFilePieces pieces(path, 6);
    ASSERT_TRUE(pieces.Found());
    EXPECT_EQ(pieces.FileBytes(), 19u);
    std::vector<std::string> lines;
    for (std::string_view line; pieces.NextLine(line);) lines.emplace_back(line);
    std::filesystem::remove(path);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third"}));
}

// Whatever the bytes and the piece size, the pieces give the lines of the
// whole file, recoded from Windows-1252 when the whole file decides so.
TEST(TextFilePieces, ArbitraryBytesGiveTheLinesOfTheWholeFile) {
    std::mt19937 random(54321);
    std::uniform_int_distribution<int> length(0, 80), piece(4, 24);
    const std::string alphabet("ab \t\r\n\0\xE9\xC3\xA9", 11);
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : bytes) c = alphabet[letter(random)];
        TTextFilePieces pieces = TTextFilePieces::FromBytes(bytes, static_cast<std::size_t>(piece(random)));
        std::vector<std::string> lines;
        for (std::string_view line; pieces.NextLine(line);) lines.emplace_back(line);
        const bool endsInsideALine = pieces.EndsInsideALine();
        if (pieces.TakenAsWindows1252())
            for (std::string& line : lines) line = Cp1252TextToUtf8(line);
        const TTextLines whole = DecodeText(bytes);
        EXPECT_EQ(lines, whole.ToVector()) << round;
        EXPECT_EQ(endsInsideALine, whole.EndsInsideALine()) << round;
    }
}

}  // namespace
}  // namespace velinor
