#include "velinor/tools/dysnomia_run.hpp"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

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
    for (std::size_t end = piece.find('\n'); end != std::string_view::npos; end = piece.find('\n')) {
        FPartialLine.append(piece.substr(0, end));
        ReadLine(FPartialLine);
        FPartialLine.clear();
        piece.remove_prefix(end + 1);
    }
    FPartialLine.append(piece);
}

void TDysnomiaOutput::Finish() {
    ReadLine(FPartialLine);
    FPartialLine.clear();
}

void TDysnomiaOutput::ReadLine(std::string_view line) {
    line = WithoutCarriageReturn(line);
    if (!Contains(line, "CYCLE") || !Contains(line, ":")) return;
    if (const std::optional<int> cycle = TryParseInt(ExtractWord(2, line, " :"))) FCycle = *cycle;
}

std::string NextOutputView(std::string_view shown, std::string_view piece) {
    // The empty piece at the end would otherwise wipe the output of the run.
    if (piece.empty()) return std::string(shown);
    const std::size_t lastLineEnd = shown.rfind('\n');
    const std::string_view lastLine = lastLineEnd == std::string_view::npos ? shown : shown.substr(lastLineEnd + 1);
    return std::string(lastLine).append(piece);
}

THistogramData ReadHistogramPoints(const std::filesystem::path& file) {
    THistogramData data;
    std::string bytes;
    data.Problem = ReadFileBytes(file, bytes);
    if (!data.Readable()) return data;
    std::istringstream input(bytes);
    std::string line;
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
