/*
 * Shows the microstructure page: rows of phase, pattern and plot buttons above a scatter chart
 * with text marks. PrintInfoMIC corrects the selection, rebuilds the buttons, loads the file for
 * the chosen phase and pattern into FData and draws it. A phase or pattern click repeats the
 * loading and drawing, while a plot click only draws again, since one file feeds the three series.
 * The steps share FSelection and FData, so a change to the phase or pattern must be followed by
 * LoadChosenFile and then ShowPlot. The viewer keeps a pointer to the refinement and does not own
 * it.
 */
#include "velinor/mainwindow/microstructure_viewer.hpp"

#include <QButtonGroup>
#include <QChart>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QPainter>
#include <QScatterSeries>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <fmt/format.h>

#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/chart_series.hpp"
#include "velinor/mainwindow/profile_page.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/microstructure_file.hpp"

namespace velinor {

namespace {

struct TPlotButtonRow {
    const char* Name;
    const char* Caption;
    const char* Hint;
    QStyle::StandardPixmap Icon;
};

// The position in this table is the plot kind and becomes the button's id in the group, so the
// order must match TMicPlotKind.
constexpr TPlotButtonRow PlotButtonRows[] = {
    {"tbWHPlot", "Williamson-Hall plot", "Plot the microstructure as a Williamson-Hall plot",
     QStyle::SP_FileDialogContentsView},
    {"tbStrain", "Maximum strain", "Plot only maximu strain contribution to the microstructure",
     QStyle::SP_ArrowUp},
    {"tbSize", "Apparent size", "Plot only apparent size contribution to the microstructure",
     QStyle::SP_FileDialogDetailedView},
};

constexpr const char* SeriesNames[] = {"sWHPlot", "sStrain", "sSize"};
constexpr int MarkerSize = 9;
constexpr double MarkDistance = 15;  // pixels between a point and its mark

// Points are drawn as diagonal crosses: the scatter series has no such shape.
QImage DiagonalCross(const QColor& colour) {
    // The image is four times the marker size, 36 pixels square for 9, which gives the antialiased
    // lines more pixels to work with.
    QImage image(MarkerSize * 4, MarkerSize * 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 5));
    // The lines run from 3 to 33 in a 36-pixel image, leaving room at the edges for the width of
    // the pen.
    const double m = 3, e = image.width() - 3;
    painter.drawLine(QPointF(m, m), QPointF(e, e));
    painter.drawLine(QPointF(m, e), QPointF(e, m));
    return image;
}

// Captions show "&" itself, not a keyboard mnemonic.
QString ButtonCaption(const std::string& caption) { return ToQt(caption).replace('&', "&&"); }

}  // namespace

// The marks of the visible series: the text in a rounded box above each
// point, joined to it by a line; a mark that would overlap one already drawn
// is left out.
class TMicrostructureViewer::TPointMarks : public QGraphicsItem {
public:
    // Being a child of the chart, the item is deleted with it. It keeps a reference to the
    // viewer's preferences rather than a copy, so a changed preference needs only a Refresh. The
    // high z value puts the marks above the points.
    TPointMarks(QChart* chart, const TMicrostructureViewerPreferences& preferences)
        : QGraphicsItem(chart), FChart(chart), FPreferences(preferences) {
        setZValue(100);
    }

    // Marks belong to points by index, so the list must follow the order of the series and keep an
    // empty entry for a point without a mark. The series is not owned.
    void Show(QScatterSeries* series, QStringList marks) {
        FSeries = series;
        FMarks = std::move(marks);
        Refresh();
    }
    // The bounding rectangle is that of the chart and can change without a call on this item, so
    // the scene is told about the geometry as well as asked for a repaint.
    void Refresh() {
        prepareGeometryChange();
        update();
    }

    QRectF boundingRect() const override { return FChart->rect(); }

