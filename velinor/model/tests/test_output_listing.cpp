#include "velinor/model/output_listing.hpp"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "velinor/model/number_texts.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/text_file.hpp"
#include "count_fixtures.hpp"
#include "refinement_setups.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

using velinor::testing::MarkPlaceErrorsNotRead;
using velinor::testing::SetUpAtomNames;

const std::filesystem::path Data = TEST_DATA_DIR;
const std::filesystem::path Real = REAL_DATA_DIR;


// The record of tests/data/new-layout/twopat.pcr: MnO is Jbt 10 with k = (1/2 1/2 1/2).
void PrepareTwoPatterns(TRefinement& r) {
    SetUpAtomNames(r, 2, {{"Sr1", "Ti1", "O1"}, {"Mn1", "O1"}});
    TPhase& mn = r.Phases[1];
    mn.Jbt = 10;
    mn.SPG = "F m -3 m";
    mn.Atoms[0].Magnetic = true;
    mn.Atoms[0].MVec = 1;
    mn.SetPropagationVector(-1, 0.5, 0.5, 0.5);
}

bool Read(TRefinement& r, const std::filesystem::path& dir, const std::string& base) {
    TUserMessages messages;
    return ReadOUT(r, {dir, base}, messages);
}

// Expected values: the numbers printed in tests/data/new-layout/twopat.out.
TEST(OutputListing, ReadsPhaseBlocksAndBraggFactors) {
    TRefinement r;
    PrepareTwoPatterns(r);
    ASSERT_TRUE(Read(r, Data / "new-layout", "twopat"));
    const TPhase& st = r.Phases[0];
    const TPhase& mn = r.Phases[1];
    EXPECT_EQ(st.SPGNumber, 221);
    EXPECT_EQ(st.GenMult, 48);
    EXPECT_EQ(mn.SPGNumber, 225);
    EXPECT_EQ(mn.GenMult, 192);
    EXPECT_EQ(mn.ParentSPG, "F m -3 m");
    EXPECT_EQ(mn.BNSNumber, "15.90");
    EXPECT_EQ(mn.TransformFromParent, "2a,2b,2c;0,0,0");
    EXPECT_EQ(mn.TransformToStandard, "");
    EXPECT_DOUBLE_EQ(st.BraggR[0], 4.21);
    EXPECT_DOUBLE_EQ(st.RfFactor[1], 3.88);
    EXPECT_EQ(st.WeightFraction.GetItem(1), (TErrorDouble{62.40, 1.10}));
    EXPECT_EQ(st.CellVolume.GetItem(0), (TErrorDouble{59.552, 0.004}));
    EXPECT_DOUBLE_EQ(mn.BraggR[1], 6.05);
    EXPECT_DOUBLE_EQ(mn.NuclearR[1], 5.31);
    EXPECT_DOUBLE_EQ(mn.MagneticR[1], 7.92);
    // The listing prints none: MnO does not contribute to pattern 1, SrTiO3 is not magnetic.
    EXPECT_EQ(mn.BraggR[0], MissingReal);
    EXPECT_EQ(st.NuclearR[0], MissingReal);
}

TEST(OutputListing, ReadsReflectionLists) {
    TRefinement r;
    PrepareTwoPatterns(r);
    Read(r, Data / "new-layout", "twopat");
    const THKL& x = r.Phases[0].GetHKL(0);
    ASSERT_EQ(x.HKLCount(), 4);
    // Row 2: the K-alpha2 peak of (1 0 0), code column 2 is the wavelength.
    EXPECT_EQ(x.GetReflection(1), (TBraggReflection{1, 0, 0, 6, 0, 2, 0, 22.810, 760.4, 757.1, 27.5,
                                                    3.905120, 0, 0, 0, 0}));
    EXPECT_EQ(r.Phases[0].GetHKL(1).HKLCount(), 2);
    const THKL& m = r.Phases[1].GetHKL(1);
    ASSERT_EQ(m.HKLCount(), 3);
    EXPECT_EQ(m.GetReflection(0), (TBraggReflection{0, 0, 0, 8, 1, 1, 1, 17.865, 4188.6, 4210.1, 64.72,
                                                    5.132990, 4210.1, 0.5, 0.5, 0.5}));
    // "1.500-0.500": the minus separates neighbouring H1 and H2 values.
    EXPECT_DOUBLE_EQ(m.H1[2], 1.5);
    EXPECT_DOUBLE_EQ(m.H2[2], -0.5);
    EXPECT_DOUBLE_EQ(m.H3[2], 0.5);
    EXPECT_EQ(m.Code[1], 0);
    EXPECT_EQ(r.Phases[1].GetHKL(0).HKLCount(), 0);
}

