/*
 * Builds the preferences window, fills it from the settings and carries the changes back. The
 * controls are created with fixed object names, and filling, Apply and close find them again by
 * those names through tables that pair a name with a field of TPreferences, so the widgets must
 * exist before anything is filled. Apply stores most values and lets the main window act on them;
 * closing stores its own set of check boxes and writes the settings file. The find buttons and the
 * default phase colours change the settings at once, without waiting for Apply. ShowPreferences is
 * the way in from the main window.
 */
#include "velinor/tools/preferences_window.hpp"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QValueAxis>
#include <QVBoxLayout>

#include <fmt/format.h>

#include <algorithm>

#include "velinor/mainwindow/chart_series.hpp"
#include "velinor/mainwindow/chart_tools.hpp"
#include "velinor/mainwindow/form_placement.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/measure_window.hpp"
#include "velinor/mainwindow/microstructure_viewer.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/settings_file.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

namespace {

// Serves both as object name and as the key under which the window's placement is restored in
// FormCreate and stored in closeEvent, so the two calls have to agree on it.
constexpr const char* FormName = "frmPreferences";
// Dynamic property that holds a swatch's colour. The style sheet only paints it; SwatchColour
// reads the value back from here.
constexpr const char* SwatchColourProperty = "swatchColour";
constexpr const char* ProgramFilter = "Executable files|*|All files|*";

// Entries count from 1, as TSubColors::Entry is called with 1 to EntryCount; the first swatch is
// "sColour1".
QString SwatchName(int entry) { return QString("sColour%1").arg(entry); }

// Keeps red, green and blue only; any alpha of the QColor is dropped.
TColor FromQColor(const QColor& colour) {
    return TColor{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                  static_cast<std::uint8_t>(colour.blue())};
}

// The name has to be in SpinFields, since the result of the search is dereferenced at once. A new
// spin box therefore needs its row in the table first.
const TSpinField& SpinField(std::string_view name) {
    return *std::find_if(SpinFields.begin(), SpinFields.end(),
                         [name](const TSpinField& field) { return field.Name == name; });
}

// The "#" target is a dummy: a QLabel does not open links by itself unless told to, but emits
// linkActivated, to which CreateGeneralPage connects the handler. The caption is escaped because
// it becomes part of rich text.
QLabel* WebLink(const char* name, const QString& caption, const QString& hint) {
    auto* label = new QLabel(QString("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()));
    label->setObjectName(name);
    label->setToolTip(hint);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The chart's own texts, which the viewers otherwise set from the pattern shown.
struct TChartTexts {
    // These point into the viewers' charts and are not owned here; each is null when there is no
    // chart view.
    QChart* Chart = nullptr;
    QValueAxis* XAxis = nullptr;
    QValueAxis* YAxis = nullptr;
};

// Without a view all three pointers are null, so callers test each one before use.
TChartTexts ChartTexts(TChartView* view) {
    if (!view) return {};
    return {view->chart(), view->XAxis(), view->YAxis()};
}

// The line edits of each chart's texts.
struct TChartEdits {
    // Texts is the chart side and the three names are the window side of the same title and axis
    // texts.
    TChartTexts Texts;
    const char* Title;
    const char* XAxis;
    const char* YAxis;
};

// Collected anew on every call, so that the pointers match the charts the viewers have at that
// moment. FillFromPreferences copies from chart to edit with this table, ApplyChartTexts from edit
// to chart.
std::array<TChartEdits, 2> ChartEdits(const TfrmMain& main) {
    return {{
        {ChartTexts(main.ProfileViewer()->MainChart()), "edtPRFTitle", "edtPRFXAxisTitle", "edtPRFYAxisTitle"},
        {ChartTexts(main.MicrostructureViewer()->Chart()), "edtMICTitle", "edtMICXAxisTitle", "edtMICYAxisTitle"},
    }};
}

}  // namespace

// CreateWidgets has to run before FormCreate, which looks up the controls by name and uses them
// without a null check.
TfrmPreferences::TfrmPreferences(TfrmMain& main, TTools& tools) : FMain(main), FTools(tools) {
    setObjectName(FormName);
    // The window deletes itself after closing, so its unsaved control values are gone then;
    // closeEvent is the last place to read them.
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing this window does not count when Qt decides whether the last window is gone and the
    // application should quit.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle("Preferences");
    setMinimumSize(525, 440);
    CreateWidgets();
    FormCreate();
}

// ---------------------------------------------------------------- widgets

namespace {

// The object name is the key by which the tables find the box again. A name that differs from its
// row in CheckBoxFields would make findChild return null while filling.
QCheckBox* CheckBox(const char* name, const QString& caption, const QString& hint = {}) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    box->setToolTip(hint);
    return box;
}

// Takes the limits from the preference the box edits, found through the field pointer of its
// SpinFields row, so no limits are repeated in the page code.
QSpinBox* SpinEdit(std::string_view name, const QString& hint = {}) {
    const TSpinField& field = SpinField(name);
    auto* spin = new QSpinBox;
    spin->setObjectName(ToQt(name));
    const TPreferenceRange& range = SpinBoxRange(field.Field);
    // Set before any value arrives: QSpinBox clamps setValue to its range, so a stored number
    // outside it shows as the nearest limit, and Apply then stores that limit.
    spin->setRange(range.Minimum, range.Maximum);
    spin->setToolTip(hint);
    return spin;
}

QLineEdit* LineEdit(const char* name, const QString& hint = {}) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setToolTip(hint);
    return edit;
}

QToolButton* FindButton(const char* name, const QString& hint) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText("...");
    button->setToolTip(hint);
    return button;
}

// A row of label and field in a form-like grid.
void AddRow(QGridLayout* grid, const QString& caption, QWidget* field) {
    // An empty QGridLayout already reports one row, so the first field of a new group lands in row
    // 1, and the unused row 0 takes no height. Where a widget was put into row 0 beforehand, as in
    // the "Legend" group, the field follows directly below it.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(field, row, 1);
}

// Hands the new grid back through the reference. The group owns the grid, so a caller may reuse
// one pointer for group after group, as CreateProfilePage does.
QGroupBox* Group(const QString& title, QGridLayout*& grid) {
    auto* group = new QGroupBox(title);
    grid = new QGridLayout(group);
    return group;
}

// "X axis" and "Y axis" of both chart pages.
QGroupBox* AxisGroup(const QString& title, const char* edit, std::string_view labelSpin,
                     std::string_view numberSpin) {
    QGridLayout* grid = nullptr;
    QGroupBox* group = Group(title, grid);
    AddRow(grid, "Title", LineEdit(edit));
    AddRow(grid, "Label size", SpinEdit(labelSpin));
    AddRow(grid, "Number size", SpinEdit(numberSpin));
    return group;
}

// "Title" of both chart pages.
QGroupBox* TitleGroup(const char* edit, std::string_view spin, const char* show) {
    QGridLayout* grid = nullptr;
    QGroupBox* group = Group("Title", grid);
    AddRow(grid, "Text", LineEdit(edit));
    AddRow(grid, "Font size", SpinEdit(spin));
    grid->addWidget(CheckBox(show, "Show"), grid->rowCount(), 0, 1, 2);
    return group;
}

// Two columns of groups; the left one a little narrower, as 230 to 260.
QWidget* ChartPage(std::initializer_list<QGroupBox*> left, std::initializer_list<QGroupBox*> right) {
    // The groups arrive without a parent; adding them to the grid makes the page their parent and
    // owner.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0;
    for (QGroupBox* group : left) grid->addWidget(group, row++, 0);
    row = 0;
    for (QGroupBox* group : right) grid->addWidget(group, row++, 1);
    grid->setColumnStretch(0, 230);
    grid->setColumnStretch(1, 260);
    // The row after the longer column takes all spare height, which keeps the groups at the top.
    // With three groups on each side, as on the profile page, this is row 3; on the MIC page with
    // two it is row 2.
    grid->setRowStretch(std::max(left.size(), right.size()), 1);
    return page;
}

}  // namespace

