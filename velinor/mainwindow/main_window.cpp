/*
 * Builds the main window and runs its work: the control files of one folder are listed on the
 * left, the chosen one is read into FRefinement, and the result fills the report tabs and the two
 * viewers. The constructor makes the widgets and wires the actions, then FormCreate loads the
 * settings and handles the command line. Folders come in through LoadFiles, single files through
 * SelectAndRead or a reload, and these paths meet in ReadFile and ReadAndShow. FState holds the
 * folders and the current file of this run, FSettings what is kept between runs. FTools, the other
 * windows, may be null and is tested before use. Closing asks first, then stores settings and
 * geometry.
 */
#include "velinor/mainwindow/main_window.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <Qsci/qscicommandset.h>

#include <fmt/format.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>
#include <utility>

#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/icon_sizes.hpp"
#include "velinor/mainwindow/launch_options.hpp"
#include "velinor/mainwindow/microstructure_viewer.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/mainwindow/process_runner.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/program_version.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/mainwindow/report_pages.hpp"
#include "velinor/mainwindow/supplementary_menus.hpp"
#include "velinor/mainwindow/tool_windows.hpp"
#include "velinor/model/companion_files.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/file_utilities.hpp"

namespace velinor {

namespace {

namespace fs = std::filesystem;

constexpr int MinimumWidth = 800, MinimumHeight = 580;
constexpr int SuiteButtonSize = 38, SuiteIconSize = 32;
// Widths of the panels before the last one, by index; CreateStatusBar lets the last panel take the
// rest of the bar.
constexpr std::array<int, 2> StatusPanelWidths{300, 180};
// In milliseconds: DoJustUpdated lets the updater's "-close" run take up to 30 seconds, and pauses
// for one second more after it succeeded.
constexpr int UpdaterTimeoutMs = 30000;
constexpr int UpdaterPauseMs = 1000;
// Serves as the object name and is passed to both LoadFormPlacement and SaveFormPlacement, so
// loading and saving must go on using the same text.
constexpr const char* FormName = "frmMain";
constexpr const char* CODSearchPage = "https://www.crystallography.net/cod/search.html";
constexpr const char* ListHint = "Drag&Drop files to change order. Multiselect with Ctrl/Meta";

// The file of each file action, as an extension of the control file.
struct TFileAction {
    // Name is the action's own name, by which acoExecute finds the row; Extension goes without its
    // dot, which FileOfAction puts in front.
    const char* Name;
    const char* Extension;
};
constexpr std::array<TFileAction, 3> FileActions{{{"aco1", "pcr"}, {"aco2", "out"}, {"aco3", "sum"}}};

// The file an action opens beside the control file baseName, in another
// letter case when Tarvik wrote it so.
TCompanionFile FileOfAction(const std::string& workingDir, const std::string& baseName, const TFileAction& file) {
    // For baseName "lab6" and the row of "aco2" the search is for the companion of "lab6" with the
    // extension ".out".
    return FindCompanionFile({workingDir, baseName}, {std::string(".") + file.Extension});
}

// The order is that of the tabs: PageChange uses the tab's index as the index here, so tab 0
// belongs to acPhases and tab 4 to acMICViewer. A tab moved in CreateCentralWidgets must move here
// too.
constexpr std::array<const char*, 5> PageActions{"acPhases", "acProfile", "acRef", "acPRF",
                                                 "acMICViewer"};
// One caption for each memo, taken by the same index when the tabs are made.
constexpr std::array<const char*, 3> ReportTabCaptions{"Phases info", "Profile parameters",
                                                       "Refinement summary"};

// "-" separates groups; "*RecentDirs" and "*Export" are the drop-down buttons.
constexpr const char* MenuToolBarLayout[] = {
    "acOpen", "acReloadFolder", "*RecentDirs", "acEditor", "acToggle", "acCleanAllTVK", "-",
    "acDeleteFile", "acClean", "acBackUp", "acRename", "-", "acPhases", "acProfile", "acRef",
    "acPRF", "acMICViewer", "acReload", "-", "acSaveInfo", "acSavePRF", "acSavePRFPicture",
    "*Export", "-", "acMeasure", "acOpenTerminal"};

// The main menu; "-" separates groups.
using TNames = std::initializer_list<const char*>;
// An initializer_list does not own its elements. These lists can be passed around freely because
// at namespace scope their arrays live as long as the program; a list built inside a function and
// returned would dangle.
constexpr TNames FileMenuTop{"acOpen", "acReloadFolder"};
constexpr TNames SaveMenu{"acSaveInfo", "acSavePRF", "acSavePRFPicture"};
constexpr TNames FileMenuBottom{"acDeleteFile", "acEditor", "acToggle", "acNewInstance", "-", "acExit"};
constexpr TNames EditMenu{"acClean", "acCleanAllTVK", "acBackUp", "acRename", "-", "acPreferences"};
constexpr TNames ViewMenu{"acPhases", "acProfile", "acRef", "acPRF", "acMICViewer", "-", "acReload"};
constexpr TNames ExportMenu{"acExportTab", "acExportLateX", "acExportCell", "acExportCellAll",
                            "acExportSXYPython", "acExportMICPython"};
constexpr TNames ToolsMenu{"acMeasure", "acOpenTerminal", "acOpenCOD"};
constexpr TNames HelpMenu{"acUpdate", "acAbout", "acWhatNew", "acTVKNews", "acTVKManual", "-", "acDebug"};
constexpr TNames FilePopupMenu{"acDeleteFile", "acClean", "acReload", "acBackUp", "acRename"};

// Menu items whose caption is not their action's.
struct TMenuCaption {
    std::string_view Action;
    const char* Caption;
};
// AddActions looks here for the items it adds. The tool bars take the actions directly and so keep
// the action's own caption.
constexpr TMenuCaption MenuCaptions[] = {{"acPhases", "Phases info"}};

// A menu item of its own caption that stands for the action: it shows the
// action's icon, shortcut (in the menu's shortcut column, after the tab),
// state and hint, and triggers it.
QAction* CaptionedItem(QAction* action, const QString& caption, QObject* parent) {
    auto* item = new QAction(parent);
    // Copied once, unlike the properties in follow, so an action must be made checkable before its
    // item is built.
    item->setCheckable(action->isCheckable());
    const auto follow = [item, action, caption] {
        item->setText(caption + '\t' + action->shortcut().toString(QKeySequence::NativeText));
        item->setIcon(action->icon());
        item->setStatusTip(action->statusTip());
        item->setEnabled(action->isEnabled());
        // Setting the tick from code emits no triggered signal, so following the action cannot
        // trigger it again.
        item->setChecked(action->isChecked());
    };
    follow();
    // With item as the context object the connection ends when the item is destroyed, and follow
    // is never called with a dangling item.
    QObject::connect(action, &QAction::changed, item, follow);
    // A click toggles a checkable item by itself first. The action it triggers then changes too,
    // and follow brings the item back to the action's state.
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    return item;
}


// Folders are kept with their final slash so that file names can be appended directly:
// "/home/user" becomes "/home/user/", and "/data/" stays. An empty path becomes "/", the root, so
// callers for which empty means no folder must test before.
std::string WithTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Numbers are read and written with "." for the whole run, whatever the
// user's locale says; the locale in force before is given back at the end.
class TNumericLocale {
public:
    void UseDot() {
        // The returned pointer may be invalid after the next setlocale call, so the name is copied
        // into Saved before the locale is changed.
        Saved = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, "C");
        // A default-constructed QLocale is a copy of the default in force, so it must be taken
        // before the next line replaces that default.
        SavedDefault = QLocale();
        QLocale::setDefault(QLocale::c());
    }
    void Restore() {
        // An empty Saved means that UseDot has not run or that the locale was given back already;
        // a second close therefore changes nothing.
        if (Saved.empty()) return;
        std::setlocale(LC_NUMERIC, Saved.c_str());
        QLocale::setDefault(SavedDefault);
        Saved.clear();
    }

private:
    std::string Saved;
    QLocale SavedDefault;
};

// The one instance is built on first use and shared by FormCreate, which switches to the dot, and
// FormCloseQuery, which gives the old locale back.
TNumericLocale& NumericLocale() {
    static TNumericLocale locale;
    return locale;
}

}  // namespace

// The title until a file is read; from then on ReadAndShow sets one that names the file.
QString StartCaption() { return QStringLiteral("Velinor - follows Tarvik refinements"); }

