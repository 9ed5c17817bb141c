// The main window's side of the distance tool.
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/measure_window.hpp"

namespace velinor {

TfrmMeasure* TfrmMain::MeasureWindow() const { return frmMeasure; }

void TfrmMain::acMeasureExecute() {}

}  // namespace velinor
