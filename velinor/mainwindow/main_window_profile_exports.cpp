// The profile shown, saved as an SXY file or as one picture of its charts.
#include "velinor/mainwindow/main_window.hpp"

namespace velinor {

void TfrmMain::acSavePRFExecute() {}
void TfrmMain::acSavePRFPictureExecute() {}

}  // namespace velinor