// The new swatch has no colour yet; FillFromPreferences sets it. A click goes to SwatchMouseUp
// with this very button, so one handler serves all swatches.
QToolButton* TfrmPreferences::Swatch(const QString& name, const QString& hint) {
    auto* swatch = new QToolButton;
    swatch->setObjectName(name);
    swatch->setToolTip(hint);
    swatch->setFixedSize(28, 22);
    connect(swatch, &QToolButton::clicked, this, [this, swatch] { SwatchMouseUp(swatch); });
    return swatch;
}

// Pages and buttons are created without a parent and join the window when they are added to the
// tabs and layouts. Only then can findChild on the window reach them.
void TfrmPreferences::CreateWidgets() {
    pagePref = new QTabWidget;
    pagePref->setObjectName("pagePref");
    pagePref->addTab(CreateGeneralPage(), "General setup");
    pagePref->addTab(CreateProfilePage(), "Profile chart setup");
    pagePref->addTab(CreateMICPage(), "MIC chart setup");
    pagePref->addTab(CreateColoursPage(), "Colours / layout");

    auto* btnApply = new QPushButton("Apply");
    btnApply->setObjectName("btnApply");
    auto* btnClose = new QPushButton("Close");
    btnClose->setObjectName("btnClose");
    connect(btnApply, &QPushButton::clicked, this, &TfrmPreferences::btnApplyClick);
    // Goes through QWidget::close, so the button and the title bar of the window both end in
    // closeEvent and store the same things.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnApply);
    bottom->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pagePref);
    layout->addLayout(bottom);
}

