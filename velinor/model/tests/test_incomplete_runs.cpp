// A refinement caught while Tarvik writes it: copies of the real folders whose
// summary, output listing, profile or phase-contribution file is cut or
// emptied at run time. What a cut file does not hold is not read; what it
// holds is what the whole file says.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "velinor/mainwindow/tests/temporary_folder.hpp"
#include "velinor/model/chart_data.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;

const fs::path Real = REAL_DATA_DIR;

// The first pattern's profile and phase-contribution files, drawn as the window draws them.
bool ReadProfile(TRefinement& refinement, const TRefinementFiles& files, TProfileChart& chart,
                 TUserMessages& messages) {
    return ReadPRFTarvik(refinement, files, 0, {true, {}, DefaultPhaseColours()}, chart, messages);
}

// The real folder's files, the one whose name ends in `cut` holding only its
// first `bytes` bytes; the refinement read from them.
struct TCutRun {
    TTemporaryFolder Folder;
    TRefinementFiles Files;
    TRefinement Refinement;
    TUserMessages Messages;
    TProfileChart Chart;

    TCutRun(const std::string& folder, const std::string& base, const std::string& cut, std::size_t bytes)
        : Files{Folder.Path(), base} {
        for (const auto& from : fs::directory_iterator(Real / folder)) {
            const std::string name = from.path().filename().string();
            const std::string text = ReadText(from.path());
            WriteText(Folder.Path() / name, name.ends_with(cut) ? text.substr(0, bytes) : text);
        }
        ReadTVK(Refinement, Files, Messages, {});
    }
    bool ReadProfile() { return velinor::ReadProfile(Refinement, Files, Chart, Messages); }
};

void ReadWhole(TRefinement& refinement, const std::string& folder, const std::string& base) {
    TUserMessages messages;
    ReadTVK(refinement, {Real / folder, base}, messages, {});
}

// A value of the cut file: not read, or the whole file's.
template <typename T>
void ExpectNotReadOrWhole(T cut, T whole, const std::string& what) {
    EXPECT_TRUE(IsNotRead(cut) || cut == whole) << what << ": " << cut << " instead of " << whole;
}

void ExpectSummaryValues(const TRefinement& cut, const TRefinement& whole) {
    ExpectNotReadOrWhole(cut.GlobalChi2, whole.GlobalChi2, "GlobalChi2");
    ExpectNotReadOrWhole(cut.ParamsCount, whole.ParamsCount, "ParamsCount");
    for (int p = 0; p < whole.PatternsCount(); ++p) {
        const TPattern& c = cut.Patterns[p];
        const TPattern& w = whole.Patterns[p];
        for (auto field : {&TPattern::Rp, &TPattern::Rwp, &TPattern::Rexp, &TPattern::Chi2, &TPattern::cRp,
                           &TPattern::cRwp, &TPattern::cRexp})
            ExpectNotReadOrWhole(double(c.*field), double(w.*field), "a value of pattern " + std::to_string(p + 1));
        for (auto field : {&TPattern::Scor, &TPattern::Zero_e})
            ExpectNotReadOrWhole(c.*field, w.*field, "a value of pattern " + std::to_string(p + 1));
    }
    for (int ph = 0; ph < whole.PhasesCount(); ++ph) {
        const TPhase& c = cut.Phases[ph];
        const TPhase& w = whole.Phases[ph];
        ExpectNotReadOrWhole(c.Density, w.Density, "Density");
        for (int p = 0; p < whole.PatternsCount(); ++p) ExpectNotReadOrWhole(c.CellA.GetError(p), w.CellA.GetError(p), "sa");
        for (int a = 0; a < w.AtomCount(); ++a) ExpectNotReadOrWhole(c.Atoms[a].Mult, w.Atoms[a].Mult, w.Atoms[a].Name);
    }
}

