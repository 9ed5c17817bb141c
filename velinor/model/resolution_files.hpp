#pragma once
// Two side files of Tarvik: the instrumental resolution file (.irf) of a
// pattern, and the phase-contribution files (.sub) drawn on the profile.
#include <string_view>

#include "velinor/model/chart_data.hpp"
#include "velinor/model/companion_files.hpp"
#include "velinor/model/read_context.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/text_lines.hpp"

namespace velinor {

// Reads the resolution file of pattern patternIndex (from 0): for 2θ the
// instrumental U V W X Y of every phase, for time of flight the SIGMA and
// GAMMA terms of the pattern's block added to every phase and the zero and
// Dtt1/Dtt2 of the pattern. False when the pattern takes no resolution file
// or names none; throws EVelinorError when a value cannot be read,
// EUnreadableFile when the named file is missing or cannot be read.
bool ReadResFile(TRefinement& refinement, int patternIndex, const TRefinementFiles& files);
bool ReadResFileLines(TRefinement& refinement, int patternIndex, const TTextLines& lines);

// ResFile itself when it is absolute, else beside the control file; a name
// missing as written is looked for in any letter case (TFolderFiles::Find).
TCompanionFile ResolutionFileName(const TPattern& pattern, const TRefinementFiles& files);

// Draws the .sub file of every phase that has one as "d_Sub" series of the
// profile chart (a magnetic phase also gets its nuclear part); the profile
// reader has filled sRawCalc and sRawBGR before. True when one was read. A
// file that is there but cannot be read is left out, and messages.StatusText
// says why. A file that holds fewer points than it should (its grid's, or
// in the list form the profile's), or whose lines stop making sense, is
// drawn for the points before, and the status text and the chart title say
// that it is incomplete; so is one that stops inside its last line, of which
// nothing is drawn.
bool ReadSub(const TRefinement& refinement, const TRefinementFiles& files, int currentPattern,
             const TSubColors& phaseColours, TProfileChart& chart, TUserMessages& messages);

// What one contribution file gave: all its points, or Points of Expected.
struct TSubRead {
    bool Whole = true;
    std::int64_t Points = 0, Expected = 0;
};
// One phase's file (phaseIndex from 0) on its decoded lines, which it takes
// and lets go once its points are read, before a nuclear part is made.
TSubRead ReadSubLines(const TRefinement& refinement, TTextLines lines, int phaseIndex,
                      int currentPattern, const TSubColors& phaseColours, TProfileChart& chart);

// <name><phase number>_<pattern + 1><extension>, or <name><phase number>
// <extension> for a refinement of one pattern when that file exists; the
// files .sub and .mic of a phase (FindCompanionFile).
TCompanionFile PhaseFileName(const TRefinement& refinement, const TRefinementFiles& files, int phaseIndex,
                             int patternIndex, std::string_view extension);

}  // namespace velinor
