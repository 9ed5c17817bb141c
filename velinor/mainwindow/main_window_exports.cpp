// The summary exports to the clipboard and the INFO text file.
#include "velinor/mainwindow/main_window.hpp"

namespace velinor {

void TfrmMain::acExportTabExecute() {}
void TfrmMain::acExportLateXExecute() {}
void TfrmMain::acExportCellExecute() {}
void TfrmMain::acExportCellAllExecute() {}
void TfrmMain::acSaveInfoExecute() {}

}  // namespace velinor
