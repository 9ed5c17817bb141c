#pragma once
// Tarvik's control file (.pcr). Values are not parsed by a grammar: each one
// is found by the comment header line that names it and taken by word
// position from the line or lines below that header.
#include <functional>
#include <string>
#include <string_view>

#include "velinor/model/read_context.hpp"
#include "velinor/model/text_lines.hpp"

namespace velinor {

class TRefinement;

// Reads files.FileWith(".pcr") into a cleared record. False when the file is
// refused (fewer than 11 lines, or neither "NPATT" nor "COMM"): the reason is
// in messages.Warnings or messages.StatusText and the debug log. True when
// every step ran. Throws EVelinorError with the text of the step in progress
// when a value cannot be read; values stored before stay in the record.
bool ReadPCR(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages);

// Reads the resolution file of a pattern (from 0) whose ResFile is set.
using TResFileReader = std::function<bool(TRefinement&, int pattern)>;

// The same on decoded lines; loadedLineCount is the line count before
// re-encoding, fileName the control file's name for the messages.
bool ReadPCRLines(TRefinement& refinement, const TTextLines& lines, int loadedLineCount,
                  std::string_view fileName, const TResFileReader& readResFile,
                  TUserMessages& messages);

// The extraction steps, in the order ReadPCRLines runs them. Each answers
// whether it found the header lines it needs; a number that cannot be read
// throws EVelinorError.
bool ExtractNumberOfPatterns(const TRefinement& refinement, const TTextLines& lines, int& count);
void ExtractPatternWeights(TRefinement& refinement, const TTextLines& lines);
bool ExtractRefParam(TRefinement& refinement, const TTextLines& lines);
bool ExtractDataFiles(TRefinement& refinement, const TTextLines& lines);
bool ExtractPatternParam1(TRefinement& refinement, const TTextLines& lines);
void ExtractExcludedRegions(TRefinement& refinement, const TTextLines& lines);
bool ExtractPatternParam2(TRefinement& refinement, const TTextLines& lines);
bool ExtractProfileParam1(TRefinement& refinement, const TTextLines& lines);
// Sets stepMessage to the failure text of each pattern before reading it.
void ExtractResolutionFiles(TRefinement& refinement, const TTextLines& lines,
                            const TResFileReader& readResFile, std::string& stepMessage);
bool ExtractPhaseParam1(TRefinement& refinement, const TTextLines& lines);
bool ExtractProfileParam2(TRefinement& refinement, const TTextLines& lines);
bool ExtractPrefO(TRefinement& refinement, const TTextLines& lines);
bool ExtractPropV(TRefinement& refinement, const TTextLines& lines);
bool GetAtomsPCR(TRefinement& refinement, const TTextLines& lines);

}  // namespace velinor
