#include "velinor/tools/update_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

TfrmUpdate::TfrmUpdate(TfrmMain& main, TTools& tools) : FMain(main), FTools(tools) {}

void TTools::ShowUpdateWindow() {}

void TTools::StartUpdateCheck() {}

}  // namespace velinor
