/*
 * Checks the in-memory refinement record on hand-made values: its defaults, its sizing, its index
 * checks and the small queries on it. A TRefinement owns patterns, phases and correlations, and
 * each phase holds arrays with one entry per pattern, so many tests set the pattern count before
 * they touch a phase. Several setters take -1 as "append" or "set the count", while other bad
 * indexes raise an error. The last test reads back a debug log written in a temporary folder, and
 * there the order of opening, scope end and closing matters.
 */
#include "velinor/model/refinement.hpp"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "expect_raises.hpp"

using namespace velinor;

using velinor::testing::ExpectRaises;

// Defaults from the pattern table of the record.
TEST(Refinement, NewPatternDefaults) {
    const TPattern p;
    EXPECT_EQ(p.Npr, 5);
    EXPECT_EQ(p.Nor, -999);
    EXPECT_EQ(p.Ipr, -999);
    EXPECT_EQ(p.Ioc, -999);
    EXPECT_EQ(p.Prf, 3);
    EXPECT_EQ(p.Ins, 10);
    EXPECT_EQ(p.Lambda1, 1.54051);
    EXPECT_EQ(p.Lambda2, 1.54433);
    EXPECT_EQ(p.Ratio, 0.497);
    EXPECT_EQ(p.Wdt, 8.0);
    EXPECT_EQ(p.Cthm, 0.91);
    EXPECT_EQ(p.W_PAT, 1.0);
    // One sum stands for nine integer codes, so a failure here tells that a default moved but not
    // which one.
    EXPECT_EQ(p.Job + p.Nba + p.Nex + p.Res + p.Int + p.Uni + p.Ilo + p.Fou + p.Ana, 0);
    EXPECT_EQ(p.Zero + p.Scor + p.Chi2 + p.muR + p.Min + p.Max, 0);
    EXPECT_TRUE(p.DatFile.empty() && p.Excluded.empty() && p.CorrelationAnalysis.empty());
}

TEST(Refinement, NewPhaseAndAtomDefaults) {
    const TPhase phase;
    EXPECT_EQ(phase.SPG, "P1");
    EXPECT_EQ(phase.SPGNumber, 1);
    EXPECT_EQ(phase.GenMult, 1);
    EXPECT_EQ(phase.Z, 1);
    EXPECT_FALSE(phase.PureMagnetic);
    EXPECT_EQ(phase.HKL.size(), 0u);
    const TAtom atom;
    EXPECT_EQ(atom.Mult, 1);
    EXPECT_TRUE(atom.Isotropic);
    EXPECT_FALSE(atom.Magnetic);
    EXPECT_EQ(atom.Params[apOcc], TErrorDouble());
    // These enumerators index Params, so their numbers are pinned: inserting a parameter before
    // one of them shifts the later ones and fails here.
    EXPECT_EQ(apMagPh, 17);
    EXPECT_EQ(apOcc, 10);
    EXPECT_EQ(apB23, 9);
}

TEST(Refinement, ClearRestoresDefaults) {
    TRefinement r;
    // Each field is first moved off its default, otherwise the checks after Clear would pass
    // without Clear doing anything.
    r.SetPatternsCount(2);
    r.SetPhasesCount(1);
    r.Old = false;
    r.Title = "t";
    r.GlobalChi2 = 3;
    r.AddCorrelation("a", "b", 55);
    r.NegativeFWHM.push_back("=> x");
    r.Clear();
    EXPECT_TRUE(r.Old);
    EXPECT_EQ(r.PatternsCount(), 0);
    EXPECT_EQ(r.PhasesCount(), 0);
    EXPECT_EQ(r.CorrelationsCount(), 0);
    EXPECT_TRUE(r.Title.empty() && r.NegativeFWHM.empty());
    EXPECT_EQ(r.GlobalChi2, 0);
    EXPECT_FALSE(r.HasMicrostructure());
}

TEST(Refinement, PhasesSizedToPatternCount) {
    TRefinement r;
    r.SetPhasesCount(2);
    // The phases were made while there were no patterns, so their per-pattern arrays are empty.
    EXPECT_EQ(r.GetPhase(1).HKL.size(), 0u);
    EXPECT_EQ(r.GetPhase(1).CellA.Count(), 0);
    r.SetPatternsCount(3);
    // The phases count is set again, to the same 2, after the pattern count: even with an
    // unchanged count this call sizes each phase to the 3 patterns.
    r.SetPhasesCount(2);
    for (const TPhase& phase : r.Phases) {
        EXPECT_EQ(phase.HKL.size(), 3u);
        EXPECT_EQ(phase.CellVolume.Count(), 3);
        EXPECT_EQ(phase.MicStrain.Errors.Count(), 3);
        EXPECT_EQ(phase.Scales.size(), 3u);
        EXPECT_EQ(phase.Extinctions.size(), 3u);
        EXPECT_EQ(phase.PrefOrientation.size(), 3u);
        EXPECT_EQ(phase.NuclearR.Count(), 3);
        EXPECT_EQ(phase.ProfileFunction.Count(), 3);
        EXPECT_EQ(phase.Refni.size(), 3u);
    }
}

