#pragma once
// The distance tool's window: the measuring mode and the grid of the two
// points' extremes, differences and ratio.
#include <QWidget>

namespace velinor {

class TfrmMeasure : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMeasure(QWidget* parent = nullptr);
};

}  // namespace velinor
