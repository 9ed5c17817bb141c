/*
 * Shows one pattern of a refinement as a main chart above three strips that follow its x range.
 * PrintInfoPRF takes the refinement and makes the pattern buttons; a change of pattern or axis
 * mode then ends in CheckAxis, which reads the profile into FChart again, converts it to the modes
 * chosen and calls DrawSeries. FDrawn pairs each curve on screen with its model in FChart, and
 * RefreshThinning fills the curves from the models when the visible x range or the plot width
 * changes. The models must therefore stay in place as long as FDrawn points at them. SyncXRange
 * carries a zoom or pan in one chart to the other three.
 */
#include "velinor/mainwindow/profile_viewer.hpp"

#include <QActionGroup>
#include <QChart>
#include <QCoreApplication>
#include <QFont>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QMenu>
#include <QResizeEvent>
#include <QXYSeries>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <span>

#include <fmt/format.h>

#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/chart_series.hpp"
#include "velinor/mainwindow/profile_page.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"

namespace velinor {

namespace {

// One entry of an axis mode menu: Name becomes the action's object name, Caption its text, and the
// row's place in the table its tag.
struct TAxisActionRow {
    const char* Name;
    const char* Caption;
};

// The rows must stand in the order of TXAxisState: the place of a row is cast to the state in
// xThetaExecute, and FXActions is indexed by state.
constexpr TAxisActionRow XActionRows[] = {
    {"xTheta", "x -> 2θ(°)/TOF(μs)"}, {"xQ", "x -> Q (Åˉ¹)"}, {"xD", "x -> d (Å)"}};
// The order must likewise be that of TYaxisState, since yOriginalExecute casts the place of a row
// to the state.
constexpr TAxisActionRow YActionRows[] = {{"yOriginal", "y -> Original (arb.u.)"},
                                          {"y100", "y -> Relative (%)"},
                                          {"yZero", "y -> Relative - zero = Min(Y) (%)"},
                                          {"ySqR", "y -> Square root (arb.u. ^½)"}};

// The looks the page gives the series the profile reader fills.
TSeriesLook LookOf(const TChartSeries& series) {
    TSeriesLook look;
    // The look is chosen by the model's name alone. A name not listed, such as that of a new
    // series, falls through to the last branch and gets no title or colour here.
    if (series.Name == "sCalc") {
        look.Title = "Ycalc";
        look.Colour = QColor(Qt::black);
    } else if (series.Name == "sData") {
        look.Title = "Yobs";
        look.Colour = QColor(Qt::red);
        look.Line = false;
        look.MarkWidth = look.MarkHeight = 5;
    } else if (series.Name == "sExclude") {
        look.Title = "Excluded";
        look.Colour = QColor(Qt::lightGray);
        look.Line = false;
        look.MarkWidth = look.MarkHeight = 5;
    } else if (series.Name == "sBGR") {
        look.Title = "Background";
        look.Colour = QColor(128, 0, 0);
    } else if (series.Name == "sObsCalc") {
        look.Title = "Yobs-Ycalc";
        look.Colour = QColor(Qt::blue);
    } else {
        look.MarkWidth = 1;  // the reflection marks' bars
    }
    return look;
}

// A height of 0 makes the main chart, whose size is left to the layout; a positive one makes a
// strip of that fixed height without legend and axis labels. The tag is kept as a property, from
// which PointerMoved learns which chart it deals with.
TChartView* CreateChartView(QWidget* parent, const char* name, int tag, int height) {
    // One page: the charts on the window's colour, each plot area white.
    QChart* chart = NewPlotChart();
    chart->setMargins(QMargins(2, 2, 2, 2));
    auto* view = new TChartView(chart, parent);
    view->setObjectName(name);
    view->setProperty("tag", tag);
    if (height > 0) {
        chart->legend()->hide();
        chart->setMargins(QMargins(0, 0, 0, 0));
        for (QAbstractAxis* axis : chart->axes()) axis->setLabelsVisible(false);
        view->setFixedHeight(height);
    }
    return view;
}

// The smallest rectangle around the series' extents.
QRectF ExtentOf(std::initializer_list<const TChartSeries*> series) {
    // Empty until a series with points is met, so that empty series do not pull the extent towards
    // 0. Series from 10 to 50 and from 5 to 40 give 5 to 50.
    std::optional<TAxisRange> x, y;
    const auto unite = [](std::optional<TAxisRange>& all, const std::optional<TAxisRange>& r) {
        if (r) all = all ? TAxisRange{std::min(all->Min, r->Min), std::max(all->Max, r->Max)} : *r;
    };
    for (const TChartSeries* s : series) {
        unite(x, XExtent(*s));
        unite(y, YExtent(*s));
    }
    const TAxisRange xs = x ? DrawableRange(x->Min, x->Max) : TAxisRange{0, 1};
    const TAxisRange ys = y ? DrawableRange(y->Min, y->Max) : TAxisRange{0, 1};
    // The rectangle is in data units, so top() is the smallest y and bottom() the largest; the
    // code that reads extents back counts on this.
    return QRectF(QPointF(xs.Min, ys.Min), QPointF(xs.Max, ys.Max));
}

}  // namespace

TProfileViewer::TProfileViewer(const TAxisLabelSource& labels, QWidget* parent)
    : QWidget(parent), FLabels(labels) {
    setObjectName("tabPRF");
    // Must come before CreateCharts, which puts the actions into the menus and takes the first
    // button captions from them.
    CreateActions();
    CreateCharts();
}

TProfileViewer::~TProfileViewer() = default;

void TProfileViewer::CreateActions() {
    const auto create = [this](std::span<const TAxisActionRow> rows, std::span<QAction*> actions,
                               void (TProfileViewer::*execute)()) {
        // The group belongs to the viewer and the actions to the group. All actions of a group
        // share one slot, which tells them apart by sender() and the tag stored as data.
        auto* group = new QActionGroup(this);
        for (std::size_t tag = 0; tag < rows.size(); ++tag) {
            QAction* action = actions[tag] = new QAction(rows[tag].Caption, group);
            action->setObjectName(rows[tag].Name);
            action->setData(static_cast<int>(tag));
            connect(action, &QAction::triggered, this, execute);
        }
    };
    create(XActionRows, FXActions, &TProfileViewer::xThetaExecute);
    create(YActionRows, FYActions, &TProfileViewer::yOriginalExecute);
}

void TProfileViewer::CreateCharts() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FPatternBar = new QToolBar(this);
    FPatternBar->setObjectName("tBarPRF");
    FPatternBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(FPatternBar);

