#pragma once
// The microstructure page: one button per phase and per pattern, and the
// chart of one microstructure file as a Williamson-Hall plot, as strain or
// as apparent size against d*.
#include <QWidget>

#include "velinor/mainwindow/axis_units.hpp"

namespace velinor {

class TMicrostructureViewer : public QWidget {
    Q_OBJECT
public:
    // The marks of the chart's axes come from labels, which must outlive the viewer.
    explicit TMicrostructureViewer(const TAxisLabelSource& labels, QWidget* parent = nullptr);

private:
    const TAxisLabelSource& FLabels;
};

}  // namespace velinor
