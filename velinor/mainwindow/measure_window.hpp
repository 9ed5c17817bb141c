#pragma once
// The distance tool's window: the measuring mode and the grid of the two
// points' extremes, differences and ratio.
#include <QPointF>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QTableWidget;

namespace velinor {

class TfrmMain;
class TChartView;

class TfrmMeasure : public QWidget {
    Q_OBJECT
public:
    // A tool window of the main window, measuring on its profile chart.
    explicit TfrmMeasure(TfrmMain& main);

    // The checked item of "Measuring mode"; -1 when none is.
    int MeasureMode() const;
    QButtonGroup* rgMeasureMode() const { return FMode; }
    QTableWidget* grDistance() const { return FGrid; }
    QLabel* lblInfo() const { return FInfo; }

    void ClearDistanceValues();
    // Fills the grid with a measurement in chart coordinates and gives the
    // chart its label.
    void ShowDistance(QPointF start, QPointF end);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormResize();
    void FormKeyUp();
    void FormCloseQuery();
    void rgMeasureModeClick();
    TChartView& Chart() const;

    TfrmMain& FMain;
    QButtonGroup* FMode = nullptr;
    QTableWidget* FGrid = nullptr;
    QLabel* FInfo = nullptr;
};

}  // namespace velinor