    // Positions are worked out anew at each paint, so the marks follow zooming and resizing.
    // Points are taken in series order, and where two boxes collide the earlier point keeps its
    // mark.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (!FSeries || !FPreferences.ShowMarks) return;
        QFont font = painter->font();
        // Qt accepts only point sizes above 0, so a stored 0 or less is drawn as 1.
        font.setPointSize(std::max(FPreferences.MarksFontSize, 1));
        painter->setFont(font);
        const QFontMetricsF metrics(font);
        const QRectF plot = FChart->plotArea();
        std::vector<QRectF> drawn;
        const QList<QPointF> points = FSeries->points();
        for (qsizetype i = 0; i < points.size() && i < FMarks.size(); ++i) {
            if (FMarks[i].isEmpty()) continue;
            const QPointF at = FChart->mapToPosition(points[i], FSeries);
            // Only the point is tested, so a box near the edge may reach beyond the plot area.
            if (!plot.contains(at)) continue;
            // The padding leaves 4 pixels at the left and right of the text and 2 above and below.
            const QSizeF text = metrics.size(Qt::TextSingleLine, FMarks[i]) + QSizeF(8, 4);
            // The box is centred over the point with its lower edge MarkDistance above it. For a
            // point at (100, 200) and a padded text of 38 by 16, the box starts at (81, 169) and
            // ends at y = 185.
            const QRectF box(at.x() - text.width() / 2, at.y() - MarkDistance - text.height(), text.width(),
                             text.height());
            const bool overlaps =
                std::any_of(drawn.begin(), drawn.end(), [&](const QRectF& r) { return r.intersects(box); });
            if (overlaps) continue;
            drawn.push_back(box);
            DrawMark(*painter, at, box, FMarks[i]);
        }
    }

private:
    // The link line stops at the lower edge of the box, and the text comes last so that the filled
    // box does not cover it.
    void DrawMark(QPainter& painter, QPointF at, const QRectF& box, const QString& text) const {
        if (FPreferences.ShowMarksFrame) {
            painter.setPen(QPen(Qt::black, 1));
            painter.drawLine(at, QPointF(at.x(), box.bottom()));
            painter.setBrush(ToQColor(FPreferences.MarksColour));
            painter.drawRoundedRect(box, 4, 4);
        }
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, text);
    }

    QChart* FChart;
    const TMicrostructureViewerPreferences& FPreferences;
    QScatterSeries* FSeries = nullptr;
    QStringList FMarks;
};

// The result is a copy, so a later change to the settings reaches the viewer only through another
// call and SetPreferences.
TMicrostructureViewerPreferences MicrostructureViewerPreferences(const TSettings& settings) {
    const TPreferences& p = settings.Preferences;
    TMicrostructureViewerPreferences preferences;
    preferences.ShowTitle = p.MICShowTitle;
    preferences.LeftAxisMarks = p.MICLeftAxisFontSize;
    preferences.LeftAxisTitle = p.MICLeftAxisLabelSize;
    preferences.BottomAxisMarks = p.MICBottomAxisFontSize;
    preferences.BottomAxisTitle = p.MICBottomAxisLabelSize;
    preferences.Title = p.MICTitleFontSize;
    preferences.ShowMarks = p.ShowMarks;
    preferences.ShowMarksFrame = p.ShowMarksFrame;
    preferences.MarksFontSize = p.MarksFontSize;
    preferences.MarksColour = p.MarksColor;
    preferences.PhaseColours = settings.PhaseColours;
    return preferences;
}

// The bars are created before the chart because each part appends itself to the layout, which puts
// the chart at the bottom. The coordinate label used by PointerMoved also exists by the time the
// chart is connected.
TMicrostructureViewer::TMicrostructureViewer(const TAxisLabelSource& labels, QWidget* parent)
    : QWidget(parent), FLabels(labels) {
    setObjectName("tabMIC");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateBars();
    CreateChart();
}

TMicrostructureViewer::~TMicrostructureViewer() = default;