TfrmMain::TfrmMain(TUserInterface& userInterface, const QStringList& parameters, TInstalledBy installedBy,
                   QWidget* parent)
    : QMainWindow(parent), FUserInterface(userInterface) {
    setObjectName(FormName);
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(MinimumWidth, MinimumHeight);
    setAcceptDrops(true);
    // The order of these calls matters. CreateActions asks the profile viewer for its axis actions
    // and puts buttons under the file list, so the widgets come first. The menus and tool bars
    // look actions up by name, and the tool bar's recent folders button needs the menu made by
    // CreateMenus. FormCreate comes last since it uses them all, status panels included.
    CreateCentralWidgets();
    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    ConnectHandlers();
    FormCreate(parameters, installedBy);
}

// The log stays open past the close: the programs that the quit stopped may still be waited for.
TfrmMain::~TfrmMain() { CloseDebugLog(); }

// Only the report pages have a memo; a page number beyond them makes at() throw std::out_of_range
// instead of returning a wrong pointer.
TReportMemo* TfrmMain::Memo(TPageIndex page) const { return FMemos.at(page); }

QString TfrmMain::StatusText(TStatusPanel panel) const { return FStatusPanels.at(panel)->text(); }

void TfrmMain::SetStatusText(TStatusPanel panel, const QString& text) {
    FStatusPanels.at(panel)->setText(text);
    // The hints and messages can be longer than the panel that is left beside the other two.
    if (panel == spHint) FStatusPanels[spHint]->setToolTip(text);
}

// ---------------------------------------------------------------- widgets

void TfrmMain::CreateCentralWidgets() {
    Splitter = new QSplitter(Qt::Horizontal, this);
    auto* side1 = new QWidget(Splitter);
    // The same constant is the lower bound in RestoreGeometry, so a stored splitter position and
    // the widget's own limit agree.
    side1->setMinimumWidth(DefaultSplitterPosition);
    auto* sideLayout = new QVBoxLayout(side1);
    sideLayout->setContentsMargins(2, 2, 2, 2);
    lbFiles = new TFileList(side1);
    lbFiles->setObjectName("lbFiles");
    lbFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Dragging only reorders the list's own items. LoadFiles hands the order reached this way to
    // ListFolder when a folder is loaded again.
    lbFiles->setDragDropMode(QAbstractItemView::InternalMove);
    lbFiles->setDefaultDropAction(Qt::MoveAction);
    // The actions that CreateMenus adds to the list widget itself become its context menu, so no
    // menu object is built for it.
    lbFiles->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Both objects are filtered because key events go to the list and mouse events to its
    // viewport.
    lbFiles->installEventFilter(this);
    lbFiles->viewport()->installEventFilter(this);
    // Without tracking, moves arrive only while a button is held, and eventFilter could not
    // refresh the selection hint as the mouse passes over the list.
    lbFiles->viewport()->setMouseTracking(true);
    sideLayout->addWidget(lbFiles, 1);

    FPage = new QTabWidget(Splitter);
    FPage->setObjectName("Page");
    // The memos are added first, so memo i sits on tab i; ReportTabCaptions, the printers in
    // ShowReports and PageActions all count on this.
    for (std::size_t i = 0; i < FMemos.size(); ++i) {
        FMemos[i] = new TReportMemo(FPage);
        // Lets eventFilter see the arrow keys pressed while a report has the focus.
        FMemos[i]->installEventFilter(this);
        FPage->addTab(FMemos[i], ReportTabCaptions[i]);
    }
    FProfileViewer = new TProfileViewer(AxisLabelSource, FPage);
    FPage->addTab(FProfileViewer, "Profile viewer");
    FMicViewer = new TMicrostructureViewer(AxisLabelSource, FPage);
    FPage->addTab(FMicViewer, "Microstructure viewer");
    // A hidden tab keeps its index, so the page numbers stay the same whether the microstructure
    // page is shown or not.
    FPage->setTabVisible(pgMIC, false);
    Splitter->addWidget(side1);
    Splitter->addWidget(FPage);
    // Width gained by enlarging the window goes to the pages; the file list, with stretch factor
    // 0, keeps its own.
    Splitter->setStretchFactor(1, 1);
    Splitter->setChildrenCollapsible(false);
    setCentralWidget(Splitter);
}

void TfrmMain::CreateActions() {
    // The axis rows are answered with the actions that the profile viewer already has, so that the
    // window's menus and the chart share one state. The callback runs while the list is built,
    // which is why the viewer must exist by then.
    FActions = std::make_unique<TActionList>(this, [this](const TActionInfo& row) -> QAction* {
        const int tag = row.Tag;
        if (row.Category == TActionCategory::xAxis)
            return FProfileViewer->XAxisAction(static_cast<TXAxisState>(tag));
        if (row.Category == TActionCategory::yAxis)
            return FProfileViewer->YAxisAction(static_cast<TYaxisState>(tag));
        // Null means that there is no ready action for the row.
        return nullptr;
    });
    // The cast relies on CreateCentralWidgets having given the list's parent a QVBoxLayout;
    // appending to it puts the buttons below the list.
    auto* side = static_cast<QVBoxLayout*>(lbFiles->parentWidget()->layout());
    side->addWidget(CreateSuiteButtons());
}

QWidget* TfrmMain::CreateSuiteButtons() {
    auto* box = new QGroupBox("Launch external program");
    box->setObjectName("gbTVKOption");
    auto* grid = new QGridLayout(box);
    grid->setSpacing(2);
    const std::vector<QAction*> suite = FActions->Category(TActionCategory::BigButtons);
    constexpr int Columns = 3;
    for (std::size_t i = 0; i < suite.size(); ++i) {
        auto* button = new QToolButton(box);
        // Drops the first two characters of the action's name: "acGraphelle" gives "btnGraphelle".
        button->setObjectName("btn" + suite[i]->objectName().mid(2));
        // The button takes icon, hint and enabled state from the action and triggers it, so
        // ConnectHandlers needs to connect the action only.
        button->setDefaultAction(suite[i]);
        button->setAutoRaise(true);
        button->setFixedSize(SuiteButtonSize, SuiteButtonSize);
        button->setIconSize(QSize(SuiteIconSize, SuiteIconSize));
        // Fills the grid row by row: with three columns, button 4 goes to row 1, column 1.
        grid->addWidget(button, static_cast<int>(i) / Columns, static_cast<int>(i) % Columns);
    }
    return box;
}

// Takes any widget, not just a menu, because the file list gets its context menu actions through
// here as well.
void TfrmMain::AddActions(QWidget* menu, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // The names are compared as string_view, since == between two const char* would compare
        // addresses. A separator is a new action owned by menu, while named actions are shared by
        // all the places that show them.
        QAction* action = std::string_view(name) == "-" ? new QAction(menu) : Action(name);
        action->setSeparator(std::string_view(name) == "-");
        for (const TMenuCaption& caption : MenuCaptions)
            if (caption.Action == name) action = CaptionedItem(action, caption.Caption, menu);
        menu->addAction(action);
    }
}

QMenu* TfrmMain::MenuOfActions(const QString& title, std::initializer_list<const char*> names) {
    // QMenu and QMenuBar do not take ownership in addMenu, so the window is the parent. This also
    // lets ApplyPreferences find the menu among the window's children.
    auto* menu = new QMenu(title, this);
    AddActions(menu, names);
    return menu;
}

void TfrmMain::CreateMenus() {
    // Two menus show the same recent folders, this one under the tool bar button and the next in
    // the File menu. UpdateRecentDirsMenu fills both once the settings are read.
    popRecentDirs = new QMenu(this);
    miRecentDir = new QMenu("Recent directories", this);
    QMenu* file = MenuOfActions("File", FileMenuTop);
    file->addMenu(miRecentDir);
    file->addMenu(MenuOfActions("Save ...", SaveMenu));
    AddActions(file, FileMenuBottom);
    menuBar()->addMenu(file);
    menuBar()->addMenu(MenuOfActions("Edit", EditMenu));
    menuBar()->addMenu(MenuOfActions("View", ViewMenu));
    menuBar()->addMenu(MenuOfActions("Export", ExportMenu));
    menuBar()->addMenu(MenuOfActions("Tools", ToolsMenu));
    menuBar()->addMenu(MenuOfActions("Help", HelpMenu));
    AddActions(lbFiles, FilePopupMenu);
}

