#pragma once
// The drop-down buttons of the lower tool bar with the menus of the files
// that Tarvik and the programs around it leave beside the control file.
#include <QObject>

class QToolBar;

namespace velinor {

class TfrmMain;

class TSupplementaryMenus : public QObject {
    Q_OBJECT
public:
    // Adds the eight buttons, disabled, to bar.
    TSupplementaryMenus(TfrmMain& window, QToolBar* bar);
    // Builds every menu afresh from the folder and the refinement read.
    void Rebuild();

private:
    TfrmMain& FWindow;
};

}  // namespace velinor
