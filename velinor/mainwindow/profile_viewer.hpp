#pragma once
// The profile page: one button per pattern, the profile chart with the
// observed, calculated and difference curves, background, excluded points
// and phase contributions, and under it the charts of the reflection marks,
// the background and the difference, all sharing one x range. The x axis
// shows the pattern's own unit, Q or d, the y axis one of four intensity
// scales; every change reads the profile file again and converts afresh.
#include <QAction>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

#include "velinor/mainwindow/axis_units.hpp"
#include "velinor/mainwindow/chart_tools.hpp"
#include "velinor/model/chart_data.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor/model/read_context.hpp"
#include "velinor/model/refinement.hpp"

class QLabel;
class QXYSeries;
class QToolBar;
class QToolButton;

namespace velinor {

// Point sizes of the profile chart's texts.
struct TChartFontSizes {
    int LeftAxisMarks = 9;
    int LeftAxisTitle = 9;
    int BottomAxisMarks = 9;
    int BottomAxisTitle = 9;
    int Title = 9;
    int Legend = 9;  // the small charts take two points less
};

struct TProfileViewerPreferences {
    TProfilePreferences Profile;
    bool ShowBraggHL = true;  // mark the reflection under the mouse
    int BraggHLWidth = 2;
    TColor BraggHLColour{255, 0, 0};
    bool ShowTitle = true;
    bool ShowLegend = true;
    TChartFontSizes Fonts;
};

class TProfileViewer : public QWidget {
    Q_OBJECT
public:
    // The marks of the profile chart's axes come from `labels`, which must
    // outlive the viewer.
    explicit TProfileViewer(const TAxisLabelSource& labels, QWidget* parent = nullptr);
    ~TProfileViewer() override;

    void SetPreferences(const TProfileViewerPreferences& preferences);
    void SetScreenScale(const TScreenScale& scale);

    // Rebuilds the pattern buttons for the refinement just read (from the last
    // pattern to the first when the page is showing) and shows the current
    // pattern. Throws EVelinorError " -> Problem when preparing the PRF tab
    // info!" when that fails. The refinement must outlive its showing.
    void PrintInfoPRF(TRefinement& refinement, const TRefinementFiles& files, bool pageActive);
    // No refinement is shown: the charts are emptied and the axis modes then
    // change only themselves.
    void ClearRefinement();

    int CurrentPattern() const { return FCurrentPattern; }
    bool PRFButtonsReversed() const { return FButtonsReversed; }
    // The button of a pattern (from 0), or null.
    QToolButton* PatternButton(int patternIndex) const;
    TXAxisState XAxisState() const { return FXAxisState; }
    TYaxisState YAxisState() const { return FYAxisState; }
    QAction* XAxisAction(TXAxisState state) const { return FXActions[state]; }
    // The caption of the pattern's own x unit ("x -> TOF(μs)"): xTheta takes
    // it, and so does the x-axis button while that unit is shown.
    void SetNativeXAxisCaption(const QString& caption);
    QAction* YAxisAction(TYaxisState state) const { return FYActions[state]; }
    // The series as drawn, converted into the current modes.
    const TProfileChart& ProfileChart() const { return FChart; }
    TChartView* MainChart() const { return FMain; }
    TChartView* BraggChart() const { return FBragg; }
    TChartView* BackgroundChart() const { return FBackground; }
    TChartView* DifferenceChart() const { return FDifference; }
    QString CoordinateCaption() const;
    // What the last read of the profile told the status bar; empty when nothing.
    const QString& ProfileReadStatus() const { return FProfileReadStatus; }
    // Lays the page and its charts out at `size`, as showing the page does,
    // so that they can be drawn before it was ever shown. True when every
    // chart fills its view at that size.
    bool LayOutAt(const QSize& size);

signals:
    // For the third panel of the status bar.
    void StatusTextChanged(const QString& text);
    // The coordinate read-out under the mouse.
    void CoordinateTextChanged(const QString& text);
    // The x or y mode was chosen while a refinement is shown.
    void AxisModeChanged();

private slots:
    void xThetaExecute();
    void yOriginalExecute();
    void PatternButtonClick();

private:
    // A thinned curve is filled again when the x range changes.
    struct TDrawnSeries {
        QXYSeries* Series;
        const TChartSeries* Model;
    };
    void CreateActions();
    void CreateCharts();
    void CreatePatternButton(int index);
    void CheckAxis(int index);
    void DrawSeries();
    void FitSmallCharts();
    void AlignSmallCharts();
    void SyncXRange(TChartView* source, double min, double max);
    void RefreshThinning();
    void PointerMoved(TChartView* view, QPointF pixel, QPointF value, bool inside);
    void HighlightBraggMark(QPointF pixel);
    // The chart title of the shown pattern, unless the preferences hide it.
    void ShowTitle();
    // A refinement with the current pattern is shown.
    bool HasPattern() const;
    const TPattern& Pattern() const;

    const TAxisLabelSource& FLabels;
    TProfileViewerPreferences FPreferences;
    TScreenScale FScale;
    TRefinement* FRefinement = nullptr;
    TRefinementFiles FFiles;
    TProfileChart FChart;
    // The largest observed intensity drawn, for the read-out under the
    // mouse, which must not scan the series at every move.
    double FDataMax = 0;
    QString FTitle;  // rich text
    QString FProfileReadStatus;
    int FCurrentPattern = 0;
    bool FButtonsReversed = false;
    TXAxisState FXAxisState = xasT;
    TYaxisState FYAxisState = yasO;
    std::array<QAction*, 3> FXActions{};
    std::array<QAction*, 4> FYActions{};
    QToolBar* FPatternBar = nullptr;
    QToolButton* FXAxisButton = nullptr;
    QToolButton* FYAxisButton = nullptr;
    QLabel* FCoordinate = nullptr;
    TChartView* FMain = nullptr;
    TChartView* FBragg = nullptr;
    TChartView* FBackground = nullptr;
    TChartView* FDifference = nullptr;
    QXYSeries* FBraggHL = nullptr;
    std::vector<TDrawnSeries> FDrawn;
    bool FSyncing = false;
};

}  // namespace velinor
