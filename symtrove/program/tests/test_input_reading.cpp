#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/space_group_record.hpp"
#include "symtrove/program/input_reading.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace {

namespace sv = symmetry_var;
using mod_symtrove::err_symtrove;
using mod_symtrove::err_symtrove_mess;

struct Input_Run {
    std::ostringstream listing;
    std::ostringstream block;
    std::ostringstream terminal;

    explicit Input_Run(const std::vector<std::string>& lines) {
        mod_symtrove::reset_analysis_state();
        zorb_crystallographic_symmetry::spaceg.clear();
        mod_symtrove::set_units(&listing, &block, &terminal);
        mod_symtrove::read_sym(lines);
    }
    ~Input_Run() { mod_symtrove::set_units(nullptr, nullptr, nullptr); }

    std::string text() const { return listing.str(); }
    bool lists(const std::string& line) const { return text().find("\n" + line + "\n") != std::string::npos; }
    // The listing from its list of sites on.
    std::string sites_part() const {
        const std::string all = text();
        const auto at = all.find("\n\n      DATA ABOUT ATOMS");
        return at == std::string::npos ? std::string() : all.substr(at);
    }
};

std::string padded(std::string text, std::size_t width) {
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

const std::string blank_line(57, ' ');
const std::string plus_line = "   " + std::string(54, '+');

// The opening lines, as laid out for the listing: a frame of 57 columns.
const std::string opening_lines = blank_line + "\n\n" + plus_line + "\n   \n" +
                                  "   +++      (Symtrove developers - Velmor) 2026       +++\n" + plus_line + "\n\n" +
                                  "  The calculation of the IRREPS of the little group is based in \n"
                                  "  the procedure of ZAK provided within the program KAREP       \n"
                                  "  (J.Appl.Cryst. 25, 544 (1992))\n"
                                  "  Program based in Orbilab (Orbilab crystallographic library)\n"
                                  "  - Symtrove developers 2066\n" +
                                  blank_line + "\n";

// The lines followed by count ATOM lines on one position, labelled prefix1, prefix2, ...
std::vector<std::string> with_atoms(std::vector<std::string> lines, int count, const std::string& prefix) {
    for (int n = 1; n <= count; ++n) lines.push_back("ATOM " + prefix + std::to_string(n) + " X 0.1 0.2 0.3");
    return lines;
}

const std::string no_group = " => No information on space group is given, please provide SPGR/GEN before KVEC !";

// P-1 given as a representation block: its two operators and Ag, Au.
const std::vector<std::string> block_of_p_1 = {
    "LITTLE_GROUP 2 2 1 1", "op: x,y,z", "G1: 1", "G2: 1", "op: -x,-y,-z", "G1: 1", "G2: -1",
};

std::vector<std::string> with_block(std::vector<std::string> lines) {
    lines.insert(lines.end(), block_of_p_1.begin(), block_of_p_1.end());
    return lines;
}

// ---- Free-format numbers ----

TEST(InputReading, FreeFormatReadsTheFirstNumbersAndIgnoresTheRest) {
    struct Case {
        std::string text;
        std::size_t count;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {"0.5 0.0 0.5 X", 3, {0.5f, 0.0f, 0.5f}},
        {"  0.5,0,  .25", 3, {0.5f, 0.0f, 0.25f}},
        {"1.\t-2E-1 +3d0", 3, {1.0f, -0.2f, 3.0f}},
        {"7", 1, {7.0f}},
    };
    for (const Case& c : cases) {
        const auto values = mod_symtrove::read_free_reals(c.text, c.count);
        ASSERT_TRUE(values) << c.text;
        ASSERT_EQ(values->size(), c.expected.size()) << c.text;
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_FLOAT_EQ((*values)[i], c.expected[i]) << c.text;
    }
}

TEST(InputReading, FreeFormatRefusesMissingAndMalformedNumbers) {
    for (const std::string text : {"0.5 0.0", "", "1/2 0 0", "0.5 x 0", "0.5 0 nan", "1.5.2 0 0", "0.5 0 inf"}) {
        EXPECT_FALSE(mod_symtrove::read_free_reals(text, 3)) << text;
    }
    EXPECT_EQ(mod_symtrove::read_free_integers(" 3 0.1", 1), std::vector<int>{3});
    EXPECT_EQ(mod_symtrove::read_free_integers("-2,4", 2), (std::vector<int>{-2, 4}));
    for (const std::string text : {"3.0", "three", "", "2e1", "99999999999"}) {
        EXPECT_FALSE(mod_symtrove::read_free_integers(text, 1)) << text;
    }
}

TEST(InputReading, ComponentsOfKSnapToSimpleFractions) {
    struct Case {
        float typed;
        float kept;
    };
    const std::vector<Case> cases = {
        {0.3333f, 1.0f / 3}, {0.6667f, 2.0f / 3}, {0.2f, 0.2f},    {-0.5004f, -0.5f},     {0.498f, 0.498f},
        {1.0f, 1.0f},        {0.0f, 0.0f},        {0.333f, 1.0f / 3}, {-0.1249f, -1.0f / 8}, {0.1f, 0.1f},
        {1.5f, 1.5f},        {0.8751f, 7.0f / 8}, {0.167f, 1.0f / 6},
    };
    for (const Case& c : cases) EXPECT_EQ(mod_symtrove::snap_to_simple_fraction(c.typed), c.kept) << c.typed;
}

// The limit is 1000 in magnitude, both signs, the limit itself taken.
TEST(InputReading, CoordinatesUpToTheLimitAreTakenAndNoOthers) {
    struct Case {
        float value;
        bool taken;
    };
    const Case cases[] = {{1000.0f, true},   {-1000.0f, true}, {0.0f, true},
                          {1000.001f, false}, {-1.0e6f, false}, {std::numeric_limits<float>::quiet_NaN(), false},
                          {std::numeric_limits<float>::infinity(), false}};
    for (const Case& c : cases) {
        mod_symtrove::reset_analysis_state();
        const std::vector<float> values{0.5f, c.value, 0.25f};
        EXPECT_EQ(mod_symtrove::within_coordinate_limit(values, "KVEC 0.5 x 0.25"), c.taken) << c.value;
        EXPECT_EQ(err_symtrove, !c.taken) << c.value;
    }
}

// ---- Opening lines and the space group ----

TEST(InputReading, EmptyInputListsTheOpeningLinesAndStopsForWantOfASpaceGroup) {
    const Input_Run run({});
    EXPECT_EQ(run.text(), opening_lines + no_group + "\n");
    EXPECT_TRUE(err_symtrove);
    EXPECT_EQ(err_symtrove_mess, no_group);
    EXPECT_FLOAT_EQ(zorb_math_general::epss, 0.002f);
}

TEST(InputReading, TitleShortOutputAndGeneratorsAreListed) {
    const Input_Run run({"TITLE   A small test", "short_output", "GEN x,y,z;-x,y+1/2,-z"});
    EXPECT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(run.text(), opening_lines + " => Title:A small test\n => Short output selected. \n" +
                              " => List of space group generators: x,y,z;-x,y+1/2,-z\n");
    EXPECT_EQ(sv::title, "A small test");
    EXPECT_FALSE(sv::long_output);
    EXPECT_TRUE(sv::gen_read);
    EXPECT_FALSE(sv::spgr_read);
    EXPECT_FALSE(sv::kvec_read);
}

TEST(InputReading, TitleKeepsItsFirst132Characters) {
    const std::string long_title(140, 'a');
    const Input_Run run({"TITLE " + long_title, "GEN x,y,z"});
    EXPECT_EQ(sv::title, std::string(132, 'a'));
}

TEST(InputReading, StandardSymbolTakesTheTableGenerators) {
    const Input_Run run({"SPGR P 21/c"});
    EXPECT_FALSE(err_symtrove) << err_symtrove_mess;
    // The generator entry of the tables starts with the blank behind its colon.
    EXPECT_EQ(run.text(), opening_lines + " => Symbol of the space group: P 21/c\n" +
                              " => The given space group P 21/c is standard, IT generators will be used \n" +
                              " => List of space group generators:  -x,y+1/2,-z+1/2; -x,-y,-z\n");
    EXPECT_TRUE(sv::spgr_read);
    EXPECT_TRUE(sv::gen_read);
    EXPECT_EQ(zorb_crystallographic_symmetry::spaceg, "P 21/c");
}

TEST(InputReading, SymbolOutsideTheTablesIsOnlyEchoed) {
    const Input_Run run({"SPGR   -P 2ybc", "GEN x,y,z"});
    EXPECT_EQ(run.text(), opening_lines + " => Symbol of the space group: -P 2ybc\n" +
                              " => List of space group generators: x,y,z\n");
    EXPECT_TRUE(sv::spgr_read);
    EXPECT_TRUE(sv::gen_read);  // from the GEN line below
}

TEST(InputReading, SpgrTakesColumnsSixToTwentyFive) {
    const Input_Run run({"SPGR P 21/c                 trailing words"});
    EXPECT_EQ(zorb_crystallographic_symmetry::spaceg, "P 21/c");
}

TEST(InputReading, CommentsAndWordsThatAreNoKeywordAreSkipped) {
    const Input_Run run({"!KVEC 0.5 0 0", "#SPGR P 21/c", "KVECTOR 0.5 0 0", "SPGRX P1", "", "   GEN x,y,z"});
    EXPECT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_FALSE(sv::kvec_read);
    EXPECT_FALSE(sv::spgr_read);
    EXPECT_TRUE(sv::gen_read);
    EXPECT_EQ(mod_symtrove::slin.size(), 6u);
    EXPECT_EQ(mod_symtrove::slin[5], "GEN x,y,z");  // left-adjusted
}

// Each GEN line replaces the list: of several above the KVEC line that
// builds its group from them, only the last would be analysed. The input
// is refused before any line acts, the KVEC line and the GEN lines named.
TEST(InputReading, SeveralGenLinesAboveTheKvecLineOfTheirGroupAreRefusedFirst) {
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    };
    const std::string give = ": give every generator on one GEN line, separated by \";\"";
    const std::vector<Case> cases = {
        {{"TITLE one a line", "GEN -y,x,z", "GEN -x,-y,-z", "  gen x,-y,z", "KVEC 0.5 0.5 0 M",
          "ATOM Fe Fe 0.1 0.2 0.3"},
         " => The KVEC line 5 builds its group from the generators of the 3 GEN lines above it" + give +
             "\n    line 2: GEN -y,x,z\n    line 3: GEN -x,-y,-z\n    line 4: gen x,-y,z"},
        {{"GEN -y,x,z", "KVEC 0.5 0.5 0 M", "! GEN x,y,z", "GEN -x,-y,-z", "KVEC 0 0 0 GM"},
         " => The KVEC line 5 builds its group from the generators of the 2 GEN lines above it" + give +
             "\n    line 1: GEN -y,x,z\n    line 4: GEN -x,-y,-z"},
        // A SPGR line below the KVEC line gives it no group.
        {{"GEN -y,x,z", "GEN -x,-y,-z", "KVEC 0.5 0.5 0 M", "SPGR P 4/m m m"},
         " => The KVEC line 3 builds its group from the generators of the 2 GEN lines above it" + give +
             "\n    line 1: GEN -y,x,z\n    line 2: GEN -x,-y,-z"},
    };
    for (const Case& c : cases) {
        const Input_Run run(c.lines);
        EXPECT_TRUE(err_symtrove) << c.message;
        EXPECT_EQ(err_symtrove_mess, c.message);
        EXPECT_EQ(run.text(), opening_lines);
        EXPECT_FALSE(sv::gen_read);
        EXPECT_TRUE(karep_proc::spg.Operators.empty());
    }
}

