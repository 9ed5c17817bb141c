// The main window's side of the distance tool.
#include <QAction>

#include "velinor/mainwindow/chart_tools.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/measure_window.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/model/debug_log.hpp"

namespace velinor {

TfrmMeasure* TfrmMain::MeasureWindow() const { return frmMeasure; }

// The action is checkable, so it is already toggled when this runs.
void TfrmMain::acMeasureExecute() {
    DebugLog("START -> TfrmMain.acMeasureExecute");
    TChartView& chart = *FProfileViewer->MainChart();
    if (Action("acMeasure")->isChecked()) {
        if (!frmMeasure) {
            frmMeasure = new TfrmMeasure(*this);
            // The window is the receiver, so the grid is filled only while it exists.
            connect(&chart, &TChartView::MeasureChanged, frmMeasure, &TfrmMeasure::ShowDistance);
        }
        chart.SetMeasuring(true);
        chart.SetMeasureMode(frmMeasure->MeasureMode());
        frmMeasure->show();
        frmMeasure->raise();
    } else if (frmMeasure) {
        frmMeasure->close();
    }
    DebugLog("END -> TfrmMain.acMeasureExecute");
}

}  // namespace velinor