// Setting the pattern count twice keeps one reflection list per pattern.
TEST(Refinement, SetPatternCountTwiceKeepsOneListPerPattern) {
    TPhase phase;
    phase.SetPatternCount(2);
    // The reflection marks list 0, so that the second SetPatternCount(2) can be seen to keep the
    // contents as well as the number of lists.
    phase.GetHKL(0).Add(TBraggReflection{1, 0, 0});
    phase.SetPatternCount(2);
    EXPECT_EQ(phase.HKL.size(), 2u);
    EXPECT_EQ(phase.GetHKL(0).HKLCount(), 1);
    // AddHKL appends an empty list beyond the pattern count, taking the lists from 2 to 3.
    EXPECT_EQ(phase.AddHKL().HKLCount(), 0);
    EXPECT_EQ(phase.HKL.size(), 3u);
}

TEST(Refinement, IndexErrors) {
    TRefinement r;
    r.SetPatternsCount(1);
    r.SetPhasesCount(1);
    TPhase& phase = r.GetPhase(0);
    // With one phase, PhasesCount() is 1, the first index past the end.
    ExpectRaises([&] { r.GetPhase(r.PhasesCount()); }, "Invalid Phase index!");
    ExpectRaises([&] { r.GetPattern(-1); }, "Invalid Pattern index!");
    ExpectRaises([&] { r.GetCorrelation(0); }, "Invalid Correlation index!");
    ExpectRaises([&] { r.GetPattern(0).GetExcluded(0); }, "Invalid Excluded region index!");
    ExpectRaises([&] { phase.GetAtom(0); }, "Invalid Atom index!");
    ExpectRaises([&] { phase.ResetAtom(0); }, "Invalid Atom index!");
    ExpectRaises([&] { phase.GetHKL(1); }, "Invalid HKL index");
    // The list for pattern 0 exists but has no rows, so this error comes from the row index, and
    // the one before it from the list index.
    ExpectRaises([&] { phase.GetHKL(0).GetReflection(0); }, "Invalid HKL index!");
    ExpectRaises([&] { phase.SetSharpReflection(1, 0, 0, 0); }, "Invalid Shart reflection index");
    ExpectRaises([&] { phase.GetRefni(1); }, "Invalid Refni index");
    ExpectRaises([&] { phase.GetPrefOrientation(1); }, "Invalid Preferred orienation index");
    // Index 0 needs an existing row, and no call has made one for this pattern yet.
    ExpectRaises([&] { phase.SetPrefOrientation(0, 0, 1, 0, 0, 1, 0); }, "Invalid Preferred orienation index");
    // With index -1 the next argument is a row count, and -2 is refused as one.
    ExpectRaises([&] { phase.SetPrefOrientation(0, -1, -2, 0, 0, 0, 0); }, "Invalid Preferred orienation index");
    ExpectRaises([&] { phase.GetPropagationVector(0); }, "Invalid Propagation vector index");
    ExpectRaises([&] { phase.SetPropagationVector(0, 0, 0, 0); }, "Invalid Propagation vector index");
    // Unlike SetPropagationVector, the setter for errors does not take -1 as "append": errors need
    // a vector that is already there.
    ExpectRaises([&] { phase.SetPropagationVectorErrors(-1, 0, 0, 0); }, "Invalid Propagation vector index");
    // A refused count must leave the record as it was, so the single phase is still there
    // afterwards.
    EXPECT_THROW(r.SetPhasesCount(-1), EVelinorError);
    EXPECT_EQ(r.PhasesCount(), 1);
}

