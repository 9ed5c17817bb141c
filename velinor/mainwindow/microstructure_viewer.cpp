#include "velinor/mainwindow/microstructure_viewer.hpp"

namespace velinor {

TMicrostructureViewer::TMicrostructureViewer(const TAxisLabelSource& labels, QWidget* parent)
    : QWidget(parent), FLabels(labels) {}

}  // namespace velinor