// Lays out a grid of three columns, with row as the next free one. Check boxes span all three; the
// path rows use the third column for their find button.
QWidget* TfrmPreferences::CreateGeneralPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0;
    grid->addWidget(CheckBox("cbSaveWindowsPosition", "Save windows position and size"), row++, 0, 1, 3);
    grid->addWidget(CheckBox("cbSaveSettings", "Save program setting"), row++, 0, 1, 3);
    grid->addWidget(CheckBox("cbApplyScor", "Apply Scor factor to errors"), row++, 0, 1, 3);

    struct TPathRow {
        QLabel* Label;
        const char* WebPage;  // the line edit of the label's address, if any
        const char* Edit;
        const char* Button;
        QString Hint;
    };
    // The order matters: the connections below address these rows by index, 0 to 3. The editor's
    // label is plain text and has no link to connect.
    const std::array<TPathRow, 4> paths{{
        {WebLink("lblTarvikDir", "Tarvik installation directory", "Link to Tarvik web site"), "edtTarvikWebPage",
         "edtTarvikDir", "btnFindTVKDir", "Search for the Tarvik directory (containing tvkrun)."},
        {WebLink("lblDysDir", "Dysnomia installation directory",
                 "Link to Dysnomia - program for calculations using Maximum Entropy Method"),
         "edtDysnomiaWebPage", "edtDysDir", "btnFindDysDir", "Search for the Dysnomia directory."},
        {WebLink("lblCIFApp", "CIF viewer location", "Link to VESTA viewer"), nullptr, "edtCIFApp", "btnFindCIFApp",
         "Search for a CIF viewer executable."},
        {new QLabel("External text editor location"), nullptr, "edtEditorApp", "btnFindEditorApp",
         "Search for a favorite editor executable."},
    }};
    std::array<QToolButton*, 4> finds{};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const TPathRow& path = paths[i];
        grid->addWidget(path.Label, row, 0);
        if (path.WebPage) {
            QLineEdit* webPage = LineEdit(path.WebPage, "Web page address");
            webPage->setPlaceholderText("Web page address");
            grid->addWidget(webPage, row, 1, 1, 2);
        }
        // A path takes two grid rows, the label with its web address above the edit with its
        // button. The three check boxes fill rows 0 to 2, so the first path uses rows 3 and 4, and
        // the four paths end at row 10, leaving row 11 for the update address.
        ++row;
        grid->addWidget(LineEdit(path.Edit, path.Hint), row, 0, 1, 2);
        finds[i] = FindButton(path.Button, path.Hint);
        grid->addWidget(finds[i], row++, 2);
    }
    connect(paths[0].Label, &QLabel::linkActivated, this, &TfrmPreferences::lblTarvikDirClick);
    connect(paths[1].Label, &QLabel::linkActivated, this, &TfrmPreferences::lblDysDirClick);
    connect(paths[2].Label, &QLabel::linkActivated, this, &TfrmPreferences::lblCIFAppClick);
    connect(finds[0], &QToolButton::clicked, this, &TfrmPreferences::btnFindTVKDirClick);
    connect(finds[1], &QToolButton::clicked, this, &TfrmPreferences::btnFindDysDirClick);
    // The argument is the index into the buttons table of btnFindCIFAppClick: 0 for the CIF
    // viewer, 1 for the text editor.
    connect(finds[2], &QToolButton::clicked, this, [this] { btnFindCIFAppClick(0); });
    connect(finds[3], &QToolButton::clicked, this, [this] { btnFindCIFAppClick(1); });

    grid->addWidget(new QLabel("Update address"), row, 0);
    grid->addWidget(LineEdit("edtUpdateAddress", "The address updates are looked for at; it begins with https://"),
                    row++, 1, 1, 2);
    grid->addWidget(CheckBox("cbCheckForUpdate", "Automatic check for updates"), row++, 0, 1, 3);
    grid->addWidget(CheckBox("cbBackupRename", "Ask for name when backup?",
                             "If checked when you backup (Ctrl+B) you will be asked for providing a new name."),
                    row++, 0, 1, 3);

    // Kept as a member because ShowLogFilesSize rewrites its text, at the end of FormCreate and
    // after each deletion of logs. The text given here is replaced before the window is shown.
    lblLogSize = new QLabel("Size of LOG files:");
    lblLogSize->setObjectName("lblLogSize");
    auto* btnCleanLog = new QToolButton;
    btnCleanLog->setObjectName("btnCleanLog");
    btnCleanLog->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    btnCleanLog->setToolTip("Delete all log files");
    auto* btnOpenLog = new QToolButton;
    btnOpenLog->setObjectName("btnOpenLog");
    btnOpenLog->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btnOpenLog->setToolTip("Open log file directory");
    connect(btnCleanLog, &QToolButton::clicked, this, &TfrmPreferences::btnCleanLogClick);
    connect(btnOpenLog, &QToolButton::clicked, this, &TfrmPreferences::btnOpenLogClick);
    auto* logs = new QHBoxLayout;
    logs->addWidget(lblLogSize, 1);
    logs->addWidget(btnCleanLog);
    logs->addWidget(btnOpenLog);
    grid->addLayout(logs, row++, 0, 1, 3);

    auto* cbSaveBragg = new QComboBox;
    cbSaveBragg->setObjectName("cbSaveBragg");
    // The item index is what SaveBragg stores, 0 or 1. Changing the order would change the meaning
    // of values already saved.
    cbSaveBragg->addItems({"all phases in one XY", "XY for each phase"});
    auto* errorAndBragg = new QHBoxLayout;
    errorAndBragg->addWidget(new QLabel("Length of error:"));
    errorAndBragg->addWidget(SpinEdit(
        "seErrorLength", "Number of positions in error notation (ex. 1.250(457)). Minimal value 1 maximal 3."));
    errorAndBragg->addSpacing(16);
    errorAndBragg->addWidget(new QLabel("Save Bragg positions:"));
    errorAndBragg->addWidget(cbSaveBragg, 1);
    grid->addLayout(errorAndBragg, row++, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // After the last row++ this is the first unused row; it takes the spare height so that the
    // rows above stay together.
    grid->setRowStretch(row, 1);
    return page;
}

