#pragma once
// The editor's commands on a control file, as changes of its lines: the
// automatic-mode flag "Aut", the dummy run, the stored global chi2 line and
// the list of phases for the phase menu. Lines count from 0.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

using TControlLines = std::vector<std::string>;

// One line of the control file replaced by a new text.
struct TLineChange {
    int Line = 0;
    std::string Text;
    bool operator==(const TLineChange&) const = default;
};

// The first line holding key (letter case ignored); none when no line does.
std::optional<int> FindLineOf(std::string_view key, const TControlLines& lines);

// Whether the value under "Aut" in the line below the "Opt Aut" header is
// exactly "1"; false when the header, its column or the value is missing.
bool AutState(const TControlLines& lines);

// The value line with its "Aut" word set to value; none when the header, its
// column, the line below it or the word in that line is missing.
std::optional<TLineChange> SetAutChange(const TControlLines& lines, std::string_view value);

// The automatic mode switched: "0" when it is on, "1" otherwise.
std::optional<TLineChange> ToggleAutChange(const TControlLines& lines);

// A run that refines nothing: "Aut" and the number of refined parameters set
// to "0", where they stand. None when the file has no "Opt Aut" header.
std::optional<std::vector<TLineChange>> DummyRunChanges(const TControlLines& lines);

// The first line holding "! Current global Chi2" (letter case ignored).
std::optional<int> ChiLine(const TControlLines& lines);

// A phase of the control file: its number, the line of its
// "Data for PHASE number:" header and its name.
struct TPhaseEntry {
    int Number = 0;
    int Line = 0;
    std::string Name;
    bool operator==(const TPhaseEntry&) const = default;
};

// The phases 1, 2, 3, ... in that order; the list ends at the first number
// that has no header after the previous phase's.
std::vector<TPhaseEntry> PhaseList(const TControlLines& lines);

// The phase menu item's caption "GoTo Phase %d - %s".
std::string PhaseCaption(const TPhaseEntry& phase);

}  // namespace velinor