    FMain = CreateChartView(this, "chMain", ctMain, 0);
    FBragg = CreateChartView(this, "chBragg", ctBragg, 50);
    FBackground = CreateChartView(this, "chBackgr", ctBackground, 46);
    FDifference = CreateChartView(this, "chDiff", ctDifference, 50);
    // Beside the plot, where long phase names have room on lines of their own.
    FMain->chart()->legend()->setAlignment(Qt::AlignRight);
    FBragg->YAxis()->setTitleText("Bragg");
    FBragg->YAxis()->setVisible(false);
    FMain->SetAxisLabelSource(&FLabels);
    // The only widget with a stretch factor, so the main chart takes the height that the strips
    // and bars leave.
    layout->addWidget(FMain, 1);
    for (TChartView* small : {FBragg, FBackground, FDifference}) {
        // The y range of a strip is computed by FitSmallCharts, so zooming by hand is left to x.
        small->SetOptions({.ZoomY = false, .LimitPanToExtent = true});
        // Their vertical grid lines stand where the main chart's x marks stand.
        small->SetXAxisLabelSource(&FLabels);
        layout->addWidget(small);
    }
    // All four charts report their range and pointer, so a zoom can start in a strip as well as in
    // the main chart; the captured view tells the handler where it came from.
    for (TChartView* view : {FMain, FBragg, FBackground, FDifference}) {
        connect(view, &TChartView::XRangeChanged, this,
                [this, view](double min, double max) { SyncXRange(view, min, max); });
        connect(view, &TChartView::PointerMoved, this,
                [this, view](QPointF pixel, QPointF value, bool inside) {
                    PointerMoved(view, pixel, value, inside);
                });
    }
    // A wider axis label, the legend or a resize can move the main plot area. The strips have to
    // follow it, and the number of pixel columns to fill may be another.
    connect(FMain->chart(), &QChart::plotAreaChanged, this, [this] {
        AlignSmallCharts();
        RefreshThinning();
    });
    connect(FMain->chart(), &QChart::geometryChanged, this, [this] { FitLegendLabels(*FMain->chart()); });

