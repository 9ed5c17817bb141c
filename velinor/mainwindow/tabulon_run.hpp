#pragma once
// Runs the calculator Tabulon on a qvl file and keeps its console output as
// the ".tui" file beside it, answering its prompts, with a time limit and a
// cancel button; the window stays alive meanwhile.
#include <cstdint>
#include <string>

class QWidget;

namespace velinor {

struct TTabulonRequest {
    std::string RefinementDir;  // Tarvik's directory, trailing "/"
    std::string WorkingDir;     // trailing "/"
    std::string QvlFile;        // full name
    int TimeoutMs = 60000;      // without output for this long, the run is given up
    // More console output than this stops the run: no calculation writes that much.
    std::int64_t OutputLimit = std::int64_t{64} << 20;
};

struct TTabulonResult {
    std::string OutputFile;  // the ".tui" file written; empty on failure
    std::string Failure;     // the message for the user; empty on success
};

// The console output goes, as it arrives, into a new file beside the ".tui"
// file, which takes its place only when the run ends with exit status 0 and
// the new file is on disk, the window answering meanwhile; WorkingDir +
// "tabulon.log" is then deleted. A run that cannot start, is cancelled (up
// to then), falls silent, writes more than OutputLimit, ends with another
// status or by a signal leaves both files as they were; the failure of the
// last kind ends with a line "Its last output:" and the last 20 lines of the
// output.
TTabulonResult OpenTabulon(QWidget* parent, const TTabulonRequest& request);

}  // namespace velinor
