#include "velinor/tools/script_windows.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

TfrmMICPython::TfrmMICPython(TfrmMain& main, TTools& tools) : FMain(main), FTools(tools) {}

void TfrmMICPython::LoadActualFile() {}

TfrmSXYPython::TfrmSXYPython(TfrmMain& main, TTools& tools) : FMain(main), FTools(tools) {}

void TfrmSXYPython::LoadActualFile() {}

void TTools::ShowScriptWindow(TScriptWindow) {}

void TTools::RefreshScriptWindows(bool) {}

void TTools::CloseScriptWindow(TScriptWindow) {}

}  // namespace velinor
