#include "velinor/mainwindow/microstructure_viewer.hpp"

namespace velinor {

TMicrostructureViewer::TMicrostructureViewer(const TAxisLabelSource& labels, QWidget* parent)
    : QWidget(parent), FLabels(labels) {}

TMicrostructureViewer::~TMicrostructureViewer() = default;

void TMicrostructureViewer::SetPreferences(const TMicrostructureViewerPreferences& preferences) {
    FPreferences = preferences;
}

void TMicrostructureViewer::PrintInfoMIC(const TRefinement& refinement, const TRefinementFiles& files,
                                         bool) {
    FRefinement = &refinement;
    FFiles = files;
}

void TMicrostructureViewer::ClearRefinement() {
    FRefinement = nullptr;
    FSelection = {};
}

QToolButton* TMicrostructureViewer::PhaseButton(int) const { return nullptr; }
QToolButton* TMicrostructureViewer::PatternButton(int) const { return nullptr; }
QStringList TMicrostructureViewer::Marks(TMicPlotKind) const { return {}; }
QString TMicrostructureViewer::CoordinateCaption() const { return {}; }
void TMicrostructureViewer::MicButtonClick(int) {}
void TMicrostructureViewer::tbWHPlotClick(int) {}

TMicrostructureViewerPreferences MicrostructureViewerPreferences(const TSettings& settings) {
    TMicrostructureViewerPreferences preferences;
    preferences.PhaseColours = settings.PhaseColours;
    return preferences;
}

}  // namespace velinor
