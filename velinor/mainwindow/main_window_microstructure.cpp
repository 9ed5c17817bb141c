// The main window's side of the microstructure page.
#include <QAction>
#include <QTabWidget>

#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/microstructure_viewer.hpp"
#include "velinor/model/debug_log.hpp"

namespace velinor {

// Brings the page, its two actions and the viewer into line with the current record, so it must
// run again whenever *FRefinement changes.
void TfrmMain::PrintInfoMIC() {
    DebugLog("START -> ------ PrintInfoMIC ------");
    const bool offered = FRefinement->HasMicrostructure();
    Action("acMICViewer")->setEnabled(offered);
    Action("acExportMICPython")->setEnabled(offered);
    if (!offered) {
        FMicViewer->ClearRefinement();
        // Moves to the phases page before the tab is hidden; otherwise Qt would itself choose
        // which page comes to the front.
        if (FPage->currentIndex() == pgMIC) FPage->setCurrentIndex(pgPhases);
        FPage->setTabVisible(pgMIC, false);
        DebugLog("END -> ------- PrintInfoMIC: no microstructure !------");
        return;
    }
    FPage->setTabVisible(pgMIC, true);
    try {
        // A failure here becomes a warning, and the tab and both actions stay available.
        FMicViewer->PrintInfoMIC(*FRefinement, {FState.WorkingDir, FState.CurrentFileName},
                                 FPage->currentIndex() == pgMIC);
    } catch (const std::exception& error) {
        FUserInterface.Warning(QString::fromUtf8(error.what()));
    }
    DebugLog("END -> ------- PrintInfoMIC ------");
}

}  // namespace velinor
