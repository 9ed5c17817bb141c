/*
 * Keeps one constant table describing the program's actions and turns it into live QAction
 * objects. The constructor of TActionList walks the rows in order and, for each, either adopts an
 * action supplied by the caller or makes a new one owned by the window. From then on the object
 * name is the only link between an action and its row: Info looks the row up by it, and the
 * searches by name, category and rule all go through Info. Renaming an action afterwards therefore
 * breaks these lookups, which throw when no row fits.
 */
#include "velinor/mainwindow/action_table.hpp"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <stdexcept>
#include <string>

namespace velinor {

namespace {

using C = TActionCategory;
using R = TEnabledRule;
using K = TCheckState;
using S = QStyle;

// Names must be unique, since a lookup stops at the first match. The array size has to follow the
// number of rows: one row too many does not compile, while one too few leaves a default row at the
// end that would still be turned into an action. At most one row per axis category may be Checked,
// because those actions exclude each other.
constexpr std::array<TActionInfo, 54> Rows{{
    // File
    {"acOpen", "Open directory ...", "Ctrl+O", "Open directory", 0, C::File, R::Always, K::None, S::SP_DirOpenIcon, "", true},
    {"acReloadFolder", "Reload folder", "F4", "Reload folder", 0, C::File, R::Always, K::None, S::SP_BrowserReload, "", true},
    {"acEditor", "Editor ...", "Ctrl+E", "Open internal editor", 0, C::File, R::Always, K::None, S::SP_FileDialogContentsView, "", true},
    {"acToggle", "Toggle Form/Editor View", "F12", "Change focus between main form and editor form", 0, C::File, R::Always, K::None, S::SP_TitleBarNormalButton, "", true},
    {"acExit", "Exit ...", "Ctrl+Q", "Exit", 0, C::File, R::Always, K::None, S::SP_DialogCloseButton, "", true},
    {"acSaveInfo", "Save INFO", "Ctrl+S", "Save all information in the memos to the text file", 0, C::File, R::Always, K::None, S::SP_DialogSaveButton, "", true},
    {"acSavePRF", "Save PRF as SXY", "Ctrl+Alt+S", "Save PRF file with SUB files to the SXY file. Good for import to other programs.", 0, C::File, R::Always, K::None, S::SP_DriveFDIcon, "", true},
    {"acSavePRFPicture", "Save \"Profile viewer\" as picture", "Ctrl+Shift+S", "Save Profile viewer tab as picture of different type.", 0, C::File, R::Always, K::None, S::SP_DesktopIcon, "", true},
    {"acDeleteFile", "Delete selected file(s) ...", "Ctrl+D", "Delete selected refinement files ", 0, C::File, R::ListedFiles, K::None, S::SP_TrashIcon, "", true},
    {"acNewInstance", "New instance", "Shift+F1", "New instance of Velinor", 0, C::File, R::Always, K::None, S::SP_TitleBarMaxButton, "", true},
    // Edit
    {"acClean", "Clean supplementary files ...", "Ctrl+Y", "Remove selected supplementary files (*.out, *.sum, *.dis, ...) for selected structure file(s).", 1, C::Edit, R::ListedFiles, K::None, S::SP_DialogResetButton, "", true},
    {"acCleanAllTVK", "Clean supplementary files for ALL ...", "", "Remove selected supplementary files (*.out, *.sum, *.dis, ...) for ALL structure files.", 2, C::Edit, R::Always, K::None, S::SP_DialogDiscardButton, "", true},
    {"acBackUp", "Backup structure", "Ctrl+B", "Clone structure file with new name selected in next form.", 0, C::Edit, R::ListedFiles, K::None, S::SP_FileLinkIcon, "", true},
    {"acRename", "Rename structure ...", "Ctrl+R", "Rename structure and supplementary files", 1, C::Edit, R::ListedFiles, K::None, S::SP_FileDialogDetailedView, "", true},
    {"acPreferences", "Preferences", "Ctrl+,", "", 0, C::Edit, R::Always, K::None, S::SP_FileDialogInfoView, "", true},
    // View
    {"acPhases", "Structure summary", "Ctrl+1", "Information about the phases in the structure", 0, C::View, R::Always, K::Checked, S::SP_FileDialogListView, "", true},
    {"acProfile", "Profile parameters", "Ctrl+2", "Summary about the profile functions and parameters", 1, C::View, R::Always, K::Unchecked, S::SP_FileDialogDetailedView, "", true},
    {"acRef", "Refinement summary", "Ctrl+3", "Summary about the whole refinement", 2, C::View, R::Always, K::Unchecked, S::SP_FileDialogInfoView, "", true},
    {"acPRF", "Profile viewer", "Ctrl+4", "See the profile plot", 3, C::View, R::Always, K::Unchecked, S::SP_MediaPlay, "", true},
    {"acMICViewer", "Microstructure viewer", "Ctrl+5", "See the microstructural plot", 4, C::View, R::Off, K::Unchecked, S::SP_ComputerIcon, "", true},
    {"acReload", "Reload", "F5", "Reload selected file", 0, C::View, R::Always, K::None, S::SP_BrowserReload, "", true},
    // Export
    {"acExportTab", "\"Phase info\" TAB separation", "", "\"Phases info\" copy to clipboard. Numbers are separated by TAB.", 0, C::Export, R::Always, K::None, S::SP_FileIcon, "", true},
    {"acExportLateX", "\"Phase info\" in LaTeX", "", "\"Phases info\" copy to clipboard in LaTeX format.", 0, C::Export, R::Always, K::None, S::SP_FileIcon, "", true},
    {"acExportCell", "Fraction and Cell for active", "", "Clipboard export of phase fraction and cell parameters of actually loaded file separated by TAB.", 0, C::Export, R::Always, K::None, S::SP_FileDialogDetailedView, "", true},
    {"acExportCellAll", "Fraction and Cell for selected", "", "Clipboard export of phase fraction and cell parameters of multiple selected files separated by TAB.", 0, C::Export, R::Always, K::None, S::SP_FileDialogDetailedView, "", true},
    {"acExportSXYPython", "Python script for SXY plotter", "", "Save script for plotting the pattern using Python.", 0, C::Export, R::ListedFiles, K::None, S::SP_CommandLink, "", true},
    {"acExportMICPython", "Python script for MIC plotter", "", "Save script for plotting the microstructure using Python.", 0, C::Export, R::Microstructure, K::None, S::SP_CommandLink, "", true},
    // Tools
    {"acMeasure", "Measure distance", "Ctrl+M", "Measure X, Y and XY distance tool", 0, C::Tools, R::ProfilePage, K::Unchecked, S::SP_ToolBarHorizontalExtensionButton, "", true},
    {"acOpenTerminal", "Open Terminal", "Ctrl+T", "Open Terminal application in the current directory", 0, C::Tools, R::Always, K::None, S::SP_ComputerIcon, "", true},
    {"acOpenCOD", "Open COD", "", "Open the link to Crystallographic Open Database", 0, C::Tools, R::Always, K::None, S::SP_DriveNetIcon, "", true},
    // Help
    {"acUpdate", "Check for update", "F2", "Check for update on the internet", 0, C::Help, R::Always, K::None, S::SP_ArrowUp, "", true},
    {"acAbout", "About", "", "", 0, C::Help, R::Always, K::None, S::SP_MessageBoxInformation, "", true},
    {"acWhatNew", "What is new", "", "Information about the changes in the new version", 0, C::Help, R::Always, K::None, S::SP_MessageBoxQuestion, "", true},
    {"acTVKNews", "Tarvik News", "Ctrl+Alt+M", "Open Tarvik news text file", 0, C::Help, R::RefinementDir, K::None, S::SP_FileIcon, "", true},
    {"acTVKManual", "Tarvik Manual", "Ctrl+Shift+M", "Open Tarvik PDF manual", 0, C::Help, R::RefinementDir, K::None, S::SP_DialogHelpButton, "", true},
    {"acDebug", "Write debug log", "", "", 0, C::Help, R::Always, K::Unchecked, S::SP_MessageBoxWarning, "", true},
    // BigButtons: the texts are hints
    {"acTvkgui", "", "F9", "Run Tvkgui", 0, C::BigButtons, R::RefinementDir, K::None, NoIcon, "Tg", true},
    {"acFormwick", "", "F10", "Run Formwick", 1, C::BigButtons, R::RefinementDir, K::None, NoIcon, "Fw", true},
    {"acGraphelle", "", "F11", "Run Graphelle", 2, C::BigButtons, R::Unavailable, K::None, NoIcon, "Gr", true},
    {"acGraphelle2006", "", "", "Run Graphelle 2006", 3, C::BigButtons, R::RefinementDir, K::None, NoIcon, "G6", true},
    {"acTwirlex", "", "", "Run Twirlex", 4, C::BigButtons, R::RefinementDir, K::None, NoIcon, "Tw", true},
    {"acMagTwirlex", "", "", "Run MagTwirlex", 5, C::BigButtons, R::RefinementDir, K::None, NoIcon, "MT", true},
    {"acDustline", "", "", "Run powder pattern simulation from CIF file", 6, C::BigButtons, R::RefinementDir, K::None, NoIcon, "Dl", true},
    {"acTVKToolbar", "", "", "Open the Tarvik Toolbar", 7, C::BigButtons, R::RefinementDir, K::None, NoIcon, "TB", true},
    // Without category
    {"aco1", "PCR", "F6", "Edit file", 0, C::None, R::FileExists, K::None, NoIcon, "", true},
    {"aco2", "OUT", "F7", "Edit file", 0, C::None, R::FileExists, K::None, NoIcon, "", true},
    {"aco3", "SUM", "F8", "Edit file", 0, C::None, R::FileExists, K::None, NoIcon, "", true},
    // xAxis and yAxis: start-up gives them their captions
    {"xTheta", "xTheta", "", "", 0, C::xAxis, R::Always, K::Checked, NoIcon, "", true},
    {"xQ", "xQ", "", "", 1, C::xAxis, R::Always, K::Unchecked, NoIcon, "", true},
    {"xD", "xD", "", "", 2, C::xAxis, R::Always, K::Unchecked, NoIcon, "", true},
    {"yOriginal", "Original", "", "", 0, C::yAxis, R::Always, K::Checked, NoIcon, "", true},
    {"y100", "Relative (0-100%)", "", "", 1, C::yAxis, R::Always, K::Unchecked, NoIcon, "", true},
    {"yZero", "Relative (zero = Min(Y))", "", "", 2, C::yAxis, R::Always, K::Unchecked, NoIcon, "", true},
    {"ySqR", "Square root", "", "", 3, C::yAxis, R::Always, K::Unchecked, NoIcon, "", true},
}};

constexpr int SuiteIconSize = 32;

// Rows with any rule other than Always start disabled and wait for EnableByRule. Thus acOpen is
// usable at once, while acRename stays grey until the rule ListedFiles is switched on.
bool StartsEnabled(const TActionInfo& row) { return row.Served && row.Rule == R::Always; }

// A standard icon takes precedence over a badge: acOpen gets the style's folder icon, acTvkgui a
// drawn "Tg", and aco1, which has neither, an empty icon. Both the style and the pixmap need a
// running QApplication.
QIcon RowIcon(const TActionInfo& row) {
    if (row.Icon != NoIcon) return QApplication::style()->standardIcon(row.Icon);
    if (row.Badge[0] != '\0') return BadgeIcon(row.Badge, SuiteIconSize);
    return {};
}

QAction* MakeAction(const TActionInfo& row, QObject* owner) {
    auto* action = new QAction(QString::fromUtf8(row.Caption), owner);
    // This name is the key by which Info finds the row again.
    action->setObjectName(QString::fromLatin1(row.Name));
    action->setShortcut(QKeySequence(QString::fromLatin1(row.Shortcut)));
    const QString hint = QString::fromUtf8(row.Hint);
    // Without a hint the caption stands in, so acAbout shows "About" as its tool tip. As the tip
    // is set explicitly, a later change of the caption does not alter it. The status tip has no
    // such fallback and stays empty.
    action->setToolTip(hint.isEmpty() ? action->text() : hint);
    action->setStatusTip(hint);
    action->setIcon(RowIcon(row));
    // Has to precede setChecked, because a checked state only counts on a checkable action.
    action->setCheckable(row.Check != K::None);
    action->setChecked(row.Check == K::Checked);
    action->setEnabled(StartsEnabled(row));
    return action;
}

}  // namespace

// The span points into constant static storage, so it and references to its rows stay valid for
// the whole run.
std::span<const TActionInfo> ActionTable() { return Rows; }

// An empty function for existing means that every action is made here. An adopted action only
// receives its object name: its caption, shortcut, icon and enabled state stay as the caller set
// them, and it joins neither the window nor an axis group.
TActionList::TActionList(QWidget* window, const TExistingAction& existing) : QObject(window) {
    // The axis modes exclude each other when no widget brings its own.
    auto* xAxisGroup = new QActionGroup(this);
    // Groups are exclusive by default, so checking xQ unchecks xTheta. The View rows are checkable
    // too but join no group here.
    auto* yAxisGroup = new QActionGroup(this);
    for (const TActionInfo& row : Rows) {
        QAction* action = existing ? existing(row) : nullptr;
        if (action) {
            action->setObjectName(QString::fromLatin1(row.Name));
        } else {
            action = MakeAction(row, window);
            // A shortcut works only once its action belongs to a widget; being a child of the
            // window is not enough.
            window->addAction(action);
            if (row.Category == C::xAxis) xAxisGroup->addAction(action);
            if (row.Category == C::yAxis) yAxisGroup->addAction(action);
        }
        // One entry per row, made or adopted, so Actions_ keeps the order of the table, and
        // Category returns its actions in that order.
        Actions_.push_back(action);
    }
}

// The comparison is case-sensitive, and an unknown name throws instead of returning null, so
// callers can use the result directly. Because the search runs through Info, an earlier action
// whose object name fits no row throws before the wanted one is reached.
QAction* TActionList::Action(std::string_view name) const {
    for (QAction* action : Actions_)
        if (Info(action).Name == name) return action;
    throw std::out_of_range("no action named " + std::string(name));
}

// Works for any action that carries the name of a row, whether or not it is in a list. The pointer
// must not be null.
const TActionInfo& TActionList::Info(const QAction* action) {
    const QByteArray name = action->objectName().toLatin1();
    for (const TActionInfo& row : Rows)
        if (name == row.Name) return row;
    throw std::out_of_range("no row for the action " + name.toStdString());
}

// A tag does not identify an action, not even within its category: acPhases and acReload are both
// View rows with tag 0.
int TActionList::Tag(const QAction* action) { return Info(action).Tag; }

std::vector<QAction*> TActionList::Category(TActionCategory category) const {
    std::vector<QAction*> actions;
    for (QAction* action : Actions_)
        if (Info(action).Category == category) actions.push_back(action);
    return actions;
}

// Touches only the rows with exactly this rule and leaves the rest as they are. Switching
// ListedFiles on, for instance, enables acDeleteFile, acClean, acBackUp, acRename and
// acExportSXYPython together. A row that is not Served stays disabled whatever is asked, and
// adopted actions are switched like the others.
void TActionList::EnableByRule(TEnabledRule rule, bool enabled) {
    for (QAction* action : Actions_)
        if (Info(action).Rule == rule) action->setEnabled(enabled && Info(action).Served);
}

QIcon BadgeIcon(const char* text, int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, and the corners outside the rounded square are never
    // painted, so they must be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2f, 0x5d, 0x8a));
    // The inset of one pixel on each side leaves room for the smoothed edge. At size 32 the square
    // is 30 pixels wide with corners of radius 5.3; dividing by 6.0 keeps the fraction.
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    // Multiplying first matters in integer arithmetic, since 7 / 16 alone would be 0. Size 32
    // gives letters of 14 pixels; a size below 3 would give 0, which is not a valid font size.
    font.setPixelSize(size * 7 / 16);
    painter.setFont(font);
    // Text is drawn with the pen, which was switched off for the square; without this line no
    // letters would appear.
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(text));
    return QIcon(pixmap);
}

}  // namespace velinor