TEST(Refinement, ExcludedRegionsIncludeBothEnds) {
    TPattern p;
    EXPECT_FALSE(p.IsExcluded(10));
    p.AddExcluded(10, 20);
    p.AddExcluded(50, 60);
    // The nextafter values are the doubles closest to the ends on the outer side, so they fail if
    // either comparison is given a tolerance. 30 lies in the gap between the two regions.
    const std::pair<double, bool> cases[] = {
        {10, true}, {20, true}, {55, true}, {std::nextafter(10.0, 0.0), false},
        {std::nextafter(20.0, 30.0), false}, {30, false}};
    for (auto [x, excluded] : cases) EXPECT_EQ(p.IsExcluded(x), excluded) << x;
    EXPECT_EQ(p.ExcludedCount(), 2);
    EXPECT_EQ(p.GetExcluded(1), (TExcluded{50, 60}));
}

TEST(Refinement, PreferredOrientationCountFromH) {
    TPhase phase;
    phase.SetPatternCount(2);
    // Index -1 makes the H argument the number of rows for that pattern: 2.6 rounds to 3. Pattern
    // 0 keeps none.
    phase.SetPrefOrientation(1, -1, 2.6, 0, 0, 0, 0);
    EXPECT_EQ(phase.PrefOrientationCount(1), 3);
    EXPECT_EQ(phase.PrefOrientationCount(0), 0);
    // Index 2 is the last of the three rows, and the values land in that row of each column, while
    // row 0 keeps its zeros.
    phase.SetPrefOrientation(1, 2, 1, 2, 3, 0.9, 40);
    const TPrefOrientation po = phase.GetPrefOrientation(1);
    EXPECT_EQ(po.K.Count(), 3);
    EXPECT_EQ(po.L[2], 3);
    EXPECT_EQ(po.MDr[2], 0.9);
    EXPECT_EQ(po.Fraction[2], 40);
    EXPECT_EQ(po.H[0], 0);
    phase.SetPrefOrientation(1, -1, 2.5, 0, 0, 0, 0);  // halves to even: 2
    EXPECT_EQ(phase.PrefOrientationCount(1), 2);
    // NaN cannot be rounded to a row count, so it has to raise instead of being converted to an
    // integer.
    EXPECT_THROW(phase.SetPrefOrientation(1, -1, std::nan(""), 0, 0, 0, 0), EVelinorError);
}

TEST(Refinement, PropagationVectors) {
    TPhase phase;
    // Index -1 appends a vector, which then has index 0 for the two calls below.
    phase.SetPropagationVector(-1, 0.5, 0, 0.25);
    phase.SetPropagationVectorErrors(0, 0.01, 0.02, 0.03);
    // Overwriting the components keeps the errors set before, so 0.1 is paired with 0.01 in the
    // comparison.
    phase.SetPropagationVector(0, 0.1, 0.2, 0.3);
    EXPECT_EQ(phase.PropagationVectorCount(), 1);
    EXPECT_EQ(phase.GetPropagationVector(0),
              (TPropagationVector{{0.1, 0.01}, {0.2, 0.02}, {0.3, 0.03}}));
}

TEST(Refinement, InitKeepsControlCodes) {
    TPhase phase;
    phase.SetPatternCount(1);
    phase.Name = "Si";
    phase.Jbt = 5;
    phase.Nvk = 2;
    // PropV is held apart from the vectors set by SetPropagationVector: Init keeps this entry and
    // drops those.
    phase.PropV.Add({0.25, 0, 0}, {0, 0, 0});
    phase.AddAtom().Name = "O1";
    phase.SetPropagationVector(-1, 1, 1, 1);
    phase.Init();
    EXPECT_TRUE(phase.Name.empty());
    EXPECT_EQ(phase.SPG, "P1");
    EXPECT_EQ(phase.AtomCount(), 0);
    // Init drops the per-pattern lists too, so SetPatternCount has to be called again before
    // GetHKL(0) is valid.
    EXPECT_EQ(phase.HKL.size(), 0u);
    EXPECT_EQ(phase.Bov.Count(), 0);
    EXPECT_EQ(phase.PropagationVectorCount(), 0);
    EXPECT_EQ(phase.Jbt, 5);
    EXPECT_EQ(phase.Nvk, 2);
    EXPECT_EQ(phase.PropV.Count(), 1);
}

