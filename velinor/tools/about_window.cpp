#include "velinor/tools/about_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

TfrmAbout::TfrmAbout(TfrmMain& main, TTools& tools) : QDialog(nullptr), FMain(main), FTools(tools) {}

void TTools::ShowAbout() {}

}  // namespace velinor
