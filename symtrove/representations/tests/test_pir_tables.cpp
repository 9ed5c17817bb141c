/*
 * Checks the constants, group ranges and k-vector arithmetic behind the PIR table, and the reader
 * that fills the table from text. Reading goes through pir_data_read, either from a stream with a
 * name for messages or from a directory, and the result lands in one global table that pir_record
 * indexes from 1. A failed read returns false, sets err_pir and err_pir_mess, and leaves the table
 * with default records. Table and error state outlive a test, so a test that inspects records
 * first does its own read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "orbilab/mathematics/tests/temp_folder.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace {

using namespace pir_data_module;

// File names are appended to this text as they are, hence the slash at the end.
const std::string data_dir = std::string(TEST_DATA_DIR) + "/";

const std::string heading = "h1\nh2\nh3\n";
// Record 10 of group 2 (P-1, GM1-): identity and inversion, matrices 1 and -1.
const std::string p_1_record =
    "   10   2 \"P-1       \" \"GM1-    \"  1  1  1  1  2\n"
    "  0  0  0  1  0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   1   0   0   0   0   1   0   0   0   0   1   0   0   0   0   1\n"
    " 1\n"
    "  -1   0   0   0   0  -1   0   0   0   0  -1   0   0   0   0   1\n"
    " -1\n";

bool read_text(const std::string& text) {
    std::istringstream in(text);
    return pir_data_read(in, "table.txt");
}

// A table of the test data read from its stream, named by its file.
bool read_data_file(const std::string& name) {
    // The file is opened by its full path but named without it, so the expected messages do not
    // depend on where the test data lies.
    std::ifstream in(data_dir + name);
    return pir_data_read(in, name);
}

// A record never read equals a default one. Comparing the whole table shows that nothing of a
// partly read file has stayed behind.
bool table_is_empty() {
    for (const Pir_Record& r : pir_table())
        if (!(r == Pir_Record{})) return false;
    return true;
}

// Values: the document's table of the 25 constants (single precision).
TEST(PirTables, ConstantsHoldTheSinglePrecisionValuesInPairs) {
    struct Case {
        int index;
        double value;
    };
    const Case cases[] = {
        {1, 0.0},         {2, 1.0},         {3, -1.0},       {4, 0.5},        {7, -0.25},       {8, 0.8660253882408142},
        {10, 0.7071068},  {11, -0.7071068}, {12, 0.4330127}, {14, 0.6830127}, {17, -0.1830127}, {18, 0.9659258},
        {21, -0.2588190}, {22, 0.6123725},  {25, -0.3535534}};
    // The listed values have seven decimals, so they can be off by half a unit in the last one,
    // which is 5e-8.
    for (const Case& c : cases) EXPECT_NEAR(pir_data_constant(c.index), c.value, 5e-8) << c.index;
    EXPECT_EQ(pir_data_constant(8), 0.8660253882408142);
    // An even index holds the positive value and the next odd one its negative: 2 and 3 are 1 and
    // -1, 24 and 25 close the list. Index 1 is zero and has no partner.
    for (int i = 2; i <= 24; i += 2) EXPECT_EQ(pir_data_constant(i), -pir_data_constant(i + 1)) << i;
    for (int bad : {0, 26, -3}) {
        // Zero is also the value of constant 1, so the result alone does not show a bad index; the
        // error flag does.
        EXPECT_EQ(pir_data_constant(bad), 0.0);
        EXPECT_TRUE(err_pir);
    }
}

// Values: the document's edge cases of the constant match within 1e-4.
TEST(PirTables, ConstantIndexMatchesWithinOneTenThousandth) {
    // 0.70711 is about 3e-6 from constant 10 and matches. 0.7073 is about 1.9e-4 away, beyond the
    // tolerance, and gives no index.
    const std::pair<double, std::optional<int>> cases[] = {
        {0.70711, 10}, {-0.70711, 11}, {0.0, 1}, {0.86603, 8}, {-0.5, 5}, {0.7073, std::nullopt}, {2.0, std::nullopt}};
    for (const auto& [x, index] : cases) {
        EXPECT_EQ(pir_data_constant_index(x), index) << x;
        if (!index) {
            EXPECT_EQ(err_pir_mess, "Error in pir_data_constant: value of x not found.");
        }
    }
}

// Values: the document's counts table and its examples (group 2 = 10..26, group 62 = 2776..2833).
TEST(PirTables, GroupRangesAndSymbols) {
    // A group number outside 1..230 gives first 0 and last -1. The count last - first + 1 is then
    // 0 and a loop over the range does nothing, while group 2 gives 26 - 10 + 1 = 17 records.
    const std::tuple<int, int, int> ranges[] = {{1, 1, 9},        {2, 10, 26},         {3, 27, 53}, {12, 244, 270},
                                                {62, 2776, 2833}, {230, 10259, 10294}, {0, 0, -1},  {231, 0, -1}};
    for (const auto& [s, first, last] : ranges) {
        EXPECT_EQ(spg_point(s).first, first) << s;
        EXPECT_EQ(spg_point(s).last, last) << s;
    }
    const std::pair<int, std::string_view> symbols[] = {
        {1, "P1"}, {14, "P2_1/c"}, {62, "Pnma"}, {90, "P42_12"}, {194, "P6_3/mmc"}, {227, "Fd-3m"}, {230, "Ia-3d"}};
    // The symbols are stored from index 0, so group s is at s - 1.
    for (const auto& [s, symbol] : symbols) EXPECT_EQ(spg_group[static_cast<std::size_t>(s - 1)], symbol);
    for (int s = 1; s <= 230; ++s) {
        EXPECT_FALSE(spg_group[static_cast<std::size_t>(s - 1)].empty()) << s;
        EXPECT_LE(spg_point(s).first, spg_point(s).last) << s;
        // The ranges must follow one another without gap or overlap, starting at record 1. Group 2
        // ends at 26 and group 3 starts at 27, so a record number belongs to exactly one group.
        EXPECT_EQ(spg_point(s).first, s == 1 ? 1 : spg_point(s - 1).last + 1) << s;
    }
}

// Values: hand evaluation of k = M(.,1)/M(4,1) + a M(.,2)/M(4,2) + b M(.,3)/M(4,3) + g M(.,4)/M(4,4).
TEST(PirTables, KVectorsFromTheirFourColumns) {
    // Three different values, so that a result shows which parameter was used.
    const K_Parameters p{0.11, 0.12, 0.13};
    // Sixteen values form four columns of x, y, z and denominator: the constant part, then the
    // parts for a, b and g. Here the constant part is 1/2 along x, and the other columns are zero
    // and add nothing.
    const Packed_Values x_point{1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Packed_Values line_b{0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0};
    const Packed_Values no_denominator{0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(evaluate_kvector(x_point, p), (Vec3<double>{0.5, 0, 0}));
    EXPECT_EQ(evaluate_kvector(x_point, p, Zero_Denominator::drops_column), (Vec3<double>{0.5, 0, 0}));
    EXPECT_EQ(evaluate_kvector(line_b, p), (Vec3<double>{0, 0.12, 0}));
    // The a column is 2 along x over a denominator of 0. By default that denominator counts as 1
    // and gives 2 * 0.11 = 0.22; with drops_column the whole column is left out.
    EXPECT_EQ(evaluate_kvector(no_denominator, p), (Vec3<double>{0.22, 0, 0}));
    EXPECT_EQ(evaluate_kvector(no_denominator, p, Zero_Denominator::drops_column), (Vec3<double>{0, 0, 0}));
    EXPECT_TRUE(has_no_free_parameter(x_point));
    EXPECT_FALSE(has_no_free_parameter(line_b));
    // The numerator 2 alone makes the parameter count as free, whatever its denominator.
    EXPECT_FALSE(has_no_free_parameter(no_denominator));
}

// Values: the fixture's records as tools/make_pir_fixture.py lays them out.
TEST(PirTables, ReadsTheFixture) {
    ASSERT_TRUE(read_data_file("pir_fixture.txt")) << err_pir_mess;
    const Pir_Record& gm = pir_record(10);
    EXPECT_EQ(gm.spacegroupnumber, 2);
    EXPECT_EQ(gm.spacegroupsymbol, "P-1");
    EXPECT_EQ(gm.irsymbol, "GM1+");
    EXPECT_EQ(gm.operatorcount, 2);
    EXPECT_TRUE(gm.kspecial);
    EXPECT_EQ(gm.operators[1].operatormatrix, (Packed_Values{-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}));
    // Matrices are kept as indices of constants, not as values: 3 stands for -1, 2 for 1 and 1 for
    // 0.
    EXPECT_EQ(pir_record(13).operators[1].irmatrix, (std::vector<std::int8_t>{3}));
    EXPECT_EQ(pir_record(12).kvector.front(), (Packed_Values{1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A record number that the file does not hold stays at its default.
    EXPECT_EQ(pir_record(14), Pir_Record{});

    const Pir_Record& line = pir_record(30);
    EXPECT_FALSE(line.kspecial);
    EXPECT_EQ(line.irdimension, 2);
    // This record has a free parameter, so its operators carry a translation as well; the records
    // of P-1 at fixed k have no such line.
    EXPECT_EQ(line.operators[1].irtranslation, (Fraction_Vector{0, 0, 0, 1}));
    EXPECT_EQ(line.operators[1].irmatrix, (std::vector<std::int8_t>{2, 1, 1, 2}));

    const Pir_Record& y = pir_record(59);
    EXPECT_EQ(y.spacegroupsymbol, "P2_1");
    EXPECT_EQ(y.irtype, 2);
    // Read by rows, the indices 1, 3, 2, 1 are the matrix 0 -1 / 1 0.
    EXPECT_EQ(y.operators[1].irmatrix, (std::vector<std::int8_t>{1, 3, 2, 1}));
    // Element 7 is the fourth entry of the second row, the numerator of the shift along y that
    // makes this a screw axis.
    EXPECT_EQ(y.operators[1].operatormatrix[7], 1);
    EXPECT_EQ(pir_record(244).spacegroupsymbol, "C2/m");
    EXPECT_EQ(pir_record(244).operatorcount, 4);
}

// Values: the path is the directory text, trailing blanks dropped, then the file name.
TEST(PirTables, PathIsTheDirectoryTextFollowedByTheFileName) {
    TempFolder folder("pir-tables");
    std::filesystem::copy_file(data_dir + "pir_fixture.txt", folder / "PIR_data.txt");
    EXPECT_TRUE(pir_data_read(folder.path().string() + "/   ")) << err_pir_mess;
    EXPECT_EQ(pir_record(10).irsymbol, "GM1+");
    const std::string no_slash = folder.path().string();
    // No separator is added, so the file name is joined to the last folder name and the open
    // fails. The records from the read just before must be gone afterwards.
    EXPECT_FALSE(pir_data_read(no_slash));
    EXPECT_NE(err_pir_mess.find(no_slash + "PIR_data.txt"), std::string::npos) << err_pir_mess;
    EXPECT_TRUE(table_is_empty());
}

// Values: TARVIK joined to "Databases/" with one separator; the root when unset or empty.
TEST(PirTables, DirectoryFromTheEnvironment) {
    // A null pointer stands for a variable that is not set, which must give the same directory as
    // an empty one.
    const std::pair<const char*, std::string> cases[] = {{nullptr, "/Databases/"},
                                                         {"", "/Databases/"},
                                                         {"/opt/t", "/opt/t/Databases/"},
                                                         {"/opt/t/", "/opt/t/Databases/"}};
    for (const auto& [value, expected] : cases) {
        if (value)
            setenv("TARVIK", value, 1);
        else
            unsetenv("TARVIK");
        EXPECT_EQ(pir_directory_from_environment(), expected);
    }
    // The environment belongs to the whole process, so the value of the last case is removed
    // before other tests run.
    unsetenv("TARVIK");
}

// Values: the fixture's records with their header groups continued over
// lines (after the record number, before the counts, one value a line), as
// tools/make_pir_fixture.py writes them: the same table as the fixture.
TEST(PirTables, HeaderGroupsContinueOverLines) {
    ASSERT_TRUE(read_data_file("pir_fixture.txt")) << err_pir_mess;
    // This has to be a copy, because the next read replaces the global table.
    const std::vector<Pir_Record> one_line = pir_table();
    EXPECT_TRUE(read_data_file("pir_headers_over_lines.txt")) << err_pir_mess;
    EXPECT_TRUE(pir_table() == one_line);
    // Blank lines inside the group are skipped; the rest of its last line is ignored.
    ASSERT_TRUE(read_text(heading + "10 2\n\n\"P-1\" \"GM1-\" 1\n 1 1 1 2 99 junk\n" +
                          p_1_record.substr(p_1_record.find('\n') + 1)))
        << err_pir_mess;
    // The header needs nine values. The ninth, the operator count 2, comes on the fourth line of
    // the group, so the 99 and the word after it are dropped with the rest of that line.
    EXPECT_EQ(pir_record(10).irsymbol, "GM1-");
    EXPECT_EQ(pir_record(10).operatorcount, 2);
    EXPECT_EQ(pir_record(10).operators[1].irmatrix, (std::vector<std::int8_t>{3}));
}

// Values: the faulty variants written by tools/make_pir_fixture.py, each with its line.
TEST(PirTables, MalformedTablesFailAndLeaveTheTableReset) {
    const std::pair<std::string, std::string> cases[] = {
        {"pir_truncated.txt", "pir_truncated.txt, line 7: record 10: end of file inside the operator"},
        {"pir_bad_header.txt", "pir_bad_header.txt, line 10: record 11: 'x' is not an integer in the irrep type"},
        {"pir_record_out_of_range.txt", "line 4: record number 10295 is outside 1..10294"},
        {"pir_dimension_49.txt", "line 4: record 10: 49 in the dimension is outside 0..48"},
        {"pir_pmkcount_too_large.txt", "line 4: record 10: 49 in the pmkcount is outside 0..48"},
        {"pir_bad_constant.txt", "Error in pir_data_constant: value of x not found. (0.70730 in "},
        // P-1 at Gamma with a fault in GM1+ (record 10, lines 4 to 9) or in the GM1- after it.
        // A header one value short continues onto the k-vector line (operator count 0);
        // the groups after it are out of step, and line 7 (" 1") is read as the header
        // of record 1, continued on line 8, whose second value gives space group -1.
        {"pir_header_one_short.txt",
         "pir_header_one_short.txt, line 8: record 1: space group -1 is not one of 1..230"},
        {"pir_unclosed_quote.txt", "pir_unclosed_quote.txt, line 4: record 10: unclosed quote in the header"},
        {"pir_record_outside_group.txt",
         "pir_record_outside_group.txt, line 4: record 9: the record lies outside the records 10..26 of space group 2"},
        {"pir_group_999.txt", "pir_group_999.txt, line 4: record 10: space group 999 is not one of 1..230"},
        {"pir_kcount_0.txt", "pir_kcount_0.txt, line 4: record 10: kcount 0 is not positive"},
        {"pir_kcount_negative.txt", "pir_kcount_negative.txt, line 4: record 10: kcount -1 is not positive"},
        {"pir_pmkcount_0.txt", "pir_pmkcount_0.txt, line 4: record 10: a record with operators has pmkcount 0"},
        {"pir_duplicate_record.txt",
         "pir_duplicate_record.txt, line 10: record 10: the record number was already read at line 4"},
        {"pir_operator_scale_0.txt",
         "pir_operator_scale_0.txt, line 8: record 10: the denominator 0 of operator 2 is not positive"},
    };
    for (const auto& [file, message] : cases) {
        // A good table is read before each faulty one. The emptiness checked below is then the
        // work of the failed read and not left over from the case before.
        ASSERT_TRUE(read_data_file("pir_fixture.txt"));
        EXPECT_FALSE(read_data_file(file)) << file;
        EXPECT_TRUE(err_pir);
        EXPECT_NE(err_pir_mess.find(message), std::string::npos) << err_pir_mess;
        EXPECT_TRUE(table_is_empty()) << file;
    }
}

// Values: the reading rules of free-form values, each case written by hand.
TEST(PirTables, FreeFormValues) {
    // The label and the matrix indices are compared only when the read is expected to succeed;
    // failing cases leave them empty.
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        std::string irsymbol;
        std::vector<std::int8_t> second_matrix;
    };
    // A slash leaves the rest of its group at zero, so a matrix given as a lone slash becomes
    // index 1, the constant 0. A symbol keeps 10 characters and a label 8, so "GM1-plus-more" ends
    // as "GM1-plus". The value 128 is refused because a signed byte ends at 127.
    const Case cases[] = {
        {"blanks", heading + p_1_record, true, "GM1-", {3}},
        {"commas and an unquoted label",
         heading + "10,2,'P-1',GM1-,1,1,1,1,2\n0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n1\n"
                   "-1 0 0 0 0 -1 0 0 0 0 -1 0 0 0 0 1\n-1.0\n",
         true,
         "GM1-",
         {3}},
        {"rest of a line ignored and groups over lines",
         heading + "10 2 \"P-1\" \"GM1-\" 1 1 1 1 2 99 junk\n0 0 0 1 0 0 0 0\n 0 0 0 0 0 0 0 0 rest\n"
                   "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n1 7\n-1 0 0 0 0 -1 0 0 0 0 -1 0 0 0 0 1\n-1 0.5\n",
         true,
         "GM1-",
         {3}},
        {"slash ends a group",
         heading + "10 2 \"P-1\" \"GM1-\" 1 1 1 1 2\n0 0 0 1 /\n"
                   "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n1\n-1 0 0 0 0 -1 0 0 0 0 -1 0 0 0 0 1\n/\n",
         true,
         "GM1-",
         {1}},
        {"blank lines and CR at the end", heading + p_1_record + "\n \r\n\n", true, "GM1-", {3}},
        {"long symbol and label cut",
         heading + "10 2 \"P-1 long symbol\" \"GM1-plus-more\" 1 1 1 1 2\n" +
             p_1_record.substr(p_1_record.find('\n') + 1),
         true,
         "GM1-plus",
         {3}},
        {"text where a number is expected", heading + p_1_record + "11 2 \"P-1\" \"X\" one 1 1 1 2\n", false, "", {}},
        {"header cut short by the end", heading + p_1_record + "11 2 \"P-1\"\n", false, "", {}},
        {"header cut short by a slash", heading + p_1_record + "11 2 \"P-1\" /\n", false, "", {}},
        {"record number 0", heading + "0" + p_1_record.substr(5), false, "", {}},
        {"byte above 127",
         heading + "10 2 \"P-1\" \"GM1-\" 1 1 1 1 2\n0 0 0 128 0 0 0 0 0 0 0 0 0 0 0 0\n",
         false,
         "",
         {}},
        {"operators with dimension 0", heading + "10 2 \"P-1\" \"GM1-\" 0 1 1 1 2\n", false, "", {}},
        {"operator count 49", heading + "10 2 \"P-1\" \"GM1-\" 1 1 1 1 49\n", false, "", {}},
        {"two heading lines", "h1\nh2\n", false, "", {}},
        {"empty", "", false, "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_text(c.text), c.ok) << c.what << ": " << err_pir_mess;
        if (!c.ok) {
            // This holds even where record 10 was read in full and the error sits in record 11: a
            // table is taken whole or not at all.
            EXPECT_TRUE(table_is_empty()) << c.what;
            continue;
        }
        const Pir_Record& r = pir_record(10);
        EXPECT_EQ(r.irsymbol, c.irsymbol) << c.what;
        EXPECT_EQ(r.spacegroupsymbol.substr(0, 3), "P-1") << c.what;
        // Stops the test if the count is wrong, since the next check indexes the second operator.
        ASSERT_EQ(r.operators.size(), 2u) << c.what;
        EXPECT_EQ(r.operators[1].irmatrix, c.second_matrix) << c.what;
    }
    // Three heading lines and nothing but blank lines form a valid table without records, whereas
    // two heading lines are an error.
    EXPECT_TRUE(read_text(heading + "\n\n"));
    EXPECT_TRUE(table_is_empty());
}

// Values: a zero-length k-vector group takes its (empty) line; kspecial stays true.
TEST(PirTables, EmptyRecordsTakeOneLine) {
    // The k-vector group has no values here but still uses up the blank line after the header.
    // Without that line, the header of record 10 would be taken in its place. Space group 0 is
    // accepted for this record, which has no operators.
    ASSERT_TRUE(read_text(heading + "    1   0 \"          \" \"        \"  0  0  0  0  0\n\n" + p_1_record))
        << err_pir_mess;
    EXPECT_EQ(pir_record(1), Pir_Record{});
    EXPECT_EQ(pir_record(10).irsymbol, "GM1-");
}

}  // namespace
