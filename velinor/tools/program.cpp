#include "velinor/tools/program.hpp"

#include "velinor/mainwindow/process_runner.hpp"

namespace velinor {

TProgram::TProgram(TUserInterface& userInterface, const QStringList& parameters)
    : FMain(userInterface, parameters), FTools(FMain) {
    FMain.SetToolWindows(&FTools);
}

TProgram::~TProgram() {
    FTools.CloseForQuit();
    TStoppedGroups::Instance().WaitForAll();
}

}  // namespace velinor