    auto* axisBar = new QToolBar(this);
    axisBar->setObjectName("tbAxis");
    const auto modeButton = [&](const char* name, auto& actions) {
        auto* button = new QToolButton(axisBar);
        button->setObjectName(name);
        auto* menu = new QMenu(button);
        for (QAction* action : actions) menu->addAction(action);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMinimumWidth(130);
        button->setText(actions[0]->text());
        axisBar->addWidget(button);
        return button;
    };
    FXAxisButton = modeButton("tbxAxis", FXActions);
    FYAxisButton = modeButton("tbyAxis", FYActions);
    FCoordinate = new QLabel(ToQt(NoCoordinateText), axisBar);
    FCoordinate->setObjectName("tbCoord");
    FCoordinate->setContentsMargins(8, 0, 8, 0);
    axisBar->addWidget(FCoordinate);
    layout->addWidget(axisBar);
}

namespace {

void SetLegendFontSize(QChart& chart, int pointSize) {
    // The legend hands out a copy of its font, so the changed font has to go back through setFont.
    SetFontSize(chart.legend()->font(), pointSize, [&chart](const QFont& f) { chart.legend()->setFont(f); });
}

}  // namespace

void TProfileViewer::SetPreferences(const TProfileViewerPreferences& preferences) {
    // Kept as a whole because some entries take effect later: the profile options at the next
    // CheckAxis, the width and colour of the highlight at the next DrawSeries.
    FPreferences = preferences;
    const TChartFontSizes& fonts = preferences.Fonts;
    QChart& main = *FMain->chart();
    SetAxisFontSizes(*FMain->XAxis(), fonts.BottomAxisMarks, fonts.BottomAxisTitle);
    SetAxisFontSizes(*FMain->YAxis(), fonts.LeftAxisMarks, fonts.LeftAxisTitle);
    SetFontSize(main.titleFont(), fonts.Title, [&main](const QFont& f) { main.setTitleFont(f); });
    main.legend()->setVisible(preferences.ShowLegend);
    ShowTitle();
    SetLegendFontSize(*FBackground->chart(), fonts.Legend - 2);
    SetLegendFontSize(*FDifference->chart(), fonts.Legend - 2);
}

// FTitle keeps the text while the title is hidden, so it can be shown again without reading the
// profile.
void TProfileViewer::ShowTitle() { FMain->chart()->setTitle(FPreferences.ShowTitle ? FTitle : QString()); }

void TProfileViewer::SetScreenScale(const TScreenScale& scale) {
    // Kept for DrawSeries, which makes new series each time and has to scale them too.
    FScale = scale;
    for (TChartView* view : {FMain, FBragg, FBackground, FDifference})
        ScaleChartForDPI(*view->chart(), FScale);
}

bool TProfileViewer::HasPattern() const {
    return FRefinement && FCurrentPattern < FRefinement->PatternsCount();
}

