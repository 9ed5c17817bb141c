/*
 * Shows the points of a histogram file as a bar chart in a modal dialog. ShowHistogram reads the
 * file, reports a failure or logs the lines left out, then creates the dialog if there is none,
 * fills it through ShowPoints and runs it. The constructor builds the chart with its axes once,
 * and ShowPoints swaps the bars, labels and title in it. The window's placement is restored on
 * construction and stored on closing, under the same name.
 */
#include "velinor/tools/histogram_window.hpp"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QValueAxis>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "velinor/mainwindow/form_placement.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/model/chart_data.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

namespace {

const QColor BarColour(0, 122, 255);

QChart* CreateHistogramChart(QBarSeries* series) {
    auto* chart = new QChart();
    chart->setTitle("Histogram");
    chart->legend()->hide();
    // The series and both axes must belong to the chart before attachAxis can link them; the chart
    // then owns all three.
    chart->addSeries(series);
    auto* bottom = new QBarCategoryAxis(chart);
    bottom->setTitleText("Normalised |F_o| - |F_c|");
    auto* left = new QValueAxis(chart);
    left->setTitleText("Occurence count");
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    series->attachAxis(bottom);
    series->attachAxis(left);
    return chart;
}

// The warning for the lines of the file that gave no point.
std::string SkippedLinesWarning(const std::string& file, const std::vector<std::string>& notes) {
    // The notes must not be empty, as the first is quoted; ShowHistogram checks this before the
    // call.
    return fmt::format("{} line(s) of \"{}\" were left out of the histogram; the first, {}.", notes.size(),
                       JustFileName(file), notes.front());
}

}  // namespace

TfrmHistogram::TfrmHistogram(TfrmMain& main) : QDialog(nullptr, Qt::Tool), FMain(main) {
    // Closing deletes the dialog together with its chart, so nothing may use it once exec() has
    // returned.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle("Histogram - ESC for close");
    setSizeGripEnabled(true);
    sHistogram = new QBarSeries(this);
    sHistogram->setBarWidth(1.0);
    chHist = new QChartView(CreateHistogramChart(sHistogram), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chHist);
    resize(640, 420);
    // Comes after resize(), so that the default size cannot overwrite a restored one.
    RestoreFormPlacement(*this, "frmHistogram", FMain);
}

void TfrmHistogram::ShowPoints(const std::string& file, const std::vector<THistogramPoint>& points) {
    // Also deletes the bar set of the call before, which the series owns.
    sHistogram->clear();
    auto* bars = new QBarSet({});
    bars->setColor(BarColour);
    bars->setBorderColor(BarColour.darker());
    QStringList categories;
    double highest = 0;
    for (const THistogramPoint& point : points) {
        // Labels and bars are added in step, so the label at an index belongs to the bar at that
        // index. The format keeps six significant digits: 0.1234567 becomes 0.123457.
        categories << ToQt(fmt::format("{:g}", point.X));
        *bars << point.Y;
        highest = std::max(highest, point.Y);
    }
    sHistogram->append(bars);
    QChart* chart = chHist->chart();
    // The chart title is rich text: a line break needs its tag.
    chart->setTitle(ToQt(fmt::format("Dysnomia result histogram for<br>{}", EscapeHtml(JustFileName(file)))));
    // The cast relies on CreateHistogramChart adding one horizontal axis, a category axis.
    static_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).front())->setCategories(categories);
    // Without points, or with none above 0, the axis runs from 0 to 1 instead of having an empty
    // range.
    chart->axes(Qt::Vertical).front()->setRange(0, highest > 0 ? highest : 1);
}

void TfrmHistogram::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // close() sends a close event, so the placement is stored after Esc as well.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmHistogram::closeEvent(QCloseEvent* event) {
    StoreFormPlacement(*this, "frmHistogram", FMain);
    QDialog::closeEvent(event);
}

void TTools::ShowHistogram(const std::string& file) {
    const THistogramData data = ReadHistogramPoints(file);
    if (!data.Readable()) {
        FMain.UserInterface().Error(ToQt(fmt::format("Unable to read the histogram file \"{}\".\n{}", file, data.Problem)));
        return;
    }
    for (const std::string& note : data.Notes) DebugLog("ShowHistogram -> " + file + ", " + note);
    if (!frmHistogram) frmHistogram = new TfrmHistogram(FMain);
    frmHistogram->ShowPoints(file, data.Points);
    // Issued before exec(), which does not return until the dialog is closed and would hold the
    // warning back until then.
    if (!data.Notes.empty()) FMain.UserInterface().Warning(ToQt(SkippedLinesWarning(file, data.Notes)));
    frmHistogram->exec();
}

}  // namespace velinor
