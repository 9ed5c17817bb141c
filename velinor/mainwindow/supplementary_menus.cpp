#include "velinor/mainwindow/supplementary_menus.hpp"

#include <QToolBar>

#include "velinor/mainwindow/main_window.hpp"

namespace velinor {

TSupplementaryMenus::TSupplementaryMenus(TfrmMain& window, QToolBar* bar)
    : QObject(bar), FWindow(window) {}

void TSupplementaryMenus::Rebuild() {}

}  // namespace velinor
