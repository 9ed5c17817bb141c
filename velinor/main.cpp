// Velinor: follows the refinements that Tarvik makes in a working folder. The
// program's whole life is the life of its main window.
#include <QApplication>

#include "velinor/mainwindow/process_memory.hpp"
#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/tools/program.hpp"

// A Velinor built for the Debian package leaves its updates to the package manager.
#ifdef VELINOR_INSTALLED_BY_PACKAGE
constexpr auto InstalledBy = velinor::TInstalledBy::PackageManager;
#else
constexpr auto InstalledBy = velinor::TInstalledBy::User;
#endif

int main(int argc, char** argv) {
    velinor::KeepLargeBlocksOutOfTheHeap();
    QApplication application(argc, argv);
    velinor::TQtUserInterface userInterface;
    velinor::TProgram program(userInterface, QApplication::arguments().mid(1), InstalledBy);
    userInterface.SetParent(&program.Main());
    program.Main().show();
    return QApplication::exec();
}
