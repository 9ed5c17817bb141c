#pragma once
// The maximum-entropy run: the cycle count of its condition file, the cycle
// that its output has reached, the view of that output and the points of a
// result's histogram.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/mainwindow/program_end.hpp"

namespace velinor {

// The number on the line that follows the first line holding
// "# Maximum number of cycles"; 0 without such a line or when that line is no
// whole number. Empty when the file cannot be read.
std::optional<int> ReadMaxCycles(const std::filesystem::path& conditionFile);

// Follows Dysnomia's standard output piece by piece. Only complete lines are
// read, so a line split between two pieces counts once, whole; CR, LF and
// CR LF each end one line, also when CR and LF come in different pieces. A
// line holding both "CYCLE" and ":" sets the cycle to its second word (words
// separated by blanks and colons) when that word is a whole number; the
// latest such line wins.
class TDysnomiaOutput {
public:
    // Of a line only its beginning is read: the cycle is its second word.
    static constexpr std::size_t KeptLineBytes = 4096;

    void Add(std::string_view piece);
    // The output has ended: its last line counts even without a line end.
    void Finish();
    int Cycle() const { return FCycle; }

private:
    void ReadLine(std::string_view line);

    TLineEndReader FLineEnds;
    std::string FOpenLine;
    int FCycle = 0;
};

// How the progress view changes for a piece of output.
struct TViewEdit {
    enum TStart { Append, ReplaceOpenLine, ReplaceAll };
    TStart Start = Append;  // what goes before Text is added at the end
    std::string Text;       // "\n" ends a line
    bool operator==(const TViewEdit&) const = default;
};

// The progress view of Dysnomia's output, as a terminal shows it: LF and
// CR LF end a line; a lone CR returns to the start of the open line, which
// stays as shown until text follows and is then replaced by it, as a
// progress line is redrawn. The view keeps its last MaxLines lines, and of a
// line its last MaxLineCharacters characters after "[… N characters cut] ".
// Only the open line is kept here; the view holds the rest.
class TOutputView {
public:
    static constexpr std::size_t MaxLines = 1000;
    static constexpr std::size_t MaxLineCharacters = 4096;

    // The edit that brings the view up to date after piece (UTF-8).
    TViewEdit Add(std::string_view piece);

private:
    std::string OpenLineText() const;

    TLineEnd FOpenLine{MaxLineCharacters};
    bool FReturned = false;  // a CR came: the next text replaces the open line
};

struct THistogramPoint {
    double X = 0;
    double Y = 0;
    bool operator==(const THistogramPoint&) const = default;
};

struct THistogramData {
    std::string Problem;  // why the file cannot be read, naming it; empty when it was read
    bool Readable() const { return Problem.empty(); }
    std::vector<THistogramPoint> Points;
    // One note for each line left out: its number and why.
    std::vector<std::string> Notes;
};

// The points of an "_eps.raw" file: of each line, the first field before ","
// as X and the last field after "," as Y, both trimmed; lines that do not give
// two numbers are left out with a note, blank lines silently.
THistogramData ReadHistogramPoints(const std::filesystem::path& file);

}  // namespace velinor