void ExpectListingValues(const TRefinement& cut, const TRefinement& whole) {
    for (int ph = 0; ph < whole.PhasesCount(); ++ph) {
        const TPhase& c = cut.Phases[ph];
        const TPhase& w = whole.Phases[ph];
        ExpectNotReadOrWhole(c.GenMult, w.GenMult, "GenMult");
        ExpectNotReadOrWhole(c.SPGNumber, w.SPGNumber, "SPGNumber");
        for (int p = 0; p < whole.PatternsCount(); ++p) {
            for (auto field : {&TPhase::BraggR, &TPhase::RfFactor, &TPhase::NuclearR, &TPhase::MagneticR})
                ExpectNotReadOrWhole((c.*field)[p], (w.*field)[p], "an R-factor of the phase");
            ExpectNotReadOrWhole(c.WeightFraction.GetValue(p), w.WeightFraction.GetValue(p), "Fract(%)");
            // The rows held are the first rows of the whole list.
            const THKL& rows = c.GetHKL(p);
            ASSERT_LE(rows.HKLCount(), w.GetHKL(p).HKLCount());
            for (int r = 0; r < rows.HKLCount(); ++r)
                ASSERT_EQ(rows.GetReflection(r), w.GetHKL(p).GetReflection(r)) << "reflection " << r;
        }
    }
    EXPECT_TRUE(IsNotRead(cut.LastCycles) || cut.LastCycles <= whole.LastCycles);
}

// Emptied, cut at every tenth of its length and right before its closing
// line, each summary and listing of the real folders: the record names it as
// incomplete, and no value differs from the whole file's but as "not read".
TEST(IncompleteRuns, CutFilesGiveTheWholeFilesValuesOrNotRead) {
    SKIP_WITHOUT_REAL_DATA();
    const struct {
        const char* Folder;
        const char* Base;
        const char* Extension;
    } files[] = {
        {"dsmo-xray", "dsmo", ".sum"},
        {"dsmo-xray", "dsmo", ".out"},
        {"y2o3-xray-new-layout", "Y2O3", ".sum"},
        {"y2o3-xray-new-layout", "Y2O3", ".out"},
        {"pbso4-neutron-crlf-nul", "pbso4", ".sum"},
        {"pbso4-neutron-crlf-nul", "pbso4", ".out"},
        {"cvo-xray-prf-minus3", "CVOSc", ".sum"},
        {"cvo-xray-prf-minus3", "CVOSc", ".out"},
        {"cecual-tof", "cecual", ".sum"},
        {"two-phases-sub-list", "full", ".sum"},
        {"uru2si2-magnetic", "1.0.2_URu0.96Rh0.04Si2", ".sum"},
    };
    for (const auto& file : files) {
        TRefinement whole;
        ReadWhole(whole, file.Folder, file.Base);
        ASSERT_TRUE(whole.IncompleteNotes.empty()) << file.Base << file.Extension;
        const std::string text = ReadText(Real / file.Folder / (std::string(file.Base) + file.Extension));
        std::vector<std::size_t> cuts = {0, text.rfind(" => Run finished at:")};
        for (int tenth = 1; tenth < 10; ++tenth) cuts.push_back(text.size() * tenth / 10);
        for (const std::size_t bytes : cuts) {
            SCOPED_TRACE(std::string(file.Base) + file.Extension + " cut at byte " + std::to_string(bytes));
            TCutRun run(file.Folder, file.Base, file.Extension, bytes);
            const TRefinement& cut = run.Refinement;
            ASSERT_EQ(cut.IncompleteNotes.size(), 1u);
            EXPECT_EQ(cut.IncompleteNotes[0].rfind(std::string(file.Base) + file.Extension + " is incomplete", 0), 0u);
            EXPECT_NE(run.Messages.StatusText.find(cut.IncompleteNotes[0]), std::string::npos);
            EXPECT_EQ(std::string(file.Extension) == ".sum", cut.SummaryIncomplete);
            EXPECT_EQ(std::string(file.Extension) == ".out", cut.OutputIncomplete);
            ExpectSummaryValues(cut, whole);
            ExpectListingValues(cut, whole);
        }
    }
}

