#pragma once
// The maximum-entropy run: the cycle count of its condition file, the cycle
// that its output has reached, the view of that output and the points of a
// result's histogram.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

// The number on the line that follows the first line holding
// "# Maximum number of cycles"; 0 without such a line or when that line is no
// whole number. Empty when the file cannot be read.
std::optional<int> ReadMaxCycles(const std::filesystem::path& conditionFile);

// Follows Dysnomia's standard output piece by piece. Only complete lines are
// read, so a line split between two pieces counts once, whole: a line holding
// both "CYCLE" and ":" sets the cycle to its second word (words separated by
// blanks and colons) when that word is a whole number; the latest such line wins.
class TDysnomiaOutput {
public:
    void Add(std::string_view piece);
    // The output has ended: its last line counts even without a line end.
    void Finish();
    int Cycle() const { return FCycle; }

private:
    void ReadLine(std::string_view line);

    std::string FPartialLine;
    int FCycle = 0;
};

// What the progress view shows after a new piece: the last line shown so far
// (a line the previous piece left open) followed by the piece; an empty piece
// leaves the view as it is.
std::string NextOutputView(std::string_view shown, std::string_view piece);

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