// To be called only while HasPattern is true, since neither the pointer nor the index is checked
// here.
const TPattern& TProfileViewer::Pattern() const {
    return FRefinement->GetPattern(FCurrentPattern);
}

// Found by the stored index and not by position, because PrintInfoPRF may add the buttons in
// reverse order. Null when there is no such button.
QToolButton* TProfileViewer::PatternButton(int patternIndex) const {
    for (QAction* action : FPatternBar->actions())
        if (action->data().toInt() == patternIndex)
            return qobject_cast<QToolButton*>(FPatternBar->widgetForAction(action));
    return nullptr;
}

QString TProfileViewer::CoordinateCaption() const { return FCoordinate->text(); }

// The curves, marks, phase contributions and title of the refinement shown
// go with it: the series are emptied, those made while reading are freed.
void TProfileViewer::ClearRefinement() {
    // From here on HasPattern is false, so that clicks, mode changes and pointer moves leave the
    // refinement alone. DrawSeries comes after ClearCharts to drop the curves and the pointers in
    // FDrawn that belonged to the old contents.
    FRefinement = nullptr;
    ClearCharts(FChart);
    FTitle.clear();
    FProfileReadStatus.clear();
    ShowTitle();
    DrawSeries();
}

bool TProfileViewer::LayOutAt(const QSize& size) {
    resize(size);
    // Hidden, the page keeps the sizes its bars had before their buttons and
    // captions changed; and its widgets get their resize events only when it
    // is shown: the views place their viewports and hand their charts the
    // sizes of the layout now.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->updateGeometry();
    layout()->activate();
    const std::array views{FMain, FBragg, FBackground, FDifference};
    for (TChartView* view : views)
        for (QWidget* widget : {static_cast<QWidget*>(view), view->viewport()}) {
            // Old and new size are the same on purpose: the event is sent only to make the
            // widget's resize handling run with the size it has now.
            QResizeEvent resized(widget->size(), widget->size());
            QCoreApplication::sendEvent(widget, &resized);
        }
    // The plot areas must be up to date before AlignSmallCharts measures them.
    for (TChartView* view : views) view->chart()->layout()->activate();
    AlignSmallCharts();
    RefreshThinning();
    // False when the page could not take the size, for instance because its minimum is larger, or
    // when a chart does not fill its viewport.
    return this->size() == size && std::all_of(views.begin(), views.end(), [](const TChartView* view) {
               return view->chart()->size().toSize() == view->viewport()->size();
           });
}

void TProfileViewer::PrintInfoPRF(TRefinement& refinement, const TRefinementFiles& files,
                                  bool pageActive) {
    DebugLog("START -> ------ PrintInfoPRF ------");
    // Only the address is kept: the refinement must live until ClearRefinement or the next call.
    FRefinement = &refinement;
    FFiles = files;
    // The chosen pattern is kept if the new refinement has it: index 1 stays with two patterns,
    // index 2 goes back to 0.
    if (refinement.PatternsCount() < FCurrentPattern + 1) FCurrentPattern = 0;
    DebugLog(" -> Freeing PRF buttons.");
    // Deleting an action also takes it and its button off the bar; the loop runs over a copy of
    // the list.
    for (QAction* action : FPatternBar->actions()) delete action;
    const int count = refinement.PatternsCount();
    DebugLog(fmt::format(" -> Now will create {} PRF buttons", count));
    try {
        FButtonsReversed = pageActive;
        // With three patterns and the page active the buttons are made in the order 3, 2, 1,
        // otherwise 1, 2, 3.
        for (int n = 0; n < count; ++n) CreatePatternButton(pageActive ? count - 1 - n : n);
        CheckAxis(FCurrentPattern);
    } catch (const std::exception&) {
        // Covers the buttons as well as the reading and drawing in CheckAxis; the text of the
        // first exception is not passed on.
        throw EVelinorError(" -> Problem when preparing the PRF tab info!");
    }
    DebugLog("END -> ------- PrintInfoPRF ------");
}