// One grid pointer is moved from group to group by Group, so each block of addWidget calls has to
// stay below the Group call it belongs to.
QWidget* TfrmPreferences::CreateProfilePage() {
    QGridLayout* grid = nullptr;
    QGroupBox* legend = Group("Legend", grid);
    grid->addWidget(CheckBox("cbPRFLegendShow", "Legend Show"), 0, 0, 1, 2);
    AddRow(grid, "Font size", SpinEdit("sePRFLegend"));

    QGroupBox* excluded = Group("Excluded region", grid);
    grid->addWidget(CheckBox("cbShowExcluded", "Show Excluded region"), 0, 0);
    grid->addWidget(Swatch("shExcluded", "Select a colour for the excluded region"), 0, 1);
    grid->addWidget(CheckBox("cbSaveExcluded", "Save data in excluded region to SXY"), 1, 0, 1, 2);

    QGroupBox* highlighter = Group("Bragg highlighter", grid);
    grid->addWidget(CheckBox("cbShowHL", "Show Bragg highlighter"), 0, 0, 1, 2);
    grid->addWidget(Swatch("shHLColour", "Select a colour for Bragg highlighter"), 0, 2);
    grid->addWidget(new QLabel("Width"), 1, 0);
    grid->addWidget(SpinEdit("seHLWidth"), 1, 1);
    auto* btnResetBraggs = new QPushButton("Reset");
    btnResetBraggs->setObjectName("btnResetBraggs");
    btnResetBraggs->setToolTip("Reset the Bragg highlighter setting to default");
    connect(btnResetBraggs, &QPushButton::clicked, this, &TfrmPreferences::btnResetBraggsClick);
    grid->addWidget(btnResetBraggs, 1, 2);

    // AxisGroup takes the spin box of the title size before that of the number size. Both are
    // plain names, so the compiler would not notice if they were swapped.
    return ChartPage({legend, AxisGroup("X axis", "edtPRFXAxisTitle", "sePRFXAxisTitle", "sePRFXAxis"),
                      AxisGroup("Y axis", "edtPRFYAxisTitle", "sePRFYAxisTitle", "sePRFYAxis")},
                     {TitleGroup("edtPRFTitle", "sePRFTitle", "cbPRFTitleShow"), excluded, highlighter});
}

// Built like the profile page, with the marks in place of the excluded region and the highlighter.
// The swatch and check box names here are the ones tbResetMarksClick looks up.
QWidget* TfrmPreferences::CreateMICPage() {
    QGridLayout* grid = nullptr;
    QGroupBox* marks = Group("Marks options", grid);
    grid->addWidget(CheckBox("cbShowMarks", "Show marks on points"), 0, 0, 1, 2);
    grid->addWidget(Swatch("shMarksColor", "Select a colour for the marks"), 0, 2);
    grid->addWidget(CheckBox("cbShowMarksFrame", "Show marks frame"), 1, 0, 1, 3);
    grid->addWidget(new QLabel("Font size"), 2, 0);
    grid->addWidget(SpinEdit("seMarks"), 2, 1);
    auto* tbResetMarks = new QToolButton;
    tbResetMarks->setObjectName("tbResetMarks");
    tbResetMarks->setText("Reset");
    tbResetMarks->setToolTip("Reset marks default setting");
    connect(tbResetMarks, &QToolButton::clicked, this, &TfrmPreferences::tbResetMarksClick);
    grid->addWidget(tbResetMarks, 2, 2);

    return ChartPage({AxisGroup("X axis", "edtMICXAxisTitle", "seMICXAxisTitle", "seMICXAxis"),
                      AxisGroup("Y axis", "edtMICYAxisTitle", "seMICYAxisTitle", "seMICYAxis")},
                     {TitleGroup("edtMICTitle", "seMICTitle", "cbMICTitleShow"), marks});
}

QWidget* TfrmPreferences::CreateColoursPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel("Array of coulours for the phases (click to change)"));
    auto* swatches = new QHBoxLayout;
    // Makes one swatch for each entry of the phase colours. Filling and Apply loop over the same
    // range, so every name they ask for exists.
    for (int entry = 1; entry <= TSubColors::EntryCount; ++entry)
        swatches->addWidget(Swatch(SwatchName(entry), "Array of coulours for the phases (click to change)"));
    swatches->addStretch();
    layout->addLayout(swatches);

    auto* grid = new QGridLayout;
    auto* btnDefaultColors = new QPushButton("Reload default");
    btnDefaultColors->setObjectName("btnDefaultColors");
    btnDefaultColors->setToolTip("Reload default colour schema");
    connect(btnDefaultColors, &QPushButton::clicked, this, &TfrmPreferences::btnDefaultColorsClick);
    grid->addWidget(btnDefaultColors, 0, 0);
    grid->addWidget(CheckBox("cbDoColorBackground", "Use colour for font background",
                             "If selected, the colour will be used for the font background; otherwise, it will be "
                             "used as the font colour."),
                    0, 1);
    auto* cbIconSize = new QComboBox;
    cbIconSize->setObjectName("cbIconSize");
    // The index, 0 to 2, is stored as IconSize, and FillFromPreferences passes the count 3 to
    // ComboIndex; a new size needs both places changed.
    cbIconSize->addItems({"Normal", "Medium", "Large"});
    cbIconSize->setToolTip("Select the size of the button/menu icons");
    AddRow(grid, "Size of the icons", cbIconSize);
    AddRow(grid, "Hint size", SpinEdit("seHintSize", "Adjust the size of the hint font over all application"));
    auto* btnResetForms = new QPushButton("Reset forms");
    btnResetForms->setObjectName("btnResetForms");
    btnResetForms->setToolTip(
        "Reset all forms' positions and sizes to the default. Note: All forms except the main one will be closed.");
    connect(btnResetForms, &QPushButton::clicked, this, &TfrmPreferences::btnResetFormsClick);
    grid->addWidget(btnResetForms, grid->rowCount(), 0);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