// Values from the text of dsmo.sum: the R-factors of its last results block
// are on its lines 245 and 247, its global Chi2 on line 263, its Scor on lines
// 34 and 149, the density on line 33, O2's multiplicity 8 on line 171. Lines
// 36 to 148 hold the results block that the run wrote first.
TEST(IncompleteRuns, ACutSummaryGivesWhatItHoldsOfItsLastResults) {
    SKIP_WITHOUT_REAL_DATA();
    const std::string text = ReadText(Real / "dsmo-xray" / "dsmo.sum");
    const auto endOfLine = [&](int line) {
        std::size_t at = 0;
        for (int i = 0; i < line; ++i) at = text.find('\n', at) + 1;
        return at;
    };
    {
        // Emptied as Tarvik opens it: nothing is read, Scor neither.
        TCutRun run("dsmo-xray", "dsmo", ".sum", 0);
        const TPattern& pattern = run.Refinement.Patterns[0];
        for (double value : std::initializer_list<double>{pattern.Rp, pattern.Rwp, pattern.Rexp, pattern.Chi2,
                                                          pattern.Scor, run.Refinement.GlobalChi2})
            EXPECT_EQ(value, MissingReal);
        EXPECT_EQ(run.Refinement.ParamsCount, MissingInt);
        EXPECT_EQ(run.Refinement.IncompleteNotes,
                  std::vector<std::string>{IncompleteFileNote(
                      "dsmo.sum", "what it lacks is shown as \"not read\"; its Scor is not read, so the "
                                  "uncertainties are shown unscaled")});
    }
    {
        // Cut inside the second block's R-factor line 245: the first block's are no results.
        TCutRun run("dsmo-xray", "dsmo", ".sum", endOfLine(244) + 20);
        EXPECT_EQ(run.Refinement.Patterns[0].Rp, MissingReal);
        EXPECT_EQ(run.Refinement.GlobalChi2, MissingReal);
        EXPECT_DOUBLE_EQ(run.Refinement.Patterns[0].Scor, 6.1347);
        EXPECT_DOUBLE_EQ(run.Refinement.Phases[0].Density, 6.775);
        EXPECT_EQ(run.Refinement.Phases[0].Atoms[4].Mult, 8);
    }
    {
        // Cut after line 245 and inside 246: the R-factors are read, the conventional ones not yet.
        TCutRun run("dsmo-xray", "dsmo", ".sum", endOfLine(245) + 10);
        const TPattern& pattern = run.Refinement.Patterns[0];
        EXPECT_DOUBLE_EQ(pattern.Rp, 74.5);
        EXPECT_DOUBLE_EQ(pattern.Chi2, 241.0);
        EXPECT_EQ(pattern.cRp, MissingReal);
        EXPECT_EQ(run.Refinement.GlobalChi2, MissingReal);
    }
}

// dsmo.out: the reflections of pattern 1 from line 656 on, row 100 on line
// 759; the run's one cycle and its convergence on lines 468 and 469; the
// Bragg R-factor block on line 789, after the list.
TEST(IncompleteRuns, AListingCutInItsReflectionsSaysTheListMayBeIncomplete) {
    SKIP_WITHOUT_REAL_DATA();
    const std::string text = ReadText(Real / "dsmo-xray" / "dsmo.out");
    TCutRun run("dsmo-xray", "dsmo", ".out", text.find("\n    100   1") + 10);
    const TRefinement& r = run.Refinement;
    EXPECT_TRUE(r.OutputIncomplete);
    EXPECT_EQ(r.Phases[0].GetHKL(0).HKLCount(), 99);  // row 100, cut, is left out
    EXPECT_EQ(r.LastCycles, 1);
    EXPECT_TRUE(r.ConvergenceReached);
    EXPECT_EQ(r.Phases[0].BraggR[0], MissingReal);
    EXPECT_EQ(r.IncompleteNotes,
              std::vector<std::string>{IncompleteFileNote(
                  "dsmo.out", "what it lacks is shown as \"not read\"; its reflections, cycles and Bragg "
                              "R-factors may be incomplete")});
}

