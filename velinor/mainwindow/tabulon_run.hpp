#pragma once
// Runs the calculator Tabulon on a qvl file and keeps its console output as
// the ".tui" file beside it, answering its prompts, with a time limit and a
// cancel button; the window stays alive meanwhile.
#include <string>

class QWidget;

namespace velinor {

struct TTabulonRequest {
    std::string RefinementDir;  // Tarvik's directory, trailing "/"
    std::string WorkingDir;     // trailing "/"
    std::string QvlFile;        // full name
    int TimeoutMs = 60000;      // without output for this long, the run is given up
};

struct TTabulonResult {
    std::string OutputFile;  // the ".tui" file written; empty on failure
    std::string Failure;     // the message for the user; empty on success
};

// The console output of a run that ends with exit status 0 replaces the
// ".tui" file and WorkingDir + "tabulon.log" is deleted. A run that cannot
// start, is cancelled, falls silent, ends with another status or by a signal
// writes and deletes nothing; the failure of the last kind ends with a line
// "Its last output:" and the last 20 lines of the output.
TTabulonResult OpenTabulon(QWidget* parent, const TTabulonRequest& request);

}  // namespace velinor