// A KVEC line with a SPGR line above it takes the symbol; a block gives the
// representations itself; GEN lines below the last KVEC line or without any
// build no group.
TEST(InputReading, SeveralGenLinesThatBuildNoGroupTogetherAreTaken) {
    struct Case {
        std::vector<std::string> lines;
        bool listed;  // the group listed is P-1, of the symbol or of the first GEN line
    };
    const std::vector<Case> cases = {
        {{"SPGR P -1", "GEN -y,x,z", "GEN x,-y,z", "KVEC 0 0 0 GM"}, true},
        {with_block({"SPGR P -1", "GEN -y,x,z", "GEN x,-y,z", "KVEC 0 0 0 GM"}), true},
        {{"GEN -x,-y,-z", "KVEC 0 0 0 GM", "GEN -y,x,z"}, true},
        {{"GEN -y,x,z", "GEN -x,-y,-z"}, false},
    };
    for (const Case& c : cases) {
        const Input_Run run(c.lines);
        EXPECT_FALSE(err_symtrove) << c.lines[1] << ": " << err_symtrove_mess;
        EXPECT_EQ(run.lists(" =>             Hall Symbol: -P 1"), c.listed) << c.lines[1];
    }
}

// A line whose first word is no keyword is named with its number; comments,
// blank lines, the block read and the position lines of a SUBL line are not.
TEST(InputReading, LinesWhoseFirstWordIsNoKeywordAreNamed) {
    const auto skipped_lines = [](const std::string& text) {
        std::vector<std::string> found;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.find("skipped") != std::string::npos) found.push_back(line);
        return found;
    };
    const Input_Run computed({"TITLE typo", "SPGR P -1", "KVECT 0.5 0 0 X", "", "! KVEC 0 0 0", "#x", "kvec 0 0 0 GM",
                              "SUBL Mn 2", "0.1 0.1 0.1", "0.9 0.9 0.9", "LITLE_GROUP 1 1 1", "TROVEAXI"});
    EXPECT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(skipped_lines(computed.text()),
              (std::vector<std::string>{" => Line 3 skipped: its first word, KVECT, is no keyword",
                                        " => Line 11 skipped: its first word, LITLE_GROUP, is no keyword",
                                        " => Line 12 skipped: its first word, TROVEAXI, is no keyword"}));
    // Named where the line stands.
    EXPECT_TRUE(computed.lists(" => List of space group generators:  -x,-y,-z\n"
                               " => Line 3 skipped: its first word, KVECT, is no keyword\n"
                               " => Propagation vector:   0.0000  0.0000  0.0000"));

    std::vector<std::string> given = with_block({"SPGR P -1", "KVEC 0 0 0 GM"});
    given.push_back("G3: 1");
    given.push_back("ATOM Fe Fe 0.1 0.2 0.3");
    const Input_Run run(given);
    EXPECT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(skipped_lines(run.text()),
              std::vector<std::string>{" => Line 10 skipped: its first word, G3:, is no keyword"});
}