void TMicrostructureViewer::CreateBars() {
    // Builds one row and stores its button group in the member passed by reference. Both rows
    // report to MicButtonClick, and the captured flag tells them apart.
    const auto rowBar = [this](const char* name, QButtonGroup*& group, bool phaseRow) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(name);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        layout()->addWidget(bar);
        group = new QButtonGroup(this);
        group->setExclusive(true);
        // idClicked comes from a user's click and not from setChecked, so checking buttons while
        // rebuilding does not load a file again.
        connect(group, &QButtonGroup::idClicked, this,
                [this, phaseRow](int index) { MicButtonClick(phaseRow, index); });
        return bar;
    };
    FPhaseBar = rowBar("tbMicPhases", FPhaseGroup, true);
    FPatternBar = rowBar("tbMicPatterns", FPatternGroup, false);

    auto* functions = new QToolBar(this);
    functions->setObjectName("tbMicFunctions");
    functions->setIconSize(QSize(32, 32));
    functions->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FPlotGroup = new QButtonGroup(this);
    FPlotGroup->setExclusive(true);
    for (int kind = 0; kind < 3; ++kind) {
        const TPlotButtonRow& row = PlotButtonRows[kind];
        auto* button = new QToolButton(functions);
        button->setObjectName(row.Name);
        button->setText(row.Caption);
        button->setToolTip(row.Hint);
        button->setIcon(style()->standardIcon(row.Icon));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The kind serves as the id, so tbWHPlotClick receives it as its argument.
        FPlotGroup->addButton(button, kind);
        functions->addWidget(button);
        FPlotButtons[static_cast<std::size_t>(kind)] = button;
    }
    connect(FPlotGroup, &QButtonGroup::idClicked, this, &TMicrostructureViewer::tbWHPlotClick);
    FCoordinate = new QLabel(ToQt(NoCoordinateText), functions);
    FCoordinate->setObjectName("tbMICCoord");
    FCoordinate->setContentsMargins(8, 0, 8, 0);
    functions->addWidget(FCoordinate);
    layout()->addWidget(functions);
}

void TMicrostructureViewer::CreateChart() {
    QChart* chart = NewPlotChart();
    chart->legend()->hide();
    chart->setTitle("-");
    FChart = new TChartView(chart, this);
    FChart->setObjectName("chMic");
    FChart->SetAxisLabelSource(&FLabels);
    for (int kind = 0; kind < 3; ++kind) {
        auto* series = new QScatterSeries;
        series->setObjectName(SeriesNames[kind]);
        series->setMarkerSize(MarkerSize);
        series->setLightMarker(DiagonalCross(QColor(Qt::darkBlue)));
        // The series must be in the chart before an axis can be attached to it.
        chart->addSeries(series);
        series->attachAxis(FChart->XAxis());
        series->attachAxis(FChart->YAxis());
        series->setVisible(kind == mpkWilliamsonHall);
        FSeries[static_cast<std::size_t>(kind)] = series;
    }
    FMarks = new TPointMarks(chart, FPreferences);
    // The marks are placed in pixels, so a new plot area or axis range moves them even though the
    // points stay the same.
    connect(chart, &QChart::plotAreaChanged, this, [this] { FMarks->Refresh(); });
    connect(FChart->XAxis(), &QValueAxis::rangeChanged, this, [this] { FMarks->Refresh(); });
    connect(FChart->YAxis(), &QValueAxis::rangeChanged, this, [this] { FMarks->Refresh(); });
    connect(FChart, &TChartView::PointerMoved, this,
            [this](QPointF pixel, QPointF value, bool) { PointerMoved(pixel, value); });
    layout()->addWidget(FChart);
}

// The preferences are stored first because ShowTitle and the marks read them from the member.
// Phase colours are written into the point hints by ShowPlot, so new ones appear with the next
// plot.
void TMicrostructureViewer::SetPreferences(const TMicrostructureViewerPreferences& preferences) {
    FPreferences = preferences;
    QChart& chart = *FChart->chart();
    SetAxisFontSizes(*FChart->XAxis(), preferences.BottomAxisMarks, preferences.BottomAxisTitle);
    SetAxisFontSizes(*FChart->YAxis(), preferences.LeftAxisMarks, preferences.LeftAxisTitle);
    // The title font is handed over as a copy, so the changed font has to be set back through the
    // callback.
    SetFontSize(chart.titleFont(), preferences.Title, [&chart](const QFont& f) { chart.setTitleFont(f); });
    ShowTitle();
    FMarks->Refresh();
}

// FTitle keeps its text while the title is hidden, so switching it on again needs no new plot.
void TMicrostructureViewer::ShowTitle() {
    FChart->chart()->setTitle(FPreferences.ShowTitle ? FTitle : QString());
}

// The group id is the phase index whatever the order of the buttons in the bar. The pointer is
// good only until the buttons are rebuilt.
QToolButton* TMicrostructureViewer::PhaseButton(int phase) const {
    return qobject_cast<QToolButton*>(FPhaseGroup->button(phase));
}

QToolButton* TMicrostructureViewer::PatternButton(int pattern) const {
    return qobject_cast<QToolButton*>(FPatternGroup->button(pattern));
}

QString TMicrostructureViewer::CoordinateCaption() const { return FCoordinate->text(); }