namespace {

QToolButton* DropDownButton(const QString& caption, const QString& hint, QMenu* menu,
                            QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setMenu(menu);
    // The button has no action of its own, so one click opens the menu at once.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

}  // namespace

void TfrmMain::CreateToolBars() {
    // Kept as a member because ApplyPreferences sets its icon size; the bottom bar shows text only
    // and is left out there.
    tBarMenu = addToolBar("Main");
    tBarMenu->setObjectName("tBarMenu");
    tBarMenu->setMovable(false);
    for (const char* entry : MenuToolBarLayout) {
        const std::string_view name(entry);
        if (name == "-") {
            tBarMenu->addSeparator();
        } else if (name == "*RecentDirs") {
            tbRecentDirs = DropDownButton("", "Recent directories", popRecentDirs, tBarMenu);
            tbRecentDirs->setIcon(style()->standardIcon(QStyle::SP_DirLinkIcon));
            tbRecentDirs->setToolButtonStyle(Qt::ToolButtonIconOnly);
            tbRecentDirs->setObjectName("tbRecentDirs");
            tBarMenu->addWidget(tbRecentDirs);
        } else if (name == "*Export") {
            // This menu is separate from the one in the menu bar but holds the same actions, so
            // enabling or disabling an action shows in both.
            QToolButton* tbExport =
                DropDownButton("Export", "Export options", MenuOfActions("", ExportMenu), tBarMenu);
            tbExport->setObjectName("tbExport");
            tBarMenu->addWidget(tbExport);
        } else {
            tBarMenu->addAction(Action(name));
        }
    }
    addToolBarBreak(Qt::BottomToolBarArea);
    ToolBar1 = new QToolBar("Files", this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::BottomToolBarArea, ToolBar1);
    for (const TFileAction& file : FileActions) ToolBar1->addAction(Action(file.Name));
    ToolBar1->addSeparator();
    // Made after the separator, with the bar to work on; CheckAdditionalFiles has it rebuilt for
    // each file that is shown.
    FSupplementary = new TSupplementaryMenus(*this, ToolBar1);
}

void TfrmMain::CreateStatusBar() {
    for (std::size_t i = 0; i < FStatusPanels.size(); ++i) {
        FStatusPanels[i] = new QLabel(this);
        FStatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        const bool last = i + 1 == FStatusPanels.size();
        // The test also keeps the index in range, as StatusPanelWidths has no entry for the last
        // panel. With three panels the widths are 300, 180 and, by the stretch factor 1 below,
        // whatever is left.
        if (!last) FStatusPanels[i]->setFixedWidth(StatusPanelWidths[i]);
        statusBar()->addWidget(FStatusPanels[i], last ? 1 : 0);
    }
}

void TfrmMain::ConnectHandlers() {
    using THandler = void (TfrmMain::*)();
    // These handlers take no argument; the checked flag that triggered carries is dropped.
    // Handlers that serve several actions are connected through onShared below.
    const std::pair<const char*, THandler> handlers[] = {
        {"acOpen", &TfrmMain::acOpenExecute},
        {"acReloadFolder", &TfrmMain::acReloadFolderExecute},
        {"acReload", &TfrmMain::acReloadExecute},
        {"acExit", &TfrmMain::acExitExecute},
        {"acEditor", &TfrmMain::acEditorExecute},
        {"acNewInstance", &TfrmMain::acNewInstanceExecute},
        {"acOpenTerminal", &TfrmMain::acOpenTerminalExecute},
        {"acOpenCOD", &TfrmMain::acOpenCODExecute},
        {"acTVKManual", &TfrmMain::acTVKManualExecute},
        {"acTVKNews", &TfrmMain::acTVKNewsExecute},
        {"acWhatNew", &TfrmMain::acWhatNewExecute},
        {"acDebug", &TfrmMain::acDebugExecute},
        {"acMeasure", &TfrmMain::acMeasureExecute},
        {"acExportTab", &TfrmMain::acExportTabExecute},
        {"acExportLateX", &TfrmMain::acExportLateXExecute},
        {"acExportCell", &TfrmMain::acExportCellExecute},
        {"acExportCellAll", &TfrmMain::acExportCellAllExecute},
        {"acSaveInfo", &TfrmMain::acSaveInfoExecute},
        {"acSavePRF", &TfrmMain::acSavePRFExecute},
        {"acSavePRFPicture", &TfrmMain::acSavePRFPictureExecute},
        {"acToggle", &TfrmMain::acToggleExecute},
        {"acPreferences", &TfrmMain::acPreferencesExecute},
        {"acUpdate", &TfrmMain::acUpdateExecute},
        {"acAbout", &TfrmMain::acAboutExecute},
        {"acExportMICPython", &TfrmMain::acExportMICPythonExecute},
        {"acExportSXYPython", &TfrmMain::acExportSXYPythonExecute},
    };
    for (const auto& [name, handler] : handlers) connect(Action(name), &QAction::triggered, this, handler);
    // Passes the action itself to the handler, which tells from its name or tag what to do. The
    // action is captured by value, as the loop variable is gone when the signal comes.
    const auto onShared = [this](const std::vector<QAction*>& actions,
                                 void (TfrmMain::*handler)(QAction*)) {
        for (QAction* action : actions)
            connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
    };
    onShared(FActions->Category(TActionCategory::BigButtons), &TfrmMain::acTvkguiExecute);
    // Actions of this category whose name is not in FileActions pass through acoExecute without
    // effect.
    onShared(FActions->Category(TActionCategory::None), &TfrmMain::acoExecute);
    onShared({Action("acBackUp"), Action("acRename")}, &TfrmMain::acBackUpExecute);
    onShared({Action("acDeleteFile"), Action("acClean"), Action("acCleanAllTVK")},
             &TfrmMain::acDeleteFileExecute);
    std::vector<QAction*> pages;
    for (const char* name : PageActions) pages.push_back(Action(name));
    onShared(pages, &TfrmMain::acPhasesExecute);
    connect(FPage, &QTabWidget::currentChanged, this, &TfrmMain::PageChange);
    // Calls the handler directly instead of triggering the action, so a disabled aco1 does not
    // stop it; acoExecute makes its own check for an empty list.
    connect(lbFiles, &QListWidget::itemDoubleClicked, this,
            [this] { acoExecute(Action("aco1")); });
    // While Qt runs a drag the viewport gets no mouse release, so the end of a drag is taken from
    // this signal and handled like a release.
    connect(lbFiles, &TFileList::DragEnded, this, &TfrmMain::lbFilesMouseUp);
    connect(FProfileViewer, &TProfileViewer::StatusTextChanged, this,
            [this](const QString& text) { SetStatusText(spHint, text); });
    // The profile-script window wrote its SXY file in the old axis units.
    connect(FProfileViewer, &TProfileViewer::AxisModeChanged, this, [this] {
        if (FTools) FTools->CloseScriptWindow(TScriptWindow::Profile);
    });
}

// ---------------------------------------------------------------- start-up

void TfrmMain::FormCreate(const QStringList& parameters, TInstalledBy installedBy) {
    QApplication::setApplicationName("Velinor");
    QApplication::setWindowIcon(QIcon(":/resources/velinor.svg"));
    setWindowTitle(StartCaption());
    // Comes before ReadSettings, so that numbers in the settings are already read with the dot.
    NumericLocale().UseDot();
    // Must be set before the launch parameters are handled: DoMD5Sum and DoVersion set it to true,
    // and showEvent then starts no update check.
    UpdateChecked = false;
    // The folders come first, as ReadSettings needs ConfigDir and, for a new settings file, the
    // installation kind. The log can open only after the settings, because they say whether it is
    // wanted.
    SetUpDirectories(installedBy);
    ReadSettings();
    OpenDebugLogWhenChecked();
    DebugLog("START -> ------- TfrmMain.FormCreate -------");
    FindRefinementDir();
    RestoreGeometry();
    ApplyPreferences();
    // Must exist before the launch parameters are handled, since a file named there goes through
    // LoadFiles, which uses FRefinement at once.
    FRefinement = std::make_unique<TRefinement>();
    DebugLog("Setting up fonts on report tabs.");
    // Takes Ctrl+T away from the text component's own command, so that the key press is not used
    // up by a report. A memo with nothing bound to the key gives null and is passed over.
    for (TReportMemo* memo : FMemos)
        if (QsciCommand* command = memo->standardCommands()->boundTo(QKeyCombination(Qt::CTRL, Qt::Key_T).toCombined()))
            command->setKey(0);
    Action("acGraphelle")->setEnabled(false);
    Action("acGraphelle")->setToolTip("Executable not available for the Unix systems!");
    DebugLog("Setting up the form layout.");
    FProfileViewer->SetScreenScale(TScreenScale{static_cast<double>(logicalDpiX())});
    DebugLog("Setting up highlighters.");
    Memo(pgPhases)->Document().Highlighter.SetSections(PhasesSections);
    Memo(pgProfile)->Document().Highlighter.SetSections(ProfileSections);
    Memo(pgRef)->Document().Highlighter.SetSections(RefSections);
    // Sets the phase kinds that ShowReports later hands to the printers, so it has to run before
    // the first file is read.
    CreatePhaseAttributes();
    // Last, because an option or a file may use anything set up above, and may open message boxes.
    HandleLaunchParameters(parameters);
    DebugLog("END -> ------- TfrmMain.FormCreate -------");
}

void TfrmMain::CreatePhaseAttributes() {
    // The qualified name is needed: inside the class the member of the same name hides the free
    // function. One call serves all three highlighters, so a phase has the same kind in every
    // report.
    FPhaseKinds = velinor::CreatePhaseAttributes(
        {&Memo(pgPhases)->Document().Highlighter, &Memo(pgProfile)->Document().Highlighter,
         &Memo(pgRef)->Document().Highlighter},
        FSettings.PhaseColours, FSettings.Preferences.DoColorBackground, WindowColour());
    for (TReportMemo* memo : FMemos) memo->RefreshStyles();
}

void TfrmMain::ResetFormPosition() {
    // The maximized state is cleared first, so that the move and resize below apply to a normal
    // window.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    move(200, 200);
    resize(minimumSize());
    Splitter->setSizes({DefaultSplitterPosition, width() - DefaultSplitterPosition});
}

TColor TfrmMain::WindowColour() const {
    // Base is the background colour of text views in the current palette, the ground on which the
    // reports' phase colours are seen.
    const QColor base = palette().color(QPalette::Base);
    return TColor{static_cast<std::uint8_t>(base.red()), static_cast<std::uint8_t>(base.green()),
                  static_cast<std::uint8_t>(base.blue())};
}

bool TfrmMain::event(QEvent* event) {
    // Every hint goes to the third panel of the status bar.
    if (event->type() == QEvent::StatusTip) {
        SetStatusText(spHint, static_cast<QStatusTipEvent*>(event)->tip());
        // Returning true keeps QMainWindow from showing the hint as a temporary status bar
        // message, which would cover the panels. The empty hint sent when the mouse leaves an item
        // comes here too and clears the panel.
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmMain::SetUpDirectories(TInstalledBy installedBy) {
    FState = TProgramState{};
    FState.InstalledBy = installedBy;
    FState.ProgramDir = WithTrailingSlash(ToStd(QCoreApplication::applicationDirPath()));
    FState.ConfigDir = WithTrailingSlash(GetConfigDir(SystemEnvironment()).string());
    // A new account may lack ~/.config itself.
    std::error_code ignored;
    // A failure is not told here; ReadSettings and WriteSettings, which work in this folder, give
    // their own warnings.
    fs::create_directories(FState.ConfigDir, ignored);
}

void TfrmMain::ReadSettings() {
    // Starts from the defaults, the clean-up table included, and lets the file overwrite them;
    // after a failed read the program goes on with what FSettings then holds.
    FSettings = TSettings{};
    BuildCleanUpTable(FSettings.CleanUpTable);
    std::string failure;
    // A new settings file starts in the program's folder, or at home where
    // Velinor may not keep its files there.
    const std::string home = SystemEnvironment()("HOME");
    // With HOME set to "/home/user" and self-update refused, a new file starts in "/home/user/".
    // Where self-update is allowed, or HOME is not set, it starts in ProgramDir.
    const std::string firstFolder =
        SelfUpdateRefusal().empty() || home.empty() ? FState.ProgramDir : WithTrailingSlash(home);
    if (!ReadSettingsFile(FState.ConfigDir, firstFolder, FSettings, failure))
        FUserInterface.Warning(ToQt(failure));
    // Setting the tick from code does not run acDebugExecute, which listens to triggered;
    // OpenDebugLogWhenChecked applies the setting afterwards.
    Action("acDebug")->setChecked(FSettings.WriteDebugLog);
    UpdateRecentDirsMenu();
}

void TfrmMain::OpenDebugLogWhenChecked() {
    // When the tick is off only the folder is passed on, without opening the log here. The user
    // may tick the action later, and acDebugExecute names no folder.
    SetDebugLogEnabled(Action("acDebug")->isChecked());
    if (Action("acDebug")->isChecked())
        OpenDebugLog(FState.ConfigDir);
    else
        SetDebugLogFolder(FState.ConfigDir);
}

void TfrmMain::FindRefinementDir() {
    const TTarvikSearch found =
        velinor::FindRefinementDir(FSettings.Preferences.TVKPath, SystemEnvironment());
    FState.RefinementDir = found.Path;
    // The path that the search settled on replaces the one in the settings, and is stored with the
    // next write.
    FSettings.Preferences.TVKPath = found.TVKPath;
    FState.DysnomiaDir = FSettings.Preferences.DysPath;
    // The layout can be detected only in a folder that was found; otherwise SuiteLayout keeps its
    // value.
    if (!FState.RefinementDir.empty()) FState.SuiteLayout = DetectSuiteLayout(FState.RefinementDir);
    FActions->EnableByRule(TEnabledRule::RefinementDir, !FState.RefinementDir.empty());
}

void TfrmMain::RestoreGeometry() {
    const TFormPlacement placement = LoadFormPlacement(
        FState.ConfigDir, FormName, FSettings.Preferences.SaveWindowsPosition, logicalDpiX());
    // Position and size are optional; a missing one leaves what the constructor or the window
    // system chose.
    if (placement.Position) move(placement.Position->Left, placement.Position->Top);
    if (placement.Size) resize(placement.Size->Width, placement.Size->Height);
    // Applied after the normal size, so that leaving the maximized state can return to that size.
    if (placement.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
    // A stored position below the default, also a 0, is raised to the default. The next line uses
    // width() and therefore has to follow the resize above.
    const int position = std::max(LoadSplitterPosition(FState.ConfigDir), DefaultSplitterPosition);
    Splitter->setSizes({position, width() - position});
}

void TfrmMain::ApplyPreferences() {
    // Can be called again after a change of preferences: it sets values only and creates no
    // widget. Tool windows are served only when they exist.
    const TPreferences& preferences = FSettings.Preferences;
    TProfileViewerPreferences viewer;
    viewer.Profile.ShowExclude = preferences.ShowExclude;
    viewer.Profile.ExcludeColor = preferences.ExcludeColor;
    viewer.Profile.PhaseColours = FSettings.PhaseColours;
    viewer.ShowBraggHL = preferences.ShowBraggHL;
    viewer.BraggHLWidth = preferences.BraggHLWidth;
    viewer.BraggHLColour = preferences.BraggHLColour;
    viewer.ShowTitle = preferences.ShowTitle;
    viewer.ShowLegend = preferences.ShowLegend;
    // The values are matched to the fields by position: left axis, bottom axis, title, legend,
    // with font before label for the axes.
    viewer.Fonts = {preferences.LeftAxisFontSize, preferences.LeftAxisLabelSize, preferences.BottomAxisFontSize,
                    preferences.BottomAxisLabelSize, preferences.TitleFontSize, preferences.LegendFontSize};
    FProfileViewer->SetPreferences(viewer);
    FMicViewer->SetPreferences(MicrostructureViewerPreferences(FSettings));
    QFont hintFont = QToolTip::font();
    hintFont.setPointSize(preferences.HintSize);
    QToolTip::setFont(hintFont);
    ApplyIconSizeToToolBars(std::array{tBarMenu}, preferences.IconSize);
    // The search goes through all levels of children, so the submenus and the menus of the tool
    // bar buttons are found too. The list must outlive the span made from it.
    const QList<QMenu*> menus = findChildren<QMenu*>();
    ApplyIconSizeToMenus(std::span(menus.begin(), menus.end()), preferences.IconSize);
    if (FTools) FTools->ApplyIconSizeToEditor();
    FActions->EnableByRule(TEnabledRule::RefinementDir, !FState.RefinementDir.empty());
    // Actions under this rule stay disabled whatever the settings say.
    FActions->EnableByRule(TEnabledRule::Unavailable, false);
}

void TfrmMain::HandleLaunchParameters(const QStringList& parameters) {
    std::vector<std::string> texts;
    for (const QString& parameter : parameters) texts.push_back(ToStd(parameter));
    // The free function decides which parameter means what, and these handlers do the work in the
    // window. They capture this and are meant for this one call.
    TLaunchHandlers handlers;
    handlers.LoadFiles = [this](const std::string& file) { LoadFiles(ToQt(file)); };
    handlers.DoJustUpdated = [this] { DoJustUpdated(); };
    handlers.DoMD5Sum = [this] { DoMD5Sum(); };
    handlers.DoVersion = [this] { DoVersion(); };
    // Qualified, since the member of the same name would hide the free function.
    velinor::HandleLaunchParameters(texts, handlers);
}

std::string TfrmMain::SelfUpdateRefusal() const {
    return velinor::SelfUpdateRefusal(FState.InstalledBy, FState.ProgramDir);
}

// Returns true when the caller must stop, after telling the user why. The operation's name goes to
// the log in place of the caller's own END line.
bool TfrmMain::TellsSelfUpdateRefusal(std::string_view operation) {
    const std::string refusal = SelfUpdateRefusal();
    if (refusal.empty()) return false;
    FUserInterface.Information(ToQt(refusal));
    DebugLog(fmt::format("EXIT -> TfrmMain.{}: {}", operation, refusal));
    return true;
}

void TfrmMain::DoJustUpdated() {
    DebugLog("START -> TfrmMain.DoJustUpdated");
    if (TellsSelfUpdateRefusal("DoJustUpdated")) return;
    // ProgramDir ends with a slash, so the name can be appended as it is.
    const std::string updater = FState.ProgramDir + std::string(UpdaterFileName);
    DebugLog("-> Updater path + file name: " + updater);
    if (IsExistingFile(updater)) {
        // When no digest can be made of the file, an empty text is passed on and the decision is
        // left to UpdaterRefusal.
        const std::optional<TFileDigests> digests = FileDigests(updater);
        const std::string refusal = UpdaterRefusal(FState.ProgramDir, digests ? digests->SHA256 : "");
        if (!refusal.empty()) {
            // A refused updater is not started and the reason goes to the log only; the method
            // still goes on to the message and the removal below.
            DebugLog("-> " + refusal);
        } else {
            DebugLog("-> Sending -close to \"" + updater + "\"");
            if (RunAndWait(TProgramLaunch{updater, {"-close"}, {}, {}}, UpdaterTimeoutMs)) {
                DebugLog("-> executed!");
                // Only a "-close" that succeeded is followed by the pause, which comes before the
                // attempt to delete the file.
                QThread::msleep(UpdaterPauseMs);
            } else {
                DebugLog("-> error when executing \"updater\" -close command!");
            }
        }
    } else {
        DebugLog("-> updater doesn't exist!");
    }
    // The launch parameters are handled while the window is still being constructed, so it is
    // shown here to stand behind the message box.
    show();
    raise();
    FUserInterface.Information(ToQt(fmt::format("You were successfully updated \"{}\" to version {} {}",
                                                "Velinor", FileVersionInfoStr(), " (Linux x86_64)")));
    // Looked up again, as the file may be gone by now. This removal does not depend on whether the
    // updater was run or refused.
    if (IsExistingFile(updater)) {
        DebugLog("-> Try to delete updater: " + updater);
        std::error_code error;
        // With an error_code, remove does not throw. It returns false both on failure and when the
        // file vanished after the check, and either case gives the message.
        if (!fs::remove(updater, error))
            FUserInterface.Information(ToQt(fmt::format(
                "Can't delete updater file \"{}\". You can delete it manually.", updater)));
    }
    DebugLog("END -> TfrmMain.DoJustUpdated");
}

void TfrmMain::DoMD5Sum() {
    DebugLog("START -> TfrmMain.DoMD5Sum");
    // Set before the refusal is tested, so that showEvent starts no update check even when this
    // maintenance run is refused.
    UpdateChecked = true;
    if (TellsSelfUpdateRefusal("DoMD5Sum")) return;
    std::map<std::string, TFileDigests, std::less<>> digests;
    // A file without digests is left out of the map, so WriteDigestLines does not touch its line.
    // A file listed for both MD5 and SHA-256 gets one entry holding both digests, as emplace keeps
    // the first.
    for (const TDigestLine& line : DigestLines)
        if (auto digest = FileDigests(FState.ProgramDir + std::string(line.FileName)))
            digests.emplace(std::string(line.FileName), *digest);
    const TUpdateInfoResult result = WriteDigestLines(FState.ProgramDir, digests);
    if (!result.empty()) FUserInterface.Warning(ToQt(result));
    DebugLog("END -> TfrmMain.DoMD5Sum");
}

void TfrmMain::DoVersion() {
    DebugLog("START -> TfrmMain.DoVersion");
    // As in DoMD5Sum, set early so that no update check starts, whether or not the line is
    // written.
    UpdateChecked = true;
    if (TellsSelfUpdateRefusal("DoVersion")) return;
    const TUpdateInfoResult result = WriteVersionLine(FState.ProgramDir, FileVersionInfoStr());
    if (!result.empty()) FUserInterface.Warning(ToQt(result));
    DebugLog("END -> TfrmMain.DoVersion");
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The window can be shown many times in a run; UpdateChecked limits the check to one, and the
    // preference can switch it off.
    if (UpdateChecked || !FSettings.Preferences.CheckForUpdate) return;
    DebugLog("START -> ------- TfrmMain.FormShow -------");
    DebugLog("Starting thread to check for a new version because it was not yet done.");
    UpdateChecked = true;
    if (FTools) FTools->StartUpdateCheck();
    DebugLog("END -> ------- TfrmMain.FormShow -------");
}

// ---------------------------------------------------------------- shut-down

void TfrmMain::closeEvent(QCloseEvent* event) {
    // CloseAsked sets FQuitAsked, and such a close skips the question. The exchange clears the
    // flag at once, so it counts for one close only and the next one asks again.
    if (!std::exchange(FQuitAsked, false) && !AskToQuit()) {
        // An ignored close event leaves the window open, and nothing has been stored or closed
        // yet.
        event->ignore();
        return;
    }
    // Only now do the answers take effect.
    if (FTools) FTools->CloseForQuit();
    FormCloseQuery();
    event->accept();
}

// One quit asks at a time: an Install whose files were checked while the
// quit's questions were open is refused, as Velinor is closing already.
bool TfrmMain::AskToQuit() {
    // The exchange returns the old value: a call made while another is still asking gets true and
    // answers no, without opening a second set of questions.
    if (std::exchange(FAskingToQuit, true)) return false;
    const bool yes = !FTools || FTools->AskToQuit();
    // Cleared after a no as well, so that a later close can ask again.
    FAskingToQuit = false;
    return yes;
}

void TfrmMain::CloseAsked() {
    // Must be set before close(), which delivers the close event before it returns.
    FQuitAsked = true;
    close();
}

void TfrmMain::FormCloseQuery() {
    DebugLog("START -> TfrmMain.FormCloseQuery");
    NumericLocale().Restore();
    // The settings and the window's place go to one file: when it cannot be
    // written, the user is told once.
    std::string failure = SettingsWriteFailure();
    const std::string geometryFailure = StoreGeometry();
    if (failure.empty()) failure = geometryFailure;
    if (!failure.empty()) FUserInterface.Warning(ToQt(failure));
    DebugLog("END -> TfrmMain.FormCloseQuery");
}

std::string TfrmMain::StoreGeometry() {
    TFormState state;
    state.Maximized = isMaximized();
    state.Position = {x(), y()};
    state.Size = {width(), height()};
    // The splitter is saved only if the placement was, so failure holds the text of the first step
    // that failed, or stays empty. A splitter without sizes would store 0, which RestoreGeometry
    // raises to the default.
    std::string failure;
    (void)(SaveFormPlacement(FState.ConfigDir, FormName, state, FSettings.Preferences.SaveWindowsPosition,
                             logicalDpiX(), failure) &&
           SaveSplitterPosition(FState.ConfigDir, Splitter->sizes().value(0), failure));
    return failure;
}

std::string TfrmMain::SettingsWriteFailure() {
    // During the run the action holds the live state of this option, so it is copied into
    // FSettings right before each write.
    FSettings.WriteDebugLog = Action("acDebug")->isChecked();
    // The text is returned instead of shown, which lets FormCloseQuery merge it with the
    // geometry's failure; WriteSettings shows it directly.
    std::string failure;
    (void)WriteSettingsFile(FState.ConfigDir, FSettings, failure);
    return failure;
}

void TfrmMain::WriteSettings() {
    if (const std::string failure = SettingsWriteFailure(); !failure.empty()) FUserInterface.Warning(ToQt(failure));
}

// ---------------------------------------------------------------- folders and files

void TfrmMain::LoadFiles(const QString& path) {
    // A folder that cannot be listed changes nothing: the list, the reports, the
    // folder and the recent list stay as they were, and the user is told why.
    if (const std::string refusal = FolderRefusal(ToStd(path)); !refusal.empty()) {
        DebugLog(refusal);
        FUserInterface.Warning(ToQt(refusal));
        return;
    }
    // Runs before the folder is listed, so that the list shows the files as this step leaves them.
    FinishInterruptedPlans(ToStd(path));
    // The current order and selection are handed to ListFolder. Their texts are copied now because
    // clear() below deletes the items, and the pointer selected must not be used after it.
    std::vector<std::string> oldItems;
    for (int i = 0; i < lbFiles->count(); ++i) oldItems.push_back(ToStd(lbFiles->item(i)->text()));
    const QListWidgetItem* selected = lbFiles->currentItem();
    const TFolderListing listing =
        ListFolder(ToStd(path), oldItems, selected ? ToStd(selected->text()) : std::string());
    FState.WorkingDir = listing.WorkingDir;
    SetStatusText(spFolder, ToQt(listing.StatusFolder));
    FStatusPanels[spFolder]->setToolTip(ToQt(listing.WorkingDir));
    Action("acReloadFolder")->setEnabled(true);
    SetStatusText(spCount, ToQt(listing.StatusCount));
    lbFiles->clear();
    for (const std::string& item : listing.Items) lbFiles->addItem(ToQt(item));
    FActions->EnableByRule(TEnabledRule::ListedFiles, !listing.Items.empty());
    FActions->EnableByRule(TEnabledRule::Microstructure, FRefinement->HasMicrostructure());
    // A folder without control files empties every view and drops a pending wait. The return comes
    // before LastPath and the recent list are changed, so such a folder is not remembered as the
    // last one.
    if (listing.Items.empty()) {
        ClearInfo();
        ClearCharts();
        EndControlFileWait();
        FShownControlFile.clear();
        PrintInfoMIC();
        DebugLog("END -> TfrmMain.LoadFiles - NO FILES FOUND!");
        return;
    }
    // Set before AddRecentDir, which writes the settings file and so stores both at once.
    FSettings.Preferences.LastPath = FState.WorkingDir;
    AddRecentDir(FState.WorkingDir);
    lbFiles->setCurrentRow(listing.SelectedIndex);
    // ReadFile copies CurrentFileName into its request, so it has to be set before the call.
    FState.CurrentFileName = listing.CurrentFileName;
    ReadFile(lbFiles->currentItem()->text());
    DebugLog("END -> TfrmMain.LoadFiles");
}

bool TfrmMain::ReadFile(const QString& fileName) {
    TReadFileRequest request;
    request.WorkingDir = FState.WorkingDir;
    request.FileName = ToStd(fileName);
    request.CurrentFileName = FState.CurrentFileName;
    request.Preferences = {FSettings.Preferences.ErrorLength, FSettings.Preferences.ApplyScor};
    // A read that joins a wait for a control file shows nothing yet, so the result is false, as
    // after a failure. ReloadSelectedFile tells the two apart by FWaitingRead.
    if (JoinsControlFileWait(request)) return false;
    return ReadAndShow(request) == TReadOutcome::Shown;
}

TfrmMain::TReadOutcome TfrmMain::ReadAndShow(TReadFileRequest request) {
    // The request is a copy, so adding the present title does not change the caller's.
    request.CurrentCaption = ToStd(windowTitle());
    TReadFileResult result;
    try {
        // The views are emptied from within the read, through this callback. A read that ends
        // without calling it leaves the old reports in view.
        result = velinor::ReadFile(*FRefinement, request, [this] {
            ClearInfo();
            ClearCharts();
        });
    } catch (const std::exception& error) {
        // The application's error handling: the message is shown, the read ends. The
        // views were emptied for this file, so the title names it.
        if (!request.CurrentFileName.empty()) setWindowTitle(ToQt(ReadFileCaption(request)));
        FShownControlFile = request.WorkingDir + request.FileName;
        FUserInterface.Warning(QString::fromUtf8(error.what()));
        ShowReadFailure(error.what());
        return TReadOutcome::NotShown;
    }
    // Nothing was read, so title, reports and FShownControlFile stay as they were.
    if (!result.Read) return TReadOutcome::NotShown;
    // Handled before the title and FShownControlFile change, so a file met while being written
    // does not count as shown.
    if (result.BeingWritten) {
        ControlFileMetInWriting(request, result);
        return TReadOutcome::BeingWritten;
    }
    FShownControlFile = request.WorkingDir + request.FileName;
    setWindowTitle(ToQt(result.Caption));
    ShowUserMessages(result.Messages);
    // Without phases and patterns there is nothing to print: the axis gets its general caption,
    // the microstructure page is brought up to date and the status line gives the reason.
    if (!result.HasPhasesAndPatterns) {
        FProfileViewer->SetNativeXAxisCaption(ToQt(AnyXAxisCaption));
        PrintInfoMIC();
        ShowReadFailure(ReadFailureReason(result, request.FileName));
        return TReadOutcome::NotShown;
    }
    CheckAdditionalFiles();
    ShowReports();
    ShowProfile();
    PrintInfoMIC();
    if (FTools) FTools->RefreshScriptWindows(FRefinement->HasMicrostructure());
    // Asked after ShowProfile, because the caption depends on the pattern that the viewer now has
    // selected.
    FProfileViewer->SetNativeXAxisCaption(
        ToQt(NativeXAxisCaption(*FRefinement, FProfileViewer->CurrentPattern())));
    // Kept in a member so that ShowReloaded can repeat it. The read's and the profile's texts are
    // joined by a blank: "A" and "B" give "A B", and either alone stands without one.
    FReadStatus = ToQt(result.Messages.StatusText);
    if (const QString& profile = FProfileViewer->ProfileReadStatus(); !profile.isEmpty())
        FReadStatus += (FReadStatus.isEmpty() ? "" : " ") + profile;
    // The profile's own status does not hide what the other files had to tell.
    if (!FReadStatus.isEmpty()) SetStatusText(spHint, FReadStatus);
    DebugLog("END -> TfrmMain.ReadFile");
    return TReadOutcome::Shown;
}

void TfrmMain::ShowReports() {
    using TPrintInfo = void (*)(const TRefinement&, const TReportPreferences&, const TPhaseKinds&,
                                TReportDocument&);
    // In the order of the memos: printer i writes into the document of memo i.
    constexpr std::array<TPrintInfo, 3> printers{PrintInfoPhases, PrintInfoProfile, PrintInfoRefinement};
    const TReportPreferences preferences{FSettings.Preferences.ErrorLength,
                                         FSettings.Preferences.ApplyScor};
    for (std::size_t i = 0; i < FMemos.size(); ++i) {
        // A record that a report cannot print whole still shows what was
        // written up to the fault; the fault is told and the next report runs.
        try {
            printers[i](*FRefinement, preferences, FPhaseKinds, FMemos[i]->Document());
        } catch (const std::exception& error) {
            FUserInterface.Warning(QString::fromUtf8(error.what()));
        }
        // Outside the try block, so a document broken off by an exception is shown too.
        // FMemoInfos[i] is what ClearInfo saved before it emptied the memo.
        FMemos[i]->ShowDocument(FMemoInfos[i]);
    }
}

void TfrmMain::ShowProfile() {
    try {
        // The last argument tells the viewer whether its page is in front. An exception ends in a
        // warning, so the rest of ReadAndShow still runs.
        FProfileViewer->PrintInfoPRF(*FRefinement, {FState.WorkingDir, FState.CurrentFileName},
                                     FPage->currentIndex() == pgPRF);
    } catch (const std::exception& error) {
        FUserInterface.Warning(QString::fromUtf8(error.what()));
    }
}

// The status line tells a failed read, so that an earlier read's "File reloaded!"
// is not taken for this one's.
void TfrmMain::ShowReadFailure(const std::string& reason) {
    SetStatusText(spHint, ToQt(ReadFailureStatus(reason)));
}

void TfrmMain::ShowUserMessages(const TUserMessages& messages) {
    for (const std::string& warning : messages.Warnings) FUserInterface.Warning(ToQt(warning));
    // An empty text leaves the line alone, so a hint already there is not wiped out.
    if (!messages.StatusText.empty()) SetStatusText(spHint, ToQt(messages.StatusText));
}

void TfrmMain::CheckAdditionalFiles() {
    DebugLog("START -> ----- CheckAdditionalFiles -----");
    // Looked up again for each file shown, as one control file may have its output beside it and
    // the next may not.
    for (const TFileAction& file : FileActions)
        Action(file.Name)->setEnabled(FileOfAction(FState.WorkingDir, FState.CurrentFileName, file).Found);
    FSupplementary->Rebuild();
    DebugLog("END -> ----- CheckAdditionalFiles -----");
}

void TfrmMain::ClearInfo() {
    DebugLog("START -> frmMain.ClearInfo");
    FRefinement->Clear();
    for (std::size_t i = 0; i < FMemos.size(); ++i) {
        // Must come before the two clears, since it reads from the memo what they would remove.
        // The document and the text shown are separate, so both are emptied.
        SaveMemoInfo(FMemoInfos[i], *FMemos[i]);
        FMemos[i]->Document().Clear();
        FMemos[i]->clear();
    }
    DebugLog("END -> frmMain.ClearInfo");
}

void TfrmMain::ClearCharts() {
    DebugLog("START -> TfrmMain.ClearCharts");
    FProfileViewer->ClearRefinement();
    DebugLog("END -> TfrmMain.ClearCharts");
}

void TfrmMain::ReloadSelectedFile() {
    const QListWidgetItem* selected = lbFiles->currentItem();
    if (!selected) return;
    // There are three outcomes: a shown file is reported as reloaded, a waiting read is marked as
    // a reload for when it ends, and after a failure the status line keeps the reason.
    if (ReadFile(selected->text()))
        ShowReloaded();
    else if (FWaitingRead)
        FWaitingRead->Reload = true;
}

// What the read had to tell (an incomplete run, a profile it could not draw) stays in view.
void TfrmMain::ShowReloaded() {
    SetStatusText(spHint, FReadStatus.isEmpty() ? QStringLiteral("File reloaded!") : "File reloaded! " + FReadStatus);
}

void TfrmMain::UpdateRecentDirsMenu() {
    // The items belong to popRecentDirs and are only shared with miRecentDir. QMenu::clear deletes
    // its own actions only when no other widget shows them, so miRecentDir has to be cleared
    // first.
    miRecentDir->clear();
    popRecentDirs->clear();
    for (int slot : RecentDirMenuSlots(FSettings.RecentDirs)) {
        // Slots count from 1: slot 1 is RecentDirs[0].
        const std::string& dir = FSettings.RecentDirs[static_cast<std::size_t>(slot - 1)];
        QAction* item = popRecentDirs->addAction(ToQt(dir));
        item->setData(slot);
        miRecentDir->addAction(item);
        // The folder is captured by value, because loading it changes FSettings.RecentDirs and a
        // reference into that list would not last.
        connect(item, &QAction::triggered, this, [this, dir] { RecentDirClick(dir); });
    }
    const bool any = !popRecentDirs->isEmpty();
    miRecentDir->setEnabled(any);
    if (tbRecentDirs) tbRecentDirs->setEnabled(any);
}

// A recent folder whose disk is not mounted, or that was moved, is said to be
// missing, and one that a file has replaced is said to be a file; the list, the
// reports and the recent entry stay, since the disk may come back. Any other
// folder that cannot be listed is told by LoadFiles.
void TfrmMain::RecentDirClick(const std::string& dir) {
    // Final slashes are cut so that a file in the folder's place is recognised: "/data/run/"
    // becomes "/data/run". The root "/" stays, as the loop stops at one character.
    std::string named = dir;
    while (named.size() > 1 && named.ends_with('/')) named.pop_back();  // "x/" of a file x is no file
    std::error_code error;
    // With an error_code, status does not throw; an error other than a missing entry gives a type
    // that fails both tests below and so reaches LoadFiles.
    const std::filesystem::file_status status = std::filesystem::status(named, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        FUserInterface.Warning(QStringLiteral("The folder \"%1\" does not exist.").arg(ToQt(dir)));
        return;
    }
    // exists() is false for an unknown status, so only an entry known to be something else than a
    // folder is refused here.
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        FUserInterface.Warning(QStringLiteral("The recent entry \"%1\" is a file, not a folder.").arg(ToQt(dir)));
        return;
    }
    LoadFiles(ToQt(dir));
}

void TfrmMain::AddRecentDir(const std::string& dir) {
    velinor::AddRecentDir(FSettings.RecentDirs, dir);
    UpdateRecentDirsMenu();
    // Written at once, not only at the close, so the entry outlasts a run that ends otherwise.
    WriteSettings();
}

void TfrmMain::SelectAndRead(int row) {
    // The row must be that of an existing item, since item(row) is used without a test; callers
    // keep it between 0 and count() - 1.
    lbFiles->setCurrentRow(row);
    FState.CurrentFileName = ControlFileBaseName(ToStd(lbFiles->item(row)->text()));
    ReadFile(lbFiles->item(row)->text());
}

// Whether the mouse only clicked, moved a little or dragged, with a drop or
// without: the item selected is read.
void TfrmMain::lbFilesMouseUp() {
    Dragging = false;
    ShowSelectionHint();
    ReadCurrentItemLater();
}

// After the list has handled the mouse, so the selection is final.
void TfrmMain::ReadCurrentItemLater() {
    // A release and the end of a drag can both ask for a read before the event loop gets to it;
    // the flag makes one read of them.
    if (ReadQueued) return;
    ReadQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the read, so that a click handled while the read has a message box
            // open can queue the next one.
            ReadQueued = false;
            // The current item need not be selected: a Ctrl+click may have just deselected it, and
            // then nothing is read.
            if (lbFiles->currentItem() && lbFiles->currentItem()->isSelected()) SelectAndRead(lbFiles->currentRow());
        },
        Qt::QueuedConnection);
}

void TfrmMain::ShowSelectionHint() {
    // With no or one file selected the general hint is shown; from two on the number is, as in "2
    // files selected".
    const auto selected = lbFiles->selectedItems().size();
    SetStatusText(spHint, selected < 2 ? QString(ListHint) : QStringLiteral("%1 files selected").arg(selected));
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first entry counts, and it must be on a local disk; otherwise the drop is left
    // unaccepted.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    DebugLog("START -> ------- TfrmMain.FormDropFiles -------");
    QString first = urls.first().toLocalFile();
    DebugLog(fmt::format("Droped {} file(s). The first file name: \"{}\"", urls.size(), ToStd(first)));
    // A folder is opened itself, not as an entry of its parent.
    if (QFileInfo(first).isDir() && !first.endsWith('/')) first += '/';
    LoadFiles(first);
    DebugLog("END -> ------- TfrmMain.FormDropFiles -------");
    event->acceptProposedAction();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // The filter watches the list, its viewport and the reports. Returning true swallows the
    // event, false passes it on to the widget.
    const bool onList = watched == lbFiles;
    const bool onViewport = watched == lbFiles->viewport();
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return false;
        // The list moves on the key's release only, once, also from a report.
        if (event->type() == QEvent::KeyPress) return onList;
        if (lbFiles->count() == 0) return true;
        // Without a current row, currentRow() is -1, which is raised to 0.
        const int row = std::max(lbFiles->currentRow(), 0);
        // At the upper end the row does not change: from row 0 the result is max(-1, 0) = 0, and
        // that file is read again.
        if (key->key() == Qt::Key_Up) SelectAndRead(std::max(row - 1, 0));
        if (key->key() == Qt::Key_Down && onList) SelectAndRead(std::min(row + 1, lbFiles->count() - 1));
        return onList;
    }
    if (!onViewport && !onList) return false;
    switch (event->type()) {
        case QEvent::Enter: SetStatusText(spHint, ListHint); break;
        case QEvent::Leave: SetStatusText(spHint, ""); break;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (const QListWidgetItem* item = lbFiles->itemAt(mouse->position().toPoint());
                item && mouse->button() == Qt::LeftButton) {
                // While this is set, mouse moves do not replace the "Move" text with the selection
                // hint; lbFilesMouseUp clears it.
                Dragging = true;
                SetStatusText(spHint, "Move \"" + item->text() + "\"");
            }
            break;
        }
        case QEvent::MouseMove:
            if (!Dragging) ShowSelectionHint();
            break;
        case QEvent::MouseButtonRelease:
            // The list itself handles this release only after the filter returns, which is why the
            // read is queued and not made here.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) lbFilesMouseUp();
            break;
        default: break;
    }
    return false;
}

