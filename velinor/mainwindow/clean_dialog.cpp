#include "velinor/mainwindow/clean_dialog.hpp"

namespace velinor {

TfrmClean::TfrmClean(QWidget* parent) : QDialog(parent) {}

}  // namespace velinor
