#include "velinor/mainwindow/clean_dialog.hpp"

#include "velinor/mainwindow/main_window.hpp"

namespace velinor {

TfrmClean::TfrmClean(TfrmMain& window, QWidget* parent) : QDialog(parent), FWindow(window) {}

void TfrmClean::PrepareForRemove(const std::vector<std::string>& /*files*/, TCleanUpMode /*mode*/) {}

void TfrmClean::showEvent(QShowEvent* event) { QDialog::showEvent(event); }

void TfrmClean::keyPressEvent(QKeyEvent* event) { QDialog::keyPressEvent(event); }

void TfrmClean::done(int result) { QDialog::done(result); }

}  // namespace velinor