void TfrmMain::PageChange(int index) {
    // All ticks are cleared and one is set, so the page actions work like radio buttons. An index
    // of -1, which a tab widget gives when it has no page, leaves them all clear.
    for (const char* name : PageActions) Action(name)->setChecked(false);
    if (index >= 0 && index < static_cast<int>(PageActions.size()))
        Action(PageActions[static_cast<std::size_t>(index)])->setChecked(true);
    FActions->EnableByRule(TEnabledRule::ProfilePage, index == pgPRF);
}

// ---------------------------------------------------------------- actions

void TfrmMain::acOpenExecute() {
    DebugLog("TfrmMain.acOpenExecute");
    const QString folder = FUserInterface.OpenFolder(
        "Directory selection", ToQt(WithTrailingSlash(FSettings.Preferences.LastPath)));
    // A cancelled dialog gives an empty text and changes nothing. The final slash makes LoadFiles
    // open the folder itself rather than take it for an entry of its parent.
    if (!folder.isEmpty()) LoadFiles(folder.endsWith('/') ? folder : folder + '/');
}

void TfrmMain::acReloadFolderExecute() {
    DebugLog("TfrmMain.acReloadFolderExecute");
    // Before any folder was opened there is nothing to reload (not the root).
    if (!FState.WorkingDir.empty()) LoadFiles(ToQt(FState.WorkingDir));
}

