#include "velinor/model/read_driver.hpp"

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "asterisk_numbers.hpp"
#include "count_fixtures.hpp"
#include "expect_raises.hpp"
#include "velinor/mainwindow/tests/temporary_folder.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/tests/real_data.hpp"

using namespace velinor;

namespace {

using velinor::testing::ExpectRaises;

const std::filesystem::path Data = TEST_DATA_DIR;

TAtom Atom(const std::string& name, double occupancy, double error) {
    TAtom atom;
    atom.Name = name;
    atom.aType = AtomTypeFromName(name);
    atom.Params[apOcc] = TErrorDouble(occupancy, error);
    return atom;
}

// One pattern and one phase of Z 4 in a group of general multiplicity 8.
void SetPhase(TRefinement& r, std::vector<TAtom> atoms) {
    r.SetPatternsCount(1);
    r.SetPhasesCount(1);
    TPhase& phase = r.GetPhase(0);
    phase.Z = 4;
    phase.GenMult = 8;
    phase.Atoms = std::move(atoms);
}

}  // namespace

TEST(ReadDriver, AtomTypeFromName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Fe1", "Fe"}, {"O12", "O"}, {"OW", "O"}, {"Cu", "Cu"}, {"Ca", "Ca"},
        {"C1", "C"},   {"O", "O"},   {"U1_1", "U"}, {"Rh1_2", "Rh"}, {"", ""},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(AtomTypeFromName(name), type) << name;
}

// The documents' example: Fe at occupancy 1, O at 0.5 and 1 with 0.0015 each;
// O uncertainty sqrt(2) * 8 * 0.0015 / 4 = 0.0042426.
TEST(ReadDriver, CompositionStyles) {
    TRefinement r;
    SetPhase(r, {Atom("Fe1", 1, 0), Atom("O1", 0.5, 0.0015), Atom("O2", 1, 0.0015)});
    const std::pair<const char*, const char*> cases[] = {
        {"NOERRORS", "Fe2.00 O3.00 "},
        {"STD", "Fe2 O3.0000(42) "},
        {"LATEX", "Fe$_{2}$ O$_{3.0000(42)}$ "},
        {"std", ""},
        {"OTHER", ""},
    };
    for (const auto& [style, text] : cases)
        EXPECT_EQ(GetPhaseComposition(r, 0, style, {}), text) << style;
}

TEST(ReadDriver, CompositionEdgeCases) {
    const struct {
        std::vector<TAtom> atoms;
        const char* text;
    } cases[] = {
        {{}, ""},
        // Fe1 and Fe2 are one type, amounts summed: 8 * (0.5 + 0.25) / 4
        {{Atom("Fe1", 0.5, 0), Atom("Fe2", 0.25, 0)}, "Fe1.50 "},
        // types in the order they first appear
        {{Atom("O1", 1, 0), Atom("Fe1", 1, 0), Atom("O2", 0.5, 0)}, "O3.00 Fe2.00 "},
        // calcium and carbon stay apart
        {{Atom("Ca1", 0.5, 0), Atom("C1", 0.5, 0)}, "Ca1.00 C1.00 "},
    };
    for (const auto& c : cases) {
        TRefinement r;
        SetPhase(r, c.atoms);
        EXPECT_EQ(GetPhaseComposition(r, 0, "NOERRORS", {}), c.text);
    }
}

// With Scor 2 applied the O uncertainty doubles to 0.0084853; the amounts stay.
TEST(ReadDriver, ApplyScorDoublesUncertainties) {
    TRefinement r;
    SetPhase(r, {Atom("Fe1", 1, 0), Atom("O1", 0.5, 0.0015), Atom("O2", 1, 0.0015)});
    r.GetPattern(0).Scor = 2;
    const TReadPreferences applyScor{2, true};
    EXPECT_EQ(GetPhaseComposition(r, 0, "STD", applyScor), "Fe2 O3.0000(85) ");
    EXPECT_EQ(GetPhaseComposition(r, 0, "NOERRORS", applyScor), "Fe2.00 O3.00 ");
}

TEST(ReadDriver, CompositionFailuresNameThePhase) {
    TRefinement noPattern;
    noPattern.SetPhasesCount(1);
    noPattern.GetPhase(0).Atoms = {Atom("Fe1", 1, 0)};
    ExpectRaises([&] { GetPhaseComposition(noPattern, 0, "STD", {2, true}); },
                 "Problem during composition calculation for phase 1");
    ExpectRaises([&] { GetPhaseComposition(noPattern, 2, "STD", {}); },
                 "Problem during composition calculation for phase 3");
    TRefinement noUnits;
    SetPhase(noUnits, {Atom("Fe1", 1, 0)});
    noUnits.GetPhase(0).Z = 0;
    ExpectRaises([&] { GetPhaseComposition(noUnits, 0, "STD", {}); },
                 "Problem during composition calculation for phase 1");
}