// Every series of the chart: the curves, the reflections, each phase's marks
// and its contribution curves.
std::vector<const TChartSeries*> AllSeries(const TProfileChart& chart) {
    std::vector<const TChartSeries*> all = {&chart.sRawData, &chart.sRawCalc, &chart.sRawObsCalc, &chart.sRawBGR,
                                            &chart.sData,    &chart.sCalc,    &chart.sObsCalc,    &chart.sBGR,
                                            &chart.sExclude, &chart.sBragg};
    for (const TChartSeries& marks : chart.BraggSeries) all.push_back(&marks);
    for (const TChartSeries& contribution : chart.SubSeries) all.push_back(&contribution);
    return all;
}

const TChartSeries& SeriesNamed(const TProfileChart& chart, const std::string& name) {
    for (const TChartSeries* series : AllSeries(chart))
        if (series->Name == name) return *series;
    throw std::invalid_argument("the chart has no series " + name);
}

// Each point drawn from the cut file is the whole file's point in its place, its hint too.
void ExpectTheWholeFilesPoints(const TProfileChart& cut, const TProfileChart& whole) {
    const std::vector<const TChartSeries*> cutSeries = AllSeries(cut), wholeSeries = AllSeries(whole);
    ASSERT_EQ(cutSeries.size(), wholeSeries.size());
    for (std::size_t i = 0; i < cutSeries.size(); ++i) {
        const TChartSeries& c = *cutSeries[i];
        const TChartSeries& w = *wholeSeries[i];
        ASSERT_EQ(c.Name, w.Name);
        ASSERT_LE(c.Points.size(), w.Points.size()) << c.Name;
        for (std::size_t j = 0; j < c.Points.size(); ++j) {
            ASSERT_EQ(c.Points[j].X, w.Points[j].X) << c.Name << " point " << j;
            ASSERT_EQ(c.Points[j].Y, w.Points[j].Y) << c.Name << " point " << j;
            ASSERT_EQ(c.Label(j), w.Label(j)) << c.Name << " point " << j;
        }
    }
}

// The first words of the note on a file that ends early.
std::string IncompleteNoteStart(const std::string& file) {
    const std::string note = IncompleteFileNote(file, "");
    return note.substr(0, note.size() - 1);
}

