#include "velinor/tools/program.hpp"

namespace velinor {

TProgram::TProgram(TUserInterface& userInterface, const QStringList& parameters)
    : FMain(userInterface, parameters), FTools(FMain) {
    FMain.SetToolWindows(&FTools);
}

}  // namespace velinor
