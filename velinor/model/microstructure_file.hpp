#pragma once
// Tarvik's microstructure file (.mic) of one phase and pattern: the summary
// of average size and strain at its end, and the per-reflection table drawn
// by the microstructure viewer.
#include <filesystem>
#include <string>
#include <string_view>

#include "velinor/model/chart_data.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/text_lines.hpp"

namespace velinor {

// The phase and pattern a summary line belongs to (both from 0).
struct TMicrostructureContext {
    TRefinement& Refinement;
    std::string FileName;
    int PatternIndex = 0;
    int PhaseIndex = 0;
};

// Stores the "Average apparent size" and "Average maximum strain" lines of
// the last 20 lines as (value, anisotropy) in MicSize and MicStrain of the
// phase. Throws EVelinorError when the file cannot be read or the phase or
// pattern is not in the refinement.
void LoadMicrostructureInfo(TRefinement& refinement, const std::filesystem::path& fileName,
                            int patternIndex, int phaseIndex);
void LoadMicrostructureInfoLines(const TMicrostructureContext& context, const TTextLines& lines);
void ReadSizeLine(const TMicrostructureContext& context, std::string_view line);
void ReadStrainLine(const TMicrostructureContext& context, std::string_view line);

// The phase and pattern the viewer shows (from 0); their averages go into
// the hints.
struct TMicrostructureView {
    int MicPhase = 0;
    int MicPattern = 0;
};

// Fills the Williamson-Hall, strain and size series from the table; each
// label is "h k l#" followed by the HTML hint. Throws EVelinorError when the
// file cannot be read or the viewed phase is not in the refinement.
void LoadMicrostructure(const TRefinement& refinement, const std::filesystem::path& fileName,
                        const TMicrostructureView& view, TMicrostructureChart& chart);
void LoadMicrostructureLines(const TRefinement& refinement, const TTextLines& lines,
                             const TMicrostructureView& view, TMicrostructureChart& chart);

}  // namespace velinor
