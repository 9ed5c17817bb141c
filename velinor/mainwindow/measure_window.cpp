/*
 * Shows the distance measured on the profile's main chart in a small tool window and lets the user
 * choose which directions count. The chart does the measuring: a click on a mode goes to it
 * through SetMeasureMode, and its MeasureChanged signal, connected by the main window, comes back
 * to ShowDistance, which fills the grid and gives the chart its label. The checked state of the
 * acMeasure action is shared with the main window, and closing this window clears it. The chart is
 * looked up through the main window at each use, so the profile viewer must exist as long as this
 * window does.
 */
#include "velinor/mainwindow/measure_window.hpp"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string>

#include "velinor/mainwindow/chart_tools.hpp"
#include "velinor/mainwindow/distance_texts.hpp"
#include "velinor/mainwindow/form_placement.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/profile_page.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/settings_file.hpp"

namespace velinor {

namespace {

// Serves as the key for both restoring and storing the placement, so the two calls must use the
// same name.
constexpr const char* FormName = "frmMeasure";
constexpr int FormWidth = 250, FormHeight = 290;
constexpr int RowHeight = 18;
constexpr int LabelColumnWidth = 66;
// The position of a caption is the id of its button and the mode number sent to the chart, so the
// order must match the mode constants such as mmX.
constexpr const char* ModeCaptions[] = {"X and Y - distance", "X - distance", "Y - distance"};

// A string_view need not end in a null character, so the length is passed along.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTableWidgetItem* ReadOnlyItem() {
    auto* item = new QTableWidgetItem;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

TfrmMeasure::TfrmMeasure(TfrmMain& main)
    : QWidget(&main, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      FMain(main) {
    setObjectName(FormName);
    // Closing deletes the window, so the placement must be stored in closeEvent and the next use
    // starts with a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Measurement tool");
    setMinimumSize(FormWidth, FormHeight);
    resize(FormWidth, FormHeight);

    auto* modeBox = new QGroupBox("Measuring mode", this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    FMode = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(ModeCaptions[i], modeBox);
        FMode->addButton(button, i);
        modeLayout->addWidget(button);
    }
    // idClicked answers to the user's clicks, not to setChecked. The chart thus learns the first
    // mode from acMeasureExecute, which asks MeasureMode() for it.
    FMode->button(mmX)->setChecked(true);
    connect(FMode, &QButtonGroup::idClicked, this, &TfrmMeasure::rgMeasureModeClick);

    FGrid = new QTableWidget(DistanceRowCount, 2, this);
    FGrid->setObjectName("grDistance");
    FGrid->horizontalHeader()->hide();
    FGrid->verticalHeader()->hide();
    FGrid->verticalHeader()->setDefaultSectionSize(RowHeight);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGrid->setColumnWidth(0, LabelColumnWidth);
    // Every cell gets its item now, because the other methods use item(row, column) without
    // testing for null.
    for (int row = 0; row < DistanceRowCount; ++row)
        for (int column = 0; column < 2; ++column) FGrid->setItem(row, column, ReadOnlyItem());

    FInfo = new QLabel("Zoom with \"Ctrl\"! \"Esc\" for clear.", this);
    QFont bold = FInfo->font();
    bold.setBold(true);
    FInfo->setFont(bold);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modeBox);
    layout->addWidget(FGrid, 1);
    layout->addWidget(FInfo);

    // Esc clears wherever the focus is in the window.
    installEventFilter(this);
    // Key events go to the child that has the focus, so a filter on the window alone would miss
    // them. The loop must follow the creation of the widgets, as findChildren finds only those
    // that exist.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    // Comes last because it writes to the grid and its items.
    FormCreate();
}

TChartView& TfrmMeasure::Chart() const { return *FMain.ProfileViewer()->MainChart(); }

int TfrmMeasure::MeasureMode() const { return FMode->checkedId(); }

void TfrmMeasure::FormCreate() {
    RestoreFormPlacement(*this, FormName, FMain);
    const auto labels = InitialDistanceLabels();
    for (int row = 0; row < DistanceRowCount; ++row) FGrid->item(row, 0)->setText(FromUtf8(labels[row]));
    ClearDistanceValues();
    Chart().ClearMeasurement();
}

void TfrmMeasure::ClearDistanceValues() {
    for (int row = 0; row < DistanceRowCount; ++row) FGrid->item(row, 1)->setText({});
}

void TfrmMeasure::FormResize() {
    // The value column takes what the labels leave: 184 of a grid 250 wide. The lower bound of 0
    // avoids a negative width when the grid is narrower than the label column.
    FGrid->setColumnWidth(1, std::max(0, FGrid->width() - LabelColumnWidth));
}

void TfrmMeasure::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormResize();
}

void TfrmMeasure::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

bool TfrmMeasure::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        FormKeyUp();
        // The release of Esc ends here and does not reach the widget that has the focus.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMeasure::FormKeyUp() {
    if (!FMain.Action("acMeasure")->isChecked()) return;
    Chart().ClearMeasurement();
    ClearDistanceValues();
}

void TfrmMeasure::rgMeasureModeClick() {
    const int mode = MeasureMode();
    // checkedId gives -1 when no button is checked, and that must not reach the chart as a mode.
    if (mode >= 0) Chart().SetMeasureMode(mode);
}

void TfrmMeasure::ShowDistance(QPointF start, QPointF end) {
    const TProfileViewer& viewer = *FMain.ProfileViewer();
    const TRefinement& refinement = FMain.Refinement();
    const int pattern = viewer.CurrentPattern();
    // A pattern number beyond the refinement's patterns gives kind -1 instead of a read past the
    // end.
    const int kind = pattern < refinement.PatternsCount() ? refinement.GetPattern(pattern).Uni : -1;
    const std::optional<TDistanceTexts> texts =
        DistanceTexts(MeasureMode(), {start.x(), start.y()}, {end.x(), end.y()},
                      MeasureXUnit(viewer.XAxisState(), kind), YUnitText(viewer.YAxisState()));
    // Without texts for this distance, the grid and the chart's label stay as they were.
    if (!texts) return;
    for (int row = 0; row < DistanceRowCount; ++row) {
        FGrid->item(row, 0)->setText(FromUtf8(texts->Labels[row]));
        FGrid->item(row, 1)->setText(FromUtf8(texts->Values[row]));
    }
    Chart().SetMeasureLabel(FromUtf8(texts->ChartLabel));
}

void TfrmMeasure::closeEvent(QCloseEvent* event) {
    FormCloseQuery();
    event->accept();
}

// Runs for any close, by the window's own button or by the action. Unchecking here keeps the
// action in step in the first case; setChecked emits toggled but not triggered.
void TfrmMeasure::FormCloseQuery() {
    StoreFormPlacement(*this, FormName, FMain);
    ClearDistanceValues();
    Chart().SetMeasuring(false);
    FMain.Action("acMeasure")->setChecked(false);
}

}  // namespace velinor