void TfrmMain::acReloadExecute() {
    DebugLog("TfrmMain.acReloadExecute");
    ReloadSelectedFile();
}

void TfrmMain::acPhasesExecute(QAction* action) {
    DebugLog("TfrmMain.acPhasesExecute from: " + ToStd(action->objectName()));
    FPage->setCurrentIndex(TActionList::Tag(action));
    // Called here because choosing the page already shown emits no currentChanged, while the click
    // has toggled the action's tick; without this call the tick would stay off.
    PageChange(FPage->currentIndex());
}

// Goes through closeEvent, so the questions about quitting are asked here as well.
void TfrmMain::acExitExecute() { close(); }

void TfrmMain::acEditorExecute() {
    // An editor named in the preferences takes the place of the built-in one, here as in
    // EditFiles.
    if (!FSettings.Preferences.EditorAppName.empty())
        StartProgram(TProgramLaunch{FSettings.Preferences.EditorAppName, {}, {}, {}});
    else if (FTools)
        FTools->NewEditorTab();
}

void TfrmMain::acToggleExecute() {
    if (FTools) FTools->BringEditorToFront();
}

// The chart pages of the preferences follow the viewer shown.
void TfrmMain::acPreferencesExecute() {
    if (!FTools) return;
    const int page = FPage->currentIndex();
    FTools->ShowPreferences(page == pgPRF ? 1 : page == pgMIC ? 2 : 0);
}