void TProfileViewer::CreatePatternButton(int index) {
    const QString caption = ToQt(PatternButtonCaption(index));
    auto* action = new QAction(caption, FPatternBar);
    // Object names count from 1, like the captions, while the data holds the index from 0: the
    // first button is "tbPat1" with data 0.
    action->setObjectName(QString("tbPat%1").arg(index + 1));
    action->setData(index);
    action->setCheckable(true);
    action->setChecked(index == FCurrentPattern);
    action->setToolTip(ToQt(PatternButtonHint(FRefinement->GetPattern(index))));
    DebugLog(fmt::format("Button {} created with caption: {}", index + 1, caption.toStdString()));
    connect(action, &QAction::triggered, this, &TProfileViewer::PatternButtonClick);
    FPatternBar->addAction(action);
    // The bar makes the button when the action is added, so the width can be set only now.
    if (QWidget* button = FPatternBar->widgetForAction(action)) button->setMinimumWidth(80);
}

void TProfileViewer::PatternButtonClick() {
    auto* clicked = qobject_cast<QAction*>(sender());
    if (!clicked || !HasPattern()) return;
    const int index = clicked->data().toInt();
    // A click has already switched the checkable action off, so the current pattern's button is
    // checked again, and nothing is read anew.
    if (index == FCurrentPattern) {
        clicked->setChecked(true);
        return;
    }
    // The actions are in no exclusive group, so the others are unchecked by hand. setChecked does
    // not emit triggered, so this slot is not entered again.
    for (QAction* action : FPatternBar->actions()) action->setChecked(action == clicked);
    FCurrentPattern = index;
    CheckAxis(FCurrentPattern);
}

void TProfileViewer::CheckAxis(int index) {
    DebugLog(fmt::format("START -> TfrmMain.CheckAxis(index: {})", index));
    TUserMessages messages;
    // The pattern read is FCurrentPattern, which callers set first; index only goes into the log.
    // The conversions below work on FChart itself, so a change of mode has to start from values
    // freshly read and not from those already converted.
    const bool read = ReadPRFTarvik(*FRefinement, FFiles, FCurrentPattern, FPreferences.Profile,
                                    FChart, messages);
    // An empty status replaces the stored one but is not announced, so listeners keep what they
    // last received.
    FProfileReadStatus = ToQt(messages.StatusText);
    if (!messages.StatusText.empty()) emit StatusTextChanged(FProfileReadStatus);
    const TPattern& pattern = Pattern();
    // The reader replaces the title when it could draw nothing of a profile
    // file, and adds lines under it for a profile form it cannot read or for
    // files drawn in part.
    std::string title = FRefinement->Title;
    // The reader's text stands alone only when the read failed and Prf is 3 or -3; in the other
    // cases it goes on a new line under the refinement's title.
    if (!FChart.Title.empty())
        title = read || std::abs(pattern.Prf) != 3 ? title + "\n" + FChart.Title : FChart.Title;
    // The chart title is rich text: texts from files are escaped, lines broken.
    FTitle = ToQt(title).toHtmlEscaped().replace('\n', "<br>");
    ShowTitle();
    const bool canConvert = HasUnitConversion(pattern.Uni);
    FXActions[xasQ]->setEnabled(canConvert);
    FXActions[xasD]->setEnabled(canConvert);
    // Drawing is still needed here, to take away the curves of the pattern shown before;
    // conversion and axis titles are skipped.
    if (!read) {
        DebugLog("Function \"ReadPRFTarvik\" returned FALSE");
        DebugLog("END -> TfrmMain.CheckAxis");
        DrawSeries();
        return;
    }
    const double c = ConversionConstant(pattern);
    DebugLog("Starting the X axis recalculation");
    DebugLog(fmt::format(" -> Wavelength/Dtt1: {:.2f} (from IRF: {:.2f} fro PCR: {:.2f})", c,
                         pattern.Lambda1IRF, pattern.Lambda1));
    ConvertProfileX(FChart, FXAxisState, pattern.Uni, c);
    // Without a title for this mode and unit the axis keeps the one it has.
    if (const auto xTitle = BottomAxisTitle(FXAxisState, pattern.Uni))
        FMain->XAxis()->setTitleText(ToQt(*xTitle));
    DebugLog("Starting the Y axis recalculation");
    ConvertProfileY(FChart, FYAxisState);
    FMain->YAxis()->setTitleText(ToQt(LeftAxisTitle(FYAxisState)));
    DrawSeries();
    DebugLog("Small chart extent setting");
    // Has to follow DrawSeries, which sets the full extent of the main chart that the strips take
    // their x range from.
    if (!FChart.sData.Points.empty()) FitSmallCharts();
    DebugLog("END -> TfrmMain.CheckAxis");
}

