/*
 * Hands the tool windows to the finished main window, and at the end closes them before waiting
 * for the stopped programs.
 */
#include "velinor/tools/program.hpp"

#include "velinor/mainwindow/process_runner.hpp"

namespace velinor {

TProgram::TProgram(TUserInterface& userInterface, const QStringList& parameters, TInstalledBy installedBy)
    : FMain(userInterface, parameters, installedBy), FTools(FMain) {
    FMain.SetToolWindows(&FTools);
}

TProgram::~TProgram() {
    FTools.CloseForQuit();
    TStoppedGroups::Instance().WaitForAll();
}

}  // namespace velinor