void TfrmMain::acUpdateExecute() {
    if (FTools) FTools->ShowUpdateWindow();
}

void TfrmMain::acAboutExecute() {
    if (FTools) FTools->ShowAbout();
}

void TfrmMain::acExportMICPythonExecute() {
    DebugLog("TfrmMain.acExportMICPythonExecute");
    if (FTools) FTools->ShowScriptWindow(TScriptWindow::Microstructure);
}

void TfrmMain::acExportSXYPythonExecute() {
    DebugLog("TfrmMain.acExportSXYPythonExecute");
    if (FTools) FTools->ShowScriptWindow(TScriptWindow::Profile);
}

void TfrmMain::acNewInstanceExecute() {
    // The running program's own file is started again without parameters.
    StartProgram(TProgramLaunch{ToStd(QCoreApplication::applicationFilePath()), {}, {}, {}});
}

void TfrmMain::acOpenTerminalExecute() {
    // Either Launch holds the program to start, or Warning says why there is none.
    const TTerminalStart terminal = OpenTerminal(FState.WorkingDir, SystemEnvironment());
    if (terminal.Launch)
        StartProgram(*terminal.Launch);
    else
        FUserInterface.Warning(ToQt(terminal.Warning));
}

void TfrmMain::acOpenCODExecute() { QDesktopServices::openUrl(QUrl(CODSearchPage)); }

