// The explorer dialogue on the fixture table (tests/data/pir_fixture.txt,
// read through TARVIK). Expected terminal text and smb file written by hand
// from the dialogue's questions and line layouts: record lines with reals in
// 8 columns and 4 decimals, matrices in 10 columns and 5 decimals, the stored
// matrix column by column and the complete one row by row.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pir_fixture_suite.hpp"
#include "symtrove/representations/pir_explorer.hpp"

namespace {

using namespace pir_data_module;

// Questions end without a line break and the answers are not echoed, so in the expected terminal
// text the next output follows a question directly.
const std::string q_group = " => Enter the space Group (HM-symbol or number): ";
const std::string q_k = " => Enter the propagation vector: ";
const std::string q_kind = " => Extended Little Group (ELG) or Full Irreps (FI): ";
// The trailing blanks belong to the line; the group as the user typed it comes right after them.
const std::string comment = "! Put the number of operators, irreps and dimensions of each irrep   ";

// The group owns 17 records, of which the fixture fills four. The others are still listed, with a
// blank label and dimension 0.
std::string p_minus_1_records() {
    std::string lines = "  SPACE GROUP SYMBOL: P-1\n"
                        " Irrep#    1: GM1+     Dimension:  1 k-vector:   0.0000  0.0000  0.0000\n"
                        " Irrep#    2: GM1-     Dimension:  1 k-vector:   0.0000  0.0000  0.0000\n"
                        " Irrep#    3: X1+      Dimension:  1 k-vector:   0.5000  0.0000  0.0000\n"
                        " Irrep#    4: X1-      Dimension:  1 k-vector:   0.5000  0.0000  0.0000\n";
    // The extra blank below 10 keeps the running number right-aligned in its 5 columns.
    for (int i = 5; i <= 17; ++i)
        lines += " Irrep#" + std::string(i < 10 ? "    " : "   ") + std::to_string(i) +
                 ":          Dimension:  0 k-vector:   0.0000  0.0000  0.0000\n";
    return lines;
}

// The label must come already padded to 8 characters. The identity's matrix is 1 in both irreps,
// so only the inversion's sign varies, and the stored and complete matrices agree because no extra
// translation is involved.
std::string one_by_one(const std::string& label, int inversion) {
    const std::string v = inversion > 0 ? "   1.00000" : "  -1.00000";
    return " =>  Irrep(" + label + ")\n"
           "  1  x,y,z\n"
           "        P(R)-matrix:   1.00000\n"
           "  D(g={R|v})-matrix:   1.00000\n"
           "  2  -x,-y,-z\n"
           "        P(R)-matrix:" + v + "\n"
           "  D(g={R|v})-matrix:" + v + "\n";
}

// The numbers in the header are 2 operators, 2 irreps and then the dimension of each irrep, 1 and
// 1.
const std::string gamma_block = "FULL_GROUP_IR    2   2  1  1\n" + p_minus_1_operator_lines("GM1+", "GM1-");

struct Dialogue {
    std::string terminal;
    std::string smb;
};

// Gives each test its own fixture table, because GoogleTest builds a new object per test. A test
// may therefore overwrite or delete the table without affecting the others.
class Pir_Explorer : public ::testing::Test {
protected:
    // Plays a whole dialogue from prepared input and returns both outputs. A file that was never
    // written reads back as empty text, so tests that need to tell the two apart must look at the
    // folder. Repeated runs share one file name, and the expected texts hold just the latest run.
    Dialogue run(const std::string& input) {
        std::istringstream in(input);
        std::ostringstream out;
        const auto smb_file = suite_.folder() / "smb_file.smb";
        explore_pir_database(in, out, smb_file);
        std::ifstream smb(smb_file);
        std::ostringstream smb_text;
        smb_text << smb.rdbuf();
        return {out.str(), smb_text.str()};
    }
    // Replaces the whole table. The temporary stream closes at the end of the statement, so the
    // text is on disk before a following run reads it.
    void write_table(const std::string& text) {
        std::ofstream(suite_.folder() / "Databases" / "PIR_data.txt", std::ios::trunc) << text;
    }
    const Pir_Fixture_Suite& suite() const { return suite_; }

private:
    Pir_Fixture_Suite suite_;
};

TEST_F(Pir_Explorer, ShowsAndWritesTheIrrepsOfPMinus1AtGamma) {
    // The blank line after FI answers the second group question and ends the dialogue, which is
    // why the terminal text finishes with that question.
    const Dialogue d = run("P -1\n0 0 0\nFI\n\n");
    EXPECT_EQ(d.terminal, q_group + p_minus_1_records() + q_k + q_kind +
                              " => Star of +/-K : \n"
                              "    k 1:   0.0000  0.0000  0.0000\n" +
                              one_by_one("GM1+    ", 1) + one_by_one("GM1-    ", -1) + q_group);
    EXPECT_EQ(d.smb, "  SPACE GROUP SYMBOL: P-1\n" + comment + "P -1\n" + gamma_block);
}

TEST_F(Pir_Explorer, WritesOneGroupOfLinesPerPassAndTheTypedTextInTheComment) {
    // The second pass names the group by number, gives k with commas and asks for the little
    // group. Its comment line repeats the typed 2, while the symbol line above it still says P-1.
    const Dialogue d = run("P -1\n0 0 0\nFI\n2\n0.5,0,0\nELG\n");
    EXPECT_EQ(d.smb, "  SPACE GROUP SYMBOL: P-1\n" + comment + "P -1\n" + gamma_block +
                         "  SPACE GROUP SYMBOL: P-1\n" + comment + "2\n" +
                         "EXTENDED_LITTLE_GROUP    2   2  1  1\n" + p_minus_1_operator_lines("X1+", "X1-"));
    EXPECT_EQ(d.terminal.substr(d.terminal.size() - q_group.size()), q_group);
}

TEST_F(Pir_Explorer, OnlyELGInUpperOrLowerCaseAsksForTheExtendedLittleGroup) {
    const struct {
        const char* answer;
        const char* keyword;
    } cases[] = {{"ELG", "EXTENDED_LITTLE_GROUP "}, {"elg", "EXTENDED_LITTLE_GROUP "}, {"Elg", "FULL_GROUP_IR "},
                 {" ELG", "FULL_GROUP_IR "},        {"FI", "FULL_GROUP_IR "},         {"", "FULL_GROUP_IR "}};
    // Mixed case and a leading blank are not recognised as ELG, so these answers, like an empty
    // one, fall to the full irreps.
    for (const auto& c : cases) {
        const Dialogue d = run(std::string("P -1\n0 0 0\n") + c.answer + "\n");
        const std::string header = std::string(c.keyword) + "   2   2  1  1\n";
        // Searching from the end of the comment line ties the keyword to the start of the next
        // line.
        EXPECT_NE(d.smb.find("P -1\n" + header), std::string::npos) << c.answer << "\n" << d.smb;
    }
}

TEST_F(Pir_Explorer, EndOfInputAtEachQuestionEndsTheDialogue) {
    const struct {
        const char* input;
        std::string terminal;
        std::string smb;
    } cases[] = {{"", q_group, ""},
                 {"P -1\n", q_group + p_minus_1_records() + q_k, "  SPACE GROUP SYMBOL: P-1\n"},
                 {"P -1\n0 0\n", q_group + p_minus_1_records() + q_k, "  SPACE GROUP SYMBOL: P-1\n"},
                 {"P -1\n0 0 0\n", q_group + p_minus_1_records() + q_k + q_kind, "  SPACE GROUP SYMBOL: P-1\n"}};
    // The symbol line reaches the file as soon as the group is known, before k is asked for. Two
    // numbers followed by the end of input count as no answer, and no error is printed.
    for (const auto& c : cases) {
        const Dialogue d = run(c.input);
        EXPECT_EQ(d.terminal, c.terminal) << c.input;
        EXPECT_EQ(d.smb, c.smb) << c.input;
    }
}

TEST_F(Pir_Explorer, AGroupTheTableDoesNotHoldEndsSilently) {
    // 0 and 231 lie just outside the space group numbers 1 to 230, and P 21/n is another setting
    // of a group listed under a different symbol. The dialogue ends instead of asking again,
    // although more input is waiting.
    for (const char* group : {"0", "231", "XYZ", "   ", "P 21/n"}) {
        const Dialogue d = run(std::string(group) + "\n0 0 0\nFI\n");
        EXPECT_EQ(d.terminal, q_group) << group;
        EXPECT_EQ(d.smb, "") << group;
    }
}

TEST_F(Pir_Explorer, AKThatMatchesNoRecordEndsAfterTheListOfIrreps) {
    // (1,0,0) differs from Gamma's representative by a lattice vector.
    const Dialogue d = run("P -1\n1 0 0\nFI\nP -1\n");
    // Neither the star nor a second group question appears, although another group follows in the
    // input. The file stops at the symbol line, without comment or block.
    EXPECT_EQ(d.terminal, q_group + p_minus_1_records() + q_k + q_kind);
    EXPECT_EQ(d.smb, "  SPACE GROUP SYMBOL: P-1\n");
}

TEST_F(Pir_Explorer, AnUnreadableKIsAskedForAgainAndKMayRunOverLines) {
    // The unreadable line is dropped as a whole and quoted back, then the question is repeated.
    // The three zeros that follow on separate lines are collected without a further question in
    // between.
    const Dialogue d = run("P -1\nx y z\n0,\n0\n0\nFI\n");
    EXPECT_NE(d.terminal.find(q_k + " => The propagation vector is three real numbers: \"x y z\" is not\n" + q_k +
                              q_kind + " => Star of +/-K : \n"),
              std::string::npos)
        << d.terminal;
    EXPECT_EQ(d.smb, "  SPACE GROUP SYMBOL: P-1\n" + comment + "P -1\n" + gamma_block);
}

TEST_F(Pir_Explorer, PrintsTheStoredMatrixByColumnsAndTheCompleteOneByRows) {
    // P2_1 at Y: the screw axis has the matrix (0 -1; 1 0) row by row.
    const Dialogue d = run("P 21\n0 0.5 0\nFI\n");
    EXPECT_NE(d.terminal.find(" =>  Irrep(Y1Y2    )\n"
                              "  1  x,y,z\n"
                              "        P(R)-matrix:   1.00000   0.00000   0.00000   1.00000\n"
                              "  D(g={R|v})-matrix:   1.00000   0.00000   0.00000   1.00000\n"
                              "  2  -x,y+1/2,-z\n"
                              "        P(R)-matrix:   0.00000   1.00000  -1.00000   0.00000\n"
                              "  D(g={R|v})-matrix:   0.00000  -1.00000   1.00000   0.00000\n"),
              std::string::npos)
        << d.terminal;
    EXPECT_NE(d.smb.find("SG_SYMM: -x,y+1/2,-z\nIRREPR#1(Y1Y2):    0 -1  1  0\n"), std::string::npos) << d.smb;
}

TEST_F(Pir_Explorer, AMatrixThatCannotBeBuiltEndsWithTheErrorAndAnIncompleteBlock) {
    // The record's symbol starts with Q, which is no known centring letter. The group itself is
    // still found and shown as P-1, so the failure comes only when the first matrix is built.
    write_table("heading\nheading\nheading\n"
                "   10   2 \"Q-1\" \"GM1+\"  1  1  1  1  2\n"
                "  0  0  0  1  0  0  0  0  0  0  0  0  0  0  0  0\n"
                "   1   0   0   0   0   1   0   0   0   0   1   0   0   0   0   1\n"
                " 1\n"
                "  -1   0   0   0   0  -1   0   0   0   0  -1   0   0   0   0   1\n"
                " 1\n");
    const Dialogue d = run("P -1\n0 0 0\nFI\nP -1\n");
    EXPECT_NE(d.terminal.find(q_kind + " => Star of +/-K : \n    k 1:   0.0000  0.0000  0.0000\n"
                                       " =>  Irrep(GM1+    )\n"
                                       " => Error :Error in pir_data_get_irmatrix: centering type not found\n"),
              std::string::npos)
        << d.terminal;
    // The text ends with the error message, so the second P -1 in the input is never asked for.
    EXPECT_EQ(d.terminal.substr(d.terminal.size() - 5), "ound\n");
    // The block header, with 2 operators and one irrep of dimension 1, is written before the
    // matrices are built. It therefore stays in the file with no operator lines after it.
    EXPECT_EQ(d.smb, "  SPACE GROUP SYMBOL: P-1\n" + comment + "P -1\nFULL_GROUP_IR    2   1  1\n");
}

TEST_F(Pir_Explorer, ATableThatCannotBeReadEndsBeforeTheFirstQuestion) {
    std::filesystem::remove(suite().folder() / "Databases" / "PIR_data.txt");
    const Dialogue d = run("P -1\n0 0 0\nFI\n");
    EXPECT_EQ(d.terminal.substr(0, 11), " => Error :");
    EXPECT_NE(d.terminal.find("Databases/PIR_data.txt"), std::string::npos) << d.terminal;
    // run returns empty text for a missing file too, so its absence is checked directly: the table
    // has to be read before the file is created.
    EXPECT_FALSE(std::filesystem::exists(suite().folder() / "smb_file.smb"));
}

}  // namespace
