// Backup, rename and deletion of whole refinements from the main window.
#include "velinor/mainwindow/clean_dialog.hpp"
#include "velinor/mainwindow/main_window.hpp"

namespace velinor {

void TfrmMain::acBackUpExecute(QAction* /*action*/) {}

void TfrmMain::acDeleteFileExecute(QAction* /*action*/) {}

}  // namespace velinor