void TProfileViewer::DrawSeries() {
    // removeAllSeries deletes the series, so the pointers to them in FDrawn and the point hints
    // are dropped first.
    FDrawn.clear();
    for (TChartView* view : {FMain, FBragg, FBackground, FDifference}) {
        view->ClearPointHints();
        view->chart()->removeAllSeries();
    }
    const auto add = [this](TChartView* view, const TChartSeries& model) {
        // The cast gives both returns of the lambda the same type. Null tells the caller that an
        // inactive model got no curve.
        if (!model.Active) return static_cast<QXYSeries*>(nullptr);
        QXYSeries* series = CreateQtSeries(model, LookOf(model));
        ScaleSeriesForDPI(*series, FScale);
        AddSeries(*view->chart(), series, model.ShowInLegend, view->XAxis(), view->YAxis());
        // The address of the model is kept beyond this call, so add may be given only series that
        // live in FChart, not local ones.
        FDrawn.push_back({series, &model});
        return series;
    };
    for (const TChartSeries* model : {&FChart.sCalc, &FChart.sData, &FChart.sExclude})
        add(FMain, *model);
    for (const TChartSeries& model : FChart.SubSeries) add(FMain, model);
    // The entry for excluded points is shown only for a pattern that has excluded regions. The
    // labels are fitted afterwards, when the entries are settled.
    for (QLegendMarker* marker : FMain->chart()->legend()->markers())
        if (marker->series()->objectName() == "sExclude")
            marker->setVisible(HasPattern() && !Pattern().Excluded.empty());
    FitLegendLabels(*FMain->chart());

    // Made again on each drawing, since the old highlight was deleted with the other series. It
    // does not go through add: its model is a local variable, and its one point comes from
    // HighlightBraggMark and not from thinning.
    TChartSeries highlight = NamedSeries("sBraggHL");
    highlight.Pointer = TPointerStyle::VerticalBar;
    highlight.Colour = FPreferences.BraggHLColour;
    highlight.PointerHeight = 6;
    TSeriesLook highlightLook;
    highlightLook.MarkWidth = FPreferences.BraggHLWidth;
    FBraggHL = CreateQtSeries(highlight, highlightLook);
    AddSeries(*FBragg->chart(), FBraggHL, false, FBragg->XAxis(), FBragg->YAxis());
    FBraggHL->setVisible(false);
    for (const TChartSeries& model : FChart.BraggSeries)
        if (QXYSeries* series = add(FBragg, model)) FBragg->SetPointHints(series, SeriesHints(model));
    add(FBackground, FChart.sBGR);
    add(FDifference, FChart.sObsCalc);

    // Only these three curves set the full extent; phase contributions do not widen it.
    FMain->SetFullExtent(ExtentOf({&FChart.sCalc, &FChart.sData, &FChart.sExclude}));
    // Taken after the y conversion, so it is in the y mode shown, as the percentage in the
    // difference read-out needs.
    FDataMax = YExtent(FChart.sData).value_or(TAxisRange{}).Max;
    RefreshThinning();
}

