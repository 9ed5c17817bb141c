#pragma once
// The microstructure page: one button per phase and per pattern, and the
// chart of one microstructure file as a Williamson-Hall plot, as strain or
// as apparent size against d*.
#include <QString>
#include <QWidget>

#include <array>

#include "velinor/mainwindow/axis_units.hpp"
#include "velinor/mainwindow/chart_tools.hpp"
#include "velinor/mainwindow/microstructure_page.hpp"
#include "velinor/mainwindow/settings_file.hpp"
#include "velinor/model/chart_data.hpp"
#include "velinor/model/read_context.hpp"
#include "velinor/model/refinement.hpp"

class QButtonGroup;
class QLabel;
class QScatterSeries;
class QToolBar;
class QToolButton;

namespace velinor {

struct TMicrostructureViewerPreferences {
    bool ShowTitle = true;
    int LeftAxisMarks = 9, LeftAxisTitle = 9, BottomAxisMarks = 9, BottomAxisTitle = 9, Title = 9;
    bool ShowMarks = true;
    bool ShowMarksFrame = true;  // false: the marks without background, frame and link line
    int MarksFontSize = 9;
    TColor MarksColour = clInfoBk;
    TSubColors PhaseColours = DefaultPhaseColours();
};
TMicrostructureViewerPreferences MicrostructureViewerPreferences(const TSettings& settings);

class TMicrostructureViewer : public QWidget {
    Q_OBJECT
public:
    // The marks of the chart's axes come from labels, which must outlive the viewer.
    explicit TMicrostructureViewer(const TAxisLabelSource& labels, QWidget* parent = nullptr);
    ~TMicrostructureViewer() override;

    void SetPreferences(const TMicrostructureViewerPreferences& preferences);

    // Rebuilds the phase and pattern buttons for a refinement with
    // microstructure data (from the last to the first when the page is
    // showing), loads the chosen file and draws the chosen plot. Throws
    // EVelinorError " -> Problem when preparing the MIC tab info!" when that
    // fails. The refinement must outlive its showing.
    void PrintInfoMIC(const TRefinement& refinement, const TRefinementFiles& files, bool pageActive);
    // A refinement without microstructure data: the selection starts again.
    void ClearRefinement();

    const TMicSelection& Selection() const { return FSelection; }
    // The buttons of a phase or pattern (from 0), or null.
    QToolButton* PhaseButton(int phase) const;
    QToolButton* PatternButton(int pattern) const;
    QToolButton* PlotButton(TMicPlotKind kind) const { return FPlotButtons[kind]; }
    TChartView* Chart() const { return FChart; }
    QScatterSeries* PlotSeries(TMicPlotKind kind) const { return FSeries[kind]; }
    // The points as read from the file shown.
    const TMicrostructureChart& MicrostructureChart() const { return FData; }
    // The mark texts drawn next to the points of a plot, one per point.
    QStringList Marks(TMicPlotKind kind) const;
    QString CoordinateCaption() const;

private:
    class TPointMarks;
    // A click on the button of a phase (phaseRow) or of a pattern.
    void MicButtonClick(bool phaseRow, int index);
    void tbWHPlotClick(int kind);
    // Draws the chosen plot again, corrected for the selection.
    void ShowPlot();
    void CreateBars();
    void CreateChart();
    void RebuildButtons(bool pageActive);
    QToolButton* AddRowButton(QToolBar* bar, QButtonGroup* group, const TMicButton& model,
                              const QString& name, int index);
    void LoadChosenFile();
    void ShowTitle();
    void PointerMoved(QPointF pixel, QPointF value);

    const TAxisLabelSource& FLabels;
    TMicrostructureViewerPreferences FPreferences;
    const TRefinement* FRefinement = nullptr;
    TRefinementFiles FFiles;
    TMicSelection FSelection;
    TMicrostructureChart FData;
    QString FMissingFileTitle;  // set while the chosen file does not exist
    QString FTitle;
    QToolBar* FPhaseBar = nullptr;
    QToolBar* FPatternBar = nullptr;
    QButtonGroup* FPhaseGroup = nullptr;
    QButtonGroup* FPatternGroup = nullptr;
    QButtonGroup* FPlotGroup = nullptr;
    std::array<QToolButton*, 3> FPlotButtons{};
    QLabel* FCoordinate = nullptr;
    TChartView* FChart = nullptr;
    std::array<QScatterSeries*, 3> FSeries{};
    TPointMarks* FMarks = nullptr;
};

}  // namespace velinor