TEST(Refinement, AtomsAndMoments) {
    TPhase phase;
    phase.SetAtomCount(2);
    EXPECT_FALSE(phase.HasMagneticAtoms());
    // One magnetic atom among the two is enough for the phase to count as having them.
    phase.GetAtom(1).Magnetic = true;
    phase.GetAtom(1).Params[apI2] = 0.3;
    EXPECT_TRUE(phase.HasMagneticAtoms());
    EXPECT_TRUE(phase.GetAtom(1).HasImaginaryMoment());
    // A value in apR3 does not make the moment imaginary, but a non-zero apMagPh does. Atom 0 is
    // never flagged Magnetic, so the query does not depend on that flag.
    phase.GetAtom(0).Params[apR3] = 2;
    EXPECT_FALSE(phase.GetAtom(0).HasImaginaryMoment());
    phase.GetAtom(0).Params[apMagPh] = 0.5;
    EXPECT_TRUE(phase.GetAtom(0).HasImaginaryMoment());
    // The reset restores the atom in place without removing it, so the AddAtom below brings the
    // count from 2 to 3.
    phase.ResetAtom(1);
    EXPECT_EQ(phase.GetAtom(1), TAtom());
    EXPECT_EQ(phase.AddAtom().Mult, 1);
    EXPECT_EQ(phase.AtomCount(), 3);
}

TEST(Refinement, ReflectionRows) {
    THKL hkl;
    const TBraggReflection r{1, 2, 3, 6, 0, 1, 0, 28.44, 100, 98, 3, 3.1356, 0, 0, 0, 0};
    EXPECT_EQ(hkl.Add(r), 0);
    // The overload with separate values takes the sixteen fields in the order of TBraggReflection
    // and, like the other, returns the index of the new row. The fourteenth value, 0.5, is read
    // back as H1.
    EXPECT_EQ(hkl.Add(2, 2, 0, 12, 0, 2, 1, 47.3, 50, 51, 2, 1.92, 4, 0.5, 0, 0), 1);
    EXPECT_EQ(hkl.HKLCount(), 2);
    EXPECT_EQ(hkl.GetReflection(0), r);
    EXPECT_EQ(hkl.GetReflection(1).H1, 0.5);
    EXPECT_EQ(hkl.GetReflection(1).WaveID, 2);
    // Reflections are stored as one vector per field, and SetCount must resize them together or a
    // row would be read past the end of a shorter one.
    hkl.SetCount(5);
    EXPECT_EQ(hkl.H3.size(), 5u);
    EXPECT_EQ(hkl.IVK.size(), 5u);
    hkl.Clear();
    EXPECT_EQ(hkl.HKLCount(), 0);
    EXPECT_TRUE(hkl.Ymag.empty());
}

TEST(Refinement, SharpReflectionsRefniAndRatios) {
    TPhase phase;
    phase.SetPatternCount(2);
    phase.SetSharpReflection(1, 28.4, 0.08, 0.003);
    phase.SetRefni(0, 4.5, 3.2, 2.1);
    EXPECT_EQ(phase.GetSharpReflection(1), (TSharpReflection{28.4, 0.08, 0.003}));
    EXPECT_EQ(phase.GetRefni(0), (TRefni{4.5, 3.2, 2.1}));
    TPattern p;
    // The arguments run from the widest suffix to the narrowest: the third goes to P025, and in
    // the call below the second goes to P050.
    p.SetEffectiveRatios(1, 2, 3);
    p.SetEffectiveReflections(4, 5, 6);
    EXPECT_EQ(p.EffRatioP025, 3);
    EXPECT_EQ(p.EffReflP050, 5);
}

TEST(Refinement, CorrelationsAndAddedItems) {
    TRefinement r;
    r.AddCorrelation("Scale", "Biso", -62.5);
    EXPECT_EQ(r.CorrelationsCount(), 1);
    EXPECT_EQ(r.GetCorrelation(0), (TCorrelation{"Scale", "Biso", -62.5}));
    r.SetPatternsCount(2);
    EXPECT_EQ(r.AddNewPattern().Npr, 5);
    EXPECT_EQ(r.PatternsCount(), 3);
    // A phase added this way has no per-pattern entries although three patterns exist, unlike
    // phases made by SetPhasesCount.
    EXPECT_EQ(r.AddNewPhase().MicSize.Count(), 0);
    EXPECT_FALSE(r.HasMicrostructure());  // unsized phase: no data, no out-of-range read
}

