#include "velinor/tools/preferences_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

TfrmPreferences::TfrmPreferences(TfrmMain& main, TTools& tools) : FMain(main), FTools(tools) {}

void TfrmPreferences::SelectPage(int) {}

void TTools::ShowPreferences(int) {}

}  // namespace velinor
