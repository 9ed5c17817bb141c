#include "velinor/model/resolution_files.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/free_format.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {


double RealWord(int n, std::string_view line) { return StrictReal(ExtractWord(n, line, Blank)); }

// ---- resolution file ----------------------------------------------------

// The value line of a 2θ file is the first whose first word is a number
// (a first value may be negative or start with its point).
bool IsValueLine(std::string_view line) {
    const std::string first = ExtractWord(1, line, Blank);
    try {
        StrictReal(first);
        return true;
    } catch (const EVelinorError&) {
        return false;
    }
}

void ReadAngleResolution(TRefinement& refinement, int p, const TTextLines& lines) {
    for (int i = 1; i < lines.Count(); ++i) {
        const std::string line = TrimBlanks(lines[i]);
        if (line.empty() || !IsValueLine(line)) continue;
        double values[5];
        for (int w = 0; w < 5; ++w) values[w] = RealWord(w + 1, line);
        for (int j = 0; j < refinement.PhasesCount(); ++j) {
            TPhase& phase = refinement.GetPhase(j);
            TErrorArray* fields[5] = {&phase.U, &phase.V, &phase.W, &phase.X, &phase.Y};
            for (int w = 0; w < 5; ++w) fields[w]->SetValue(p, values[w]);
            DebugLog(fmt::format("Phase {} pattern {} U: {:.5f} V: {:.5f} W: {:.5f}", j + 1, p + 1,
                                 phase.U.GetValue(p), phase.V.GetValue(p), phase.W.GetValue(p)));
        }
        return;
    }
}

// SIGMA terms go to U V W, GAMMA terms to X Y Gam0.
void AddInstrumentalTerms(TRefinement& refinement, int p, std::string_view line, bool sigma) {
    const double terms[3] = {RealWord(2, line), RealWord(3, line), RealWord(4, line)};
    for (int j = 0; j < refinement.PhasesCount(); ++j) {
        TPhase& phase = refinement.GetPhase(j);
        TErrorArray* fields[3] = {&phase.U, &phase.V, &phase.W};
        if (!sigma) fields[0] = &phase.X, fields[1] = &phase.Y, fields[2] = &phase.Gam0;
        for (int t = 0; t < 3; ++t) fields[t]->SetValue(p, fields[t]->GetValue(p) + terms[t]);
        const char* term = sigma ? "Sigma" : "Gamma";
        DebugLog(fmt::format("Phase {} pattern {} {}-2: {:.5f} {}-1: {:.5f} {}-0: {:.5f}", j + 1,
                             p + 1, term, fields[0]->GetValue(p), term, fields[1]->GetValue(p),
                             term, fields[2]->GetValue(p)));
    }
}

// ZD2TOF: zero, Dtt1, Dtt2; D2TOF: Dtt1, Dtt2 and, when given, the zero.
void TakeConversionConstants(TPattern& pattern, int p, std::string_view line, bool zeroFirst) {
    if (zeroFirst) {
        pattern.ZeroIRF = RealWord(2, line);
        pattern.Lambda1IRF = RealWord(3, line);
        pattern.Lambda2IRF = RealWord(4, line);
    } else {
        pattern.Lambda1IRF = RealWord(2, line);
        pattern.Lambda2IRF = RealWord(3, line);
        if (WordCount(line, Blank) > 3) pattern.ZeroIRF = RealWord(4, line);
    }
    DebugLog(fmt::format("Pattern {} Zero: {:.5f} Dtt1: {:.5f} Dtt2: {:.5f}", p + 1,
                         pattern.ZeroIRF, pattern.Lambda1IRF, pattern.Lambda2IRF));
}