TEST(OutputListing, ReflectionListsNeedIoc) {
    TRefinement r;
    PrepareTwoPatterns(r);
    r.Patterns[0].Ioc = 0;
    Read(r, Data / "new-layout", "twopat");
    EXPECT_EQ(r.Phases[0].GetHKL(0).HKLCount(), 0);
    EXPECT_EQ(r.Phases[0].GetHKL(1).HKLCount(), 2);
}

// A count of reflections exists only where the listing holds the phase's
// table for the pattern (twopat.out: SrTiO3 in patterns 1 and 2, MnO in 2).
// Without it, with a table passed over ("=> F2cal" two lines below its
// title) or with Ioc 0 there is none to show, which is not a count of 0.
TEST(OutputListing, OnlyAListedTableGivesACountOfReflections) {
    const std::string text = velinor::testing::ReadText(Data / "new-layout/twopat.out");
    const std::string header = "   No.  Code     H   K   L  Mult     Hw     2theta/TOF     Icalc";
    const std::string f2cal = text.substr(0, text.find(header)) + " => F2cal listed" +
                              text.substr(text.find('\n', text.find(header)));
    const struct {
        const char* Name;
        std::string Listing;
        int Ioc1;
        bool Listed[2][2];  // [phase][pattern]
    } cases[] = {
        {"as written", text, 1, {{true, true}, {false, true}}},
        {"Ioc 0 in pattern 1", text, 0, {{false, true}, {false, true}}},
        {"F2cal in pattern 1", f2cal, 1, {{false, true}, {false, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        velinor::testing::TTemporaryFolder folder;
        velinor::testing::WriteText(folder.Path() / "twopat.out", c.Listing);
        TRefinement r;
        PrepareTwoPatterns(r);
        r.Patterns[0].Ioc = c.Ioc1;
        Read(r, folder.Path(), "twopat");
        for (int phase = 0; phase < 2; ++phase)
            for (int pattern = 0; pattern < 2; ++pattern)
                EXPECT_EQ(r.Phases[phase].GetHKL(pattern).Listed, c.Listed[phase][pattern])
                    << "phase " << phase + 1 << " pattern " << pattern + 1;
    }
    TRefinement none;
    PrepareTwoPatterns(none);
    Read(none, Data / "no-such-folder", "twopat");
    EXPECT_FALSE(none.Phases[0].GetHKL(0).Listed);
}

// dsmo.out with its one reflection table removed: no count, where the
// whole listing gives 124 rows.
TEST(OutputListing, RealListingWithoutItsReflectionTable) {
    SKIP_WITHOUT_REAL_DATA();
    velinor::testing::TTemporaryFolder folder;
    velinor::testing::CopyDsmoWithoutReflections(folder.Path());
    ASSERT_EQ(velinor::testing::ReadText(folder.Path() / "dsmo.out").find("Phase No:"), std::string::npos);
    for (const auto& [dir, listed, rows] : {std::tuple{Real / "dsmo-xray", true, 124}, {folder.Path(), false, 0}}) {
        SCOPED_TRACE(dir.string());
        TRefinement r;
        SetUpAtomNames(r, 1, {{"X1"}});
        Read(r, dir, "dsmo");
        EXPECT_EQ(r.Phases[0].GetHKL(0).Listed, listed);
        EXPECT_EQ(r.Phases[0].GetHKL(0).HKLCount(), rows);
        EXPECT_EQ(r.Phases[0].GenMult, 8);  // the rest of the listing is read
    }
}

TEST(OutputListing, ReadsErrorsAfterTheLastCycle) {
    TRefinement r;
    PrepareTwoPatterns(r);
    Read(r, Data / "new-layout", "twopat");
    EXPECT_TRUE(r.ConvergenceReached);
    EXPECT_EQ(r.LastCycles, 3);  // cycle lines 1 to 3, the last one converged
    EXPECT_DOUBLE_EQ(r.Phases[0].Atoms[2].Params[apBiso].Error, 0.021);
    const TPhase& mn = r.Phases[1];
    EXPECT_DOUBLE_EQ(mn.Atoms[1].Params[apBiso].Error, 0.042);
    const TPropagationVector k = mn.GetPropagationVector(0);
    EXPECT_DOUBLE_EQ(k.kx.Error, 0.0001);
    EXPECT_DOUBLE_EQ(k.kz.Error, 0.0003);
    EXPECT_DOUBLE_EQ(mn.Atoms[0].Params[apR1].Error, 0.041);
    EXPECT_DOUBLE_EQ(mn.Atoms[0].Params[apR2].Error, 0.041);
    EXPECT_EQ(mn.Atoms[0].Params[apR3].Error, 0.0);
    EXPECT_TRUE(r.Correlations.empty());  // Mat 0
    ASSERT_EQ(r.NegativeFWHM.size(), 3U);
    EXPECT_EQ(r.NegativeFWHM[2], " => Reflection 6 of phase 1: FWHM = -0.0034");
}

namespace {

const char* const PositionsHeader =
    " Atom        x       dx      sx       y       dy      sy       z       dz      sz       B       dB      sB      "
    "occ.    docc.   socc.\n";

// A row of the table of positions with the uncertainties of x and occupancy.
std::string PositionsRow(const std::string& label, const char* sx, const char* socc) {
    return fmt::format(" {:<7}  0.10000 0.00000 {}  0.20000 0.00000 0.00000  0.30000 0.00000 0.00000  0.50000 "
                       "0.00000 0.00000  1.00000 0.00000 {}\n",
                       label, sx, socc);
}

}  // namespace

// The rows of a phase's tables go to the atoms by label, the n-th atom of a
// label to the n-th row of it, whatever their order: within the phase's own
// table, up to its first blank line, never the next table's rows (betas) or
// the next phase's. An atom without a row keeps the uncertainties it had,
// here none; one without a row of moments has theirs not read. Expected
// values: the rows below.
TEST(OutputListing, ARowBelongsToTheAtomWithItsLabel) {
    const std::string listing =
        std::string(" => CYCLE No.:    1\n => Phase  1 Name: A\n") + PositionsHeader + "\n" +
        PositionsRow("Ca1", "0.00016", "0.00100") + PositionsRow("O1", "0.00047", "0.00200") +
        PositionsRow("V2", "0.00012", "0.00300") + PositionsRow("O1", "0.00050", "0.00400") +
        "\n Atom         B11      DB11      SB11       B22      DB22      SB22       B33      DB33      SB33\n"
        " Fe1     0.004100  0.000000  0.000300  0.004100  0.000000  0.000300  0.004100  0.000000  0.000300\n"
        "\n => Phase  2 Name: B\n" + PositionsHeader + "\n" + PositionsRow("Fe1", "0.00900", "0.00500") +
        PositionsRow("Mn1", "0.00010", "0.00000") + PositionsRow("Mn2", "0.00020", "0.00000") +
        "\n Atom       Mx      dMx      sMx      My      dMy      sMy      Mz      dMz      sMz     MagPh\n"
        " Mn2      0.00000  0.00000  0.00000 -1.80000  0.00000  0.05100  0.00000  0.00000  0.00000  0.00400\n"
        " Mn1      2.10000  0.00000  0.04400  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00300\n";
    TRefinement r;
    SetUpAtomNames(r, 1, {{"V2", "O1", "Ca1", "O1", "Fe1"}, {"Mn1", "Mn2", "Fe1", "Mn3"}});
    MarkPlaceErrorsNotRead(r);
    TPhase& magnetic = r.Phases[1];
    magnetic.Jbt = 10;
    for (int a : {0, 1, 3}) {
        magnetic.Atoms[static_cast<std::size_t>(a)].Magnetic = true;
        magnetic.Atoms[static_cast<std::size_t>(a)].MVec = 1;
    }
    ReadOUTLines(r, DecodeText(listing));
    const struct {
        int Phase, Atom;
        double Sx, Socc;
    } positions[] = {
        {0, 0, 0.00012, 0.003}, {0, 1, 0.00047, 0.002}, {0, 2, 0.00016, 0.001}, {0, 3, 0.0005, 0.004},
        {0, 4, MissingReal, MissingReal}, {1, 0, 0.0001, 0}, {1, 1, 0.0002, 0}, {1, 2, 0.009, 0.005},
        {1, 3, MissingReal, MissingReal},
    };
    for (const auto& c : positions) {
        const TAtom& atom = r.Phases[static_cast<std::size_t>(c.Phase)].Atoms[static_cast<std::size_t>(c.Atom)];
        SCOPED_TRACE(fmt::format("phase {} atom {} {}", c.Phase + 1, c.Atom + 1, atom.Name));
        EXPECT_DOUBLE_EQ(atom.Params[apX].Error, c.Sx);
        EXPECT_DOUBLE_EQ(atom.Params[apOcc].Error, c.Socc);
    }
    const std::vector<TAtom>& mn = magnetic.Atoms;
    EXPECT_DOUBLE_EQ(mn[0].Params[apR1].Error, 0.044);
    EXPECT_DOUBLE_EQ(mn[0].Params[apMagPh].Error, 0.003);
    EXPECT_DOUBLE_EQ(mn[1].Params[apR2].Error, 0.051);
    EXPECT_DOUBLE_EQ(mn[1].Params[apMagPh].Error, 0.004);
    EXPECT_EQ(mn[3].Params[apR1].Error, MissingReal);
    EXPECT_EQ(mn[3].Params[apMagPh].Error, MissingReal);
}

// The final list of the refined parameters is compared by name: the n-th
// atom with a label takes the n-th value of each of its parameters, in the
// list's order whatever it is; a value that agrees keeps the uncertainty of
// its row, and a name that stands for nothing the record holds (the
// background, an asymmetry, an atom or a phase it lacks) is passed over. The
// second O1 at 0.35000 differs from its value 0.30000002: its x is not read
// and the listing differs. Expected values: the lines below.
TEST(OutputListing, TheFinalListIsComparedWithTheValuesItsNamesStandFor) {
    const auto final = [](int n, const char* name, const char* value, const char* esd) {
        return fmt::format("      ->  Parameter number {:4d} :       {:>16} {:>14}( +/-  {:>14} )\n", n, name, value,
                           esd);
    };
    const std::string listing = " => CYCLE No.:    1\n\n" + final(1, "Z_O1_ph1", "0.25000000", "0.30000000E-03") +
                                final(2, "Bck_0_pat1", "337.46030", "2.1822202") +
                                final(3, "X_O1_ph1", "0.10000001", "0.10000000E-03") +
                                final(4, "X_Zz1_ph1", "0.5", "0.1") + final(5, "X_O1_ph2", "0.5", "0.1") +
                                final(6, "Biso_Fe1_ph1", "0.41950000", "0.40000000E-02") +
                                final(7, "Asym1_ph1_pat1", "0.37424299", "0.19143768E-01") +
                                final(8, "X_O1_ph1", "0.30000002", "0.20000000E-03");
    for (const bool secondMoved : {false, true}) {
        SCOPED_TRACE(secondMoved);
        TRefinement r;
        SetUpAtomNames(r, 1, {{"O1", "Fe1", "O1"}});
        std::vector<TAtom>& atoms = r.Phases[0].Atoms;
        const double places[][3] = {{0.1, 0.2, 0.25}, {0.5, 0.5, 0.5}, {secondMoved ? 0.35 : 0.3, 0.0, 0.0}};
        for (std::size_t a = 0; a < atoms.size(); ++a) {
            for (int c = 0; c < 3; ++c) atoms[a].Params[apX + c] = {TReadReal(places[a][c], 5), 0.0007};
            atoms[a].Params[apBiso] = {TReadReal(0.4195, 4), 0.003};
        }
        ReadOUTLines(r, DecodeText(listing));
        for (std::size_t a = 0; a < atoms.size(); ++a)
            for (int param : {apX, apY, apZ, apBiso}) {
                const bool differs = secondMoved && a == 2 && param == apX;
                EXPECT_EQ(atoms[a].Params[param].Error, differs ? MissingReal : param == apBiso ? 0.003 : 0.0007)
                    << a << " " << param;
            }
        EXPECT_EQ(r.OutputDiffers, secondMoved);
    }
}

// A listing after whose last cycle a phase has no table of positions or of
// moments, or no block at all (a phase added to the control file since the
// run), holds no row for its atoms: they keep the uncertainties they had,
// here none, as an atom without a row, whichever phase it is. The other
// phase keeps its own rows. Expected values: the rows below.
TEST(OutputListing, AnAtomOfAPhaseWithoutItsTableHasNoUncertainties) {
    const std::string moments =
        " Atom       Mx      dMx      sMx      My      dMy      sMy      Mz      dMz      sMz     MagPh\n"
        " Mn1      2.10000  0.00000  0.04400  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000  0.00300\n";
    const std::string a = std::string(" => Phase  1 Name: A\n") + PositionsHeader + "\n" +
                          PositionsRow("Ca1", "0.00016", "0.00100") + "\n";
    const std::string b = std::string(" => Phase  2 Name: B\n") + PositionsHeader + "\n" +
                          PositionsRow("Mn1", "0.00010", "0.00200") + "\n" + moments + "\n";
    const struct {
        const char* Listing;
        std::string Text;
        double CaSx, MnSx, MnR1;
    } cases[] = {
        {"both phases with their tables", a + b, 0.00016, 0.0001, 0.044},
        {"phase 2 without a block", a, 0.00016, MissingReal, MissingReal},
        {"phase 2 without tables", a + " => Phase  2 Name: B\n\n", 0.00016, MissingReal, MissingReal},
        {"phase 1 without a table", " => Phase  1 Name: A\n\n" + b, MissingReal, 0.0001, 0.044},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Listing);
        TRefinement r;
        SetUpAtomNames(r, 1, {{"Ca1"}, {"Mn1"}});
        MarkPlaceErrorsNotRead(r);
        TPhase& magnetic = r.Phases[1];
        magnetic.Jbt = 10;
        magnetic.Atoms[0].Magnetic = true;
        magnetic.Atoms[0].MVec = 1;
        ReadOUTLines(r, DecodeText(" => CYCLE No.:    1\n" + c.Text));
        EXPECT_DOUBLE_EQ(r.Phases[0].Atoms[0].Params[apX].Error, c.CaSx);
        EXPECT_DOUBLE_EQ(r.Phases[0].Atoms[0].Params[apOcc].Error, IsNotRead(c.CaSx) ? MissingReal : 0.001);
        EXPECT_DOUBLE_EQ(magnetic.Atoms[0].Params[apX].Error, c.MnSx);
        EXPECT_DOUBLE_EQ(magnetic.Atoms[0].Params[apR1].Error, c.MnR1);
        EXPECT_DOUBLE_EQ(magnetic.Atoms[0].Params[apMagPh].Error, IsNotRead(c.MnR1) ? MissingReal : 0.003);
    }
}

// A real listing whose table lacks one atom's row: that atom keeps the
// uncertainties it had, here none, and every other atom takes its own row's. Y2O3's next table,
// of betas, begins with Y1 too. Expected values from the rows of CVOSc.out and
// Y2O3.out after their last cycle.
TEST(OutputListing, AnAtomWithoutARowInARealListingHasNoUncertainties) {
    SKIP_WITHOUT_REAL_DATA();
    const struct {
        const char *Folder, *Base, *Row;
        std::vector<std::string> Atoms;
        std::vector<double> Sx, Sy;
    } cases[] = {
        {"cvo-xray-prf-minus3", "CVOSc", " V2      -0.10419", {"V1", "V2", "Ca1", "O1", "O2", "O3", "O4"},
         {0.00012, MissingReal, 0.00016, 0.00047, 0.00047, 0.00045, 0.00044},
         {0.00018, MissingReal, 0.00024, 0.00050, 0.00047, 0.00061, 0.00050}},
        {"y2o3-xray-new-layout", "Y2O3", " Y1       0.25000", {"Y1", "Y2", "O1"}, {MissingReal, 0, 0},
         {MissingReal, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Base);
        const TTextLines whole = LoadTextFile(Real / c.Folder / (std::string(c.Base) + ".out")).Lines;
        std::vector<std::string> lines = whole.ToVector();
        // The row after the last cycle, where the uncertainties are read.
        const auto row = std::find_if(lines.rbegin(), lines.rend(),
                                      [&](const std::string& line) { return line.starts_with(c.Row); });
        ASSERT_NE(row, lines.rend());
        lines.erase(std::next(row).base());
        TRefinement r;
        SetUpAtomNames(r, 1, {c.Atoms});
        MarkPlaceErrorsNotRead(r);
        ReadOUTLines(r, TTextLines(lines));
        for (std::size_t a = 0; a < c.Atoms.size(); ++a) {
            SCOPED_TRACE(c.Atoms[a]);
            EXPECT_DOUBLE_EQ(r.Phases[0].Atoms[a].Params[apX].Error, c.Sx[a]);
            EXPECT_DOUBLE_EQ(r.Phases[0].Atoms[a].Params[apY].Error, c.Sy[a]);
        }
    }
}

// Expected values: tests/data/old-layout/single.out (Mat 1, five cycles, no convergence).
TEST(OutputListing, ReadsCorrelationsAndCycles) {
    TRefinement r;
    SetUpAtomNames(r, 1, {{"Ba1", "Ti1", "O1", "O2"}});
    r.Mat = 1;
    ASSERT_TRUE(Read(r, Data / "old-layout", "single"));
    ASSERT_EQ(r.Correlations.size(), 2U);
    EXPECT_EQ(r.Correlations[0], (TCorrelation{"Cell_A_ph1_pat1", "Cell_C_ph1_pat1", 71.3}));
    EXPECT_FALSE(r.ConvergenceReached);
    EXPECT_EQ(r.LastCycles, 5);
    EXPECT_EQ(r.Phases[0].SPGNumber, 99);
    EXPECT_EQ(r.Phases[0].GenMult, 8);
    EXPECT_DOUBLE_EQ(r.Phases[0].Atoms[2].Params[apZ].Error, 0.0011);
    EXPECT_EQ(r.Phases[0].GetHKL(0).HKLCount(), 3);
    EXPECT_DOUBLE_EQ(r.Phases[0].GetHKL(0).d[2], 2.838187);
}

// A bad correlation value and a list that runs off the end: each ends its
// own section only.
// The reading sections on the lines of a listing cut inside its reflection list.
TEST(OutputListing, FailingSectionsDoNotStopLaterOnes) {
    TRefinement r;
    SetUpAtomNames(r, 1, {{"Ba1"}});
    r.Mat = 1;
    EXPECT_FALSE(ReadOUTLines(r, LoadTextFile(Data / "bad" / "truncated-reflections.out").Lines));
    const THKL& hkl = r.Phases[0].GetHKL(0);
    ASSERT_EQ(hkl.HKLCount(), 2);
    EXPECT_EQ(hkl.Yobs[1], -999.0);
    EXPECT_TRUE(r.Correlations.empty());
    EXPECT_TRUE(r.ConvergenceReached);
    EXPECT_EQ(r.LastCycles, 2);
    EXPECT_DOUBLE_EQ(r.Phases[0].Atoms[0].Params[apBiso].Error, 0.021);
    EXPECT_EQ(r.NegativeFWHM.size(), 1U);
    TRefinement file;
    SetUpAtomNames(file, 1, {{"Ba1"}});
    Read(file, Data / "bad", "truncated-reflections");
    EXPECT_FALSE(file.OutputNotRead);  // read, if not to its end
    EXPECT_TRUE(file.OutputIncomplete);
}

// The count is the largest cycle number: Tarvik repeats the last cycle's line
// when it converges. Without a cycle line the count is not read.
TEST(OutputListing, LastCyclesIsTheLargestCycleNumber) {
    const struct {
        std::vector<int> Cycles;
        bool Converged;
        int LastCycles;
    } cases[] = {
        {{1}, true, 1},                          // pbso4.out: one cycle, then convergence
        {{1, 2, 3, 4, 5, 6, 7, 7}, true, 7},     // the last line repeated
        {{1, 2, 3, 4, 4}, true, 4},
        {{1, 2, 3, 4, 5}, true, 5},
        {{1, 2, 3, 4, 5}, false, 5},
        {{}, true, MissingInt},
        {{}, false, MissingInt},
    };
    for (const auto& c : cases) {
        std::string text;
        for (int n : c.Cycles) text += fmt::format(" => CYCLE No.:    {}\n  some values\n", n);
        if (c.Converged) text += " =>  Convergence reached at this CYCLE !!!!\n";
        TRefinement r;
        SetUpAtomNames(r, 1, {{"A"}});
        ReadOUTLines(r, DecodeText(text));
        EXPECT_EQ(r.ConvergenceReached, c.Converged) << text;
        EXPECT_EQ(r.LastCycles, c.LastCycles) << text;
    }
}

TEST(OutputListing, SpaceGroupZeroFollowsTheSymbol) {
    for (const auto& [symbol, number] : std::vector<std::pair<std::string, int>>{{"P 1", 1}, {"P -1", 2}}) {
        TRefinement r;
        SetUpAtomNames(r, 1, {{"A"}});
        r.Phases[0].SPG = symbol;
        ReadOUTLines(r, DecodeText(" => Phase  No. 1\n =>  Number of Space group:  0\n"));
        EXPECT_EQ(r.Phases[0].SPGNumber, number) << symbol;
    }
}

TEST(OutputListing, MissingFileGivesAReportLine) {
    TRefinement r;
    TUserMessages messages;
    EXPECT_FALSE(ReadOUT(r, {Data / "bad", "absent"}, messages));
    EXPECT_EQ(messages.PhasesReportLines, std::vector<std::string>{"File absent.out doesn't exist!"});
    EXPECT_TRUE(r.OutputNotRead);
}

TEST(OutputListing, HeaderColumns) {
    THKLColumns c;
    GetHKLColumns("   No.  Code     H   K   L  Mult      Hw      ETA/M    2theta/TOF     Icalc       Iobs"
                  "      Sigma     StrFactor^2    d-hkl       CORR", c);
    const THKLColumns expected = {2, 3, 4, 5, 6, 9, 10, 11, 12, 14, 0, 0, 0, 0, 0};
    EXPECT_EQ(c, expected);
}

TEST(OutputListing, ValueAndErrorAfterKey) {
    const std::string line = " => Bragg R-factor:   36.9       Vol: 1193.701( 0.000)  Fract(%):  100.00( 2.60)";
    EXPECT_DOUBLE_EQ(ValueAfterKey(line, "Vol:"), 1193.701);
    EXPECT_DOUBLE_EQ(ErrorAfterKey(line, "Fract(%):"), 2.60);
    EXPECT_DOUBLE_EQ(ValueAfterKey(line, "R-factor:"), 36.9);
    EXPECT_EQ(ValueAfterKey(line, "ATZ:"), -999.0);
    EXPECT_DOUBLE_EQ(ErrorAfterKey("x: 0.25", "x:"), 0.25);
    EXPECT_EQ(ErrorAfterKey("x: 1 )2(", "x:"), -999.0);
}

TEST(OutputListing, GarbageDoesNotThrow) {
    TRefinement r;
    PrepareTwoPatterns(r);
    r.Mat = 1;
    for (const char* text : {"", "Pattern#  1 Phase No.:   1\n\n\n", "CYCLE No.:\nPhase  2 Name:\nAtom Mx dMx sMx\n",
                             "Parameters with Correlation greater that 50%\nCorrelation of parameter"})
        EXPECT_NO_THROW(ReadOUTLines(r, DecodeText(text)));
}

struct TRealOut {
    const char* Folder;
    const char* Base;
    int SPGNumber, GenMult, LastCycles, Reflections;
};

// Expected values: the space groups named in realdata/README.md (I a -3 is 206
// with 48, P b n m and P n m a are 62 with 8), the largest "CYCLE No.:" of each listing and
// the rows of its reflection list (counted with awk). Listings before version 8
// head the list "Phase No:", later ones "Phase No.:".
TEST(OutputListing, RealFolders) {
    SKIP_WITHOUT_REAL_DATA();
    const std::vector<TRealOut> cases = {
        {"y2o3-xray-new-layout", "Y2O3", 206, 48, 1, 106},
        {"dsmo-xray", "dsmo", 62, 8, 1, 124},
        {"pbso4-neutron-crlf-nul", "pbso4", 62, 8, 1, 198},
        {"cvo-xray-prf-minus3", "CVOSc", 62, 8, 1, 184},
    };
    for (const TRealOut& c : cases) {
        SCOPED_TRACE(c.Folder);
        TRefinement r;
        SetUpAtomNames(r, 1, {{"X1"}});
        Read(r, Real / c.Folder, c.Base);
        EXPECT_EQ(r.Phases[0].SPGNumber, c.SPGNumber);
        EXPECT_EQ(r.Phases[0].GenMult, c.GenMult);
        EXPECT_TRUE(r.ConvergenceReached);
        EXPECT_EQ(r.LastCycles, c.LastCycles);
        EXPECT_EQ(r.Phases[0].GetHKL(0).HKLCount(), c.Reflections);
    }
}

// CVOSc.out: 184 reflections; row 1 is (2 0 0), Mult 2 at 16.595, d 5.337706;
// the Bragg block prints Vol 295.762(0.006); V1's sx is 0.00012.
TEST(OutputListing, RealReflectionListAndErrors) {
    SKIP_WITHOUT_REAL_DATA();
    TRefinement r;
    SetUpAtomNames(r, 1, {{"V1", "V2", "Ca1", "O1", "O2", "O3", "O4"}});
    Read(r, Real / "cvo-xray-prf-minus3", "CVOSc");
    const THKL& hkl = r.Phases[0].GetHKL(0);
    ASSERT_EQ(hkl.HKLCount(), 184);
    EXPECT_EQ(hkl.GetReflection(0), (TBraggReflection{2, 0, 0, 2, 0, 1, 0, 16.595, 196.6, 82.1, 6.136,
                                                      5.337706, 0, 0, 0, 0}));
    EXPECT_EQ(r.Phases[0].CellVolume.GetItem(0), (TErrorDouble{295.762, 0.006}));
    EXPECT_DOUBLE_EQ(r.Phases[0].BraggR[0], 4.45);
    EXPECT_DOUBLE_EQ(r.Phases[0].Atoms[0].Params[apX].Error, 0.00012);
    EXPECT_DOUBLE_EQ(r.Phases[0].Atoms[6].Params[apY].Error, 0.00050);
}

}  // namespace
}  // namespace velinor
