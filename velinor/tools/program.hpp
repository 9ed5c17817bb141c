#pragma once
// The program as its main body builds it: the main window and the tool
// windows around it, which the main window reaches through TToolWindows.
// The benchmarks build it so too, to measure what a user runs.
#include <QStringList>

#include "velinor/mainwindow/main_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

class TUserInterface;

class TProgram {
public:
    // parameters: the command line after the program's name. The main window
    // reads the file it names before the tool windows are handed to it.
    TProgram(TUserInterface& userInterface, const QStringList& parameters,
             TInstalledBy installedBy = TInstalledBy::User);
    // Velinor ends once the programs that its windows stopped have ended, or
    // have been given up GraceMs after their SIGKILL.
    ~TProgram();
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    TfrmMain& Main() { return FMain; }
    TTools& Tools() { return FTools; }

private:
    TfrmMain FMain;
    TTools FTools;  // after the main window, so its windows close first
};

}  // namespace velinor