// Amounts of the fixtures follow from their occupancies and the general
// multiplicities in their listings: P 4 m m 8, P m -3 m 48, F m -3 m 192.
TEST(ReadDriver, ReadsFixtureSetsThroughAllReaders) {
    const struct {
        const char *folder, *base;
        std::vector<std::pair<int, const char*>> compositions;
    } cases[] = {
        {"old-layout", "single", {{0, "Ba1.00 Ti1.00 O3.00 "}}},
        {"new-layout", "twopat", {{0, "Sr1.00 Ti1.00 O3.00 "}, {1, "Mn1.00 O1.00 "}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TRefinement r;
        TUserMessages messages;
        ReadTVK(r, {Data / c.folder, c.base}, messages, {});
        for (const auto& [phase, text] : c.compositions) {
            EXPECT_EQ(GetPhaseComposition(r, phase, "NOERRORS", {}), text);
            EXPECT_EQ(r.GetPhase(phase).Composition.substr(0, 2), std::string(text).substr(0, 2));
        }
        EXPECT_EQ(r.GetPhase(0).GetAtom(1).aType, "Ti");
    }
}

TEST(ReadDriver, RefusedControlFileEndsTheRead) {
    TRefinement r;
    TUserMessages messages;
    ReadTVK(r, {Data / "empty-control-file", "empty"}, messages, {});
    ASSERT_EQ(messages.Warnings.size(), 1U);
    EXPECT_EQ(messages.Warnings[0],
              "File \"empty.pcr\" has less than 10 lines. It is probably not good structure file.");
    EXPECT_EQ(r.PatternsCount(), 0);
    EXPECT_EQ(r.StructureFile, "empty.pcr");
}

TEST(ReadDriver, ControlFileErrorsPassThrough) {
    TRefinement r;
    TUserMessages messages;
    ExpectRaises([&] { ReadTVK(r, {Data / "bad", "bad-number"}, messages, {}); },
                 "Error when extracting first set of pattern specific parameters\r\n"
                 "(Job Npr Nba Nex Nor Res Uni Int)!");
    EXPECT_EQ(r.PhasesCount(), 1);  // stored before the failing step
}

// The control file of old-layout/single with only its summary (no-out) or only
// its listing (no-sum) beside it. What only the missing file gives keeps the
// record's defaults; the composition of an unread general multiplicity is not
// computed in any style. Amounts: occupancies 0.125, 0.125, 0.125, 0.25 times
// the listing's multiplicity 8, Z 1.
TEST(ReadDriver, RecordsWhichCompanionFilesWereNotRead) {
    const struct {
        const char *folder, *base;
        bool summaryNotRead, outputNotRead;
        int spgNumber, genMult, o2Mult;
        const char *stored, *noErrors, *latex;
    } cases[] = {
        {"old-layout", "single", false, false, 99, 8, 2, "Ba1 Ti1 O3 ", "Ba1.00 Ti1.00 O3.00 ",
         "Ba$_{1}$ Ti$_{1}$ O$_{3}$ "},
        {"unread", "no-out", false, true, 1, 1, 2, "not read", "not read", "not read"},
        {"unread", "no-sum", true, false, 99, 8, 1, "Ba1 Ti1 O3 ", "Ba1.00 Ti1.00 O3.00 ",
         "Ba$_{1}$ Ti$_{1}$ O$_{3}$ "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        TRefinement r;
        TUserMessages messages;
        ReadTVK(r, {Data / c.folder, c.base}, messages, {});
        ASSERT_EQ(r.PhasesCount(), 1);
        EXPECT_EQ(r.SummaryNotRead, c.summaryNotRead);
        EXPECT_EQ(r.OutputNotRead, c.outputNotRead);
        const TPhase& phase = r.GetPhase(0);
        EXPECT_EQ(phase.SPGNumber, c.spgNumber);
        EXPECT_EQ(phase.GenMult, c.genMult);
        EXPECT_EQ(r.SPGNumberNotRead(phase), c.outputNotRead);
        EXPECT_EQ(phase.GetAtom(3).Mult, c.o2Mult);
        EXPECT_EQ(phase.Composition, c.stored);
        EXPECT_EQ(GetPhaseComposition(r, 0, "NOERRORS", {}), c.noErrors);
        EXPECT_EQ(GetPhaseComposition(r, 0, "LATEX", {}), c.latex);
    }
    TRefinement cleared;
    cleared.SummaryNotRead = cleared.OutputNotRead = true;
    cleared.Clear();
    EXPECT_FALSE(cleared.SummaryNotRead);
    EXPECT_FALSE(cleared.OutputNotRead);
}

// Without atoms there is nothing to compute, read multiplicity or not.
TEST(ReadDriver, PhaseWithoutAtomsHasAnEmptyCompositionAlsoUnread) {
    TRefinement r;
    SetPhase(r, {});
    r.OutputNotRead = true;
    EXPECT_EQ(GetPhaseComposition(r, 0, "STD", {}), "");
}

// No summary, so no Scor (the record's 0): with ApplyScor the uncertainties
// stay as read, the documents' example O3.0000(42), instead of vanishing.
TEST(ReadDriver, UnreadScorLeavesUncertaintiesAsRead) {
    TRefinement r;
    SetPhase(r, {Atom("Fe1", 1, 0), Atom("O1", 0.5, 0.0015), Atom("O2", 1, 0.0015)});
    r.SummaryNotRead = true;
    EXPECT_EQ(GetPhaseComposition(r, 0, "STD", {2, true}), "Fe2 O3.0000(42) ");
}

// The documents' example with the readers' mark in place of one number that
// could not be read. An amount whose uncertainty needs an unread one is written
// without it, as one without uncertainty (O: 8 * (0.5 + 1) / 4 = 3, Fe: 8 * 1 / 4 = 2);
// one whose value needs an unread one makes the whole text "not read"; a Scor
// that is not read is not applied, and the uncertainties stay as read.
TEST(ReadDriver, CompositionOfNumbersThatCouldNotBeRead) {
    const struct {
        const char* Name;
        std::function<void(TRefinement&)> Mark;
        TReadPreferences Preferences;
        const char *Std, *Latex, *NoErrors;
    } cases[] = {
        {"O2 occupancy uncertainty", [](TRefinement& r) { r.GetPhase(0).Atoms[2].Params[apOcc].Error = MissingReal; },
         {}, "Fe2 O3 ", "Fe$_{2}$ O$_{3}$ ", "Fe2.00 O3.00 "},
        {"Fe1 occupancy uncertainty", [](TRefinement& r) { r.GetPhase(0).Atoms[0].Params[apOcc].Error = MissingReal; },
         {}, "Fe2 O3.0000(42) ", "Fe$_{2}$ O$_{3.0000(42)}$ ", "Fe2.00 O3.00 "},
        {"O1 occupancy", [](TRefinement& r) { r.GetPhase(0).Atoms[1].Params[apOcc].Value = MissingReal; },
         {}, "not read", "not read", "not read"},
        {"general multiplicity", [](TRefinement& r) { r.GetPhase(0).GenMult = MissingInt; },
         {}, "not read", "not read", "not read"},
        {"Scor", [](TRefinement& r) { r.GetPattern(0).Scor = MissingReal; },
         {2, true}, "Fe2 O3.0000(42) ", "Fe$_{2}$ O$_{3.0000(42)}$ ", "Fe2.00 O3.00 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRefinement r;
        SetPhase(r, {Atom("Fe1", 1, 0), Atom("O1", 0.5, 0.0015), Atom("O2", 1, 0.0015)});
        c.Mark(r);
        EXPECT_EQ(GetPhaseComposition(r, 0, "STD", c.Preferences), c.Std);
        EXPECT_EQ(GetPhaseComposition(r, 0, "LATEX", c.Preferences), c.Latex);
        EXPECT_EQ(GetPhaseComposition(r, 0, "NOERRORS", c.Preferences), c.NoErrors);
    }
}

// An amount without uncertainty is a count of atoms, written with at most two
// decimals and no trailing zeros whatever its size; a trace that two decimals
// would write as none keeps two significant digits. Amounts by hand: 8 *
// occupancy / 4 (the phase of SetPhase); the uncertainty of an occupancy 0,
// not read (the readers' mark) or 0.0015, which gives 8 * 0.0015 / 4 = 0.003,
// one digit of the esd as "(3)".
TEST(ReadDriver, ACountOfAtomsKeepsTwoDecimalsWhateverItsSize) {
    const struct {
        double Occupancy, Error;
        const char *Std, *Latex, *NoErrors;
    } cases[] = {
        {1, 0, "Fe2 ", "Fe$_{2}$ ", "Fe2.00 "},
        {0.335, 0, "Fe0.67 ", "Fe$_{0.67}$ ", "Fe0.67 "},
        {0.0065, 0, "Fe0.01 ", "Fe$_{0.01}$ ", "Fe0.01 "},
        {0.001, 0, "Fe0.002 ", "Fe$_{0.002}$ ", "Fe0.00 "},
        {0.98, 0, "Fe1.96 ", "Fe$_{1.96}$ ", "Fe1.96 "},
        {6.25, 0, "Fe12.5 ", "Fe$_{12.5}$ ", "Fe12.50 "},
        {49.7, 0, "Fe99.4 ", "Fe$_{99.4}$ ", "Fe99.40 "},
        {49.75, 0, "Fe99.5 ", "Fe$_{99.5}$ ", "Fe99.50 "},
        {53.6, 0, "Fe107.2 ", "Fe$_{107.2}$ ", "Fe107.20 "},
        {56, 0, "Fe112 ", "Fe$_{112}$ ", "Fe112.00 "},
        {500.3, 0, "Fe1000.6 ", "Fe$_{1000.6}$ ", "Fe1000.60 "},
        {24, MissingReal, "Fe48 ", "Fe$_{48}$ ", "Fe48.00 "},
        {49.85, MissingReal, "Fe99.7 ", "Fe$_{99.7}$ ", "Fe99.70 "},
        {56.2, MissingReal, "Fe112.4 ", "Fe$_{112.4}$ ", "Fe112.40 "},
        {56.2, 0.0015, "Fe112.400(3) ", "Fe$_{112.400(3)}$ ", "Fe112.40 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Occupancy << " with uncertainty " << c.Error);
        TRefinement r;
        SetPhase(r, {Atom("Fe1", c.Occupancy, c.Error)});
        EXPECT_EQ(GetPhaseComposition(r, 0, "STD", {}), c.Std);
        EXPECT_EQ(GetPhaseComposition(r, 0, "LATEX", {}), c.Latex);
        EXPECT_EQ(GetPhaseComposition(r, 0, "NOERRORS", {}), c.NoErrors);
    }
}

// Y2O3.pcr with O1's occupancy raised, read with its listing: the listing's
// general multiplicity 48 gives O 48 * 2.5 = 120 and 48 * 2.075 = 99.6,
// and Y 48 * (0.16667 + 0.5) = 32.00016; the listing's
// occupancy uncertainties are all 0.
TEST(ReadDriver, RealFolderWithMoreThanAHundredAtomsOfAnElement) {
    SKIP_WITHOUT_REAL_DATA();
    const struct {
        const char *Occupancy, *Std, *Latex, *NoErrors;
    } cases[] = {
        {"2.50000", "Y32 O120 ", "Y$_{32}$ O$_{120}$ ", "Y32.00 O120.00 "},
        {"2.07500", "Y32 O99.6 ", "Y$_{32}$ O$_{99.6}$ ", "Y32.00 O99.60 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Occupancy);
        velinor::testing::TTemporaryFolder folder;
        velinor::testing::CopyY2O3WithO1Occupancy(folder.Path(), c.Occupancy);
        TRefinement r;
        TUserMessages messages;
        ReadTVK(r, {folder.Path(), "Y2O3"}, messages, {});
        ASSERT_EQ(r.PhasesCount(), 1);
        EXPECT_EQ(r.GetPhase(0).GenMult, 48);
        EXPECT_EQ(r.GetPhase(0).Composition, c.Std);
        EXPECT_EQ(GetPhaseComposition(r, 0, "LATEX", {}), c.Latex);
        EXPECT_EQ(GetPhaseComposition(r, 0, "NOERRORS", {}), c.NoErrors);
        EXPECT_TRUE(messages.Warnings.empty());
    }
}

// Copies of the real folders whose listing prints one atom's occupancy
// uncertainty as asterisks. The amounts by hand from the general multiplicity
// of the listing, the occupancies and Z 1: dsmo Mn 8 * 0.5; Y2O3 Y 48 * (0.16667
// + 0.5) = 32.00016; CVOSc V 8 * (0.5 + 0.5); pbso4 O 8 * (0.5 + 0.5 + 1). The
// other elements keep their exact amounts with at most two decimals, as the
// undamaged folders give them (dsmo Dy 8 * 0.24522 = 1.96, O 8 * (0.50003 +
// 1.06274) = 12.50). Where the listing's field gives none, the summary's row
// gives the uncertainty: each of these occupancies is "0.500(  0)" or
// "1.000(  0)" there, with the code 0.00 in the control file, so none.
TEST(ReadDriver, RealFolderWithAnOccupancyUncertaintyOfAsterisks) {
    SKIP_WITHOUT_REAL_DATA();
    const struct {
        const char *Folder, *Base, *Atom, *Composition;
    } cases[] = {
        {"dsmo-xray", "dsmo", "Mn1", "Mn4 Dy1.96 Sr1.96 O12.5 "},
        {"y2o3-xray-new-layout", "Y2O3", "Y2", "Y32 O48 "},
        {"cvo-xray-prf-minus3", "CVOSc", "V1", "V8 Ca4 O16 "},
        {"pbso4-neutron-crlf-nul", "pbso4", "O3", "Pb4 S4 O16 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Base);
        velinor::testing::TTemporaryFolder folder;
        velinor::testing::CopyFolderFiles(std::filesystem::path(REAL_DATA_DIR) / c.Folder, folder.Path());
        ASSERT_GT(velinor::testing::PutAsterisksForOccupancyUncertainty(folder.Path() / (std::string(c.Base) + ".out"),
                                                                         c.Atom),
                  0);
        TRefinement r;
        TUserMessages messages;
        ReadTVK(r, {folder.Path(), c.Base}, messages, {});
        ASSERT_EQ(r.PhasesCount(), 1);
        EXPECT_EQ(r.GetPhase(0).Composition, c.Composition);
        for (const TAtom& atom : r.GetPhase(0).Atoms) EXPECT_EQ(atom.Params[apOcc].Error, 0) << atom.Name;
    }
}

// CVOSc.pcr with its line 35 (atom V1) doubled: the read warns, and every
// atom keeps its own name, place and the listing's uncertainties, so that the
// composition is that of the file itself. Expected values typed from CVOSc.pcr
// and the last cycle of CVOSc.out; the composition from the whole folder's read.
TEST(ReadDriver, ADoubledAtomLineShiftsNoAtom) {
    SKIP_WITHOUT_REAL_DATA();
    const std::filesystem::path real = std::filesystem::path(REAL_DATA_DIR) / "cvo-xray-prf-minus3";
    velinor::testing::TTemporaryFolder folder;
    velinor::testing::CopyFolderFiles(real, folder.Path());
    const std::string v1 = "V1     V       0.11162  0.06722  0.25000  0.00000   0.50000   0   0   0    0  \n";
    std::string text = velinor::testing::ReadText(real / "CVOSc.pcr");
    ASSERT_NE(text.find(v1), std::string::npos);
    velinor::testing::WriteText(folder.Path() / "CVOSc.pcr", text.insert(text.find(v1), v1));
    TRefinement r, whole;
    TUserMessages messages, wholeMessages;
    ReadTVK(r, {folder.Path(), "CVOSc"}, messages, {});
    ReadTVK(whole, {real, "CVOSc"}, wholeMessages, {});
    ASSERT_EQ(messages.Warnings.size(), 1U);
    EXPECT_NE(messages.Warnings[0].find("has a damaged block for atom 1 (V1) at line 35 of phase 1:"), std::string::npos)
        << messages.Warnings[0];
    const struct {
        const char* name;
        double x, y, sx, sy;
    } atoms[] = {
        {"V1", 0.11162, 0.06722, 0.00012, 0.00018},   {"V2", -0.10419, -0.41985, 0.00012, 0.00017},
        {"Ca1", 0.34533, 0.24505, 0.00016, 0.00024},  {"O1", -0.16158, -0.20900, 0.00047, 0.00050},
        {"O2", -0.02430, 0.38152, 0.00047, 0.00047},  {"O3", 0.21587, 0.48059, 0.00045, 0.00061},
        {"O4", -0.42558, -0.42016, 0.00044, 0.00050},
    };
    const TPhase& phase = r.GetPhase(0);
    ASSERT_EQ(phase.AtomCount(), 7);
    for (int k = 0; k < 7; ++k) {
        const auto& expected = atoms[k];
        const TAtom& atom = phase.GetAtom(k);
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(atom.Name, expected.name);
        EXPECT_DOUBLE_EQ(atom.Params[apX].Value, expected.x);
        EXPECT_DOUBLE_EQ(atom.Params[apY].Value, expected.y);
        EXPECT_DOUBLE_EQ(atom.Params[apX].Error, expected.sx);
        EXPECT_DOUBLE_EQ(atom.Params[apY].Error, expected.sy);
        EXPECT_DOUBLE_EQ(atom.Params[apOcc].Value, 0.5);
    }
    EXPECT_EQ(phase.Composition, whole.GetPhase(0).Composition);
    EXPECT_FALSE(IsNotRead(phase.Composition));
}