// ---- KVEC ----

TEST(InputReading, KvecInLowerCaseWithBlanksInFrontIsSnappedAndListed) {
    const Input_Run run({"SPGR P 1", "   kvec 0.3333 0.6667 0.2 X"});
    EXPECT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_TRUE(sv::kvec_read);
    EXPECT_EQ(sv::vk[0], 1.0f / 3);
    EXPECT_EQ(sv::vk[1], 2.0f / 3);
    EXPECT_EQ(sv::vk[2], 0.2f);
    EXPECT_TRUE(run.lists(" => Propagation vector:   0.3333  0.6667  0.2000\n => BZ-point labelled as  X"));
    EXPECT_TRUE(run.lists(" => The representations of Gk will be calculated "));
}

TEST(InputReading, KvecWithoutLabelTakesTheEndOfItsLastNumber) {
    const Input_Run run({"SPGR P 1", "KVEC 0.5,0.5,0.5"});
    EXPECT_TRUE(run.lists(" => Propagation vector:   0.5000  0.5000  0.5000\n => BZ-point labelled as .5"));
}

TEST(InputReading, TheLastKvecLineIsKept) {
    const Input_Run run({"SPGR P 1", "KVEC 0.5 0 0 X", "KVEC 0 0 0.25 Y"});
    EXPECT_EQ(sv::vk[0], 0.0f);
    EXPECT_EQ(sv::vk[2], 0.25f);
    EXPECT_TRUE(run.lists(" => BZ-point labelled as  Y"));
}

