// Velinor: follows the refinements that Tarvik makes in a working folder. The
// program's whole life is the life of its main window.
#include <QApplication>

#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/process_memory.hpp"
#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/tools/tools.hpp"

int main(int argc, char** argv) {
    velinor::KeepLargeBlocksOutOfTheHeap();
    QApplication application(argc, argv);
    velinor::TQtUserInterface userInterface;
    velinor::TfrmMain frmMain(userInterface, QApplication::arguments().mid(1));
    userInterface.SetParent(&frmMain);
    velinor::TTools tools(frmMain);
    frmMain.SetToolWindows(&tools);
    frmMain.show();
    return QApplication::exec();
}