// ---------------------------------------------------------------- filling

void TfrmPreferences::FormCreate() {
    DebugLog("START -> ------ TfrmPreferences.FormCreate ------");
    RestoreFormPlacement(*this, FormName, FMain);
    TProgramState& state = FMain.MutableState();
    // The search runs only when no Tarvik folder is known yet. It has to come before
    // FillFromPreferences, because the edit is filled from TVKPath, which the search sets.
    if (state.RefinementDir.empty()) {
        const TTarvikSearch found = SearchForExecutablePath(SystemEnvironment());
        state.RefinementDir = found.Path;
        FMain.MutableSettings().Preferences.TVKPath = found.TVKPath;
    }
    const std::vector<TColor> custom = CustomDialogColours();
    // Limited by both the slots of the dialog and the colours in the list, so neither is indexed
    // past its end.
    for (int i = 0; i < std::min<int>(QColorDialog::customCount(), static_cast<int>(custom.size())); ++i)
        QColorDialog::setCustomColor(i, ToQColor(custom[static_cast<std::size_t>(i)]));
    // Comes after the search above, so that the controls show its result.
    FillFromPreferences();
    ShowLogFilesSize();
    DebugLog("END -> ------ TfrmPreferences.FormCreate ------");
}

// The chart controls are filled from the preferences, which the main window
// has put into its charts; only the texts come from the charts themselves.
void TfrmPreferences::FillFromPreferences() {
    // Every name in the tables needs a control of that name and type in the window, as the results
    // of findChild are used without a test. Adding a table row therefore means adding the widget
    // too.
    const TSettings& settings = FMain.Settings();
    const TPreferences& preferences = settings.Preferences;
    for (const TCheckBoxField& field : CheckBoxFields)
        findChild<QCheckBox*>(ToQt(field.Name))->setChecked(preferences.*field.Field);
    for (const TSpinField& field : SpinFields)
        findChild<QSpinBox*>(ToQt(field.Name))->setValue(preferences.*field.Field);
    for (const TColourField& field : ColourFields)
        SetSwatchColour(findChild<QToolButton*>(ToQt(field.Name)), preferences.*field.Field);
    for (const TTextField& field : WebAddressFields)
        findChild<QLineEdit*>(ToQt(field.Name))->setText(ToQt(preferences.*field.Field));
    for (int entry = 1; entry <= TSubColors::EntryCount; ++entry)
        SetSwatchColour(findChild<QToolButton*>(SwatchName(entry)), settings.PhaseColours.Entry(entry));
    // ComboIndex turns a stored value that is no item index into 0: a SaveBragg of 7 with two
    // items selects the first one instead of leaving the box without a selection.
    findChild<QComboBox*>("cbSaveBragg")->setCurrentIndex(ComboIndex(preferences.SaveBragg, 2));
    findChild<QComboBox*>("cbIconSize")->setCurrentIndex(ComboIndex(preferences.IconSize, 3));
    findChild<QLineEdit*>("edtTarvikDir")->setText(ToQt(GetExecutableDir(preferences.TVKPath, true)));
    findChild<QLineEdit*>("edtDysDir")->setText(ToQt(preferences.DysPath));
    findChild<QLineEdit*>("edtCIFApp")->setText(ToQt(preferences.CIFAppName));
    findChild<QLineEdit*>("edtEditorApp")->setText(ToQt(preferences.EditorAppName));

    for (const TChartEdits& chart : ChartEdits(FMain)) {
        // A chart or axis that is missing leaves its edit empty, and ApplyChartTexts skips it
        // under the same test.
        if (chart.Texts.Chart) findChild<QLineEdit*>(chart.Title)->setText(chart.Texts.Chart->title());
        if (chart.Texts.XAxis) findChild<QLineEdit*>(chart.XAxis)->setText(chart.Texts.XAxis->titleText());
        if (chart.Texts.YAxis) findChild<QLineEdit*>(chart.YAxis)->setText(chart.Texts.YAxis->titleText());
    }
}

void TfrmPreferences::SelectPage(int page) {
    // A page outside the tabs leaves the current one selected; with the four tabs here 0 to 3 are
    // accepted.
    if (page >= 0 && page < pagePref->count()) pagePref->setCurrentIndex(page);
}

// ---------------------------------------------------------------- Apply and close

