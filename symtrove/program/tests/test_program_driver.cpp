// The driver's own steps: the input code and file, the database step on the
// lines of the input, the rewrite of the input file, the head of the
// control-block file and the explanatory text of a site.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "run_folder.hpp"
#include "symtrove/program/program_driver.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace {

namespace fs = std::filesystem;
using namespace mod_symtrove;

// The block of P-1 at Gamma: operators 1 and -1; GM1+ is +1 and GM1- is -1
// on the inversion (the character table of -1).
const std::vector<std::string> p_minus_1_gamma_block = {
    "! Put the number of operators, irreps and dimensions of each irrep   P -1",
    "FULL_GROUP_IR    2   2  1  1",
    "SG_SYMM: x,y,z",
    "IRREPR#1(GM1+):    1",
    "IRREPR#2(GM1-):    1",
    "SG_SYMM: -x,-y,-z",
    "IRREPR#1(GM1+):    1",
    "IRREPR#2(GM1-):   -1",
};

// Joins the three lists in order. The first is taken by value, so the caller's list stays as it
// was and one call can serve as the first argument of another, as the test with two requests does.
std::vector<std::string> with_block(std::vector<std::string> before, const std::vector<std::string>& block,
                                    const std::vector<std::string>& after) {
    before.insert(before.end(), block.begin(), block.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// The state, the output units and the record of the table read are all global, so each test starts
// by putting them back. The folder and the streams belong to the test itself, and the units point
// into them only for as long as the test lives.
class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        reset_analysis_state();
        // Keeps a table read by an earlier test from standing in for the one this test names.
        pir_data_module::data_read = false;
        set_units(&listing_, &block_, &terminal_);
    }
    // The units point at members of this object, so they are let go before the members are
    // destroyed.
    void TearDown() override { set_units(nullptr, nullptr, nullptr); }
    // The closing slash is needed: the file name PIR_data.txt is put straight behind the
    // directory, with nothing between.
    std::string pir_directory() const { return (folder_.with_pir_table() / "Databases/").string(); }

    Run_Folder folder_;
    // Named in the order set_units takes them: listing, control blocks, terminal. Tests that
    // capture the listing alone set a stream of their own instead.
    std::ostringstream listing_, block_, terminal_;
};

TEST_F(Driver, CodeEndsBeforeItsFirstExclamationMark) {
    const struct {
        const char* typed;
        const char* code;
    } cases[] = {{"run1!test", "run1"}, {"run1", "run1"}, {"!run1", ""}, {"a!b!c", "a"}};
    // The cut comes before the first mark, so a!b!c gives a and not a!b, and a mark at the very
    // start leaves an empty code.
    for (const auto& c : cases) EXPECT_EQ(cut_code(c.typed), c.code) << c.typed;
}

TEST_F(Driver, QvlFileIsReadBeforeSmbFile) {
    const std::string code = (folder_ / "run1").string();
    folder_.write_file("run1.smb", "TITLE smb\n");
    // With only the .smb file there, the search falls through to it. The .qvl file is added next
    // while the .smb file stays, so the second search has to choose between the two.
    EXPECT_EQ(find_input_file(code)->filinp, code + ".smb");
    folder_.write_file("run1.qvl", "TITLE qvl\n");
    const std::optional<Input_File> input = find_input_file(code);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->filinp, code + ".qvl");
    EXPECT_EQ(input->code, code);
}

TEST_F(Driver, CodeWithAPointIsTheFileNameAsTyped) {
    folder_.write_file("run1.dat", "TITLE dat\n");
    folder_.write_file("run1.v2.qvl", "TITLE v2\n");
    const std::string dir = folder_.path().string();
    EXPECT_EQ(find_input_file(dir + "/run1.dat")->filinp, dir + "/run1.dat");
    EXPECT_EQ(find_input_file(dir + "/run1.dat")->code, dir + "/run1");
    // The code ends at the first point of the file name, not the last: run1.v2.qvl gives run1 and
    // not run1.v2. Output names are built from the code, while filinp keeps the name as typed.
    EXPECT_EQ(find_input_file(dir + "/run1.v2.qvl")->code, dir + "/run1");
}

