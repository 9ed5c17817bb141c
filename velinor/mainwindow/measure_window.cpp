#include "velinor/mainwindow/measure_window.hpp"

namespace velinor {

TfrmMeasure::TfrmMeasure(QWidget* parent) : QWidget(parent) {}

}  // namespace velinor