// Both KVEC lines are listed, and the first says that the second replaces it.
TEST(InputReading, AKvecLineWithAnotherBelowSaysItIsReplaced) {
    const std::string note = " => This k is replaced by that of the KVEC line below, line 4";
    for (const std::vector<std::string>& lines :
         {std::vector<std::string>{"SPGR P -1", "KVEC 0.5 0 0 X", "TROVE AXI", "KVEC 0 0 0.5 Z"},
          with_block({"SPGR P -1", "KVEC 0.5 0 0 X", "TROVE AXI", "KVEC 0 0 0.5 Z"})}) {
        const Input_Run run(lines);
        EXPECT_FALSE(err_symtrove) << err_symtrove_mess;
        const std::string text = run.text();
        const std::size_t first = text.find(" => Propagation vector:   0.5000  0.0000  0.0000\n");
        const std::size_t at = text.find(note);
        const std::size_t second = text.find(" => Propagation vector:   0.0000  0.0000  0.5000\n");
        EXPECT_LT(first, at);
        EXPECT_LT(at, second);
        EXPECT_EQ(text.find("replaced", at + note.size()), std::string::npos);
        EXPECT_EQ(sv::vk[2], 0.5f);
    }
}

TEST(InputReading, UnreadableKvecStopsTheRun) {
    for (const std::string line : {"KVEC 1/2 0 0 X", "KVEC 0.5 0", "KVEC", "KVEC a b c"}) {
        const Input_Run run({"SPGR P 1", line, "ATOM Fe Fe 0 0 0"});
        EXPECT_TRUE(err_symtrove) << line;
        EXPECT_EQ(err_symtrove_mess, " => Error reading the propagation vector on the line: " + line);
        EXPECT_FALSE(sv::kvec_read) << line;
        EXPECT_EQ(sv::nsites, 0) << line;  // no further line is read
    }
}

// ---- TROVE ----