// Only a point after the last slash may count. If the whole path were searched, dir.old/run1 would
// pass for a name with an extension: the .qvl file would not be tried and the code would be cut to
// dir.
TEST_F(Driver, PointOfADirectoryIsNoExtension) {
    fs::create_directories(folder_ / "dir.old");
    folder_.write_file("dir.old/run1.qvl", "TITLE x\n");
    const std::string code = (folder_ / "dir.old/run1").string();
    const std::optional<Input_File> input = find_input_file(code);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->filinp, code + ".qvl");
    EXPECT_EQ(input->code, code);
    EXPECT_EQ(find_input_file((folder_ / "dir.old/run1.qvl").string())->code, code);
}

TEST_F(Driver, MissingInputFileIsNotFound) {
    EXPECT_FALSE(find_input_file((folder_ / "none").string()));
    EXPECT_FALSE(find_input_file((folder_ / "none.qvl").string()));
    // An empty code is refused as well, not completed to a file called .qvl.
    EXPECT_FALSE(find_input_file(""));
}

// Anything after the keyword, numbers or a remark, makes the line no request. The numbers matter
// most: the header of a block already written in starts with the same keyword, and must not be
// replaced again on the next run.
TEST_F(Driver, RequestLineIsTheBareKeywordInAnyCase) {
    const struct {
        const char* line;
        bool request;
    } cases[] = {{"FULL_GROUP_IR", true},
                 {"full_group_ir", true},
                 {"   Extended_Little_Group   ", true},
                 {"\tFULL_GROUP_IR\t", true},  // control characters are blanks
                 {"FULL_GROUP_IR\t2 2 1 1", false},
                 {"FULL_GROUP_IR    2   2  1  1", false},
                 {"FULL_GROUP_IR ! from the tables", false},
                 {"FULL_GROUP_IRX", false},
                 {"LITTLE_GROUP", false},
                 {"! FULL_GROUP_IR", false},
                 {"", false}};
    for (const auto& c : cases) EXPECT_EQ(is_request_line(c.line), c.request) << c.line;
}

// A blank suite directory names none: its Databases folder would be the root's.
TEST_F(Driver, DatabaseDirectoryLiesUnderTheSuitesDirectory) {
    EXPECT_EQ(database_directory(""), std::nullopt);
    EXPECT_EQ(database_directory("   "), std::nullopt);
    // Blanks at the end are cut before the folder is added. Otherwise the path would run through a
    // directory whose name ends in blanks.
    EXPECT_EQ(database_directory("/opt/tarvik  "), "/opt/tarvik/Databases/");
}

// A false return has two meanings, told apart by err_symtrove: here there was nothing to replace
// and no error is set, while in the failing cases further down it is set. Even the blanks before
// KVEC stay, since nothing is rewritten.
TEST_F(Driver, InputWithoutRequestIsLeftAsItIs) {
    std::vector<std::string> lines = {"SPGR P -1", "  KVEC 0 0 0", "FULL_GROUP_IR 2 2 1 1"};
    const std::vector<std::string> before = lines;
    EXPECT_FALSE(database_prepass(lines, pir_directory()));
    EXPECT_EQ(lines, before);
    EXPECT_FALSE(err_symtrove);
}

TEST_F(Driver, RequestIsReplacedByTheBlockAndTheLinesAfterItAreKeptWhole) {
    // The line comes to 114 characters, so a cut at 80 or 100 would show.
    const std::string long_line = "ATOM Fe1 Fe 0.1 0.2 0.3 " + std::string(90, 'x');
    std::vector<std::string> lines = {"TITLE P-1 test", "  SPGR P -1", "full_group_ir", "   KVEC 0 0 0",
                                      "    " + long_line + "   "};
    ASSERT_TRUE(database_prepass(lines, pir_directory())) << err_symtrove_mess;
    // Lines above the request keep their leading blanks, as SPGR does. Those below it lose the
    // blanks at both ends but nothing inside.
    EXPECT_EQ(lines, with_block({"TITLE P-1 test", "  SPGR P -1"}, p_minus_1_gamma_block, {"KVEC 0 0 0", long_line}));
    // The keyword sets which kind of table is held, even when typed in small letters. The two
    // flags tell the full group from the extended little group.
    EXPECT_TRUE(karep_proc::full_irreps);
    EXPECT_FALSE(karep_proc::extended_little_group);
    EXPECT_EQ(terminal_.str(), "");
}