void TProfileViewer::RefreshThinning() {
    // A plot 812.6 pixels wide counts as 812 columns, and one without width yet as 1. The strips
    // use the main chart's columns and x range too, since they are aligned and in step with it.
    const int columns = std::max(1, static_cast<int>(FMain->PlotPixels().width()));
    const QValueAxis* x = FMain->XAxis();
    for (const TDrawnSeries& drawn : FDrawn)
        FillQtSeries(*drawn.Series, *drawn.Model, x->min(), x->max(), columns);
}

void TProfileViewer::FitSmallCharts() {
    // A section the user has zoomed into is kept; otherwise the main chart goes to its new full
    // extent. The x range is read only after that.
    if (!FMain->IsZoomed()) FMain->ZoomFull();
    const QValueAxis* x = FMain->XAxis();
    const TSmallChartRanges ranges = SmallChartYRanges(FChart);
    const std::pair<TChartView*, TAxisRange> smallCharts[] = {
        {FBragg, ranges.Bragg}, {FBackground, ranges.Background}, {FDifference, ranges.Difference}};
    for (const auto& [view, y] : smallCharts) {
        const QRectF full = FMain->FullExtent();
        // With the main chart showing 20 to 30 out of 5 to 120, a strip can be zoomed out to 5 to
        // 120 but shows 20 to 30.
        view->SetFullExtent(QRectF(QPointF(full.left(), y.Min), QPointF(full.right(), y.Max)));
        view->SetLogicalExtent(QRectF(QPointF(x->min(), y.Min), QPointF(x->max(), y.Max)));
    }
    AlignSmallCharts();
}

// The strips lay out their own plot areas, so frame, grid and curves move
// together. Their margins put the plot area as far from the chart's sides as
// the main one's and one pixel from top and bottom (the room of the hidden
// axis marks is given back), which holds at every size, also for a strip
// that is not resized yet.
void TProfileViewer::AlignSmallCharts() {
    const QChart& main = *FMain->chart();
    const QRectF plot = main.plotArea();
    if (plot.width() <= 0) return;
    // In a main chart 800 wide with its plot from 60 to 780, this asks for 60 on the left and 20
    // on the right.
    const QMarginsF wanted(plot.left(), 1, main.size().width() - plot.right(), 1);
    for (TChartView* view : {FBragg, FBackground, FDifference}) {
        QChart& chart = *view->chart();
        chart.layout()->activate();  // the plot area of the margins set last
        const QRectF own = chart.plotArea();
        // Where the plot area lies now, margins included. With a margin of 0, a gap of 12 and 60
        // wanted, the new margin is 48; the gap is then 60, and the next pass leaves the 48 alone.
        const QMarginsF gaps(own.left(), own.top(), chart.size().width() - own.right(),
                             chart.size().height() - own.bottom());
        // Rounded as a whole, so that a second pass keeps what the first one set.
        chart.setMargins((QMarginsF(chart.margins()) + wanted - gaps).toMargins());
        chart.layout()->activate();  // drawn so at once, not a turn of the event loop later
    }
}

void TProfileViewer::SyncXRange(TChartView* source, double min, double max) {
    // Setting the range of the other charts makes them report a change in turn; the flag ends that
    // round here. The curves are then filled once, after all four ranges agree.
    if (FSyncing) return;
    FSyncing = true;
    for (TChartView* view : {FMain, FBragg, FBackground, FDifference})
        if (view != source) view->SetXRange(min, max);
    FSyncing = false;
    RefreshThinning();
}

void TProfileViewer::SetNativeXAxisCaption(const QString& caption) {
    // The action is always renamed, the button only while it shows this mode.
    FXActions[xasT]->setText(caption);
    if (FXAxisState == xasT) FXAxisButton->setText(caption);
}