// One block per pattern, each ended by an "END" line. The conversion
// constants of block p win over those of earlier blocks; the profile terms
// are block p's own.
void ReadTimeOfFlightResolution(TRefinement& refinement, int p, const TTextLines& lines) {
    TPattern& pattern = refinement.GetPattern(p);
    int block = 0;
    bool taken = false;
    for (int i = 1; i < lines.Count() && block <= p; ++i) {
        const std::string line = TrimBlanks(lines[i]);
        if (Contains(line, "END")) ++block;
        if (block == p && Contains(line, "SIGMA")) AddInstrumentalTerms(refinement, p, line, true);
        if (block == p && Contains(line, "GAMMA")) AddInstrumentalTerms(refinement, p, line, false);
        if (!taken && Contains(line, "D2TOF")) {
            TakeConversionConstants(pattern, p, line, Contains(line, "ZD2TOF"));
            taken = block == p;
        }
    }
}

bool TakesResolutionFile(const TPattern& pattern) {
    if (pattern.Uni == 0) return pattern.Res == 1;
    return pattern.Uni == 1 && pattern.Res != -2 && pattern.Res != -6;
}

struct TResFileLog {
    int Pattern;
    ~TResFileLog() {
        DebugLog(fmt::format("END -> ------- ReadResFile for Pattern {} -------", Pattern));
    }
};

}  // namespace

TCompanionFile ResolutionFileName(const TPattern& pattern, const TRefinementFiles& files) {
    const std::filesystem::path named(pattern.ResFile);
    if (pattern.ResFile.find(":\\") != std::string::npos) return {named, IsExistingFile(named), {}, {}};
    const std::filesystem::path path = named.is_absolute() ? named : files.WorkingDir / named;
    return TFolderFiles(path.parent_path()).Find(files.CurrentFileName, {path.filename().string()});
}

bool ReadResFileLines(TRefinement& refinement, int patternIndex, const TTextLines& lines) {
    const TPattern& pattern = refinement.GetPattern(patternIndex);
    for (const TPhase& phase : refinement.Phases)
        if (phase.U.Count() <= patternIndex || phase.Gam0.Count() <= patternIndex)
            throw EVelinorError("Invalid Pattern index!");
    if (pattern.Uni == 0) ReadAngleResolution(refinement, patternIndex, lines);
    if (pattern.Uni == 1) ReadTimeOfFlightResolution(refinement, patternIndex, lines);
    return true;
}

bool ReadResFile(TRefinement& refinement, int patternIndex, const TRefinementFiles& files) {
    DebugLog(fmt::format("START -> ------- ReadResFile for Pattern {} -------", patternIndex + 1));
    const TPattern& pattern = refinement.GetPattern(patternIndex);
    // A unit other than 2θ or time of flight has no resolution file to read.
    if (!TakesResolutionFile(pattern)) return false;
    if (pattern.ResFile.empty()) return false;
    const TCompanionFile file = ResolutionFileName(pattern, files);
    if (!file.Found && !file.Problem.empty()) throw EUnreadableFile(file.MissingText());
    // A file that the control file names is part of the refinement: when it is not there, the user is told.
    if (!file.Found)
        throw EUnreadableFile(fmt::format("File \"{}\" doesn't exist.{}", file.Path.string(), file.CandidatesText()));
    const TResFileLog endLine{patternIndex + 1};
    DebugLog(fmt::format("-> File \"{}\" exists. Start reading content.", file.Path.string()));
    return ReadResFileLines(refinement, patternIndex, LoadSideFile(file.Path));
}

// ---- phase-contribution files -----------------------------------------

TCompanionFile PhaseFileName(const TRefinement& refinement, const TRefinementFiles& files, int phaseIndex,
                             int patternIndex, std::string_view extension) {
    const std::string numbered = fmt::format("{}_{}{}", phaseIndex + 1, patternIndex + 1, extension);
    if (refinement.PatternsCount() == 1)
        return FindCompanionFile(files, {fmt::format("{}{}", phaseIndex + 1, extension), numbered});
    return FindCompanionFile(files, {numbered});
}

