/*
 * Finds places in a control file by their header or comment texts and describes edits to them as
 * replaced lines, without changing the lines it is given. Commands on the automatic mode go from
 * FindLineOf to FindAutPlace, which pairs a column of the header with the line below, and then to
 * ReplaceExistingWord. PhaseList makes its own pass over the lines, looking for one numbered
 * header after the other.
 */
#include "velinor/tools/control_file_commands.hpp"

#include <fmt/format.h>

#include "velinor/model/keyword_search.hpp"
#include "velinor/model/text_lines.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {

constexpr std::string_view AutHeaderKey = "Opt Aut";
constexpr std::string_view RefinedParametersKey = "!Number of refined parameters";
constexpr std::string_view ChiKey = "! Current global Chi2";
// The number is padded to two places, so phase 1 is sought with three blanks before its digit and
// a header of phase 10, with two blanks, does not match it.
constexpr std::string_view PhaseHeaderFormat = "Data for PHASE number:  {:2d}";
// Everything from the first of these on is no part of the phase's name.
constexpr std::string_view PhaseNameEnds[] = {"VARY", "FIX", "Z=", "magph"};

// The word of the "Aut" column in the value line below the header.
struct TAutPlace {
    int ValueLine = 0;
    // Counted in words from 1; FindAutPlace lets no smaller value through.
    int Column = 0;
};

std::optional<TAutPlace> FindAutPlace(const TControlLines& lines, int header) {
    const int column = FindKeywordColumn(" Aut", lines[header], true);
    // The header may be the last line of the file, and callers index ValueLine without a check of
    // their own.
    if (column < 1 || header + 1 >= static_cast<int>(lines.size())) return std::nullopt;
    return TAutPlace{header + 1, column};
}

std::optional<TAutPlace> FindAutPlace(const TControlLines& lines) {
    const std::optional<int> header = FindLineOf(AutHeaderKey, lines);
    return header ? FindAutPlace(lines, *header) : std::nullopt;
}

// Word n replaced only where it exists: a missing word would otherwise be
// put in front of the line and spoil it.
std::optional<TLineChange> ReplaceExistingWord(const TControlLines& lines, int line, int n,
                                               std::string_view value) {
    if (WordCount(lines[line], Blank) < n) return std::nullopt;
    return TLineChange{line, ReplaceWord(n, value, lines[line], Blank)};
}

std::optional<TLineChange> AutChangeAt(const TControlLines& lines, int header, std::string_view value) {
    const std::optional<TAutPlace> place = FindAutPlace(lines, header);
    return place ? ReplaceExistingWord(lines, place->ValueLine, place->Column, value) : std::nullopt;
}

// The number stands in front of the comment; a line that holds only the
// comment has no number to set.
std::optional<TLineChange> RefinedParametersChange(const TControlLines& lines) {
    const std::optional<int> line = FindLineOf(RefinedParametersKey, lines);
    if (!line || FirstWord(lines[*line], Blank).starts_with('!')) return std::nullopt;
    return ReplaceExistingWord(lines, *line, 1, "0");
}

std::string CutFrom(std::string name, std::string_view marker) {
    const std::size_t at = name.find(marker);
    if (at != std::string::npos) name.erase(at);
    return name;
}

// The search begins at the header line itself and passes over lines starting with "!". The first
// other line gives the name, even if it is blank and the name therefore empty. "Fe2O3 Z=4 VARY" is
// cut at "VARY", then at "Z=", and trimmed to "Fe2O3".
std::string PhaseName(const TControlLines& lines, int header) {
    for (std::size_t i = static_cast<std::size_t>(header); i < lines.size(); ++i) {
        std::string name = TrimBlanks(lines[i]);
        if (name.starts_with('!')) continue;
        for (std::string_view marker : PhaseNameEnds) name = CutFrom(std::move(name), marker);
        return TrimBlanks(name);
    }
    return {};
}

}  // namespace

std::optional<int> FindLineOf(std::string_view key, const TControlLines& lines) {
    TiVector found;
    const TTextLines text(lines);
    // found is read only after a successful search, so front() has an element to return.
    if (!FindLinesWithKeywords({std::string(key)}, text, found, false, true, 0, -1, {}, false)) return std::nullopt;
    return found.front();
}

bool AutState(const TControlLines& lines) {
    const std::optional<TAutPlace> place = FindAutPlace(lines);
    return place && ExtractWord(place->Column, lines[place->ValueLine], Blank) == "1";
}

std::optional<TLineChange> SetAutChange(const TControlLines& lines, std::string_view value) {
    const std::optional<int> header = FindLineOf(AutHeaderKey, lines);
    return header ? AutChangeAt(lines, *header, value) : std::nullopt;
}

std::optional<TLineChange> ToggleAutChange(const TControlLines& lines) {
    // AutState is also false when the place is missing, but then SetAutChange fails on the same
    // lookup and no "1" is written anywhere.
    return SetAutChange(lines, AutState(lines) ? "0" : "1");
}

// With the header present the result may still hold two, one or no changes, since each is left out
// when its number is missing. Both are worked out from the same unchanged lines, and as a change
// replaces a line without adding or removing any, the line numbers hold while they are applied.
std::optional<std::vector<TLineChange>> DummyRunChanges(const TControlLines& lines) {
    const std::optional<int> header = FindLineOf(AutHeaderKey, lines);
    if (!header) return std::nullopt;
    std::vector<TLineChange> changes;
    for (auto change : {AutChangeAt(lines, *header, "0"), RefinedParametersChange(lines)})
        if (change) changes.push_back(std::move(*change));
    return changes;
}

std::optional<int> ChiLine(const TControlLines& lines) { return FindLineOf(ChiKey, lines); }

std::vector<TPhaseEntry> PhaseList(const TControlLines& lines) {
    std::vector<TPhaseEntry> phases;
    std::string header = fmt::format(PhaseHeaderFormat, 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the next expected number is sought, and the pass does not go back: headers in the
        // order 1, 3, 2 give phases 1 and 2, because the header of 3 was passed before it was
        // wanted.
        if (!Contains(lines[i], header)) continue;
        const int line = static_cast<int>(i);
        phases.push_back({static_cast<int>(phases.size()) + 1, line, PhaseName(lines, line)});
        header = fmt::format(PhaseHeaderFormat, phases.size() + 1);
    }
    return phases;
}

std::string PhaseCaption(const TPhaseEntry& phase) {
    return fmt::format("GoTo Phase {} - {}", phase.Number, phase.Name);
}

}  // namespace velinor
