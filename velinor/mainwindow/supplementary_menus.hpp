#pragma once
// The drop-down buttons of the lower tool bar with the menus of the files
// that Tarvik and the programs around it leave beside the control file.
#include <QObject>

#include <array>
#include <string>

#include "velinor/mainwindow/supplementary_files.hpp"

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace velinor {

class TfrmMain;

class TSupplementaryMenus : public QObject {
    Q_OBJECT
public:
    // Adds the eight buttons, disabled, to bar.
    TSupplementaryMenus(TfrmMain& window, QToolBar* bar);
    // Builds every menu afresh from the folder and the refinement read.
    void Rebuild();

    QToolButton* Button(TSuppButton button) const { return FButtons[button]; }

private:
    void Show(const TSuppMenus& menus);
    void TellProblems(const TSuppMenus& menus);
    void AddItems(QMenu* menu, const std::vector<TSuppItem>& items, TSuppButton button);
    // A file that vanished since the rebuild is left alone.
    void ItemTriggered(TSuppButton button, QAction* action);
    void RunCalculator(const TSuppContext& context, const std::string& qvlFile);
    void CreateCalculatorFiles();
    TSuppContext Context() const;

    TfrmMain& FWindow;
    std::array<QToolButton*, SuppButtonCount> FButtons{};
    std::string FToldProblems;  // what the last rebuild told the user
};

}  // namespace velinor