// The request stands above KVEC, so the step has to find k in the whole input before it asks the
// table. Taking the lines strictly in order would look up whatever k was held before.
TEST_F(Driver, KBelowTheRequestChoosesTheBlock) {
    // X = (1/2,0,0): X1+ is +1 and X1- is -1 on the inversion.
    std::vector<std::string> lines = {"SPGR P -1", "FULL_GROUP_IR", "KVEC 0.5 0 0"};
    ASSERT_TRUE(database_prepass(lines, pir_directory()));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[4], "IRREPR#1(X1+):    1");
    EXPECT_EQ(lines[8], "IRREPR#2(X1-):   -1");
    EXPECT_FLOAT_EQ(symmetry_var::vk[0], 0.5f);
}

TEST_F(Driver, EveryRequestIsReplacedAndNoLineIsLost) {
    std::vector<std::string> lines = {"SPGR P -1", "FULL_GROUP_IR", "  TITLE between", "FULL_GROUP_IR", "KVEC 0 0 0"};
    ASSERT_TRUE(database_prepass(lines, pir_directory()));
    // The inner call builds the text up to the line between the requests, and the outer one adds
    // the second block. That line has lost its leading blanks because it lies below the first
    // request.
    EXPECT_EQ(lines, with_block(with_block({"SPGR P -1"}, p_minus_1_gamma_block, {"TITLE between"}),
                                p_minus_1_gamma_block, {"KVEC 0 0 0"}));
}

// A group the table lacks and an input with no SPGR line end alike. The step still returns true,
// because the lines have changed: the request gives way to comments that tell the user what to do,
// and no error is set.
TEST_F(Driver, GroupNotInTheTableGivesTheFailureComments) {
    for (const char* spgr : {"SPGR P m m m", "TITLE no group"}) {
        // Both passes write to the same stream, so the text of the first is dropped before the
        // second is compared.
        terminal_.str("");
        std::vector<std::string> lines = {spgr, "EXTENDED_LITTLE_GROUP", "KVEC 0 0 0"};
        ASSERT_TRUE(database_prepass(lines, pir_directory())) << spgr;
        // SPGR, at least two comment lines and KVEC. The number of comments is left open, and the
        // last line is therefore reached through back().
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[1], "! Warning! The writing of the Irreps from the database PIR_data failed! ");
        EXPECT_EQ(lines[2],
                  "! The space group should be in standard setting and the possible k-vectors are listed below");
        EXPECT_EQ(lines.back(), "KVEC 0 0 0");
        EXPECT_EQ(terminal_.str(),
                  " => Warning! The writing of the Irreps from the database PIR_data  has failed! \n"
                  "    The space group should be in standard setting and the possible k-vectors are listed in the "
                  "generated *.smb file\n");
        // The flag follows the keyword of the request, whether or not a block was found for it.
        EXPECT_TRUE(karep_proc::extended_little_group);
        EXPECT_FALSE(err_symtrove);
    }
}

// A table that cannot be opened is an error, unlike a group that is not in it: the step returns
// false, sets the message and leaves the request in place, so the same input can be run again.
TEST_F(Driver, DatabaseThatCannotBeReadLeavesTheLinesAndNamesItsPath) {
    std::vector<std::string> lines = {"SPGR P -1", "FULL_GROUP_IR", "KVEC 0 0 0"};
    const std::vector<std::string> before = lines;
    const std::string directory = (folder_ / "nowhere/").string();
    EXPECT_FALSE(database_prepass(lines, directory));
    EXPECT_EQ(lines, before);
    EXPECT_TRUE(err_symtrove);
    EXPECT_NE(err_symtrove_mess.find(directory + "PIR_data.txt"), std::string::npos) << err_symtrove_mess;
    // A search from the end that may start no later than position 0 finds the text only at the
    // very beginning, so this tests for a prefix.
    EXPECT_EQ(err_symtrove_mess.rfind(" => ", 0), 0u);
}

// A fraction such as 1/2 does not count as a number here, and neither one value nor none is filled
// up with zeros. The message quotes the line so that the user can find it.
TEST_F(Driver, KvecWithoutThreeNumbersStopsTheDatabaseStep) {
    for (const char* kvec : {"KVEC 1/2 0 0", "KVEC 0.5", "KVEC"}) {
        // The error of the case before is global and would still be set.
        reset_analysis_state();
        std::vector<std::string> lines = {"SPGR P -1", "FULL_GROUP_IR", kvec};
        const std::vector<std::string> before = lines;
        EXPECT_FALSE(database_prepass(lines, pir_directory()));
        EXPECT_EQ(lines, before);
        EXPECT_EQ(err_symtrove_mess, std::string(" => Error reading the KVEC line: ") + kvec);
    }
}