void TfrmMain::acTVKManualExecute() {
    // The suite's folders depend on its layout: number 1 keeps the manual in docs/pdf/, other
    // layouts in Docs/.
    const std::string folder =
        FState.RefinementDir + (FState.SuiteLayout == 1 ? "docs/pdf/" : "Docs/");
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQt(folder + "Tarvik_Manual.pdf")));
}

void TfrmMain::acTVKNewsExecute() {
    DebugLog("TfrmMain.acTVKNewsExecute");
    const std::string news =
        FState.RefinementDir + (FState.SuiteLayout == 1 ? "docs/news/txt/" : "Docs/") + "tvkrun.inf";
    // EditFiles wants the path and the extension apart, so "tvkrun.inf" is split at its last dot
    // into "tvkrun" and "inf".
    if (IsExistingFile(news))
        EditFiles(1, false, news.substr(0, news.rfind('.')), "inf");
    else
        FUserInterface.Information(ToQt(fmt::format("Tarvki news file \"{}\" doesn't exist.", news)));
}

void TfrmMain::acWhatNewExecute() {
    DebugLog("TfrmMain.acWhatNewExecute");
    // Both WriteVersionLine and WriteDigestLines work on this file too. It is split like the news
    // file, into "vnupdateinfo" and "txt".
    const std::string info = FState.ProgramDir + std::string(UpdateInfoFileName);
    if (IsExistingFile(info))
        EditFiles(1, false, info.substr(0, info.rfind('.')), "txt");
    else
        FUserInterface.Information(
            "Information file doesn't exist. Download it by click on \"Check for updates\".");
}