TEST(InputReading, TroveAxiActsWhereverItStandsAndCelOnlyBelowIt) {
    const Input_Run run({"SPGR P 1", "KVEC 0 0 0 G", "ATOM A1 A 1.25 -0.5 0.5", "TROVE AXI CEL",
                   "ATOM A2 A 1.25 -0.5 0.5"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(sv::ipol, 0);
    EXPECT_TRUE(sv::trove_read);
    ASSERT_EQ(sv::nsites, 2);
    ASSERT_EQ(sv::sites[0].mult, 1);
    ASSERT_EQ(sv::sites[1].mult, 1);
    EXPECT_FLOAT_EQ(sv::sites[0].x[0][0], 1.25f);  // as typed
    EXPECT_FLOAT_EQ(sv::sites[1].x[0][0], 0.25f);  // brought into the cell
    EXPECT_FLOAT_EQ(sv::sites[1].x[0][1], 0.5f);
}

TEST(InputReading, WithoutTroveThePolarDefaultIsAnnounced) {
    const Input_Run run({"SPGR P 1", "KVEC 0 0 0 G", "ATOM Fe Fe 0.1 0.2 0.3"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(sv::ipol, 1);
    EXPECT_EQ(run.sites_part(),
              "\n\n      DATA ABOUT ATOMS \n      ================ \n\n"
              "\n => No. of sites:    1\n"
              "\n => Warning no TROVE keyword given ... default calculation for polar vectors\n"
              "\n => Calculation for polar vectors\n"
              "\n => List of atoms within a primitive unit cell: \n"
              "                 X       Y       Z           for site:  1\n"
              " -> Fe_1    :   0.1000  0.2000  0.3000  : " + padded("(x,y,z)", 60) + "\n");
}

// ---- ATOM ----

TEST(InputReading, AtomOrbitSplitUnderTheLittleGroupGivesOneSitePerSubOrbit) {
    // P 3 at a general k: G_k holds the identity alone, so the three points of
    // the general position are three orbits of G_k, each a site of one point.
    const Input_Run run({"SPGR P 3", "KVEC 0.1 0.2 0.3 GP", "TROVE AXI", "ATOM Mn Mn 0.1 0.2 0.3"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    ASSERT_EQ(sv::nsites, 3);
    EXPECT_EQ(sv::sites[0].atom[0], "Mn1_1");
    EXPECT_EQ(sv::sites[1].atom[0], "Mn2_1");
    EXPECT_EQ(sv::sites[2].atom[0], "Mn3_1");
    EXPECT_FLOAT_EQ(sv::sites[0].x[0][0], 0.1f);
    // The other two are the images under the threefold rotations, not reduced
    // into the cell: (-y, x-y, z) and (-x+y, -x, z) of (0.1, 0.2, 0.3).
    std::vector<std::pair<float, float>> others;
    for (int s = 1; s < 3; ++s) others.emplace_back(sv::sites[s].x[0][0], sv::sites[s].x[0][1]);
    std::sort(others.begin(), others.end());
    EXPECT_NEAR(others[0].first, -0.2f, 1e-6);
    EXPECT_NEAR(others[0].second, -0.1f, 1e-6);
    EXPECT_NEAR(others[1].first, 0.1f, 1e-6);
    EXPECT_NEAR(others[1].second, -0.1f, 1e-6);
    const std::string sites = run.sites_part();
    EXPECT_EQ(sites.substr(0, sites.find(" => Calculation")),
              "\n\n      DATA ABOUT ATOMS \n      ================ \n\n" +
                  padded("   -> The atom site: Mn    is split in  3 orbits", 80) + "\n" +
                  "   -> The total number of sites has been increased consequently\n"
                  "\n => No. of sites:    3\n\n");
}

TEST(InputReading, SplitLabelsKeepFiveCharactersAndTakeTwoDigitNumbers) {
    // P m -3 m at a general k: the 48 points of the general position are 48
    // orbits of the trivial little group.
    const Input_Run run({"SPGR P m -3 m", "KVEC 0.11 0.23 0.37 GP", "ATOM ABCDEF X 0.05 0.13 0.29"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    ASSERT_EQ(sv::nsites, 48);
    EXPECT_EQ(sv::sites[0].atom[0], "ABCDE_1");
    EXPECT_EQ(sv::sites[1].atom[0], "ABCD2_1");
    EXPECT_EQ(sv::sites[8].atom[0], "ABCD9_1");
    EXPECT_EQ(sv::sites[9].atom[0], "ABC10_1");
    EXPECT_EQ(sv::sites[47].atom[0], "ABC48_1");
    EXPECT_TRUE(run.sites_part().find("   -> The atom site: ABCDE is split in 48 orbits") != std::string::npos);
}

TEST(InputReading, EveryNoteOfASplitSiteIsListed) {
    // P -1 at a general k: the two points of a general position are two orbits.
    const Input_Run run(with_atoms({"SPGR P -1", "KVEC 0.1 0.2 0.3 GP"}, 12, "S"));
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(sv::nsites, 24);
    EXPECT_TRUE(run.lists(padded("   -> The atom site: S12   is split in  2 orbits", 80)));
    EXPECT_EQ(sv::sites[23].atom[0], "S122_1");
}

TEST(InputReading, AtomAboveTheFirstKvecGivesASiteWithoutPoints) {
    const Input_Run run({"SPGR P -1", "ATOM Fe Fe 0.1 0.2 0.3", "KVEC 0 0 0 G"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    ASSERT_EQ(sv::nsites, 1);
    EXPECT_EQ(sv::sites[0].mult, 0);
    const std::string sites = run.sites_part();
    EXPECT_EQ(sites.substr(sites.size() - 58), "                 X       Y       Z           for site:  1\n");
}

// ---- The group that split the ATOM lines is the group analysed ----

// mmm as a LITTLE_GROUP block: its eight operators, each with the eight
// one-dimensional irreps, the signs of the products of 2z, 2y and -1 that make it.
std::vector<std::string> block_of_mmm() {
    const std::array<std::pair<const char*, std::array<int, 3>>, 8> operators{{{"x,y,z", {0, 0, 0}},
                                                                             {"-x,-y,z", {1, 0, 0}},
                                                                             {"-x,y,-z", {0, 1, 0}},
                                                                             {"x,-y,-z", {1, 1, 0}},
                                                                             {"-x,-y,-z", {0, 0, 1}},
                                                                             {"x,y,-z", {1, 0, 1}},
                                                                             {"x,-y,z", {0, 1, 1}},
                                                                             {"-x,y,z", {1, 1, 1}}}};
    std::vector<std::string> lines{"LITTLE_GROUP 8 8 1 1 1 1 1 1 1 1"};
    for (const auto& [text, powers] : operators) {
        lines.push_back(std::string("op: ") + text);
        for (int irrep = 0; irrep < 8; ++irrep) {
            int sign = 1;
            for (int g = 0; g < 3; ++g)
                if (powers[static_cast<std::size_t>(g)] == 1 && (irrep >> g & 1) == 1) sign = -sign;
            lines.push_back("IR: " + std::to_string(sign));
        }
    }
    return lines;
}

std::vector<std::string> followed_by(std::vector<std::string> lines, const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// An input refused for a line that changed the group of the sites above
// it, with its message, or taken, with the points of each site.
struct Group_Change_Case {
    std::vector<std::string> lines;
    std::string message;           // of the refusal, or
    std::vector<int> points = {};  // of each site taken
};

void expect_refused_or_taken(const Group_Change_Case& c) {
    SCOPED_TRACE(c.lines[0] + " / " + c.lines[1] + " / " + c.lines[2] + " / " + c.lines.back());
    const Input_Run run(c.lines);
    if (!c.message.empty()) {
        EXPECT_TRUE(err_symtrove);
        EXPECT_EQ(err_symtrove_mess, c.message);
        EXPECT_EQ(run.sites_part(), "");
        return;
    }
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    ASSERT_EQ(sv::nsites, static_cast<int>(c.points.size()));
    for (std::size_t s = 0; s < c.points.size(); ++s) EXPECT_EQ(sv::sites[s].mult, c.points[s]) << s;
}

// The orbit of an ATOM line is split when the line is read, by the group
// and little group held then; a later line that builds another group for
// the analysis is refused, naming both lines. Lines that build the same
// operators and little group are taken, as are a SPGR line that no KVEC
// line below puts to use and a block, which gives irreps and no group. By
// hand (International Tables): the general orbit has 8 points in P m m m
// (SPGR 47) and 16 in P 4/m m m; at k = (0,0,1/2) the little group of either
// is the whole group, which keeps the orbit one site; at (1/2,0,0) that of
// P 4/m m m is mmm, which would split the 16 points into two sites of 8; at
// (0,0,0.3) and (0,0,0.4) it is 4mm, which does.
TEST(InputReading, LineBelowASplitAtomLineThatChangesItsGroupIsRefused) {
    const std::string put = " was split by it: put SPGR and KVEC above the ATOM lines";
    const std::vector<Group_Change_Case> cases = {
        {{"SPGR P 4/m m m", "KVEC 0 0 0.5", "SPGR P m m m", "ATOM Mn Mn 0.1 0.2 0.3", "KVEC 0 0 0.5"},
         " => The SPGR line 3 changes the group after the ATOM line 4" + put},
        {{"SPGR P m m m", "KVEC 0 0 0.5", "ATOM Mn Mn 0.1 0.2 0.3", "ATOM Fe Fe 0 0 0", "SPGR P 4/m m m",
          "KVEC 0 0 0.5"},
         " => The SPGR line 5 changes the group after the ATOM line 3" + put},
        {{"SPGR P 4/m m m", "KVEC 0 0 0.5", "ATOM Mn Mn 0.1 0.2 0.3", "KVEC 0.5 0 0"},
         " => The KVEC line 4 changes the little group after the ATOM line 3" + put},
        {followed_by({"SPGR P m m m", "KVEC 0.5 0 0", "ATOM Mn Mn 0.1 0.2 0.3", "SPGR P 4/m m m"}, block_of_mmm()),
         " => The SPGR line 4 changes the group after the ATOM line 3" + put},
        {{"SPGR P m m m", "KVEC 0 0 0.5", "SPGR 47", "ATOM Mn Mn 0.1 0.2 0.3", "KVEC 0 0 0.5"}, "", {8}},
        {{"SPGR P m m m", "KVEC 0 0 0.5", "ATOM Mn Mn 0.1 0.2 0.3", "SPGR 47", "KVEC 0 0 0.5"}, "", {8}},
        {{"SPGR P 4/m m m", "KVEC 0 0 0.3", "ATOM Mn Mn 0.1 0.2 0.3", "KVEC 0 0 0.4"}, "", {8, 8}},
        {{"SPGR P 4/m m m", "KVEC 0 0 0.5", "ATOM Mn Mn 0.1 0.2 0.3", "SPGR P m m m"}, "", {16}},
        {followed_by({"SPGR P m m m", "KVEC 0.5 0 0", "ATOM Mn Mn 0.1 0.2 0.3"}, block_of_mmm()), "", {8}},
    };
    for (const Group_Change_Case& c : cases) expect_refused_or_taken(c);
}

TEST(InputReading, AtomNumbersStopAtAWordThatIsNoNumberAfterThePosition) {
    const Input_Run run({"SPGR P 1", "KVEC 0 0 0 G", "ATOM Fe Fe 0.1 0.2 0.3 1.5 ! moment"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(sv::iv, 4);  // 0.1, 0.2, 0.3 and 1.5
    ASSERT_EQ(sv::nsites, 1);
    EXPECT_FLOAT_EQ(sv::sites[0].x[0][2], 0.3f);
}

// A coordinate not given is not taken as 0: the site would be another point.
// A type not given puts the first coordinate in its place: the refusal names
// what is missing, not a coordinate that was typed.
TEST(InputReading, AtomWithFewerThanThreeCoordinatesOrNoTypeStopsTheRun) {
    const std::pair<std::string, std::string> cases[] = {
        {"ATOM O O 0.5", "the coordinates y and z"},
        {"ATOM O O 0.5 0.25", "the coordinate z"},
        {"ATOM O O -0.5 -0.25", "the coordinate z"},
        {"ATOM O1 0.5 0.25 0", "the type"},
        {"ATOM O1 -0.5", "the type and the coordinates y and z"},
    };
    for (const auto& [line, missing] : cases) {
        SCOPED_TRACE(line);
        const Input_Run run({"SPGR P 1", "KVEC 0 0 0 G", "ATOM Fe Fe 0.1 0.2 0.3", line});
        EXPECT_TRUE(err_symtrove);
        EXPECT_EQ(err_symtrove_mess,
                  " => An ATOM line holds a label, a type and three coordinates (x, y, z); this one lacks " + missing +
                      ": " + line);
        EXPECT_EQ(sv::nsites, 1);
    }
}

TEST(InputReading, AtomCoordinateWrittenAsAFractionStopsTheRun) {
    const Input_Run run({"SPGR P 1", "KVEC 0 0 0 G", "ATOM Fe Fe 1/4 1/4 1/4"});
    EXPECT_TRUE(err_symtrove);
    EXPECT_EQ(err_symtrove_mess,
              " => Error reading the position (decimal numbers expected) on the line: ATOM Fe Fe 1/4 1/4 1/4");
    EXPECT_EQ(sv::nsites, 0);
}

TEST(InputReading, The251stSiteIsCountedNotStored) {
    const Input_Run run(with_atoms({"SPGR P 1", "KVEC 0 0 0 G"}, 251, "A"));
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(sv::nsites, 251);
    EXPECT_EQ(sv::sites.size(), 250u);
    EXPECT_TRUE(sv::too_many);
    EXPECT_FALSE(sv::atom_read);
    EXPECT_EQ(run.sites_part(), "\n\n      DATA ABOUT ATOMS \n      ================ \n\n"
                                "\n => No. of sites:  251\n"
                                " \n => Too many sites! Diminish the input number of atoms!\n"
                                " => The number of sites is limited to: 250\n");
}

// ---- SUBL ----

TEST(InputReading, SublatticeTakesItsPositionsFromTheLinesBelow) {
    const Input_Run run({"SPGR P -1", "KVEC 0 0 0 G", "SUBL Fe 2", "0.1 0.2 0.3", "-0.1,-0.2,-0.3", "TROVE AXI"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    ASSERT_EQ(sv::nsites, 1);
    const sv::Site& site = sv::sites[0];
    ASSERT_EQ(site.mult, 2);
    EXPECT_EQ(site.atom[0], "Fe_1");
    EXPECT_EQ(site.atom[1], "Fe_2");
    EXPECT_FLOAT_EQ(site.x[1][2], -0.3f);
    EXPECT_TRUE(sv::atom_read);
    // The identity carries point 1 onto itself and the inversion onto point 2.
    EXPECT_TRUE(run.lists(" -> Fe_1    :   0.1000  0.2000  0.3000  : " + padded("(x,y,z) + (0,0,0)", 60)));
    EXPECT_TRUE(run.lists(" -> Fe_2    :  -0.1000 -0.2000 -0.3000  : " + padded("(-x,-y,-z) + (0,0,0)", 60)));
}

TEST(InputReading, SublatticePositionLineThatCannotBeReadStopsTheRun) {
    const Input_Run run({"SPGR P -1", "KVEC 0 0 0 G", "SUBL Fe 3", "0.1 0.2 0.3", "0.5 0.5", "0 0 0"});
    EXPECT_TRUE(err_symtrove);
    EXPECT_EQ(err_symtrove_mess, " => Error reading position 2 of the sublattice Fe: 0.5 0.5");
    EXPECT_TRUE(run.lists("  ERROR! -> exception occurred when reading sublattice positions "));
    EXPECT_FALSE(sv::atom_read);
}

TEST(InputReading, SublatticeBeyondTheEndOfTheInputStopsTheRun) {
    const Input_Run run({"SPGR P -1", "KVEC 0 0 0 G", "SUBL Fe 2", "0.1 0.2 0.3"});
    EXPECT_TRUE(err_symtrove);
    EXPECT_EQ(err_symtrove_mess, " => Error reading position 2 of the sublattice Fe: the input ends");
}

TEST(InputReading, SublatticeCountOutsideTheTableIsRefused) {
    struct Case {
        std::string line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"SUBL Fe two", " => Error reading the number of positions on the line: SUBL Fe two"},
        {"SUBL Fe", " => Error reading the number of positions on the line: SUBL Fe"},
        {"SUBL Fe 2.0", " => Error reading the number of positions on the line: SUBL Fe 2.0"},
        {"SUBL Fe 49", " => The sublattice Fe lists 49 positions: a site holds 0 to 48 points"},
        {"SUBL Fe -1", " => The sublattice Fe lists -1 positions: a site holds 0 to 48 points"},
    };
    for (const Case& c : cases) {
        const Input_Run run({"SPGR P -1", "KVEC 0 0 0 G", c.line, "0 0 0"});
        EXPECT_TRUE(err_symtrove) << c.line;
        EXPECT_EQ(err_symtrove_mess, c.message);
    }
}

TEST(InputReading, SublatticeOfNoPositionIsASiteWithoutPoints) {
    const Input_Run run({"SPGR P -1", "KVEC 0 0 0 G", "SUBL Fe 0"});
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    ASSERT_EQ(sv::nsites, 1);
    EXPECT_EQ(sv::sites[0].mult, 0);
    EXPECT_TRUE(sv::atom_read);
}

TEST(InputReading, SublatticeBeyondTheTableOfSitesIsCounted) {
    std::vector<std::string> lines = with_atoms({"SPGR P 1", "KVEC 0 0 0 G"}, 250, "A");
    lines.insert(lines.end(), {"SUBL Fe 1", "0 0 0"});
    const Input_Run run(lines);
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_EQ(sv::nsites, 251);
    EXPECT_TRUE(sv::too_many);
    EXPECT_EQ(sv::sites.size(), 250u);
    // Its position line is stepped over all the same, without being named.
    EXPECT_EQ(run.text().find(" skipped: "), std::string::npos) << run.text();
}

// The points (+-a, +-b, +-0.3), (a, b) = (0.1, 0.2) and then, with
// swapped, also (0.2, 0.1): by hand (International Tables), the general
// orbit of (0.1, 0.2, 0.3) in P m m m, and in P 4/m m m.
std::vector<std::string> sign_changes_of(bool swapped) {
    std::vector<std::string> lines;
    for (const auto& [a, b] : swapped ? std::vector<std::pair<const char*, const char*>>{{"0.1", "0.2"}, {"0.2", "0.1"}}
                                      : std::vector<std::pair<const char*, const char*>>{{"0.1", "0.2"}})
        for (int signs = 0; signs < 8; ++signs)
            lines.push_back(std::string(signs & 1 ? "-" : "") + a + " " + (signs & 2 ? "-" : "") + b + " " +
                            (signs & 4 ? "-" : "") + "0.3");
    return lines;
}

// The points of a SUBL line are matched to the operators held when it is
// read: a later line that builds other operators for the analysis is
// refused, naming both lines, as the ATOM lines are. The 16 points of the
// P 4/m m m orbit are two orbits of P m m m, whose analysis would label them
// by operators it does not hold (y,x,-z), and of the little group mmm of
// (1/2,0,0) in P 4/m m m (International Tables: the 8 operators that keep
// each axis). Taken: a line that builds the same operators (SPGR 123 after
// P 4/m m m), and a block whose operators the points were matched to, under
// another space group.
TEST(InputReading, LineBelowASublatticeThatChangesItsOperatorsIsRefused) {
    const std::vector<std::string> above{"SPGR P 4/m m m", "KVEC 0 0 0.5", "SUBL Mn 16"};
    const std::string matched = " were matched to its operators: put SPGR and KVEC above the SUBL lines";
    const std::vector<Group_Change_Case> cases = {
        {followed_by(followed_by(above, sign_changes_of(true)), {"SPGR P m m m", "KVEC 0 0 0.5"}),
         " => The SPGR line 20 changes the group after the points of the SUBL line 3" + matched},
        {followed_by(followed_by(above, sign_changes_of(true)), {"KVEC 0.5 0 0"}),
         " => The KVEC line 20 changes the little group after the points of the SUBL line 3" + matched},
        {followed_by(followed_by(above, sign_changes_of(true)), {"SPGR 123", "KVEC 0 0 0.5"}), "", {16}},
        {followed_by(followed_by({"SPGR P m m m", "KVEC 0.5 0 0", "SUBL Mn 8"}, sign_changes_of(false)),
                     followed_by({"SPGR P 4/m m m"}, block_of_mmm())),
         "", {8}},
    };
    for (const Group_Change_Case& c : cases) expect_refused_or_taken(c);
}

// ---- The representation block ----

TEST(InputReading, GivenBlockIsReadAndKvecComputesNothing) {
    const Input_Run run(with_block({"SPGR P -1", "KVEC 0.5 0.5 0 M", "ATOM Fe Fe 0.1 0.2 0.3"}));
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_TRUE(karep_proc::iso_read);
    EXPECT_FALSE(karep_proc::full_irreps);
    EXPECT_EQ(karep_proc::ngk, 2);
    EXPECT_EQ(karep_proc::nreps, 2);
    EXPECT_FALSE(run.lists(" => The representations of Gk will be calculated "));
    EXPECT_TRUE(run.lists(" => The representations of Gk are read from the input file "));
    // -1 keeps this k: G_k is the whole group, and the orbit one site.
    ASSERT_EQ(sv::nsites, 1);
    EXPECT_EQ(sv::sites[0].mult, 2);
    EXPECT_EQ(sv::sites[0].atom[1], "Fe_2");
}

TEST(InputReading, HeaderWordsSetTheirFlagsInAnyCase) {
    std::vector<std::string> lines = with_block({"SPGR P -1", "KVEC 0 0 0 G"});
    lines[2] = "full_group_ir 2 2 1 1";
    const Input_Run run(lines);
    ASSERT_FALSE(err_symtrove) << err_symtrove_mess;
    EXPECT_TRUE(karep_proc::iso_read);
    EXPECT_TRUE(karep_proc::full_irreps);
    EXPECT_FALSE(karep_proc::extended_little_group);
}

TEST(InputReading, GivenBlockWithoutSpaceGroupStops) {
    const Input_Run run(with_block({"KVEC 0 0 0 G"}));
    EXPECT_TRUE(err_symtrove);
    EXPECT_EQ(err_symtrove_mess, no_group);
    EXPECT_TRUE(run.lists(no_group));
}

}  // namespace
