/*
 * Reads the files and the printed output of a run: the cycle limit, the current cycle, the text
 * for an output view and the points of a histogram. TDysnomiaOutput and TOutputView both take
 * output in pieces that may break anywhere, so each keeps its unfinished line between calls.
 * TDysnomiaOutput needs Finish after the last piece, or a last line without a line end is not
 * read.
 */
#include "velinor/tools/dysnomia_run.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "velinor/model/number_texts.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {

constexpr std::string_view MaxCyclesMarker = "# Maximum number of cycles";

std::string_view WithoutCarriageReturn(std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

// None means the file could not be opened. A missing marker, no line after it or a value that is
// no integer gives 0.
std::optional<int> ReadMaxCycles(const std::filesystem::path& conditionFile) {
    std::ifstream input(conditionFile);
    if (!input) return std::nullopt;
    std::string line;
    while (std::getline(input, line))
        if (Contains(line, MaxCyclesMarker))
            return std::getline(input, line) ? TryParseInt(TrimBlanks(line)).value_or(0) : 0;
    return 0;
}

void TDysnomiaOutput::Add(std::string_view piece) {
    FLineEnds.Add(
        piece,
        [this](std::string_view text) {
            // Bytes beyond KeptLineBytes are dropped. The inner min keeps the unsigned difference
            // from wrapping: with a limit of 100 and 90 bytes held, 10 more are taken.
            FOpenLine.append(text.substr(0, KeptLineBytes - std::min(KeptLineBytes, FOpenLine.size())));
        },
        [this] {
            ReadLine(FOpenLine);
            FOpenLine.clear();
        });
}

void TDysnomiaOutput::Finish() {
    ReadLine(FOpenLine);
    FOpenLine.clear();
}

void TDysnomiaOutput::ReadLine(std::string_view line) {
    if (!Contains(line, "CYCLE") || !Contains(line, ":")) return;
    // A second word that is no integer leaves the last known cycle in place.
    if (const std::optional<int> cycle = TryParseInt(ExtractWord(2, line, " :"))) FCycle = *cycle;
}

std::string TOutputView::OpenLineText() const {
    const std::size_t cut = FOpenLine.CutCharacters();
    const std::string_view kept = FOpenLine.Kept();
    return cut > 0 ? fmt::format("[… {} characters cut] {}", cut, kept) : std::string(kept);
}

TViewEdit TOutputView::Add(std::string_view piece) {
    TViewEdit edit;
    // What the view's last line shows until the piece's first line end.
    std::optional<std::string> shown = OpenLineText();
    const auto addOpenLine = [&] {
        std::string now = OpenLineText();
        // After the first line end there is nothing in the view to compare with, so later lines
        // are simply appended.
        if (!shown) {
            edit.Text += now;
        } else if (now.starts_with(*shown)) {
            edit.Text += std::string_view(now).substr(shown->size());
        } else {
            // Happens only at the first line of a piece, when edit.Text is still empty. With "10%"
            // shown, the piece "\r20%" gives the replacement "20%", while "10% done" would only
            // append " done".
            edit.Start = TViewEdit::ReplaceOpenLine;
            edit.Text = std::move(now);
        }
        shown.reset();
    };
    while (!piece.empty()) {
        const std::size_t end = piece.find_first_of("\r\n");
        if (const std::string_view text = piece.substr(0, end); !text.empty()) {
            // A carriage return clears the line only once more text follows, so "\r\n" keeps it,
            // even when split between two pieces.
            if (std::exchange(FReturned, false)) FOpenLine.Clear();
            FOpenLine.Append(text);
        }
        if (end == std::string_view::npos) break;
        if (piece[end] == '\n') {
            addOpenLine();
            edit.Text += '\n';
            FOpenLine.Clear();
            FReturned = false;
        } else {
            FReturned = true;
        }
        piece.remove_prefix(end + 1);
    }
    addOpenLine();
    // A piece of more lines than the view keeps replaces all of it.
    std::size_t lineEnds = 0;
    // Counted from the end: with MaxLines 3, "a\nb\nc\nd" is cut after its third last line end to
    // "b\nc\nd", the open line being one of the three.
    for (std::size_t at = edit.Text.size(); at-- > 0;)
        if (edit.Text[at] == '\n' && ++lineEnds == MaxLines) {
            edit.Start = TViewEdit::ReplaceAll;
            edit.Text.erase(0, at + 1);
            break;
        }
    return edit;
}

THistogramData ReadHistogramPoints(const std::filesystem::path& file) {
    THistogramData data;
    std::string bytes;
    data.Problem = ReadFileBytes(file, bytes);
    if (!data.Readable()) return data;
    std::istringstream input(bytes);
    std::string line;
    // Blank lines are counted too, so that a note gives the line's number in the file. A bad line
    // adds a note and reading goes on.
    for (int number = 1; std::getline(input, line); ++number) {
        const std::string_view text = WithoutCarriageReturn(line);
        if (TrimBlanks(text).empty()) continue;
        const std::optional<double> x = TryParseReal(TrimBlanks(FirstWord(text, ",")));
        const std::optional<double> y = TryParseReal(TrimBlanks(LastWord(text, ",")));
        if (x && y)
            data.Points.push_back({*x, *y});
        else
            data.Notes.push_back(fmt::format("line {}: \"{}\" is not two numbers separated by \",\"", number, text));
    }
    return data;
}

}  // namespace velinor