void TfrmPreferences::btnApplyClick() {
    // First moves all values from the controls into the settings, then lets the main window act on
    // them, so that its calls find the complete new set rather than a mixture. Nothing is written
    // to the settings file here; closeEvent does that.
    TSettings& settings = FMain.MutableSettings();
    TPreferences& preferences = settings.Preferences;
    // Boxes marked Close are left out, so their change takes effect only when the window closes.
    for (const TCheckBoxField& field : CheckBoxFields)
        if (field.StoredBy != TStoredBy::Close)
            preferences.*field.Field = findChild<QCheckBox*>(ToQt(field.Name))->isChecked();
    for (const TSpinField& field : SpinFields)
        preferences.*field.Field = findChild<QSpinBox*>(ToQt(field.Name))->value();
    for (const TColourField& field : ColourFields)
        preferences.*field.Field = SwatchColour(findChild<QToolButton*>(ToQt(field.Name)));
    // Entry returns a reference, so the colour is written straight into the settings.
    for (int entry = 1; entry <= TSubColors::EntryCount; ++entry)
        settings.PhaseColours.Entry(entry) = SwatchColour(findChild<QToolButton*>(SwatchName(entry)));
    preferences.SaveBragg = findChild<QComboBox*>("cbSaveBragg")->currentIndex();
    preferences.IconSize = findChild<QComboBox*>("cbIconSize")->currentIndex();
    ApplyPaths();
    ApplyWebAddresses();
    FMain.CreatePhaseAttributes();
    FMain.ReloadSelectedFile();
    FMain.ApplyPreferences();
    // Comes last because the viewers set these texts from the pattern shown: a reload after this
    // step could replace what the user typed.
    ApplyChartTexts();
}

void TfrmPreferences::ApplyPaths() {
    // Each folder goes to two places: the program state, used during this run, and the
    // preferences, which closeEvent saves. An empty or refused text gives empty folders, so it
    // also clears a folder that was set before.
    TPreferences& preferences = FMain.MutableSettings().Preferences;
    TProgramState& state = FMain.MutableState();
    const auto warnIfRefused = [this](const std::string& warning) {
        if (!warning.empty()) FMain.UserInterface().Warning(ToQt(warning));
    };

    // Every edit is checked again on each Apply, even when it was filled by a find button. A
    // refusal shows its warning and the remaining paths are still handled.
    const TFolderChoice tarvik =
        ChooseFolder(TExecutableKind::Tarvik, ToStd(findChild<QLineEdit*>("edtTarvikDir")->text()));
    warnIfRefused(tarvik.Warning);
    state.RefinementDir = tarvik.Dir;
    preferences.TVKPath = tarvik.Path;
    // The layout is detected only for an accepted folder; otherwise SuiteLayout keeps its previous
    // value.
    if (!tarvik.Dir.empty()) state.SuiteLayout = DetectSuiteLayout(tarvik.Dir);

    const TFolderChoice dysnomia =
        ChooseFolder(TExecutableKind::Dysnomia, ToStd(findChild<QLineEdit*>("edtDysDir")->text()));
    warnIfRefused(dysnomia.Warning);
    state.DysnomiaDir = dysnomia.Dir;
    preferences.DysPath = dysnomia.Path;

    // Pairs each edit with its preference, so that both programs pass the same check.
    const std::array<std::pair<const char*, std::string TPreferences::*>, 2> programs{{
        {"edtCIFApp", &TPreferences::CIFAppName},
        {"edtEditorApp", &TPreferences::EditorAppName},
    }};
    for (const auto& [edit, field] : programs) {
        const TProgramChoice choice = ChooseProgramFile(ToStd(findChild<QLineEdit*>(edit)->text()));
        warnIfRefused(choice.Warning);
        preferences.*field = choice.Program;
    }
}

void TfrmPreferences::ApplyWebAddresses() {
    TPreferences& preferences = FMain.MutableSettings().Preferences;
    for (const TTextField& field : WebAddressFields) {
        // Spaces around a pasted address are removed before it is checked and stored.
        const std::string address = ToStd(findChild<QLineEdit*>(ToQt(field.Name))->text().trimmed());
        // Only the update address is checked. When it is refused, the stored one stays in force
        // and the loop goes on, unlike a refused folder in ApplyPaths, which clears the setting.
        if (field.Field == &TPreferences::UpdateAddress && !IsAcceptedUpdateAddress(address)) {
            FMain.UserInterface().Warning(ToQt(RefusedUpdateAddressMessage(address)));
            continue;
        }
        preferences.*field.Field = address;
    }
}

void TfrmPreferences::ApplyChartTexts() {
    // These texts go only into the charts, not into the preferences. An empty edit gives an empty
    // title.
    for (const TChartEdits& chart : ChartEdits(FMain)) {
        if (chart.Texts.Chart) chart.Texts.Chart->setTitle(findChild<QLineEdit*>(chart.Title)->text());
        if (chart.Texts.XAxis) chart.Texts.XAxis->setTitleText(findChild<QLineEdit*>(chart.XAxis)->text());
        if (chart.Texts.YAxis) chart.Texts.YAxis->setTitleText(findChild<QLineEdit*>(chart.YAxis)->text());
    }
}

