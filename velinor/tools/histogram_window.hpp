#pragma once
// The histogram of a maximum-entropy result, a tool window closed with Esc.
#include <QDialog>

#include <string>
#include <vector>

#include "velinor/tools/dysnomia_run.hpp"

class QBarSeries;
class QChart;
class QChartView;

namespace velinor {

class TfrmMain;

class TfrmHistogram : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHistogram(TfrmMain& main);

    // Replaces the bars by the points and titles the chart with the file's name.
    void ShowPoints(const std::string& file, const std::vector<THistogramPoint>& points);

    QChartView* chHist = nullptr;
    QBarSeries* sHistogram = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMain& FMain;
};

}  // namespace velinor