void TProfileViewer::xThetaExecute() {
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) return;
    DebugLog("TfrmMain.xThetaExecute -> " + action->objectName().toStdString());
    FXAxisButton->setText(action->text());
    // The mode shown until now is needed to convert the visible range further down.
    const TXAxisState old = FXAxisState;
    const int tag = action->data().toInt();
    if (tag >= xasT && tag <= xasD) FXAxisState = static_cast<TXAxisState>(tag);
    DebugLog("Setting up the logical extent for charts");
    // Without a pattern the chosen mode is still kept, and CheckAxis applies it to the next one
    // read.
    if (!HasPattern()) return;
    const TPattern& pattern = Pattern();
    // The visible section is converted before CheckAxis redraws, so that a zoom stays on the same
    // part of the profile. The y bounds are carried over as they are.
    const QRectF extent = FMain->LogicalExtent();
    const TAxisRange x = ConvertXRange({extent.left(), extent.right()}, old, FXAxisState,
                                       pattern.Uni, ConversionConstant(pattern));
    FMain->SetLogicalExtent(QRectF(QPointF(x.Min, extent.top()), QPointF(x.Max, extent.bottom())));
    CheckAxis(FCurrentPattern);
    emit AxisModeChanged();
}

void TProfileViewer::yOriginalExecute() {
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) return;
    FYAxisButton->setText(action->text());
    const TYaxisState old = FYAxisState;
    const int tag = action->data().toInt();
    if (tag >= yasO && tag <= yasSqR) FYAxisState = static_cast<TYaxisState>(tag);
    if (!HasPattern()) return;
    const TPattern& pattern = Pattern();
    // Here too the section goes over to the new mode before the profile is read again; x stays as
    // it is.
    const QRectF extent = FMain->LogicalExtent();
    const double a = ConvertYValue(extent.top(), old, FYAxisState, pattern.Max, pattern.Min);
    const double b = ConvertYValue(extent.bottom(), old, FYAxisState, pattern.Max, pattern.Min);
    // A square root can turn a negative lower bound into the larger one.
    FMain->SetLogicalExtent(QRectF(QPointF(extent.left(), std::min(a, b)),
                                   QPointF(extent.right(), std::max(a, b))));
    CheckAxis(FCurrentPattern);
    emit AxisModeChanged();
}

void TProfileViewer::PointerMoved(TChartView* view, QPointF pixel, QPointF value, bool inside) {
    if (!HasPattern() || view->chart()->series().isEmpty()) return;
    const TPattern& pattern = Pattern();
    QString text = ToQt(NoCoordinateText);
    // Outside the plot area the placeholder text stays, so no old position is left standing.
    if (inside) {
        TReadout readout;
        readout.Chart = static_cast<TProfileChartTag>(view->property("tag").toInt());
        readout.XState = FXAxisState;
        readout.YState = FYAxisState;
        readout.Kind = pattern.Uni;
        readout.P = ConversionConstant(pattern);
        readout.ObsCalcTag = FChart.sObsCalc.Tag;
        readout.DataMax = FDataMax;
        text = ToQt(CoordinateText(readout, value.x(), value.y()));
    }
    FCoordinate->setText(text);
    emit CoordinateTextChanged(text);
    // Also called when the pointer is outside the plot area, so that a highlight left from before
    // can be hidden.
    if (FPreferences.ShowBraggHL && view == FBragg) HighlightBraggMark(pixel);
}

void TProfileViewer::HighlightBraggMark(QPointF pixel) {
    const std::optional<TPointHit> hit = FBragg->PointNear(pixel);
    if (!hit) {
        FBraggHL->setVisible(false);
        return;
    }
    // The index counts in the curve on screen, which may be thinned, and not in the model. replace
    // drops the mark highlighted before.
    FBraggHL->replace(QList<QPointF>{hit->Series->at(hit->Index)});
    FBraggHL->setVisible(true);
}

}  // namespace velinor