void TfrmPreferences::closeEvent(QCloseEvent* event) {
    // Reads only the boxes marked Close or ApplyAndClose. Spin boxes, swatches, combo boxes and
    // line edits changed since the last Apply are not read here, so those changes are lost.
    TPreferences& preferences = FMain.MutableSettings().Preferences;
    for (const TCheckBoxField& field : CheckBoxFields)
        if (field.StoredBy != TStoredBy::Apply)
            preferences.*field.Field = findChild<QCheckBox*>(ToQt(field.Name))->isChecked();
    StoreFormPlacement(*this, FormName, FMain);
    std::string failure;
    // A failed write is reported, but the window still closes; the changed preferences then last
    // only for this run.
    if (!WriteSettingsFile(FMain.State().ConfigDir, FMain.Settings(), failure))
        FMain.UserInterface().Warning(ToQt(failure));
    FMain.ApplyPreferences();
    event->accept();
}

// ---------------------------------------------------------------- find buttons

void TfrmPreferences::btnFindTVKDirClick() {
    // The dialog starts in the present Tarvik path, or in the program's own folder when none is
    // set.
    const std::string& tvkPath = FMain.Settings().Preferences.TVKPath;
    const QString folder = FMain.UserInterface().OpenFolder(
        "Find Tarvik executable", ToQt(tvkPath.empty() ? FMain.State().ProgramDir : tvkPath));
    if (folder.isEmpty()) return;
    const TFolderChoice choice = ChooseFolder(TExecutableKind::Tarvik, ToStd(folder));
    // A refused folder leaves the edit and both settings as they were, whereas a refused text at
    // Apply clears them.
    if (!choice.Warning.empty()) return FMain.UserInterface().Warning(ToQt(choice.Warning));
    findChild<QLineEdit*>("edtTarvikDir")->setText(folder);
    // Takes effect at once, without Apply. The edit got the same folder, so a later Apply checks
    // the same text and does not bring back an older one.
    FMain.MutableState().RefinementDir = choice.Dir;
    FMain.MutableSettings().Preferences.TVKPath = choice.Path;
}

void TfrmPreferences::btnFindDysDirClick() {
    const std::string& dysnomiaDir = FMain.State().DysnomiaDir;
    const QString folder = FMain.UserInterface().OpenFolder(
        "Find Tarvik executable", ToQt(dysnomiaDir.empty() ? FMain.State().ProgramDir : dysnomiaDir));
    if (folder.isEmpty()) return;
    const TFolderChoice choice = ChooseFolder(TExecutableKind::Dysnomia, ToStd(folder));
    if (!choice.Warning.empty()) return FMain.UserInterface().Warning(ToQt(choice.Warning));
    // Shows the folder as ChooseFolder returned it, with its trailing "/", not as the dialog gave
    // it.
    findChild<QLineEdit*>("edtDysDir")->setText(ToQt(choice.Dir));
    FMain.MutableState().DysnomiaDir = choice.Dir;
    FMain.MutableSettings().Preferences.DysPath = choice.Path;
}

void TfrmPreferences::btnFindCIFAppClick(int tag) {
    struct TProgramButton {
        const char* Title;
        const char* Edit;
        std::string TPreferences::*Field;
    };
    // The position in this table is the tag passed by the two find buttons of CreateGeneralPage.
    static constexpr std::array<TProgramButton, 2> buttons{{
        {"Find CIF Viewer executable", "edtCIFApp", &TPreferences::CIFAppName},
        {"Find external Editor executable", "edtEditorApp", &TPreferences::EditorAppName},
    }};
    if (tag < 0 || tag >= static_cast<int>(buttons.size())) return;
    const TProgramButton& button = buttons[static_cast<std::size_t>(tag)];
    // A reference into the settings, so the assignment at the end stores the chosen program
    // directly, without Apply.
    std::string& value = FMain.MutableSettings().Preferences.*button.Field;
    // Starts next to the present program. ExtractBundlePath treats an ".app" bundle as one
    // program, so the dialog does not open inside the bundle.
    const std::string folder = value.empty() ? FMain.State().ProgramDir : ExtractBundlePath(value);
    const QStringList chosen = FMain.UserInterface().OpenFiles(TOpenRequest{button.Title, ProgramFilter, ToQt(folder)});
    // An empty list leaves the edit and the preference unchanged. Of several files only the first
    // is used.
    if (chosen.isEmpty()) return;
    findChild<QLineEdit*>(button.Edit)->setText(chosen.front());
    value = ToStd(chosen.front());
}

// ---------------------------------------------------------------- web links

void TfrmPreferences::OpenWebPage(std::string_view site, const std::string& address) {
    // Without an address the user is told so and no browser is started.
    if (address.empty()) return FMain.UserInterface().Information(ToQt(MissingWebAddressMessage(site)));
    QDesktopServices::openUrl(QUrl(ToQt(address)));
}

// Opens the stored address, not the text of the edit: a newly typed one is followed only after
// Apply.
void TfrmPreferences::lblTarvikDirClick() { OpenWebPage("Tarvik", FMain.Settings().Preferences.TarvikWebPage); }

void TfrmPreferences::lblDysDirClick() { OpenWebPage("Dysnomia", FMain.Settings().Preferences.DysnomiaWebPage); }

// This address is a constant with no edit of its own, so the message for a missing address cannot
// appear here.
void TfrmPreferences::lblCIFAppClick() { OpenWebPage("VESTA", std::string(VestaWebPage)); }

// ---------------------------------------------------------------- colours