namespace {

// How many points a contribution file holds and how many it should.
struct TSubCounts {
    std::int64_t Read = 0, Expected = 0;
};

// The lines before Count hold whole records: a last line without its line
// end is the one a run was writing, and Cut tells when it held something.
struct TWholeLines {
    int Count = 0;
    bool Cut = false;
};

TWholeLines WholeLines(const TTextLines& lines) {
    if (!lines.EndsInsideALine()) return {lines.Count(), false};
    const int last = lines.Count() - 1;
    return {last, !IsBlankLine(lines[last])};
}

// Grid form: "Start Step End ! comment", then the intensities of
// x = Start + j*Step, any number per line. The grid says how many there are.
void ReadSubGrid(const TPattern& pattern, const TTextLines& lines, int wholeLines, TChartSeries& series, TSubCounts& counts) {
    TFreeFormatLine first(lines[0]);
    const double start = first.ReadReal();
    const double step = first.ReadReal();
    const double end = first.ReadReal();
    const TPositionShift shift = PatternShift(pattern, 0, pattern.SyCos, pattern.SySin);
    // The grid's last value lies at End itself; a line is read while its
    // first value belongs to the grid.
    const double lastIndex = std::round((end - start) / step);
    // A grid of more points than any file holds (a step of nearly 0) is
    // counted as that many; one that ends before it starts holds none.
    constexpr double MostGridPoints = 1e18;
    if (std::isfinite(lastIndex))
        counts.Expected = static_cast<std::int64_t>(std::clamp(lastIndex + 1, 0.0, MostGridPoints));
    // Each value takes a digit and a blank at least.
    series.Points.reserve(static_cast<std::size_t>(std::min<std::int64_t>(
        counts.Expected, static_cast<std::int64_t>(lines.Text().size() / 2 + 1))));
    std::int64_t& j = counts.Read;
    for (int i = 1; i < wholeLines && static_cast<double>(j) <= lastIndex; ++i) {
        for (TFreeFormatLine line(lines[i]); !line.AtEnd(); ++j) {
            const double x = start + static_cast<double>(j) * step;
            series.Add(x - shift(x), line.ReadReal());
        }
    }
}

// List form: a title line, then lines of x and intensity, as many as the
// profile has points.
void ReadSubList(const TPattern& pattern, const TTextLines& lines, int wholeLines, TChartSeries& series, TSubCounts& counts) {
    const bool zeroFromIrf = pattern.Uni == 1 && pattern.Res != 0;
    series.Points.reserve(static_cast<std::size_t>(wholeLines));
    for (int i = 1; i < wholeLines; ++i) {
        TFreeFormatLine line(lines[i]);
        if (line.AtEnd()) continue;
        double x = line.ReadReal();
        const double y = line.ReadReal();
        if (zeroFromIrf) x -= pattern.ZeroIRF;
        series.Add(x, y);
        ++counts.Read;
    }
}

bool IsGridForm(std::string_view firstLine) {
    const std::size_t mark = firstLine.find('!');
    return mark != std::string_view::npos && mark >= 4;
}

// The magnetic part's offset above the background, taken at its last point
// outside the excluded regions; 0 when every point is excluded.
double MagneticOffset(const TPattern& pattern, const TChartSeries& magnetic,
                      const TChartSeries& background) {
    for (std::size_t n = std::min(magnetic.Points.size(), background.Points.size()); n-- > 0;)
        if (!pattern.IsExcluded(magnetic.Points[n].X + pattern.Zero))
            return magnetic.Points[n].Y - background.Points[n].Y;
    return 0;
}

// The nuclear part of a magnetic phase: the calculated profile less the
// magnetic contribution, on the profile's own x.
void FillNuclear(const TPattern& pattern, const TProfileChart& chart, const TChartSeries& magnetic,
                 TChartSeries& nuclear) {
    const auto& calc = chart.sRawCalc.Points;
    const auto& background = chart.sRawBGR.Points;
    if (calc.empty() || magnetic.Points.empty()) return;
    const double offset = MagneticOffset(pattern, magnetic, chart.sRawBGR);
    const std::size_t count =
        std::min({magnetic.Points.size(), calc.size() - 1, background.size()});
    std::vector<double> y;
    y.reserve(count);
    for (std::size_t j = 0; j < count; ++j) y.push_back(calc[j].Y + offset - magnetic.Points[j].Y + background[j].Y);
    nuclear.Points = TPointList::OnXOf(magnetic.Points, calc[0].X - magnetic.Points[0].X, std::move(y));
}

}  // namespace

