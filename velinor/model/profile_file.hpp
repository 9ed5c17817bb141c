#pragma once
// Tarvik's profile file (.prf) of one pattern: observed, calculated,
// difference and background curves, reflection marks per phase with HTML
// hints, and excluded regions. Forms 3 and -3 are read; the form comes from
// the column-heading line.
#include <string>
#include <vector>

#include "velinor/model/chart_data.hpp"
#include "velinor/model/companion_files.hpp"
#include "velinor/model/read_context.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/model/text_lines.hpp"

namespace velinor {

struct TProfilePreferences {
    bool ShowExclude = true;
    TColor ExcludeColor{};
    TSubColors PhaseColours{};
};

// Clears the chart, reads the profile file of pattern currentPattern (from
// 0) into it, appends the file's excluded regions that the pattern does not
// hold yet, stores Min/Max of the observed curve and draws the .sub files
// when the pattern's Ipr asks for them. True when the file's points are
// drawn: a file that holds fewer than its header announces, or whose lines
// stop making sense, is drawn for those before, and messages.StatusText and
// a line of the chart title say that it is incomplete; so is one that stops
// inside its last line, which is not drawn. False when nothing
// could be drawn; the reason is then in messages.StatusText and the log.
// Never throws.
bool ReadPRFTarvik(TRefinement& refinement, const TRefinementFiles& files, int currentPattern,
                   const TProfilePreferences& preferences, TProfileChart& chart,
                   TUserMessages& messages);

// The note on a file of the chart that ends early or stops making sense, said
// in the log, the status text and under the chart's title.
void TellIncomplete(const std::string& note, TProfileChart& chart, TUserMessages& messages);

// The same on the decoded lines of the file, or on the lines of a file read
// in pieces (ReadPRFTarvik's way; a file not in UTF-16); the .sub files are
// looked for beside `files`.
bool ReadPRFLines(TRefinement& refinement, const TTextLines& lines, const TRefinementFiles& files,
                  int currentPattern, const TProfilePreferences& preferences,
                  TProfileChart& chart, TUserMessages& messages);
bool ReadPRFPieces(TRefinement& refinement, TTextFilePieces& pieces, const TRefinementFiles& files,
                   int currentPattern, const TProfilePreferences& preferences, TProfileChart& chart,
                   TUserMessages& messages);

// The file ReadPRFTarvik reads: <name>_<pattern + 1>.prf, or <name>.prf for
// a refinement of one pattern when that file exists (FindCompanionFile).
TCompanionFile ProfileFileName(const TRefinement& refinement, const TRefinementFiles& files,
                               int currentPattern);

// First row (from 0) of the phase's reflections in the pattern with the
// reflection's h, k, l, Code and WaveID; false when there is none.
bool FindReflection(const TRefinement& refinement, int phaseIndex, int currentPattern,
                    const TBraggReflection& reflection, int& index);

// What is subtracted from a position to draw it: the zero alone for time of
// flight and energy, else the zero and the two systematic 2θ shifts (degrees).
struct TPositionShift {
    bool TimeOfFlight = false;
    bool HalfAngleCos = true;  // SyCos goes with cos(θ), not cos(2θ)
    double Zero = 0, SyCos = 0, SySin = 0;
    double operator()(double position) const;
};
TPositionShift PatternShift(const TPattern& pattern, double zero, double syCos, double sySin);

bool IsValueInList(const std::vector<double>& list, double v);

// Sorts a[lo..hi] ascending in place.
void QuickSortIntegers(std::vector<int>& a, int lo, int hi);

}  // namespace velinor