// The action has already toggled when this runs, so isChecked() gives the new state; the next
// settings write stores it.
void TfrmMain::acDebugExecute() { SetDebugLogEnabled(Action("acDebug")->isChecked()); }

void TfrmMain::acTvkguiExecute(QAction* action) {
    // Collects what a suite program may need from the folders, the last read and the viewer's
    // pattern. When SuiteProgramLaunch has no launch for the action's tag, nothing is started.
    TSuiteContext context;
    context.RefinementDir = FState.RefinementDir;
    context.SuiteLayout = FState.SuiteLayout;
    context.WorkingDir = FState.WorkingDir;
    context.StructureFile = FRefinement->StructureFile;
    context.PatternsCount = FRefinement->PatternsCount();
    context.CurrentPattern = FProfileViewer->CurrentPattern();
    if (const auto launch = SuiteProgramLaunch(TActionList::Tag(action), context)) StartProgram(*launch);
}

void TfrmMain::acoExecute(QAction* action) {
    const std::string_view name = TActionList::Info(action).Name;
    // A double-click reaches this method past the action's enabled state, so the empty list is
    // tested here.
    if (name == "aco1" && lbFiles->count() == 0) return;
    // The base name comes from the file held in FRefinement, not from the row selected, so the
    // companions belong to the reports in view.
    for (const TFileAction& file : FileActions)
        if (name == file.Name)
            EditFile(FileOfAction(FState.WorkingDir, ControlFileBaseName(FRefinement->StructureFile), file).Path);
}

void TfrmMain::EditFile(const std::filesystem::path& file) {
    const std::string name = file.string(), extension = JustExtension(name);
    // Cuts the extension and its dot: "/data/lab6.pcr" has 14 characters, and 14 - 3 - 1 leaves
    // the 10 of "/data/lab6". The path must therefore have an extension.
    EditFiles(1, false, name.substr(0, name.size() - extension.size() - 1), extension);
}

void TfrmMain::EditFiles(int count, bool numbered, const std::string& baseName, const std::string& ext,
                         bool reload) {
    const std::string& editor = FSettings.Preferences.EditorAppName;
    // The list is made before the editor is chosen, so both kinds of editor get the same files;
    // reload matters to the built-in one only.
    const std::vector<std::string> files = ExistingEditFiles(count, numbered, baseName, ext);
    if (!editor.empty())
        StartProgram(OutsideEditorLaunch(editor, files));
    else if (FTools)
        FTools->OpenInEditor(files, reload);
}

void TfrmMain::StartProgram(const TProgramLaunch& launch) {
    // For programs that run on by themselves; the updater goes through RunAndWait instead, as its
    // end has to be awaited.
    if (!StartDetached(launch))
        FUserInterface.Warning(ToQt(fmt::format("Cannot start \"{}\".", launch.Program)));
}

}  // namespace velinor