TSubRead ReadSubLines(const TRefinement& refinement, TTextLines lines, int phaseIndex,
                      int currentPattern, const TSubColors& phaseColours, TProfileChart& chart) {
    const TPhase& phase = refinement.GetPhase(phaseIndex);
    const TPattern& pattern = refinement.GetPattern(currentPattern);
    TChartSeries contribution;
    contribution.Name = fmt::format("d_Sub{}", phaseIndex + 1);
    contribution.Title = phase.Name;
    const bool magnetic = std::abs(phase.Jbt) == 10;
    if (magnetic) contribution.Title += " - magnetic";
    // A file that ends early, or whose lines stop making sense, gives the points up to there.
    TSubCounts counts{0, static_cast<std::int64_t>(chart.sRawCalc.Points.size())};
    const TWholeLines whole = WholeLines(lines);
    bool ended = whole.Count > 0;
    try {
        if (ended && IsGridForm(lines[0]))
            ReadSubGrid(pattern, lines, whole.Count, contribution, counts);
        else if (ended)
            ReadSubList(pattern, lines, whole.Count, contribution, counts);
    } catch (const std::exception& error) {
        DebugLog(fmt::format("The contribution file of phase {} ends early: {}", phaseIndex + 1, error.what()));
        ended = false;
    }
    lines = {};  // the text of a long file is as large as its points
    const TColor colour = phaseColours.PhaseColour(phaseIndex);
    if (magnetic) {
        TChartSeries nuclear;
        nuclear.Name = contribution.Name + "_nuc";
        nuclear.Title = phase.Name + " - nuclear";
        nuclear.Colour = colour;
        contribution.LineStyle = TLineStyle::Dotted;
        FillNuclear(pattern, chart, contribution, nuclear);
        chart.SubSeries.push_back(std::move(nuclear));
    }
    contribution.Colour = colour;
    chart.SubSeries.push_back(std::move(contribution));
    return {ended && !whole.Cut && counts.Read >= counts.Expected, counts.Read, counts.Expected};
}

bool ReadSub(const TRefinement& refinement, const TRefinementFiles& files, int currentPattern,
             const TSubColors& phaseColours, TProfileChart& chart, TUserMessages& messages) {
    DebugLog("START  ------- ReadSub -------- ");
    bool read = false;
    for (int i = 0; i < refinement.PhasesCount(); ++i) {
        const TCompanionFile file = PhaseFileName(refinement, files, i, currentPattern, ".sub");
        DebugLog("Checking of existence for: " + file.Path.string());
        if (!file.Found) {
            DebugLog(file.MissingText());
            // A file that is there but cannot be read is told; the profile is drawn without it.
            if (!file.Problem.empty()) messages.StatusText = file.MissingText();
            continue;
        }
        TLoadedText loaded = LoadTextFile(file.Path);
        if (!loaded.Found) {
            DebugLog(loaded.ErrorText);
            messages.StatusText = loaded.ErrorText;
            continue;
        }
        chart.sCalc.LineStyle = TLineStyle::Dotted;
        const TSubRead sub = ReadSubLines(refinement, std::move(loaded.Lines), i, currentPattern, phaseColours, chart);
        if (!sub.Whole)
            TellIncomplete(IncompleteFileNote(file.Path.filename().string(),
                                              fmt::format("{} of its {} points are drawn", sub.Points, sub.Expected)),
                           chart, messages);
        read = true;
    }
    DebugLog("END ------- ReadSub --------");
    return read;
}

}  // namespace velinor
