/*
 * Fills a refinement record from the text of a .pcr control file: a header line is searched for,
 * then values are taken by word position from the lines near it. ReadPCR loads the file,
 * ReadPCRLines blanks the tabs, refuses unsuitable texts and settles the layout flag Old, and
 * RunSteps runs the extraction steps. Their order matters, since early steps size the pattern and
 * phase lists and store Cry, Mat, Nex and Res, by which later ones choose what to read. Absent or
 * damaged blocks are gathered in one shared TMissingBlocks and reading goes on, while an
 * unreadable number ends the read under the current step's message.
 */
#include "velinor/model/control_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>
#include <fmt/format.h>

#include "velinor/model/control_steps.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/number_texts.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/resolution_files.hpp"
#include "velinor/model/text_file.hpp"

namespace velinor {

namespace pcr {

// Lines are counted from 0 and words from 1. A line beyond the file raises EEndOfFile, which ends
// the running step but not the read.
int IntWord(const TTextLines& lines, int line, int n) { return StrictInt(ValueWord(LineAt(lines, line), n)); }

bool TryRealWord(std::string_view word, double& value) {
    // Fortran writes double precision exponents with D, so "1.5D-3" is parsed as "1.5E-3". Only
    // the first d or D is replaced, and a word without one is parsed as it stands, with no copy
    // made.
    const std::size_t d = word.find_first_of("Dd");
    if (d == std::string_view::npos) return TryParseReal(word, value);
    std::string exponent(word);
    exponent[d] = 'E';
    return TryParseReal(exponent, value);
}

// Does not throw: an unreadable word becomes MissingReal, where RealWord raises an error. The
// decimals are counted on the word as the file prints it, before any D is replaced.
TReadReal RealOfWord(std::string_view word) {
    double value = 0;
    return TryRealWord(word, value) ? TReadReal(value, PrintedDecimals(word)) : TReadReal(MissingReal);
}

// A code of "21.00" or "-21.00" frees the value and "0.00" does not. The comparison with
// MissingReal is needed because an unreadable word comes back as that mark, which is not zero and
// would otherwise count as a code.
bool FreesValue(std::string_view codeWord) {
    const TReadReal code = RealOfWord(codeWord);
    return code.Value != MissingReal && code.Value != 0;
}

TReadReal RealWord(const TTextLines& lines, int line, int n) {
    const std::string word = ValueWord(LineAt(lines, line), n);
    double value = 0;
    if (TryRealWord(word, value)) return {value, PrintedDecimals(word)};
    // Leaves the step by an exception, so values stored earlier in the same step stay in the
    // record.
    throw EVelinorError(fmt::format("'{}' is not a valid floating point value", word));
}

bool IsNumberWord(std::string_view word) {
    double value = 0;
    // A word of asterisks is what Fortran prints for a number too wide for its field. It counts as
    // a number here so that its line keeps its shape in the block tests; passing this test does
    // not promise that the word can be parsed.
    return TryRealWord(word, value) || (!word.empty() && word.find_first_not_of('*') == std::string_view::npos);
}

std::string SignedValueWord(std::string_view line, int n) {
    // The remark is cut off before the words are counted, so a word after "!" can't be taken for a
    // value.
    return ExtractSignedWord(n, BeforeComment(line), Blank, true);
}

namespace {

std::string NthWord(std::string_view line, int n, bool signedWords) {
    return signedWords ? SignedValueWord(line, n) : ValueWord(line, n);
}

}  // namespace

bool HoldsWords(std::string_view line, int words, bool signedWords) {
    // Asking for the last wanted word is enough, as word n exists only when those before it do. A
    // count of zero or less asks for nothing, and an empty line passes.
    return words <= 0 || !NthWord(line, words, signedWords).empty();
}

bool IsNumbersLine(std::string_view line, int words, bool signedWords) {
    // Only the first word has to be a number; the others need only be there. "12.5 abc 3" passes
    // for three words, whereas HoldsNumbersOnly turns it down.
    return !IsComment(line) && IsNumberWord(NthWord(line, 1, signedWords)) && HoldsWords(line, words, signedWords);
}

bool IsLabelLine(std::string_view line) {
    const std::string first = NthWord(line, 1, true);
    // An empty first word is ruled out separately, because a blank line is neither a comment nor a
    // number and would pass as a label.
    return !IsComment(line) && !first.empty() && !IsNumberWord(first);
}

bool HoldsNumbersOnly(std::string_view line) {
    const std::string_view values = BeforeComment(line);
    const int count = WordCount(values, Blank);
    for (int n = 1; n <= count; ++n)
        if (!IsNumberWord(Word(values, n))) return false;
    // A blank line, or one that holds just a remark, has no words and so does not count as
    // numbers.
    return count > 0;
}

std::string_view BeforeComment(std::string_view line) {
    // A marker that is not found gives npos, the largest value, so the minimum is the earliest
    // marker present, or npos, which keeps the whole line. "1.0 2.0 ! a # b" is cut at offset 8.
    // The result is a view into the caller's text and must not outlive it.
    return line.substr(0, std::min({line.find('!'), line.find('#'), line.find("<-")}));
}

int NamedColumnCount(std::string_view header) {
    // Without a "!" the find gives npos, and npos + 1 wraps to 0, so nothing is removed and the
    // words are counted from the start of the line. "! a b c -> d" gives 3.
    header.remove_prefix(std::min(header.find('!') + 1, header.size()));
    return WordCount(header.substr(0, header.find("->")), Blank);
}

int IntBelowColumn(const TTextLines& lines, int columnLine, int valueLine, std::string_view key) {
    // The position of the key among the header's words is used as the word number on the value
    // line, so both lines must have their words in the same order.
    return IntWord(lines, valueLine, FindKeywordColumn(key, LineAt(lines, columnLine), true));
}

int FindFirst(const TTextLines& lines, const std::vector<std::string>& keys, int start,
              bool allKeys) {
    TiVector found;
    // Answers -1 when nothing matches, which callers test before they add an offset to the line.
    return FindLinesWithKeywords(keys, lines, found, allKeys, true, start, -1, {}, false, true) ? found.front() : -1;
}

TiVector FindEvery(const TTextLines& lines, const std::vector<std::string>& keys, int start) {
    TiVector found;
    FindLinesWithKeywords(keys, lines, found, true, false, start, -1, {}, false, true);
    return found;
}

int TPhaseBlock::ValueLine(const std::vector<std::string>& keys, std::string_view shown, int start, bool allKeys,
                           int below) const {
    const int line = FindFirst(Lines, keys, start, allKeys);
    // The search is not bounded by the block and may run into the next phase, so a header at or
    // after End counts as missing here. Without this test a phase that lacks a block would take
    // the values of its successor. The bound applies to the header; `below` merely shifts the
    // answer from it to the value line.
    if (line < 0 || line >= End) {
        Missing.Lacks(shown, Phase);
        return -1;
    }
    return line + below;
}

bool TPhaseBlock::FitsRefinedBlock(int values, int words, int header, std::string_view shown) const {
    // The values line must begin with a number and hold `words` words, and so must the codes line
    // below it, unless the file is written without codes lines. With three words wanted, "1.0 2.0
    // 3.0" above "0.0 0.0" is reported as damaged where codes are written.
    const bool fits = IsNumbersLine(LineAt(Lines, values), words) &&
                      (IsNumbersLine(LineAt(Lines, values + 1), words) || !CodesLines.Written());
    if (!fits) Missing.Damaged(header, shown, Phase);
    return fits;
}

TiVector TPhaseBlock::Every(const std::vector<std::string>& keys) const {
    TiVector found = FindEvery(Lines, keys, Header);
    found.erase(std::find_if(found.begin(), found.end(), [this](int line) { return line >= End; }), found.end());
    return found;
}

int TPhaseBlock::Optional(std::string_view key) const {
    const int line = FindFirst(Lines, {std::string(key)}, Header);
    // Unlike ValueLine, reports nothing when the header is absent. The -1 of a failed search is
    // below End as well and passes through unchanged.
    return line < End ? line : -1;
}

TPhaseBlock BlockOfPhase(const TTextLines& lines, const TiVector& headers, int p, TMissingBlocks& missing) {
    const auto next = static_cast<std::size_t>(p) + 1;
    // A phase reaches from its own header to that of the next phase, and the last one to the end
    // of the file. With headers at 50 and 90 in 130 lines, phase 0 ends at 90 and phase 1 at 130.
    // End itself is outside the block.
    return {lines, p, headers[static_cast<std::size_t>(p)], next < headers.size() ? headers[next] : lines.Count(),
            missing};
}

std::string KeysLine(const std::vector<std::string>& keys) {
    // Builds the header as a user would look for it in the file. A leading "@" belongs to the
    // search key and is dropped, and a size above 1 tells that a key is already there: "@Patt# 1"
    // and "Pref1" give "! Patt# 1 … Pref1".
    std::string line = "!";
    for (const std::string& key : keys)
        line += (line.size() > 1 ? " … " : " ") + (key.starts_with('@') ? key.substr(1) : key);
    return line;
}

bool WritesCodesLines(const TTextLines& lines) {
    // Told by the blocks that every profile section has (scale, cell and
    // preferred orientation), by most of them: a line deleted or doubled
    // changes one block, a header deleted joins two.
    static const std::vector<std::string> blocks{"Scale", "gamma", "Pref1"};
    TiVector headers;
    FindLinesWithKeywords(blocks, lines, headers, false, false);
    int withCodes = 0, without = 0;
    for (const int header : headers) {
        // A header casts a vote only if it is a comment with a numbers line right below; other
        // matches say nothing about the layout.
        if (!IsComment(lines[header]) || header + 1 >= lines.Count() || !IsNumbersLine(lines[header + 1]))
            continue;
        // A second numbers line under the header is taken as the codes line. At the end of the
        // file there is none, which counts as written without codes.
        const bool codes = header + 2 < lines.Count() && IsNumbersLine(lines[header + 2]);
        ++(codes ? withCodes : without);
    }
    // A tie, also that of no votes at all, is decided in favour of codes lines.
    return withCodes >= without;
}

int CheckedCount(long long count, const TTextLines& lines, std::string_view what) {
    // Bounds a count taken from the file before lists are sized by it. The -1 of an unfound
    // pattern count is refused here too, while zero passes. The parameter is long long so that a
    // product of two counts arrives whole, and the cast below can't lose digits, as the value is
    // at most the line count.
    if (count < 0 || count > lines.Count()) {
        const std::string reason = fmt::format(
            "{} {} cannot be described by a control file of {} lines", count, what, lines.Count());
        // Logged here because ReadPCRLines replaces the text of the exception with that of the
        // step, so the log alone keeps the reason.
        DebugLog(reason);
        throw EVelinorError(reason);
    }
    return static_cast<int>(count);
}

}  // namespace pcr

void TMissingBlocks::Lacks(std::string_view header, int phase) {
    Add(fmt::format("lacks the line \"{}\"", header), phase);
}

void TMissingBlocks::Damaged(int header, std::string_view shown, int phase) {
    Add(fmt::format("has a damaged block below line {} \"{}\"", header + 1, shown), phase);
}

void TMissingBlocks::Add(std::string problem, int phase) {
    // The default of -1 adds no phase, and phase 0 is shown as "of phase 1".
    if (phase >= 0) problem += fmt::format(" of phase {}", phase + 1);
    DebugLog("ReadPCR -> the control file " + problem);
    // Later problems go to the debug log alone, so the user's warning stays with the first. The
    // text is moved from, so it must be logged before this line.
    if (first_.empty()) first_ = std::move(problem);
}

void TMissingBlocks::AddClause(std::string clause) {
    DebugLog("ReadPCR -> in the control file, " + clause);
    // The clause flag describes first_ and may be set only together with it. Set for a later
    // clause, it would make Warning word the first problem wrongly.
    if (!first_.empty()) return;
    first_ = std::move(clause);
    firstIsClause_ = true;
}

void TMissingBlocks::EndsEarly(int lastLine) {
    DebugLog(fmt::format("ReadPCR -> the control file ends early, at line {}", lastLine));
    // Zero means that the end was not reached, so a real line number has to be above it. Several
    // steps may meet the end; they all store the same line count.
    lastLine_ = lastLine;
}

// The end of the file explains every block after it, so it is named first.
std::string TMissingBlocks::Warning(std::string_view fileName) const {
    if (Empty()) return {};
    const std::string missed = ": what the read missed is shown as \"not read\".";
    if (lastLine_ > 0) return fmt::format("The control file \"{}\" ends early, at line {}{}", fileName, lastLine_, missed);
    if (firstIsClause_) return fmt::format("In the control file \"{}\", {}{}", fileName, first_, missed);
    return fmt::format("The control file \"{}\" {}{}", fileName, first_, missed);
}

using namespace pcr;

namespace {

const char* const NoStepText = "Some problem during reading the PCR file!";

std::string Quoted(std::string_view text) { return fmt::format("\"{}\"", text); }

// A strict integer of the pattern record, read from word OldWord (old
// layout) or NewWord (new layout) of the pattern's value line.
struct TFlagWord {
    // A pointer to member, which lets one loop fill different fields of a pattern from a table.
    std::int32_t TPattern::*Field;
    int OldWord;
    int NewWord;
};

// Old word 3 is the phase count and old word 15 is Cry; both stand on this same line and are taken
// by ExtractRefParam. That is why Nba is word 4 in the old layout and word 3 in the new one.
constexpr TFlagWord FirstPatternFlags[] = {
    {&TPattern::Job, 1, 1}, {&TPattern::Npr, 2, 2},  {&TPattern::Nba, 4, 3},
    {&TPattern::Nex, 5, 4}, {&TPattern::Nor, 7, 6},  {&TPattern::Res, 12, 9},
    {&TPattern::Ilo, 10, 8}, {&TPattern::Uni, 16, 11},
};

// Old word 4 on this line is Mat, which ExtractRefParam has already read.
constexpr TFlagWord SecondPatternFlags[] = {
    {&TPattern::Ipr, 1, 1},  {&TPattern::Ioc, 3, 3},  {&TPattern::Prf, 10, 7},
    {&TPattern::Ins, 11, 8}, {&TPattern::Fou, 15, 10}, {&TPattern::Ana, 17, 11},
};

// Pattern i's value line is the one i lines below the line after the header.
template <std::size_t N>
void ReadPatternFlags(TRefinement& refinement, const TTextLines& lines, int header,
                      const TFlagWord (&flags)[N]) {
    for (int i = 0; i < refinement.PatternsCount(); ++i) {
        TPattern& pattern = refinement.GetPattern(i);
        // A word that is no integer raises an error in mid-loop; the flags and patterns before it
        // keep what they were given.
        for (const TFlagWord& flag : flags)
            pattern.*flag.Field =
                IntWord(lines, header + 1 + i, refinement.Old ? flag.OldWord : flag.NewWord);
    }
}

std::string MatText(const TRefinement& refinement) {
    return fmt::format("Ipr Ioc {} Prf Ins Fou Ana", Quoted(std::to_string(refinement.Mat)));
}

// The step that a raised error is reported under, and the logging of a step
// that did not find its headers. A step that runs past the file's end ends
// there, and the next step runs: what it did not reach keeps the mark.
class TStepRun {
public:
    // Holds a reference, so the lines must outlive the run.
    explicit TStepRun(const TTextLines& lines) : lines_(lines) {}