// Points without a mark get an empty string, which keeps the list aligned with the points by
// index.
QStringList TMicrostructureViewer::Marks(TMicPlotKind kind) const {
    QStringList marks;
    const TChartSeries& series = MicPlotSeries(FData, kind);
    for (std::size_t i = 0; i < series.Points.size(); ++i) marks.append(ToQt(MicPointMark(series.Label(i))));
    return marks;
}

// With the pointer null, MicButtonClick and PointerMoved return at once, so they do not reach a
// refinement that may be gone.
void TMicrostructureViewer::ClearRefinement() {
    FRefinement = nullptr;
    FSelection = {};
    FData = {};
}

void TMicrostructureViewer::PrintInfoMIC(const TRefinement& refinement, const TRefinementFiles& files,
                                         bool pageActive) {
    FRefinement = &refinement;
    FFiles = files;
    // The selection has to be corrected before the buttons are built, as their enabled and down
    // states are worked out from it.
    CorrectMicSelection(refinement, FSelection);
    try {
        RebuildButtons(pageActive);
        LoadChosenFile();
        ShowPlot();
    } catch (const std::exception&) {
        // The cause is replaced by one fixed message, so the caller learns that the tab failed but
        // not at which step.
        throw EVelinorError(" -> Problem when preparing the MIC tab info!");
    }
}

void TMicrostructureViewer::RebuildButtons(bool pageActive) {
    const auto rebuild = [&](QToolBar* bar, QButtonGroup* group, const char* prefix, int count,
                             const auto& model) {
        // actions() returns a copy of the list, so deleting while looping is fine. Each action
        // made by addWidget owns its button, and the button leaves the group as it is destroyed,
        // which frees the ids for the new ones.
        for (QAction* action : bar->actions()) delete action;
        for (int n = 0; n < count; ++n) {
            // With three phases and the page showing, the buttons are added as 2, 1, 0, otherwise
            // as 0, 1, 2. Names, captions and ids follow the index and not the position.
            const int index = pageActive ? count - 1 - n : n;
            QToolButton* button = AddRowButton(bar, group, model(index), QString(prefix) + QString::number(index + 1), index);
            DebugLog(fmt::format("Button MIC {} {} created with caption: {}", group == FPhaseGroup ? "phase" : "pattern",
                                 index + 1, button->text().toStdString()));
        }
    };
    DebugLog(" --> MIC Phases buttons ");
    DebugLog("  -> Freeing MIC phases buttons");
    rebuild(FPhaseBar, FPhaseGroup, "tbMicPhase", FRefinement->PhasesCount(),
            [this](int i) { return MicPhaseButton(*FRefinement, FSelection, i); });
    DebugLog(" --> MIC Pattern buttons ");
    DebugLog("  -> Freeing MIC patterns buttons");
    DebugLog(fmt::format("  -> Now will create {} MIC patterns buttons", FRefinement->PatternsCount()));
    rebuild(FPatternBar, FPatternGroup, "tbMicPattern", FRefinement->PatternsCount(),
            [this](int i) { return MicPatternButton(*FRefinement, FSelection, i); });
}

QToolButton* TMicrostructureViewer::AddRowButton(QToolBar* bar, QButtonGroup* group, const TMicButton& model,
                                                 const QString& name, int index) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(ButtonCaption(model.Caption));
    // Names come from the control file: the hint shows them as plain text.
    button->setToolTip(Qt::convertFromPlainText(ToQt(model.Hint)));
    button->setCheckable(true);
    button->setEnabled(model.Enabled);
    button->setChecked(model.Down);
    button->setMinimumWidth(80);
    group->addButton(button, index);
    bar->addWidget(button);
    return button;
}

// Handles both rows: the reference points at the field to change, so the assignment below updates
// FSelection itself. Clicking the button already chosen does nothing, which saves reading the file
// again.
void TMicrostructureViewer::MicButtonClick(bool phaseRow, int index) {
    int& chosen = phaseRow ? FSelection.MicPhase : FSelection.MicPattern;
    if (!FRefinement || index == chosen) return;
    chosen = index;
    // For phase 0 and pattern 1 of a refinement with several patterns, the file name ends in
    // "1_2.mic".
    LoadChosenFile();
    ShowPlot();
}