// Each profile and phase-contribution file of the real folders cut inside its
// last line, from just before its line end to just after that line's start:
// the line a run was writing is not drawn, every point drawn is the whole
// file's, and the status text and the chart title say the file is
// incomplete. Which series the last line gives a point to is read off the
// files: in form -3 (a heading with "Bragg") a profile point, in form 3 a
// reflection, in a contribution file a point of its phase's curve.
TEST(IncompleteRuns, AFileCutInsideItsLastLineDrawsNothingOfThatLine) {
    SKIP_WITHOUT_REAL_DATA();
    const std::string uru = "1.0.2_URu0.96Rh0.04Si2";
    const struct {
        std::string Folder, Base, File, LastLineSeries;
    } files[] = {
        {"cecual-tof", "cecual", "cecual.prf", "sRawData"},
        {"cvo-xray-prf-minus3", "CVOSc", "CVOSc.prf", "sRawData"},
        {"dsmo-xray", "dsmo", "dsmo.prf", "sBragg"},
        {"y2o3-xray-new-layout", "Y2O3", "Y2O3.prf", "sBragg"},
        {"two-phases-sub-list", "full", "full.prf", "sRawData"},
        {"two-phases-sub-list", "full", "full1.sub", "d_Sub1"},  // list form
        {"two-phases-sub-list", "full", "full2.sub", "d_Sub2"},
        {"uru2si2-magnetic", uru, uru + ".prf", "sRawData"},
        {"uru2si2-magnetic", uru, uru + "1.sub", "d_Sub1"},  // grid form, its magnetic part
    };
    for (const auto& file : files) {
        TRefinement whole;
        ReadWhole(whole, file.Folder, file.Base);
        TProfileChart wholeChart;
        TUserMessages wholeMessages;
        ASSERT_TRUE(ReadProfile(whole, {Real / file.Folder, file.Base}, wholeChart, wholeMessages)) << file.File;
        ASSERT_EQ(wholeMessages.StatusText.find("incomplete"), std::string::npos) << wholeMessages.StatusText;
        const std::size_t lastLinePoints = SeriesNamed(wholeChart, file.LastLineSeries).Points.size();
        const std::string text = ReadText(Real / file.Folder / file.File);
        ASSERT_EQ(text.back(), '\n') << file.File;
        const std::size_t lastLineStart = text.rfind('\n', text.size() - 2) + 1;
        for (std::size_t bytes = text.size() - 1; bytes > lastLineStart; --bytes) {
            SCOPED_TRACE(file.File + " cut " + std::to_string(text.size() - bytes) + " bytes before its end");
            TCutRun run(file.Folder, file.Base, file.File, bytes);
            ASSERT_TRUE(run.ReadProfile());
            ExpectTheWholeFilesPoints(run.Chart, wholeChart);
            EXPECT_EQ(SeriesNamed(run.Chart, file.LastLineSeries).Points.size(), lastLinePoints - 1);
            EXPECT_NE(run.Messages.StatusText.find(IncompleteNoteStart(file.File)), std::string::npos)
                << run.Messages.StatusText;
            EXPECT_NE(run.Chart.Title.find(IncompleteNoteStart(file.File)), std::string::npos) << run.Chart.Title;
        }
    }
}

// A cut by hand: what the last line of a series drawn from the cut file is.
struct TCutByHand {
    const char* Case;
    const char* Folder;
    const char* Base;
    const char* File;
    std::size_t BytesBeforeEnd;
    const char* Series;
    std::size_t Points;
    double LastX, LastY;
};

void ExpectCutByHand(const TCutByHand& c) {
    SCOPED_TRACE(c.Case);
    const std::string text = ReadText(Real / c.Folder / c.File);
    TCutRun run(c.Folder, c.Base, c.File, text.size() - c.BytesBeforeEnd);
    ASSERT_TRUE(run.ReadProfile());
    const TChartSeries& series = SeriesNamed(run.Chart, c.Series);
    ASSERT_EQ(series.Points.size(), c.Points);
    EXPECT_DOUBLE_EQ(series.Points[c.Points - 1].X, c.LastX);
    EXPECT_EQ(series.Points[c.Points - 1].Y, c.LastY);
    EXPECT_NE(run.Messages.StatusText.find(IncompleteNoteStart(c.File)), std::string::npos);
}

// The values from the files' text. The last two lines of cecual.prf are
// "  18995.1641  26780.  26817.  -245037.  22201." and
// "  19004.6582  22232.  26817.  -245000.  22201." (tabs between), drawn
// less its zero 2.921 (line 2), of the 3693 points that line 2 announces;
// those of full1.sub "    126.689201     2940.9666" and
// "    126.789200     2899.6931", the 1091st and 1092nd of its lines.
TEST(IncompleteRuns, ALastNumberCutShortIsNotDrawn) {
    SKIP_WITHOUT_REAL_DATA();
    const TCutByHand cases[] = {
        {"cecual.prf cut 5 bytes before its end draws 22 instead of 22201", "cecual-tof", "cecual", "cecual.prf",
         5, "sRawBGR", 3692, 18995.1641 - 2.921, 22201},
        {"full1.sub cut inside its last line draws 2 instead of 2899.6931", "two-phases-sub-list", "full",
         "full1.sub", 9, "d_Sub1", 1090, 126.689201, 2940.9666},
    };
    for (const TCutByHand& c : cases) ExpectCutByHand(c);
}

}  // namespace
}  // namespace velinor