// The database is not asked for a k that no table holds.
TEST_F(Driver, KBeyondTheLimitStopsTheDatabaseStep) {
    // 1e30 still fits a float, so it is the limit of 1000 that refuses it and not an overflow. The
    // message quotes the line without its leading blanks.
    std::vector<std::string> lines = {"SPGR P -1", "FULL_GROUP_IR", "  KVEC 0.5 1e30 0"};
    const std::vector<std::string> before = lines;
    EXPECT_FALSE(database_prepass(lines, pir_directory()));
    EXPECT_EQ(lines, before);
    EXPECT_EQ(err_symtrove_mess,
              " => A coordinate or a component of k is not finite or beyond 1000 in magnitude on the line: "
              "KVEC 0.5 1e30 0");
}

TEST_F(Driver, RewriteReplacesTheWholeFileAndLeavesNoOtherFile) {
    const fs::path file = folder_.write_file("run1.qvl", "TITLE old\nFULL_GROUP_IR\n");
    // Read and write for the owner and read for the group, 0640: a mode a newly created file would
    // seldom get by itself, so finding it afterwards shows that it was carried over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(rewrite_input_file(file, {"TITLE new", std::string(3000, 'a')}));
    EXPECT_EQ(file_text(file), "TITLE new\n" + std::string(3000, 'a') + "\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Counts the entries of the folder. A second one would be a working copy left behind by the
    // rewrite.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

// A line ends at LF, at CR LF or at a lone CR; the first of them is the text's line end.
TEST_F(Driver, LinesEndAtLineFeedsCarriageReturnsOrBoth) {
    const struct {
        std::string text;
        std::vector<std::string> lines;
        std::string line_end;
    } cases[] = {
        {"SPGR P 1\nKVEC 0 0 0\n", {"SPGR P 1", "KVEC 0 0 0"}, "\n"},
        {"SPGR P 1\r\nKVEC 0 0 0\r\n", {"SPGR P 1", "KVEC 0 0 0"}, "\r\n"},
        {"SPGR P 1\rKVEC 0 0 0\r", {"SPGR P 1", "KVEC 0 0 0"}, "\r"},
        {"SPGR P 1\rKVEC 0 0 0", {"SPGR P 1", "KVEC 0 0 0"}, "\r"},
        {"a\r\rb\r\n\nc", {"a", "", "b", "", "c"}, "\r"},
        {"\r\n", {""}, "\r\n"},
        {"one line", {"one line"}, "\n"},
        {"", {}, "\n"},
    };
    // In the mixed text, CR ends a, a second CR ends an empty line, CR LF counts as one end after
    // b, and LF ends another empty line; c has no end. An end at the close of the text opens no
    // further line, so a lone CR LF is one empty line and an empty text has none. Without any line
    // end, LF is assumed.
    for (const auto& c : cases) {
        const Input_Text text = split_lines(c.text);
        EXPECT_EQ(text.lines, c.lines) << c.text;
        EXPECT_EQ(text.line_end, c.line_end) << c.text;
    }
}

TEST_F(Driver, RewriteEndsEveryLineWithTheLineEndGiven) {
    const fs::path file = folder_.write_file("run1.qvl", "TITLE old\rFULL_GROUP_IR\r");
    // Each pass overwrites the result of the one before, so an end left over from the earlier text
    // would show. The empty line gets its end too, which is why two stand together in the expected
    // text.
    for (const std::string line_end : {"\r", "\r\n", "\n"}) {
        ASSERT_TRUE(rewrite_input_file(file, {"TITLE new", "", "KVEC 0 0 0"}, line_end));
        EXPECT_EQ(file_text(file), "TITLE new" + line_end + line_end + "KVEC 0 0 0" + line_end);
    }
}

TEST_F(Driver, RewriteThroughALinkReplacesTheFileItNames) {
    const fs::path file = folder_.write_file("run1.qvl", "TITLE old\n");
    fs::create_symlink(file, folder_ / "link.qvl");
    ASSERT_TRUE(rewrite_input_file(folder_ / "link.qvl", {"TITLE new"}));
    // Moving a new file onto the link's own name would turn the link into a plain file and leave
    // the old text in the file it names. Both halves are checked.
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.qvl"));
    EXPECT_EQ(file_text(file), "TITLE new\n");
}

// A test for mere existence would accept the directory. It is refused both when the extension is
// added by the search and when the name is typed in full.
TEST_F(Driver, DirectoryIsNoInputFile) {
    fs::create_directories(folder_ / "run1.qvl");
    EXPECT_FALSE(find_input_file((folder_ / "run1").string()));
    EXPECT_FALSE(find_input_file((folder_ / "run1.qvl").string()));
}

TEST_F(Driver, RewriteThatCannotBeWrittenReportsFailure) {
    // The folder itself is missing. The rewrite reports this through its return value and does not
    // create the folder.
    EXPECT_FALSE(rewrite_input_file(folder_ / "missing" / "run1.qvl", {"TITLE x"}));
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(Driver, BlockFileStartsWithItsSixHeadLines) {
    std::ostringstream unit;
    write_block_file_header(unit);
    // Compared as a whole, so blanks at line ends count: the fourth line ends in one and the sixth
    // consists of two.
    EXPECT_EQ(unit.str(),
              "   --------------------------------\n"
              "   Output of Symtrove for Tarvik\n"
              "   --------------------------------\n"
              "   The group of lines starting with the symbol of space groups and \n"
              "   finishing with the last keyword BASI, may be pasted into the PCR file\n"
              "  \n");
}

// The last lines of the explanatory text: how the moments follow from the
// coefficients for k.
std::vector<std::string> k_lines(const symmetry_var::Vec3<float>& k, bool bz) {
    // The reset comes before k, bz and the site are set, and it leaves the list of sites empty, so
    // the site pushed below has index 0.
    mod_symtrove::reset_analysis_state();
    std::ostringstream listing;
    set_units(&listing, nullptr, nullptr);
    symmetry_var::vk = k;
    symmetry_var::bz = bz;
    symmetry_var::sites.push_back({1, {{0, 0, 0}}, {"Fe_1"}, {"x,y,z"}, {"(x,y,z)"}});
    write_explanatory_text(0);
    // The stream is local, so the unit must not keep pointing at it after the return.
    set_units(nullptr, nullptr, nullptr);
    std::vector<std::string> lines;
    std::istringstream in(listing.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // When k is equivalent to -k the text closes with two lines, the first starting with "In the
    // present"; otherwise a single line on the pair (k,-k) closes it. The next to last line tells
    // which case holds.
    const std::size_t k_line = lines.size() > 2 && lines[lines.size() - 2].find("In the present") != std::string::npos
                                   ? lines.size() - 2
                                   : lines.size() - 1;
    return {lines.begin() + static_cast<std::ptrdiff_t>(k_line), lines.end()};
}

// The exponent of the sign holds 2k for each axis: k = (1/2, 0, 0) gives 1 L1 + 0 L2 + 0 L3, so
// the moment changes sign from one cell to the next along the first axis. bz is set by the test
// along with k, not worked out from it.
TEST_F(Driver, ExplanatoryTextRelatesTheMomentsToTheCoefficientsForK) {
    const std::string present = "       In the present case k = (";
    const std::string real = ") is equivalent to -k and all Sk(j) should be real";
    const std::string sign =
        "       Up to a sign, the magnetic moments are identified to the Fourier coefficients Sk(j):  m(L,j) = "
        "Sk(j)(-1)^{";
    const struct {
        symmetry_var::Vec3<float> k;
        bool bz;
        std::vector<std::string> lines;
    } cases[] = {
        {{0, 0, 0},
         true,
         {present + " 0.00000, 0.00000, 0.00000" + real,
          "       The magnetic moments are equal to the Fourier coefficients Sk(j):  m(L,j) = Sk(j) for all L  "}},
        {{0.5f, 0, 0}, true, {present + " 0.50000, 0.00000, 0.00000" + real, sign + "1 L1 + 0 L2 + 0 L3 }"}},
        {{0.5f, 0.5f, 0.5f}, true, {present + " 0.50000, 0.50000, 0.50000" + real, sign + "1 L1 + 1 L2 + 1 L3 }"}},
        // n(1) = -1 does not fit the field of one character.
        {{-0.5f, 0, 0}, true, {present + "-0.50000, 0.00000, 0.00000" + real, sign + "* L1 + 0 L2 + 0 L3 }"}},
        {{0.1f, 0.25f, -0.3f},
         false,
         {"       We consider only the propagation vector pair (k,-k) with k = ( 0.10000, 0.25000,-0.30000)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(k_lines(c.k, c.bz), c.lines) << c.k[0] << " " << c.k[1];
}

// With ipol 0 the text speaks of magnetic moments m(L,j), with 1 of displacements d(L,j). The
// symbol has to change in the formula and in the closing remark as well as in the heading.
TEST_F(Driver, ExplanatoryTextNamesTheAtomsAndTheKindOfVector) {
    for (int ipol : {0, 1}) {
        reset_analysis_state();
        std::ostringstream listing;
        set_units(&listing, nullptr, nullptr);
        symmetry_var::ipol = ipol;
        symmetry_var::sites.push_back(
            {2, {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, {"Fe_1", "Fe_2"}, {"x,y,z", "-x,-y,-z"}, {"(x,y,z)", "(-x,-y,-z)"}});
        write_explanatory_text(0);
        set_units(nullptr, nullptr, nullptr);
        const std::string text = listing.str();
        const std::string vector = ipol == 0 ? "m(L,j)" : "d(L,j)";
        // The text opens with an empty line and a rule of 124 dashes, and nothing may stand before
        // them.
        EXPECT_EQ(text.rfind("\n " + std::string(124, '-') + "\n", 0), 0u);
        EXPECT_NE(text.find("current site: Fe_1 Fe_2 \n"), std::string::npos);
        EXPECT_NE(text.find(ipol == 0 ? "basis functions with the magnetic structure\n"
                                      : "basis functions with the displacement vectors\n"),
                  std::string::npos);
        EXPECT_NE(text.find("\n                                 " + vector +
                            " = Sk(j) exp{-2pi.i.k.R(L)} +  Sk*(j) exp{2pi.i.k.R(L)}\n"),
                  std::string::npos);
        EXPECT_NE(text.find("\n       The components of " + vector + ", Sk(j) and BsV(n,j) are given"),
                  std::string::npos);
    }
}

// ---- Runs that stop in the driver's own steps ----

struct Run_Result {
    // 0 when the run goes through, 1 when it stops on an error.
    int status;
    std::string out;
};

// Runs the whole program inside the test's process, with the typed text in place of the keyboard.
// The global state is therefore shared with the test, unlike in a run of the program itself.
Run_Result run(const std::vector<std::string>& args, const std::string& typed = "") {
    std::istringstream in(typed);
    std::ostringstream out;
    const int status = symtrove_main(args, in, out);
    return {status, out.str()};
}

TEST_F(Driver, MissingInputFileStopsWithFailure) {
    const std::string code = (folder_ / "none").string();
    const Run_Result r = run({code});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\n  => Error opening the input file of code: " + code + "\n"), std::string::npos) << r.out;
    // The listing is not opened until the input has been found, so a mistyped code leaves no empty
    // file behind.
    EXPECT_FALSE(fs::exists(code + ".stv"));
}

TEST_F(Driver, CodeIsAskedForWhenNoneIsGiven) {
    const std::string code = (folder_ / "none").string();
    // An argument of blanks counts as none. The typed code names no file, and its appearance in
    // the error message shows that it was read.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"   "}}) {
        const Run_Result r = run(args, code + "\n");
        EXPECT_NE(r.out.find(" => Code of the Input file (XX for XX.opr or XX.smb): \n"), std::string::npos);
        EXPECT_NE(r.out.find("  => Error opening the input file of code: " + code + "\n"), std::string::npos);
    }
    // With nothing to read, the run gives up with a message and does not ask again.
    const Run_Result at_end = run({});
    EXPECT_EQ(at_end.status, 1);
    EXPECT_NE(at_end.out.find(" => No code of the input file given"), std::string::npos);
}

TEST_F(Driver, BannerNamesNoPerson) {
    // The banner is written before the input is looked for, so a code without a file is enough to
    // see it.
    const Run_Result r = run({(folder_ / "none").string()});
    EXPECT_EQ(r.out.rfind(" \n \n\n   ++++++++++++++++++++++++++++++++++++++++++++++++++++\n   \n"
                          "   +++        (Symtrove developers - Velmor)        +++\n"
                          "   ++++++++++++++++++++++++++++++++++++++++++++++++++++\n\n \n",
                          0),
              0u)
        << r.out;
}

TEST_F(Driver, ListingThatWouldReplaceTheInputIsRefused) {
    // A name with a point is taken as typed, and its code is run1. The listing run1.stv would then
    // be the input file itself, and opening it for writing would empty it.
    const fs::path input = folder_.write_file("run1.stv", "TITLE kept\nKVEC 0 0 0\n");
    const Run_Result r = run({input.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(" => The output file would replace the input file: " + input.string()), std::string::npos)
        << r.out;
    EXPECT_EQ(file_text(input), "TITLE kept\nKVEC 0 0 0\n");
}

TEST_F(Driver, InputIsLeftUntouchedWhenTheDatabaseCannotBeRead) {
    const std::string text = "SPGR P -1\n  FULL_GROUP_IR\n  KVEC 0 0 0\n";
    const fs::path input = folder_.write_file("run1.qvl", text);
    // The folder named here is never created. The variable is removed straight after the run so
    // that later tests do not inherit it.
    setenv("TARVIK", (folder_ / "empty").c_str(), 1);
    const Run_Result r = run({(folder_ / "run1").string()});
    unsetenv("TARVIK");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(" => Error in pir_data_read: cannot open the PIR table " + (folder_ / "empty").string() +
                         "/Databases/PIR_data.txt"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(file_text(input), text);
    EXPECT_FALSE(fs::exists(folder_ / "run1.stv"));
}

// A request with TARVIK unset or empty: the refusal says where the table is
// read from and that TARVIK is not there, not that /Databases holds no table.
TEST_F(Driver, RequestWithoutTarvikSaysThatTarvikIsUnset) {
    const std::string text = "SPGR P -1\n  FULL_GROUP_IR\n  KVEC 0 0 0\n";
    const fs::path input = folder_.write_file("run1.qvl", text);
    // The cast gives the three entries one type; a bare nullptr beside string literals would leave
    // the type of the list undecided.
    for (const char* tarvik : {static_cast<const char*>(nullptr), "", "  "}) {
        SCOPED_TRACE(tarvik == nullptr ? "unset" : std::string("\"") + tarvik + "\"");
        if (tarvik == nullptr)
            unsetenv("TARVIK");
        else
            setenv("TARVIK", tarvik, 1);
        const Run_Result r = run({(folder_ / "run1").string()});
        unsetenv("TARVIK");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(" => The PIR table is read from $TARVIK/Databases/PIR_data.txt, and TARVIK is unset or "
                             "empty\n"),
                  std::string::npos)
            << r.out;
        // The refusal itself holds this path followed by a comma. With the line end added, the
        // search matches only a message that closes on the path, as one about a table that cannot
        // be opened would.
        EXPECT_EQ(r.out.find("/Databases/PIR_data.txt\n"), std::string::npos) << r.out;
        EXPECT_EQ(file_text(input), text);
        EXPECT_FALSE(fs::exists(folder_ / "run1.stv"));
    }
}

// The program's process runs on the state it starts with, without putting it
// back first: it writes the listing and the control blocks that a run in a
// process that has made another run first writes after its reset.
TEST_F(Driver, TheProgramWritesWhatARunAfterAResetWrites) {
    const std::string input =
        "TITLE Fm-3m at k = 0\nSPGR F m -3 m\nKVEC 0 0 0 GM\nTROVE AXI\nATOM A1 A 0 0 0\nATOM A3 A 0.25 0.25 0.25\n";
    folder_.write_file("process.qvl", input);
    folder_.write_file("in_process.qvl", input);
    // Differs from the compared run in group, k, kind of vector and atoms, so anything the reset
    // fails to put back has a chance to show in the second listing.
    folder_.write_file("before.qvl", "TITLE P-1 first\nSPGR P -1\nKVEC 0.5 0 0 X\nTROVE POL\nATOM B B 0.1 0.2 0.3\n");
    const std::string process = (folder_ / "process").string();
    const std::string in_process = (folder_ / "in_process").string();
    // The quotes keep a path with blanks in one piece when the shell reads it. Only the exit
    // status and the files written matter here, so the terminal text is thrown away.
    ASSERT_EQ(std::system(("'" SYMTROVE_PROGRAM "' '" + process + "' > /dev/null").c_str()), 0);
    ASSERT_EQ(run({(folder_ / "before").string()}).status, 0);
    ASSERT_EQ(run({in_process}).status, 0);
    // The two runs have different codes, so the files can agree only if neither the listing nor
    // the control blocks mention the code.
    EXPECT_EQ(file_text(process + ".stv"), file_text(in_process + ".stv"));
    EXPECT_EQ(file_text(process + ".tvk"), file_text(in_process + ".tvk"));
}

}  // namespace
