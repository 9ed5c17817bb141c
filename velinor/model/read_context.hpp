#pragma once
// What every reader of a refinement's files gets from its caller: where the
// files are, and where to put the texts meant for the user. The windows turn
// the texts into message boxes and status-bar panels.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

// The control file WorkingDir/CurrentFileName.pcr and the files beside it.
struct TRefinementFiles {
    std::filesystem::path WorkingDir;
    std::string CurrentFileName;  // base name, without extension
    // The control file as the folder spells it ("abc.PCR"); empty: CurrentFileName + ".pcr".
    std::string ControlFile{};

    std::string ControlFileName() const { return ControlFile.empty() ? CurrentFileName + ".pcr" : ControlFile; }
    std::filesystem::path FileWith(std::string_view extension) const {
        return WorkingDir / (CurrentFileName + std::string(extension));
    }
};

struct TUserMessages {
    std::vector<std::string> Warnings;  // each one a warning box with an OK button
    std::string StatusText;             // the third panel of the status bar; empty: unchanged
    std::vector<std::string> PhasesReportLines;  // lines for the phases report page
};

// A text for the status panel after what another reader put there.
inline void AddStatusText(TUserMessages& messages, std::string_view text) {
    if (!messages.StatusText.empty()) messages.StatusText += ' ';
    messages.StatusText += text;
}

// The note on a file that ends early or stops making sense, as a file does
// that a run is still writing or that a run left when it died; `what` says
// what the reading made of it.
inline std::string IncompleteFileNote(std::string_view fileName, std::string_view what) {
    return std::string(fileName) + " is incomplete (a run in progress, or one that died): " + std::string(what) + ".";
}

}  // namespace velinor