// A size of -999 counts as data; 0 is reported both for "phase 0" and for "none".
TEST(Refinement, MicrostructureQueries) {
    TRefinement r;
    r.SetPatternsCount(3);
    r.SetPhasesCount(3);
    EXPECT_FALSE(r.HasMicrostructure());
    // No phase has data yet, so this 0 means "none"; HasMicrostructure is what tells it from phase
    // 0.
    EXPECT_EQ(r.FirstPhaseWithMIC(), 0);
    EXPECT_EQ(r.FirstPatternWithMIC(1), 0);
    EXPECT_FALSE(r.IsFirstPatternWithMIC(0, 1));
    r.GetPhase(1).MicSize.SetValue(1, -999);
    // NaN differs from zero and so counts as data, which makes pattern 2 the first for phase 2.
    // Had the error set at pattern 0 counted, the answer would be 0.
    r.GetPhase(2).MicStrain.SetValue(2, std::numeric_limits<double>::quiet_NaN());
    r.GetPhase(2).MicSize.SetError(0, 5);  // the anisotropy alone is no data
    EXPECT_TRUE(r.HasMicrostructure());
    EXPECT_EQ(r.FirstPhaseWithMIC(), 1);
    EXPECT_EQ(r.FirstPatternWithMIC(1), 1);
    EXPECT_TRUE(r.IsFirstPatternWithMIC(1, 1));
    EXPECT_FALSE(r.IsFirstPatternWithMIC(0, 1));
    EXPECT_TRUE(r.PhaseHasMIC(2));
    EXPECT_EQ(r.FirstPatternWithMIC(2), 2);
    EXPECT_FALSE(r.PhaseHasMIC(0));
    // Strain without size is enough, and the 0 returned now does mean phase 0.
    r.GetPhase(0).MicStrain.SetValue(0, 0.1);
    EXPECT_EQ(r.FirstPhaseWithMIC(), 0);
}

// Entries from the default colour table: 1 #1f77b4, 2 green #2ca02c, 3 orange #ff7f0e, 15 #eb3b7e.
TEST(Refinement, DefaultPhaseColours) {
    TSubColors colours;
    SetDefaultPhaseColours(colours);
    // Entries are numbered from 1 and hold the hex pairs as decimals: 1f, 77, b4 give 31, 119,
    // 180.
    EXPECT_EQ(colours.Entry(1), (TColor{31, 119, 180}));
    EXPECT_EQ(colours.Entry(2), (TColor{44, 160, 44}));
    EXPECT_EQ(colours.Entry(3), (TColor{255, 127, 14}));
    EXPECT_EQ(colours.Entry(11), (TColor{127, 128, 28}));
    EXPECT_EQ(colours.Entry(15), (TColor{235, 59, 126}));
    EXPECT_EQ(colours.PhaseColour(0), colours.Entry(1));
    EXPECT_EQ(colours.PhaseColour(14), colours.Entry(15));
    // Phases are numbered from 0 and the 15 entries repeat: phase 15 takes entry 1 again, and
    // phase 31 leaves remainder 1, so entry 2.
    EXPECT_EQ(colours.PhaseColour(15), colours.Entry(1));
    EXPECT_EQ(colours.PhaseColour(31), colours.Entry(2));
    EXPECT_THROW(colours.Entry(0), EVelinorError);
    EXPECT_THROW(colours.Entry(16), EVelinorError);
    EXPECT_EQ(PhaseColours, colours);
}

// The lines that creating, filling and destroying the record log, in order.
TEST(Refinement, LogLines) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "velinor_record_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer and not a
    // constant string.
    const fs::path folder = mkdtemp(pattern.data());
    OpenDebugLog(folder);
    SetDebugLogEnabled(true);
    {
        // The inner scope destroys the record while the log is still open; without it the
        // destructor's lines would be missing from the file.
        TRefinement r;
        r.SetPatternsCount(2);
        r.AddNewPattern();
        r.AddNewPhase();
    }
    // The path is asked for before the log is closed, and the file is read after closing, when its
    // lines have been written out.
    const fs::path log = DebugLogPath();
    SetDebugLogEnabled(false);
    CloseDebugLog();
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    fs::remove_all(folder);
    std::vector<std::string> messages;
    // The part of each line up to "] " is cut off, so the comparison rests on the messages alone.
    // Lines without that mark are skipped.
    for (std::string line; std::getline(text, line);)
        if (const auto end = line.find("] "); end != std::string::npos) messages.push_back(line.substr(end + 2));
    // Clear runs twice, from the constructor on an empty record and from the destructor on 3
    // patterns (2 set, 1 added) and 1 phase. SetPatternsCount itself logs nothing.
    const std::vector<std::string> expected = {
        "TRefinement.Create", "START -> TRefinement.Clear", "Free 0 patterns", "Free 0 phases",
        "Zero all parameters", "END -> TRefinement.Clear",
        "TRefinement.AddNewPattern ->  total pattern count: 3",
        "TRefinement.AddNewPhase ->  total phases count: 1",
        "START -> TRefinement.Clear", "Free 3 patterns", "Free 1 phases", "Zero all parameters",
        "END -> TRefinement.Clear", "TRefinement.Destroy", "after TRefinement.Destroy"};
    EXPECT_EQ(messages, expected);
}
