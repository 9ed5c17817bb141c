// The main window's side of the microstructure page.
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/microstructure_viewer.hpp"

namespace velinor {

void TfrmMain::PrintInfoMIC() {}

}  // namespace velinor