    void Run(std::string_view logLine, std::string failureText, const std::function<bool()>& step) {
        DebugLog(logLine);
        // Set before the step starts, because ReadPCRLines uses it as the error text for whatever
        // the step throws. A step may also reword it while it runs, so the logging below uses
        // Message and not the parameter.
        Message = std::move(failureText);
        try {
            // False is only logged and the next step runs. Of the exceptions, just EEndOfFile is
            // stopped here; the others leave RunSteps and end the read.
            if (!step()) DebugLog(Message);
        } catch (const EEndOfFile& end) {
            DebugLog(Message);
            DebugLog(end.what());
            Missing.EndsEarly(lines_.Count());
        }
    }
    std::string Message;
    TMissingBlocks Missing;

private:
    const TTextLines& lines_;
};

void RunSteps(TRefinement& refinement, const TTextLines& lines, const TResFileReader& readResFile,
              TStepRun& run) {
    TRefinement& r = refinement;
    TMissingBlocks& missing = run.Missing;
    run.Run("ReadPCR -> Extract number of patterns", "Error when extracting number of patterns!",
            [&] {
                int count = 0;
                const bool found = ExtractNumberOfPatterns(r, lines, count);
                // Checked before `found` is returned: a pattern header that is not found gives a
                // count of -1, which throws here and ends the whole read, since no later step
                // could size its work.
                r.SetPatternsCount(CheckedCount(count, lines, "patterns"));
                return found;
            });
    run.Run("ReadPCR -> Extract weight of patterns", "Error when extracting weight of patterns!",
            [&] {
                ExtractPatternWeights(r, lines, missing);
                return true;
            });
    run.Run("ReadPCR -> Extract Cry, Nph, Mat",
            "Error when extracting refinement specific parameters (Cry, Nph, Mat)!",
            [&] { return ExtractRefParam(r, lines, missing); });
    // Cry was stored by the step before, so this choice can't be moved above it. If that step did
    // not get as far as Cry, the record's own value decides.
    if (r.Cry != 3)
        run.Run("ReadPCR -> Extract data file names", "Error when extracting data files name!",
                [&] { return ExtractDataFiles(r, lines, missing); });
    run.Run("ReadPCR -> Job Npr Nba Nex Nor Res Uni Int",
            "Error when extracting first set of pattern specific parameters\r\n"
            "(Job Npr Nba Nex Nor Res Uni Int)!",
            [&] { return ExtractPatternParam1(r, lines, missing); });
    run.Run("ReadPCR -> reading excluded region ", "Error when extracting excluded regions!",
            [&] {
                ExtractExcludedRegions(r, lines, missing);
                return true;
            });
    // Both texts are built here and not inside the step, and they show the value of Mat, so
    // ExtractRefParam must have run by now.
    run.Run("ReadPCR -> " + MatText(r),
            "Error when extracting second set of pattern specific parameters\r\n(" + MatText(r) +
                ")!",
            [&] { return ExtractPatternParam2(r, lines, missing); });
    if (r.Cry == 0)
        run.Run("ReadPCR -> Lambda1 Lambda2 Ratio Wdt Cthm muR AsyLim Zero Dtt1 Dtt2 TwoThetaBank",
                "Error when extracting first set of pattern specific profile parameters\r\n"
                "(Lambda1 Lambda2 Ratio Wdt Cthm muR AsyLim Zero Dtt1 Dtt2 TwoThetaBank)!",
                [&] { return ExtractProfileParam1(r, lines, missing); });
    // Starts with the message of the step before, copied by value. ExtractResolutionFiles gets the
    // same string by reference and rewrites it for each pattern that has a resolution file to
    // read.
    run.Run("ReadPCR -> Reading resolution file names", run.Message, [&] {
        ExtractResolutionFiles(r, lines, readResFile, run.Message, missing);
        return true;
    });
    run.Run(fmt::format("Name SPG Contribution Jbt for {} phases", r.PhasesCount()),
            "Error when extracting phase specific parameters!",
            [&] { return ExtractPhaseParam1(r, lines, missing); });
    run.Run("ReadPCR -> Bov Shape U V W X Y Sig-2 Sig-1 Sig-0 a b c d e f",
            "Error when extracting profile parameters for each phase!",
            [&] { return ExtractProfileParam2(r, lines, missing); });
    run.Run("Read preferred orientation",
            "Error when extracting preffered orientation for each phase and pattern!",
            [&] { return ExtractPrefO(r, lines, missing); });
    run.Run("Read propagation vectors",
            "Error when extracting propagation vectors for each phase and pattern!",
            [&] { return ExtractPropV(r, lines, missing); });
    run.Run("ReadPCR -> Nat and paremetres of each atom",
            "Error when extracting atoms parameters for each phase!",
            [&] { return GetAtomsPCR(r, lines, missing); });
}

// The first line is the title's; a comment or the patterns' line there tells
// that the title line is missing.
void ReadTitle(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    // The first line exists, as Refused has already turned away texts of ten lines or fewer.
    if (!IsComment(lines[0]) && !lines[0].starts_with("NPATT")) {
        refinement.Title = ExtractCommTitle(lines[0]);
        return;
    }
    refinement.Title = MissingText;
    missing.Lacks("COMM …");
}

bool TextHolds(const TTextLines& lines, std::string_view key) {
    for (int i = 0; i < lines.Count(); ++i)
        if (lines[i].find(key) != std::string_view::npos) return true;
    return false;
}

// The refusals after decoding: too few lines, or no control-file keyword.
bool Refused(const TTextLines& lines, TUserMessages& messages) {
    if (lines.Count() <= 10) {
        DebugLog("ReadPCR -> PCR file seems to be incorrect -> less then 10 lines.");
        messages.StatusText = "File is empty (less then 10 lines)!";
        return true;
    }
    if (!TextHolds(lines, "NPATT") && !TextHolds(lines, "COMM")) {
        DebugLog("ReadPCR -> PCR file seems to be incorrect -> no COMM or NPATT keywords.");
        messages.StatusText = "File is not PCR (no COMM or NPATT keywords)!";
        return true;
    }
    return false;
}

// Tarvik, and a user who edits the file by hand, take a tab for a blank; the
// steps split words and match their header keys ("Nat ", "@Patt# 1") at
// blanks. A text read whole (a title, a name) holds the blank in its place.
std::optional<TTextLines> TabsAsBlanks(const TTextLines& lines) {
    // Without a tab no copy is made, and the caller goes on with the lines it was given.
    if (lines.Text().find('\t') == std::string_view::npos) return std::nullopt;
    std::vector<std::string> blanked = lines.ToVector();
    for (std::string& line : blanked) std::replace(line.begin(), line.end(), '\t', ' ');
    return TTextLines(blanked);
}

}  // namespace

bool ReadPCRLines(TRefinement& refinement, const TTextLines& fileLines, int loadedLineCount,
                  std::string_view fileName, const TResFileReader& readResFile,
                  TUserMessages& messages) {
    const std::optional<TTextLines> blanked = TabsAsBlanks(fileLines);
    // The reference may point into `blanked`, which therefore has to live until the steps are
    // done; TStepRun keeps a reference to the same lines.
    const TTextLines& lines = blanked ? *blanked : fileLines;
    // This is the count before re-encoding, and it is reported through Warnings. Refused repeats
    // the test on the decoded lines and reports through StatusText. Both turn away ten lines and
    // accept eleven.
    if (loadedLineCount < 11) {
        messages.Warnings.push_back(fmt::format(
            "File {} has less than 10 lines. It is probably not good structure file.",
            Quoted(fileName)));
        return false;
    }
    DebugLog("ReadPCR -> PCR file " + Quoted(fileName) + " loaded from stream");
    if (Refused(lines, messages)) return false;
    DebugLog("ReadPCR -> Loading title line");
    // "NPATT" anywhere in the text, be it in a remark, selects the new layout. The flag must be
    // set before the steps run, as it decides their header keys and word positions.
    refinement.Old = !TextHolds(lines, "NPATT");
    TStepRun run(lines);
    ReadTitle(refinement, lines, run.Missing);
    try {
        RunSteps(refinement, lines, readResFile, run);
    } catch (const std::exception&) {
        // Whatever was thrown reaches the caller as an EVelinorError with the step's text; the
        // original text is dropped.
        throw EVelinorError(run.Message.empty() ? NoStepText : run.Message);
    }
    // A read with missing blocks still succeeds: the warning is added and the answer stays true.
    if (const std::string warning = run.Missing.Warning(fileName); !warning.empty())
        messages.Warnings.push_back(warning);
    DebugLog("EXIT -> ReadPCR: " + Quoted(fileName));
    return true;
}

bool ReadPCR(TRefinement& refinement, const TRefinementFiles& files, TUserMessages& messages) {
    const std::string fileName = files.ControlFileName();
    DebugLog("START -> ReadPCR: " + Quoted(fileName));
    // Set before loading, so the record names the file even when the load fails.
    refinement.StructureFile = fileName;
    const TLoadedText loaded = LoadTextFile(files.WorkingDir / fileName);
    // A file that can't be loaded raises EUnreadableFile, while false is the answer for one that
    // was loaded and then refused.
    if (!loaded.Found) {
        // The message names the file and why, as those of its companions do.
        DebugLog(loaded.ErrorText);
        throw EUnreadableFile(loaded.ErrorText);
    }
    // Captures `files` by reference, which holds because the reader is used only during the call
    // below.
    const auto readResFile = [&files](TRefinement& r, int pattern) {
        return ReadResFile(r, pattern, files);
    };
    return ReadPCRLines(refinement, loaded.Lines, loaded.LoadedLineCount, fileName, readResFile,
                        messages);
}

bool ExtractNumberOfPatterns(const TRefinement& refinement, const TTextLines& lines, int& count) {
    // The old layout has no count to read and stands for one pattern.
    count = 1;
    if (refinement.Old) return true;
    const int line = FindFirst(lines, {"NPATT"});
    // Word 1 is the keyword itself, so "NPATT 3" gives 3. The -1 for a missing line is not a
    // usable count; the caller's CheckedCount refuses it.
    count = line < 0 ? -1 : IntWord(lines, line, 2);
    return line >= 0;
}

void ExtractPatternWeights(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    const int line = FindFirst(lines, {"W_PAT"});
    if (line < 0) {
        // The old layout has one pattern and no weights; the new one a line of them.
        if (refinement.Old) return;
        for (TPattern& pattern : refinement.Patterns) pattern.W_PAT = MissingReal;
        missing.Lacks("W_PAT …");
        return;
    }
    // The weights follow the keyword on its own line, so pattern 0 takes word 2 and pattern 1 word
    // 3. A line with too few weights raises an error.
    for (int i = 0; i < refinement.PatternsCount(); ++i)
        refinement.GetPattern(i).W_PAT = RealWord(lines, line, i + 2);
}

bool ExtractRefParam(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    DebugLog("START -> ExtractRefParam");
    const bool old = refinement.Old;
    const int phases = FindFirst(lines, {old ? "Job " : "Nph "});
    if (phases < 0) {
        missing.Lacks(old ? "!Job Npr Nph …" : "!Nph …");
        return false;
    }
    // The phase count, and below it the product with the pattern count, are bounded before the
    // list is sized. In a file of 500 lines, 200 phases pass, but with 3 patterns they would need
    // 600 sections and are refused.
    const int count = CheckedCount(IntWord(lines, phases + 1, old ? 3 : 1), lines, "phases");
    // Every phase has a section of its own for every pattern.
    CheckedCount(static_cast<long long>(count) * refinement.PatternsCount(), lines, "phase sections");
    refinement.SetPhasesCount(count);
    refinement.Cry = IntWord(lines, phases + 1, old ? 15 : 5);
    const int mat = FindFirst(lines, {old ? "Ipr " : "Mat "});
    // The phase count and Cry are stored by now, so later steps still work with them although this
    // one answers false.
    if (mat < 0) {
        missing.Lacks(old ? "!Ipr Ppl Ioc Mat …" : "!Mat …");
        return false;
    }
    refinement.Mat = IntWord(lines, mat + 1, old ? 4 : 1);
    DebugLog("STOP -> ExtractRefParam");
    return true;
}

namespace {

void LogDataFileLine(const TTextLines& lines, int line) {
    DebugLog(fmt::format("-> Data file line index: {} ({})", line, Quoted(lines[line])));
}

// The name after "DAT-file:", before any comma, ending in ".dat". Its dots
// need not begin an extension ("1.0.2_URu0.96Rh0.04Si2"), so ".dat" is
// appended unless it ends the name already.
std::string OldDataFileName(std::string_view line) {
    const std::size_t key = line.find("DAT-file:");
    // The name begins after the 9 characters of the key. If the line does not hold the key in this
    // exact spelling, it is taken from offset 8.
    const std::size_t start = key == std::string_view::npos ? 8 : key + 9;
    // The limit keeps substr from throwing on a line shorter than the start; the name is then
    // empty.
    std::string name = TrimBlanks(line.substr(std::min(start, line.size())));
    name = name.substr(0, name.find(','));
    constexpr std::string_view extension = ".dat";
    // Compared in lower case but returned as written: "Run1.DAT" stays as it is, and "1.0.2"
    // becomes "1.0.2.dat".
    if (LowerAZ(name).ends_with(extension)) return name;
    return name + std::string(extension);
}

}  // namespace

bool ExtractDataFiles(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    DebugLog("START -> ExtractDataFiles");
    if (refinement.Old) {
        DebugLog("-> Old PCR");
        // A comment that no count calls for: without it the data file is not read, and nothing is missing.
        const int line = FindFirst(lines, {"DAT-file:"});
        if (line < 0) return false;
        LogDataFileLine(lines, line);
        TPattern& pattern = refinement.GetPattern(0);
        pattern.DatFile = OldDataFileName(lines[line]);
        DebugLog("-> Final DatFile: " + pattern.DatFile);
    } else {
        DebugLog("-> New PCR");
        const int header = FindFirst(lines, {"!File names of data(patterns) files"});
        if (header < 0) {
            missing.Lacks("!File names of data(patterns) files");
            return false;
        }
        LogDataFileLine(lines, header);
        // One name for each pattern, in their order: a comment among them is a line deleted.
        for (int i = 0; i < refinement.PatternsCount(); ++i)
            if (IsComment(LineAt(lines, header + 1 + i))) {
                missing.Damaged(header, "!File names of data(patterns) files");
                return true;
            }
        // LineAt has reached each of these lines in the loop above, so they can be indexed
        // directly.
        for (int i = 0; i < refinement.PatternsCount(); ++i) {
            TPattern& pattern = refinement.GetPattern(i);
            pattern.DatFile = std::string(lines[header + 1 + i]);
            DebugLog(fmt::format("-> Final DatFile[{}]: {}", i + 1, pattern.DatFile));
        }
    }
    DebugLog("EXIT -> ExtractDataFiles");
    return true;
}

bool ExtractPatternParam1(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    static const char* const name = "ExtractPatternParam1 (Job Npr Nba Nex Nor Res Uni Int)";
    DebugLog(fmt::format("START -> {}", name));
    const int header = FindFirst(lines, {"Job "});
    if (header < 0) {
        // The counts are not read; Job, Res, Uni and Int keep the record's
        // defaults, by which the later steps choose what to read.
        for (TPattern& pattern : refinement.Patterns) pattern.Npr = pattern.Nba = pattern.Nex = MissingInt;
        missing.Lacks("!Job Npr …");
        return false;
    }
    ReadPatternFlags(refinement, lines, header, FirstPatternFlags);
    // Int is read only in the new layout and only if the header names the column; otherwise word
    // 14 need not exist and reading it could fail.
    const bool intColumn = !refinement.Old && lines[header].find("Int") != std::string_view::npos;
    for (int i = 0; i < refinement.PatternsCount(); ++i) {
        TPattern& pattern = refinement.GetPattern(i);
        if (intColumn) pattern.Int = IntWord(lines, header + 1 + i, 14);
        // Comes after the column is read, so that Cry == 1 overrides what the file says.
        if (refinement.Cry == 1) pattern.Int = 1;
    }
    DebugLog(fmt::format("EXIT -> {}", name));
    return true;
}

namespace {

// A region line is its low and its high limit, no more: a third number, as
// a slip that joins two lines leaves it, is no end of the region.
bool HoldsRegion(std::string_view line) {
    const std::string_view values = BeforeComment(line);
    // "10.0 20.0" and "10.0 20.0 text" pass, "10.0 20.0 30.0" does not. The first two words are
    // merely counted here; RealWord raises an error later if one is no number.
    return !IsComment(line) && WordCount(values, Blank) >= 2 && !IsNumberWord(Word(values, 3));
}

// The Nex lines below the header that the file holds are regions, and the
// line after them begins with none: a region line cut to one number, deleted
// or doubled does not fit. A file that ends among them is told by its end.
bool RegionLinesFit(const TTextLines& lines, int header, int count) {
    // A count beyond the file must not overflow.
    const int after = static_cast<int>(std::min<long long>(header + 1LL + count, lines.Count()));
    for (int k = header + 1; k < after; ++k)
        if (!HoldsRegion(lines[k])) return false;
    return after == lines.Count() || !(IsNumbersLine(lines[after], 2) && IsNumberWord(ValueWord(lines[after], 2)));
}

}  // namespace

// A pattern whose regions are missing or damaged keeps fewer of them than its Nex.
void ExtractExcludedRegions(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    for (int i = 0; i < refinement.PatternsCount(); ++i) {
        TPattern& pattern = refinement.GetPattern(i);
        // Also passes over the negative mark that ExtractPatternParam1 leaves in Nex when it finds
        // no header.
        if (pattern.Nex <= 0) continue;
        const std::string key = NumberedKey("@Excluded regions (LowT  HighT) for Pattern#  ", i + 1);
        const int header = FindFirst(lines, {refinement.Old ? std::string("Excluded regions (LowT  HighT)") : key});
        if (header < 0) {
            // Tarvik heads them so in both layouts; the old one is searched without the number.
            missing.Lacks(KeysLine({key}));
            continue;
        }
        // Tested before anything is added, so a damaged block gives no regions at all instead of
        // some wrong ones.
        if (!RegionLinesFit(lines, header, pattern.Nex)) {
            missing.Damaged(header, KeysLine({key}));
            continue;
        }
        // If the file ends among the regions, those before the end are added, then RealWord raises
        // EEndOfFile; the patterns after this one are not reached.
        for (int k = 1; k <= pattern.Nex; ++k) pattern.AddExcluded(RealWord(lines, header + k, 1), RealWord(lines, header + k, 2));
    }
}

bool ExtractPatternParam2(TRefinement& refinement, const TTextLines& lines, TMissingBlocks& missing) {
    const std::string name = "ExtractPatternParam2 (" + MatText(refinement) + ")";
    DebugLog("START -> " + name);
    const int header = FindFirst(lines, {"Ipr "});
    if (header < 0) {
        missing.Lacks("!Ipr …");
        return false;
    }
    ReadPatternFlags(refinement, lines, header, SecondPatternFlags);
    DebugLog("EXIT -> " + name);
    return true;
}

void ExtractResolutionFiles(TRefinement& refinement, const TTextLines& lines,
                            const TResFileReader& readResFile, std::string& stepMessage,
                            TMissingBlocks& missing) {
    for (int i = 0; i < refinement.PatternsCount(); ++i) {
        if (refinement.GetPattern(i).Res == 0) continue;
        // This is the running step's message, so an error other than EUnreadableFile ends the read
        // under the text of this pattern.
        stepMessage = fmt::format("Wrong reading the resolution file for pattern {}", i + 1);
        const std::string key = NumberedKey("@Resolution file for Pattern#   ", i + 1);
        const int header = FindFirst(lines, {key});
        if (header < 0) {
            DebugLog(stepMessage);
            missing.Lacks(KeysLine({key}));
            continue;
        }
        // A comment right below the header means that the line with the file name is gone; taken
        // as a name, it would send the reader after a file that the text never named.
        if (IsComment(LineAt(lines, header + 1))) {
            missing.Damaged(header, KeysLine({key}));
            continue;
        }
        TPattern& pattern = refinement.GetPattern(i);
        // Must be set before the reader is called, which finds its file by this name.
        pattern.ResFile = TrimBlanks(lines[header + 1]);
        try {
            // A false answer is only logged. An unreadable file is caught inside the loop, so the
            // patterns after it still get theirs.
            if (!readResFile(refinement, i))
                DebugLog("Error reading Res file " + Quoted(refinement.GetPattern(i).ResFile));
        } catch (const EUnreadableFile& unreadable) {
            // The refinement is read on without it, and the user told why.
            std::string reason = unreadable.what();
            // The reason goes into parentheses in the middle of a sentence, so its own full stop
            // is dropped.
            if (reason.ends_with('.')) reason.pop_back();
            missing.Add(fmt::format("names a resolution file for pattern {} that cannot be read ({})", i + 1, reason));
        }
    }
}

}  // namespace velinor