void TfrmPreferences::SetSwatchColour(QToolButton* swatch, TColor colour) {
    // Sets the property and the style sheet together, so that the colour shown and the colour
    // stored by Apply cannot differ. QColor::name gives the form the style sheet needs: red 255,
    // green 0 and blue 0 become "#ff0000".
    const QColor qcolour = ToQColor(colour);
    swatch->setProperty(SwatchColourProperty, qcolour);
    swatch->setStyleSheet(QString("QToolButton { background-color: %1; border: 1px solid gray; }").arg(qcolour.name()));
}

TColor TfrmPreferences::SwatchColour(const QToolButton* swatch) const {
    // A swatch whose property was never set would give an invalid QColor, which reads as black;
    // FillFromPreferences therefore colours every swatch before the window is used.
    return FromQColor(swatch->property(SwatchColourProperty).value<QColor>());
}

void TfrmPreferences::SwatchMouseUp(QToolButton* swatch) {
    // Without a chosen colour the swatch keeps its own. A chosen one changes only the swatch, and
    // Apply carries it into the settings.
    const std::optional<QColor> chosen = FMain.UserInterface().ChooseColour(ToQColor(SwatchColour(swatch)));
    if (chosen) SetSwatchColour(swatch, FromQColor(*chosen));
}

void TfrmPreferences::btnDefaultColorsClick() {
    // Writes into the settings directly and then recolours the swatches to match, so the defaults
    // are saved on close even without Apply.
    TSubColors& colours = FMain.MutableSettings().PhaseColours;
    SetDefaultPhaseColours(colours);
    for (int entry = 1; entry <= TSubColors::EntryCount; ++entry)
        SetSwatchColour(findChild<QToolButton*>(SwatchName(entry)), colours.Entry(entry));
}

void TfrmPreferences::btnResetBraggsClick() {
    // Changes only the controls; the values reach the preferences in the same way as changes made
    // by hand. The highlighter is also switched on, whatever it was before.
    SetSwatchColour(findChild<QToolButton*>("shHLColour"), DefaultBraggHLColour);
    findChild<QCheckBox*>("cbShowHL")->setChecked(true);
    findChild<QSpinBox*>("seHLWidth")->setValue(DefaultBraggHLWidth);
}

void TfrmPreferences::tbResetMarksClick() {
    // As with the highlighter, only the controls are reset, and both the marks and their frame are
    // switched on.
    SetSwatchColour(findChild<QToolButton*>("shMarksColor"), DefaultMarksColour);
    findChild<QCheckBox*>("cbShowMarks")->setChecked(true);
    findChild<QCheckBox*>("cbShowMarksFrame")->setChecked(true);
    findChild<QSpinBox*>("seMarks")->setValue(DefaultMarksFontSize);
}

// ---------------------------------------------------------------- window places and logs

void TfrmPreferences::btnResetFormsClick() {
    // A copy of the list, so closing a window cannot disturb the loop even if it changes which
    // windows count as open.
    std::vector<QWidget*> windows = FTools.OpenWindows();
    // The measure window is held by the main window, not by the tools, so it is added separately
    // when there is one.
    if (QWidget* measure = FMain.MeasureWindow()) windows.push_back(measure);
    for (QWidget* window : windows) window->close();
    // Resetting and erasing come after the closing, because a window may store its placement while
    // it closes, as closeEvent does here, and would bring back what was just erased.
    FMain.ResetFormPosition();
    std::string failure;
    if (!EraseFormPositions(FMain.State().ConfigDir, failure)) FMain.UserInterface().Warning(ToQt(failure));
}

// Searches the folder anew on each call, so the text matches the files present at that moment.
void TfrmPreferences::ShowLogFilesSize() { lblLogSize->setText(ToQt(LogSizeText(FindDebugLogs(FMain.State().ConfigDir)))); }

void TfrmPreferences::btnCleanLogClick() {
    // Cancel is the default answer, so pressing Enter by reflex deletes nothing.
    if (!FMain.UserInterface().OkCancelDefaultCancel(ToQt(CleanLogQuestion))) return;
    // The log of this run is passed along so that it stays. Of three logs, one of them open, two
    // are deleted and one is counted as kept, provided the other two can be deleted.
    const TLogDeletion deletion = DeleteDebugLogs(FMain.State().ConfigDir, DebugLogPath());
    FMain.UserInterface().Information(ToQt(LogDeletionText(deletion)));
    // The size is worked out again rather than set to zero, as the kept logs still count.
    ShowLogFilesSize();
}

void TfrmPreferences::btnOpenLogClick() {
    // The folder is turned into a file URL, which takes care of spaces and other special
    // characters in the path, and the desktop opens it with its own file manager.
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQt(FMain.State().ConfigDir)));
}

// ---------------------------------------------------------------- the main window's entry

void TTools::ShowPreferences(int page) {
    // At most one preferences window exists at a time. One that is already open is reused with
    // whatever was typed into it, without being filled again. Since the window deletes itself on
    // close, this test relies on the pointer being null again afterwards.
    if (!frmPreferences) frmPreferences = new TfrmPreferences(FMain, *this);
    frmPreferences->SelectPage(page);
    frmPreferences->show();
    // Calling show on a window that is already visible does not bring it forward, so it is raised
    // and given the focus as well.
    frmPreferences->raise();
    frmPreferences->activateWindow();
}

}  // namespace velinor
