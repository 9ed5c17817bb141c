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

// The console output of a completed run replaces the ".tui" file and
// WorkingDir + "tabulon.log" is deleted. A run that cannot start, is
// cancelled or falls silent writes and deletes nothing.
TTabulonResult OpenTabulon(QWidget* parent, const TTabulonRequest& request);

}  // namespace velinor