// Leaves one of two states: data with an empty missing-file title, or that title with empty data.
// ShowPlot uses the title to tell them apart.
void TMicrostructureViewer::LoadChosenFile() {
    const TCompanionFile file = MicrostructureFileName(*FRefinement, FFiles, FSelection);
    if (file.Found) {
        FMissingFileTitle.clear();
        LoadMicrostructure(*FRefinement, file.Path, {FSelection.MicPhase, FSelection.MicPattern}, FData);
    } else {
        FMissingFileTitle = ToQt(MissingMicrostructureTitle(file.Path.string()) + file.CandidatesText());
        // Without this the points of the previous file would stay on the chart under the title of
        // the missing one.
        FData = {};
    }
}

// The kind may be one the selection does not offer; ShowPlot corrects it before use.
void TMicrostructureViewer::tbWHPlotClick(int kind) {
    FSelection.MicPlotKind = kind;
    ShowPlot();
}

void TMicrostructureViewer::ShowPlot() {
    // This must come first: it may change the plot kind, which is used below as an array index and
    // to choose titles, series and ranges.
    const TMicPlotButtons buttons = CorrectPlotKind(*FRefinement, FSelection);
    FPlotButtons[mpkStrain]->setEnabled(buttons.StrainEnabled);
    FPlotButtons[mpkSize]->setEnabled(buttons.SizeEnabled);
    FPlotButtons[static_cast<std::size_t>(FSelection.MicPlotKind)]->setChecked(true);
    const TMicPlot plot = MicPlot(*FRefinement, FSelection, FData);
    // The old hints belong to points that are about to be replaced.
    FChart->ClearPointHints();
    const TColor colour = FPreferences.PhaseColours.PhaseColour(FSelection.MicPhase);
    const std::string phaseName =
        FSelection.MicPhase < FRefinement->PhasesCount() ? FRefinement->GetPhase(FSelection.MicPhase).Name : "";
    // The hidden series are filled too, so PlotSeries agrees with the loaded file for each kind.
    // Hints and marks are set only for the visible one.
    for (int kind = 0; kind < 3; ++kind) {
        QScatterSeries* series = FSeries[static_cast<std::size_t>(kind)];
        const TChartSeries& model = MicPlotSeries(FData, kind);
        QList<QPointF> points;
        for (const TChartPoint& p : model.Points) points.append(QPointF(p.X, p.Y));
        // Replacing the list in one call avoids a chart update for each point.
        series->replace(points);
        series->setVisible(kind == FSelection.MicPlotKind);
        if (kind != FSelection.MicPlotKind) continue;
        QStringList hints;
        for (std::size_t i = 0; i < model.Points.size(); ++i)
            hints.append(ToQt(MicPointHint(model.Label(i), phaseName, colour)));
        FChart->SetPointHints(series, hints);
        FMarks->Show(series, Marks(static_cast<TMicPlotKind>(kind)));
    }
    // A chart title is read as HTML, so a phase or file name containing "<" or "&" must be escaped
    // to appear as written. The notice of a missing file takes precedence over the plot's title.
    FTitle = FMissingFileTitle.isEmpty() ? ToQt(plot.Title).toHtmlEscaped() : FMissingFileTitle.toHtmlEscaped();
    ShowTitle();
    FChart->XAxis()->setTitleText(ToQt(plot.BottomAxisTitle));
    FChart->YAxis()->setTitleText(ToQt(plot.LeftAxisTitle));
    // The rectangle is in axis values, with the smallest y as its top. For x from 0 to 0.42 and y
    // from 9 to 22 it starts at (0, 9) and is 0.42 wide and 13 high. It has to be set before
    // zooming to it.
    FChart->SetFullExtent(QRectF(QPointF(plot.XMin, plot.YMin), QPointF(plot.XMax, plot.YMax)));
    FChart->ZoomFull();
}

void TMicrostructureViewer::PointerMoved(QPointF pixel, QPointF value) {
    if (!FRefinement) return;
    const QRectF plot = FChart->PlotPixels();
    // The left and top edges count as inside, the right and bottom ones do not. For a plot from 50
    // to 450, pixel 50 shows coordinates and pixel 450 shows the placeholder text.
    const bool inside = pixel.x() >= plot.left() && pixel.x() < plot.right() && pixel.y() >= plot.top() &&
                        pixel.y() < plot.bottom();
    FCoordinate->setText(inside ? ToQt(MicCoordinateText(FSelection.MicPlotKind, value.x(), value.y()))
                                : ToQt(NoCoordinateText));
}

}  // namespace velinor
