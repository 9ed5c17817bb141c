/*
 * Checks the text that pir_data_write makes from the global table, against lines laid out by hand
 * and by reading it back. A test first fills the whole table, by assignment or by a read, then
 * takes the text from a string stream or a file. Reading back overwrites the table that was
 * written, so a test that compares records keeps its own copy first. Records sit at their number
 * minus one in pir_table(), and writer and reader use different file names in one directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/mathematics/tests/temp_folder.hpp"
#include "symtrove/representations/pir_tables.hpp"
#include "symtrove/representations/pir_writer.hpp"

namespace {

using namespace pir_data_module;

std::string written() {
    std::ostringstream out;
    EXPECT_TRUE(pir_data_write(out, "out.txt")) << err_pir_mess;
    return out.str();
}

// The newline at the end of the text adds no further entry, but an empty line that has its own
// newline is kept. The empty k-vector line of the last record is therefore counted.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool read_back(const std::string& text) {
    std::istringstream in(text);
    return pir_data_read(in, "written.txt");
}

// Binary mode keeps line ends as they are, so two files compare byte for byte.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A record of dimension d with one operator (the identity) whose matrix is
// given by constant indices, at Gamma unless another k-vector list is given.
Pir_Record one_operator_record(int d, std::vector<std::int8_t> matrix, std::vector<Packed_Values> k = {{0, 0, 0, 1}}) {
    Pir_Record r;
    r.spacegroupnumber = 1;
    r.spacegroupsymbol = "P1";
    r.irsymbol = "GM1";
    r.irdimension = d;
    r.irtype = 1;
    r.kcount = 1;
    r.pmkcount = static_cast<int>(k.size());
    r.kvector = std::move(k);
    // The flag has to agree with the k-vector, or the writer refuses the record as inconsistent.
    // The length of the matrix is not checked here, which lets a test build a bad record.
    r.kspecial = has_no_free_parameter(r.kvector.front());
    r.operatorcount = 1;
    r.operators.push_back({{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {}, std::move(matrix)});
    return r;
}

// The lines written for record 1 after the header: k-vector lines, then the operator's lines.
std::vector<std::string> record_one_lines(const Pir_Record& r) {
    pir_table().assign(pir_records, Pir_Record{});
    pir_table()[0] = r;
    const auto lines = lines_of(written());
    std::vector<std::string> body;
    // Index 4 skips three heading lines and the header of record 1; the loop ends at the header of
    // the empty record 2. For a fixed k the body holds the k-vector lines, the operator line, and
    // then the matrix from index 2 if there is one arm.
    for (std::size_t i = 4; i < lines.size() && !lines[i].starts_with("    2   0"); ++i) body.push_back(lines[i]);
    return body;
}

// Values: the document's layout of a table written before any read.
TEST(PirWriter, EmptyTableGivesTenThousandEmptyRecords) {
    pir_table().assign(pir_records, Pir_Record{});
    const std::string text = written();
    const auto lines = lines_of(text);
    // Each empty record takes a header and an empty k-vector line, so 10294 records and three
    // headings make 20591 lines.
    ASSERT_EQ(lines.size(), 3u + 2u * pir_records);
    EXPECT_EQ(lines[0].size(), 87u);
    EXPECT_EQ(lines[1], "2011 Version");
    EXPECT_EQ(lines[2].size(), 46u);
    EXPECT_TRUE(lines[2].ends_with(", 2022"));
    EXPECT_EQ(lines[3], "    1   0 \"          \" \"        \"  0  0  0  0  0");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(lines[lines.size() - 2], "10294   0 \"          \" \"        \"  0  0  0  0  0");
    ASSERT_TRUE(read_back(text)) << err_pir_mess;
    for (const Pir_Record& r : pir_table()) ASSERT_EQ(r, Pir_Record{});
}

// Values: header columns 1-5, 6-9, quotes at 11/22 and 24/33, counts in 34-48 (hand layout).
TEST(PirWriter, HeaderKVectorAndOperatorLines) {
    // Three arms are 48 numbers, written 24 to a line in 3 columns each. The second arm is thus
    // split, 8 numbers on the first line and 8 on the next.
    Pir_Record r = one_operator_record(1, {2}, std::vector<Packed_Values>(3, Packed_Values{1, 0, 0, 2}));
    r.spacegroupsymbol = "P2_1/c";
    r.irsymbol = "Y1+";
    pir_table().assign(pir_records, Pir_Record{});
    pir_table()[58] = r;
    const auto lines = lines_of(written());
    const auto header = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.starts_with("   59"); });
    ASSERT_NE(header, lines.end());
    EXPECT_EQ(*header, "   59   1 \"P2_1/c    \" \"Y1+     \"  1  1  1  3  1");
    EXPECT_EQ(header[1], "  1  0  0  2  0  0  0  0  0  0  0  0  0  0  0  0  1  0  0  2  0  0  0  0");
    EXPECT_EQ(header[2], "  0  0  0  0  0  0  0  0  1  0  0  2  0  0  0  0  0  0  0  0  0  0  0  0");
    EXPECT_EQ(header[3], "   1   0   0   0   0   1   0   0   0   0   1   0   0   0   0   1");
    // Sixteen values in 4 columns each.
    EXPECT_EQ(header[3].size(), 64u);
    EXPECT_EQ(header[4], " 1");
    EXPECT_EQ(header[5], "   60   0 \"          \" \"        \"  0  0  0  0  0");
}

// Values: the document's 35-character example and the entry rules (0, 1, -1, 5 decimals).
TEST(PirWriter, MatrixEntries) {
    // The numbers are constant indices: 5 is -0.5, 9 and 8 are -0.86603 and 0.86603. Entries of 0,
    // 1 and -1 stay integers beside decimals in one line, and each entry takes one blank plus its
    // digits. The first row gives 9 + 9 + 8 + 9 = 35 characters.
    const std::pair<std::vector<std::int8_t>, std::string> cases[] = {
        {{5, 9, 8, 5}, " -0.50000 -0.86603 0.86603 -0.50000"},
        {{1, 2, 3, 10}, " 0 1 -1 0.70711"},
        {{25, 16, 20, 13}, " -0.35355 0.18301 0.25882 -0.43301"},
    };
    for (const auto& [matrix, line] : cases) {
        const auto body = record_one_lines(one_operator_record(2, matrix));
        ASSERT_EQ(body.size(), 3u);
        EXPECT_EQ(body[2], line);
    }
    EXPECT_EQ(record_one_lines(one_operator_record(2, {5, 9, 8, 5}))[2].size(), 35u);
}

// Values: hand count of whole entries in 80 characters (" -1" x 26 = 78; " 1 -1" x 16 = 80 exactly).
TEST(PirWriter, TwelveByTwelveMatrixCutIntoLinesOfEightyCharacters) {
    std::vector<std::int8_t> minus_ones(144, 3);
    std::vector<std::int8_t> alternating(144);
    for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 == 0 ? 2 : 3;
    // An entry is never split. With " -1" a 27th entry would reach 81 characters, so five lines
    // hold 130 entries and 14 remain, 42 characters. Alternating entries fit 32 to a line, so four
    // lines hold 128 and the last 16 take 40.
    const std::pair<std::vector<std::int8_t>, std::vector<std::size_t>> cases[] = {
        {minus_ones, {78, 78, 78, 78, 78, 42}},
        {alternating, {80, 80, 80, 80, 40}},
    };
    for (const auto& [matrix, widths] : cases) {
        const auto body = record_one_lines(one_operator_record(12, matrix));
        ASSERT_EQ(body.size(), 2 + widths.size());
        for (std::size_t i = 0; i < widths.size(); ++i) {
            const std::string& line = body[2 + i];
            EXPECT_EQ(line.size(), widths[i]) << i;
            EXPECT_EQ(line.front(), ' ');
            EXPECT_NE(line.back(), ' ');
            EXPECT_NE(line.back(), '-');
        }
    }
}

// Values: the fixture; written, read back and written again it stays the same.
TEST(PirWriter, RoundTripOfTheFixtureIsLossless) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/pir_fixture.txt");
    ASSERT_TRUE(pir_data_read(in, "pir_fixture.txt")) << err_pir_mess;
    const std::vector<Pir_Record> first = pir_table();
    TempFolder folder("pir-writer");
    const std::string directory = folder.path().string() + "/";
    ASSERT_TRUE(pir_data_write(directory)) << err_pir_mess;
    const std::string written_once = file_text(folder / "PIR_data2.txt");
    // The writer makes PIR_data2.txt while the reader looks for PIR_data.txt. The rename also
    // takes the first output away, so the file compared at the end comes from the second write.
    std::filesystem::rename(folder / "PIR_data2.txt", folder / "PIR_data.txt");
    ASSERT_TRUE(pir_data_read(directory)) << err_pir_mess;
    EXPECT_TRUE(pir_table() == first);
    EXPECT_FALSE(pir_record(30).kspecial);
    // Blanks after the directory are dropped when writing too.
    ASSERT_TRUE(pir_data_write(directory + "  ")) << err_pir_mess;
    EXPECT_EQ(file_text(folder / "PIR_data2.txt"), written_once);
}

// Values: the fixture with its headers over lines is written as the fixture
// itself is, every header on one line.
TEST(PirWriter, HeadersReadOverLinesAreWrittenOnOneLine) {
    std::ifstream fixture(std::string(TEST_DATA_DIR) + "/pir_fixture.txt");
    ASSERT_TRUE(pir_data_read(fixture, "pir_fixture.txt")) << err_pir_mess;
    const std::string from_one_line = written();
    std::ifstream over_lines(std::string(TEST_DATA_DIR) + "/pir_headers_over_lines.txt");
    ASSERT_TRUE(pir_data_read(over_lines, "pir_headers_over_lines.txt")) << err_pir_mess;
    // How the headers were broken in the source is not stored in the table, so both reads must
    // give identical text.
    EXPECT_EQ(written(), from_one_line);
    const auto lines = lines_of(from_one_line);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   12   2 \"P-1       \" \"X1+     \"  1  1  1  1  2"), lines.end());
}

// Values: values that fill or overflow their documented fields (fault of the fixed fields).
TEST(PirWriter, ValuesAtTheirFieldLimitsReadBack) {
    // The second column of this k-vector is 99, -99, 0, 1, so a parameter is free and kspecial is
    // false. The translation is then written as well, and its extreme values take part in the
    // round trip.
    Pir_Record r = one_operator_record(1, {25}, {{-128, 127, -10, 100, 99, -99, 0, 1, -1, 0, 0, 2, -100, 0, 0, 3}});
    r.spacegroupnumber = 230;  // the group of record 10294: the reader refuses a record outside its group
    // A leading blank, a quote and a slash must survive inside the quoted field; so must the
    // blank, comma and slash of the label, which would end a value or a group outside quotes.
    r.spacegroupsymbol = " P\"1/x";
    r.irsymbol = "a b,c/d";
    r.irtype = -99;
    r.kcount = 100;
    r.operators[0].operatormatrix = {-128, -100, 127, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    r.operators[0].irtranslation = {-100, 1000, -2147483647, 2147483647};
    pir_table().assign(pir_records, Pir_Record{});
    pir_table()[10293] = r;
    const std::string text = written();
    // A value too wide for its 3 columns widens the line and still has a blank before it, so -128
    // takes five characters. Without that blank neighbouring numbers would run together and could
    // not be read back.
    EXPECT_NE(text.find("\n -128 127 -10 100 99 -99  0  1 -1"), std::string::npos);
    EXPECT_NE(text.find("\n -128 -100 127  -1   0"), std::string::npos);
    ASSERT_TRUE(read_back(text)) << err_pir_mess;
    EXPECT_EQ(pir_record(10294), r);
}

// Values: a failed open or write, and a record that does not hold what it counts, are errors.
TEST(PirWriter, FailuresAreReported) {
    pir_table().assign(pir_records, Pir_Record{});
    EXPECT_FALSE(pir_data_write(std::string("/nonexistent-folder-for-pir/")));
    EXPECT_NE(err_pir_mess.find("/nonexistent-folder-for-pir/PIR_data2.txt"), std::string::npos) << err_pir_mess;

    std::ostringstream broken;
    // A stream that has already failed stands for a write that cannot be completed.
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(pir_data_write(broken, "broken.txt"));
    EXPECT_TRUE(err_pir);

    // In turn: three entries where a 2 x 2 matrix needs four, index 26 when the constants end at
    // 25, two operators counted but one held, and kspecial false for a k-vector without a free
    // parameter.
    const Pir_Record bad_cases[] = {
        one_operator_record(2, {2, 1, 1}),
        one_operator_record(1, {26}),
        [] {
            Pir_Record r = one_operator_record(1, {2});
            r.operatorcount = 2;
            return r;
        }(),
        [] {
            Pir_Record r = one_operator_record(1, {2});
            r.kspecial = false;
            return r;
        }(),
    };
    for (const Pir_Record& bad : bad_cases) {
        // Each case replaces the one before it in the same slot, index 4, which is record 5 in the
        // message.
        pir_table()[4] = bad;
        std::ostringstream out;
        EXPECT_FALSE(pir_data_write(out, "out.txt"));
        EXPECT_NE(err_pir_mess.find("record 5 is inconsistent"), std::string::npos) << err_pir_mess;
        // Not even the headings are written, although the inconsistent record is only the fifth,
        // so the records are checked before any output.
        EXPECT_TRUE(out.str().empty());
    }
}

}  // namespace
