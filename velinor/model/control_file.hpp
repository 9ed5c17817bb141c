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
// every step ran; blocks that the file lacks give one warning in
// messages.Warnings. Throws EVelinorError with the text of the step in progress
// when a value cannot be read; values stored before stay in the record.
bool ReadPCR(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages);

// Reads the resolution file of a pattern (from 0) whose ResFile is set.
using TResFileReader = std::function<bool(TRefinement&, int pattern)>;

// What a read missed of the blocks that the file's own counts call for (the
// excluded regions of a pattern with Nex > 0, a block for each of Nph phases,
// ...), and the blocks whose lines do not fit their shape (a values line and
// its codes line, an atom line and the lines its codes call for). The values
// of those blocks are left at the readers' mark -999 ("-" for texts); the
// user gets one warning per read, about the first problem, or about the
// file's end when the file ends inside a block.
class TMissingBlocks {
public:
    // header: the missing block's header line, as the file would hold it;
    // phase (from 0): the phase whose block lacks it, -1 for none.
    void Lacks(std::string_view header, int phase = -1);
    // The lines below the header on line `header` (from 0) do not fit the
    // block they hold: a line deleted, doubled or cut.
    void Damaged(int header, std::string_view shown, int phase = -1);
    // problem: the rest of "The control file ... <problem>", of the phase
    // (from 0) when one is given.
    void Add(std::string problem, int phase = -1);
    // clause: a problem told as a clause of its own, "In the control file
    // ..., <clause>" ("phase 1 holds more atom blocks than its count").
    void AddClause(std::string clause);
    void EndsEarly(int lastLine);
    bool Empty() const { return first_.empty() && lastLine_ == 0; }
    // The warning for the file, empty when nothing is missing.
    std::string Warning(std::string_view fileName) const;

private:
    std::string first_;
    bool firstIsClause_ = false;
    int lastLine_ = 0;
};

// The same on decoded lines; loadedLineCount is the line count before
// re-encoding, fileName the control file's name for the messages. A tab is
// read as a blank everywhere: in words, in header keys and in texts.
bool ReadPCRLines(TRefinement& refinement, const TTextLines& lines, int loadedLineCount,
                  std::string_view fileName, const TResFileReader& readResFile,
                  TUserMessages& messages);

// The extraction steps, in the order ReadPCRLines runs them. Each answers
// whether it found the header lines it needs and adds to `missing` the blocks
// it looks for in vain; a number that cannot be read throws EVelinorError, a
// line asked for beyond the file's end EEndOfFile.
bool ExtractNumberOfPatterns(const TRefinement& refinement, const TTextLines& lines, int& count);
void ExtractPatternWeights(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing);
bool ExtractRefParam(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing);
bool ExtractDataFiles(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing);
bool ExtractPatternParam1(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing);
void ExtractExcludedRegions(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing);
bool ExtractPatternParam2(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing);
bool ExtractProfileParam1(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing);
// Sets stepMessage to the failure text of each pattern before reading it.
void ExtractResolutionFiles(TRefinement& refinement, const TTextLines& lines,
                            const TResFileReader& readResFile, std::string& stepMessage,
                            TMissingBlocks& missing);
bool ExtractPhaseParam1(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing);
bool ExtractProfileParam2(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing);
bool ExtractPrefO(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing);
bool ExtractPropV(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing);
bool GetAtomsPCR(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing);

}  // namespace velinor
