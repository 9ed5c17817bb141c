#pragma once
// The preferences window: the program-wide preferences, the phase colours,
// the look of the profile and microstructure charts, the folders of Tarvik
// and Dysnomia, the outside viewer and editor, the debug logs and the stored
// window places. Apply puts the values into effect; closing stores the
// general check boxes and writes the settings file.
#include <QWidget>

#include <string_view>

#include "velinor/tools/preferences_choices.hpp"

class QLabel;
class QTabWidget;
class QToolButton;

namespace velinor {

class TfrmMain;
class TTools;

// The pages of pagePref, by index.
enum TPreferencesPage : int { ppGeneral = 0, ppProfileChart = 1, ppMICChart = 2, ppColours = 3 };

class TfrmPreferences : public QWidget {
    Q_OBJECT
public:
    TfrmPreferences(TfrmMain& main, TTools& tools);
    void SelectPage(int page);

    // Handlers, reachable by tests as the buttons and links are.
    void btnApplyClick();
    void btnFindTVKDirClick();
    void btnFindDysDirClick();
    // tag 0: the CIF viewer, tag 1: the outside editor.
    void btnFindCIFAppClick(int tag);
    void lblTarvikDirClick();
    void lblDysDirClick();
    void lblCIFAppClick();
    void SwatchMouseUp(QToolButton* swatch);
    void btnDefaultColorsClick();
    void btnResetBraggsClick();
    void tbResetMarksClick();
    void btnResetFormsClick();
    void btnCleanLogClick();
    void btnOpenLogClick();
    void ShowLogFilesSize();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateWidgets();
    QWidget* CreateGeneralPage();
    QWidget* CreateProfilePage();
    QWidget* CreateMICPage();
    QWidget* CreateColoursPage();
    void FormCreate();
    void FillFromPreferences();
    void ApplyChartTexts();
    void ApplyPaths();
    void ApplyWebAddresses();
    void OpenWebPage(std::string_view site, const std::string& address);
    QToolButton* Swatch(const QString& name, const QString& hint);
    void SetSwatchColour(QToolButton* swatch, TColor colour);
    TColor SwatchColour(const QToolButton* swatch) const;

    TfrmMain& FMain;
    TTools& FTools;
    QTabWidget* pagePref = nullptr;
    QLabel* lblLogSize = nullptr;
};

}  // namespace velinor
