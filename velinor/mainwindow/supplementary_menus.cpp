/*
 * Turns the plain menu data of the supplementary files into live tool buttons and menus, and
 * carries out the clicks on their items. The constructor makes the buttons and shows the empty
 * menus; a rebuild then fetches fresh data, replaces the items of every menu and tells the user of
 * problems. An item's action carries its own copy of the item data, so a click is answered from
 * that copy and not from the menus the rebuild worked with. The buttons are stored by their enum
 * value, which differs from their place on the bar.
 */
#include "velinor/mainwindow/supplementary_menus.hpp"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <fmt/format.h>

#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/action_table.hpp"
#include "velinor/mainwindow/icon_sizes.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/tool_windows.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/tabulon_files.hpp"
#include "velinor/mainwindow/tabulon_run.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/file_utilities.hpp"

// QVariant can carry an item only with this declaration, which has to stand outside the namespace
// and ahead of the first fromValue or value call.
Q_DECLARE_METATYPE(velinor::TSuppItem)

namespace velinor {

namespace {

// The tool bar keeps the buttons' long-standing order.
constexpr std::array<TSuppButton, SuppButtonCount> ToolBarOrder{sbDIS, sbMIC, sbSCN, sbINP,
                                                                sbQVL, sbCIF, sbDys, sbTU};

// The image of each role: a standard icon of the style, or a badge where none fits.
struct TRoleIcon {
    // Not read when Badge is set; SP_CustomBase just fills the place in those rows.
    QStyle::StandardPixmap Pixmap;
    const char* Badge;  // null: the standard icon
};
// Indexed by the value of TSuppImage, so the rows must keep the order of that enum: siCifStructure
// is 4 and finds "CIF", the fifth row.
const std::array<TRoleIcon, 10> RoleIcons{{
    {QStyle::SP_FileIcon, nullptr},
    {QStyle::SP_CustomBase, "VE"},
    {QStyle::SP_MediaPlay, nullptr},
    {QStyle::SP_CustomBase, "Hi"},
    {QStyle::SP_CustomBase, "CIF"},
    {QStyle::SP_CustomBase, "mC"},
    {QStyle::SP_CustomBase, "Mv"},
    {QStyle::SP_CustomBase, "3D"},
    {QStyle::SP_CustomBase, "Qm"},
    {QStyle::SP_CustomBase, "Tu"},
}};

constexpr int BadgeSize = 16;

// siNone is -1 and falls under the range check, so an item without an image gets a null icon
// instead of reading outside the table.
QIcon RoleIcon(const QStyle* style, TSuppImage image) {
    if (image < 0 || image >= static_cast<int>(RoleIcons.size())) return {};
    const TRoleIcon& icon = RoleIcons[image];
    return icon.Badge != nullptr ? BadgeIcon(icon.Badge, BadgeSize) : style->standardIcon(icon.Pixmap);
}

// Removes the items of the last rebuild; they go once control returns to the
// event loop, as one of them may be the item whose click started this rebuild.
void ClearMenu(QMenu* menu) {
    // actions() returns a list of its own, so removing from the menu does not disturb the loop.
    for (QAction* action : menu->actions()) {
        menu->removeAction(action);
        // A submenu's action belongs to the submenu, so the submenu is what has to be deleted; its
        // action and the items below go with it.
        if (action->menu() != nullptr)
            action->menu()->deleteLater();
        else
            action->deleteLater();
    }
}

}  // namespace

// The bar is the QObject parent and deletes this object; the window is only referred to and must
// live longer.
TSupplementaryMenus::TSupplementaryMenus(TfrmMain& window, QToolBar* bar)
    : QObject(bar), FWindow(window) {
    for (const TSuppButton button : ToolBarOrder) {
        const TSuppButtonInfo& info = SuppButtonInfo(button);
        auto* toolButton = new QToolButton(bar);
        toolButton->setObjectName(QStringLiteral("tb") + info.Caption);
        toolButton->setText(info.Caption);
        toolButton->setToolTip(info.Hint);
        toolButton->setStatusTip(info.Hint);
        // setMenu does not take ownership, so the button is made the menu's parent to have both
        // deleted together.
        toolButton->setMenu(new QMenu(toolButton));
        toolButton->menu()->setObjectName(QStringLiteral("pop") + info.Caption);
        // The button has no action of its own: a press opens the menu at once.
        toolButton->setPopupMode(QToolButton::InstantPopup);
        toolButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(toolButton);
        // Stored by enum value, not by bar position: sbMIC stands second on the bar but goes to
        // index 2.
        FButtons[button] = toolButton;
    }
    // Must follow the loop, as Show goes through all of FButtons and uses each pointer unchecked.
    Show(EmptySupplementaryMenus());
}

// The values are listed in the field order of TSuppContext, so a new field there must be matched
// here. The clean-up table is passed as a pointer into the window's settings; the context is
// therefore made anew for each use and not kept.
TSuppContext TSupplementaryMenus::Context() const {
    const TProgramState& state = FWindow.State();
    const TPreferences& preferences = FWindow.Settings().Preferences;
    return {state.WorkingDir,        state.CurrentFileName, state.RefinementDir,
            preferences.CIFAppName, preferences.DysPath,   &FWindow.Settings().CleanUpTable};
}

void TSupplementaryMenus::Rebuild() {
    const TSuppMenus menus = BuildSupplementaryMenus(FWindow.MutableRefinement(), Context());
    Show(menus);
    TellProblems(menus);
}

// A problem is told once: a user who reloads every minute is not stopped each
// time by the same one, but learns of a new one, or of one that came back.
void TSupplementaryMenus::TellProblems(const TSuppMenus& menus) {
    // The problems of all menus form one text, a line for each, and that whole text is compared
    // with the last one. When one of two problems goes away the text differs, and the remaining
    // one is told again.
    std::string problems;
    for (const TSuppMenu& menu : menus)
        if (!menu.Problem.empty()) problems += (problems.empty() ? "" : "\n") + menu.Problem;
    if (!problems.empty() && problems != FToldProblems) FWindow.UserInterface().Warning(ToQt(problems));
    // Stored also when empty, which is what lets a problem come back: for the rebuilds "A", "A",
    // "", "A" the user is warned at the first and the fourth.
    FToldProblems = problems;
}

// The menus made here come after the start-up gave every menu its image size.
void TSupplementaryMenus::Show(const TSuppMenus& menus) {
    std::vector<QMenu*> shown;
    for (int button = 0; button < SuppButtonCount; ++button) {
        QMenu* menu = FButtons[button]->menu();
        ClearMenu(menu);
        AddItems(menu, menus[button].Items, static_cast<TSuppButton>(button));
        FButtons[button]->setEnabled(menus[button].Enabled);
        shown.push_back(menu);
    }
    ApplyIconSizeToMenus(shown, FWindow.Settings().Preferences.IconSize);
}

// Calls itself for submenus and hands the button down unchanged, so that a click on a nested item
// still knows which top menu it came from.
void TSupplementaryMenus::AddItems(QMenu* menu, const std::vector<TSuppItem>& items, TSuppButton button) {
    for (const TSuppItem& item : items) {
        QAction* action = nullptr;
        // A submenu gets neither data nor a click handler; only the items that do something are
        // connected.
        if (item.Action == TSuppAction::None) {
            QMenu* submenu = menu->addMenu(RoleIcon(FButtons[0]->style(), item.Image), ToQt(item.Caption));
            AddItems(submenu, item.Items, button);
            action = submenu->menuAction();
        } else {
            action = new QAction(RoleIcon(FButtons[0]->style(), item.Image), ToQt(item.Caption), menu);
            // The item is copied into the action, since the menus it came from are gone after the
            // rebuild.
            action->setData(QVariant::fromValue(item));
            menu->addAction(action);
            connect(action, &QAction::triggered, this, [this, button, action] { ItemTriggered(button, action); });
        }
        action->setObjectName(ToQt(item.ObjectName));
        action->setToolTip(ToQt(item.Hint));
        action->setStatusTip(ToQt(item.Hint));
        action->setEnabled(item.Enabled);
    }
}

void TSupplementaryMenus::ItemTriggered(TSuppButton button, QAction* action) {
    // Taken by value: the work below may rebuild the menus and retire this action, and the file
    // name must outlast it.
    const TSuppItem item = action->data().value<TSuppItem>();
    const TSuppContext context = Context();
    // Handled ahead of the existence check, because this item makes files and does not depend on
    // one being there.
    if (item.Action == TSuppAction::CreateCalculatorFiles) return CreateCalculatorFiles();
    if (!IsExistingFile(item.FileName)) {
        if (button == sbMIC) DebugLog(fmt::format("MICMenuClick - file not exists: {}", item.FileName));
        // Dysnomia cannot run without its condition file: the user learns which one is missing.
        if (item.Action == TSuppAction::DysnomiaRun)
            FWindow.UserInterface().Warning(
                ToQt(fmt::format("The Dysnomia condition file \"{}\" does not exist.", item.FileName)));
        return;
    }
    switch (item.Action) {
        case TSuppAction::Edit: return FWindow.EditFile(item.FileName);
        case TSuppAction::StructureViewer: return FWindow.StartProgram(StructureViewerLaunch(context, item.FileName));
        case TSuppAction::BondStringMap: return FWindow.StartProgram(BondStringMapLaunch(context, item.FileName));
        case TSuppAction::FourierMap: return FWindow.StartProgram(FourierMapLaunch(context, item.FileName));
        case TSuppAction::CifViewer: return FWindow.StartProgram(CifViewerLaunch(context, item.FileName));
        case TSuppAction::CalculatorRun: return RunCalculator(context, item.FileName);
        case TSuppAction::DysnomiaRun:
            // Without tool windows the click does nothing.
            if (TToolWindows* tools = FWindow.ToolWindows()) tools->RunDysnomia(item.FileName);
            return;
        case TSuppAction::Histogram:
            if (TToolWindows* tools = FWindow.ToolWindows()) tools->ShowHistogram(item.FileName);
            return;
        // Submenus are not connected and CreateCalculatorFiles has returned above, so neither is
        // expected here.
        default: return;
    }
}

// The failure and the output file are looked at separately, so a run that reports a failure but
// still names a result gets both the warning and the editor. The additional files are checked
// before the result is opened.
void TSupplementaryMenus::RunCalculator(const TSuppContext& context, const std::string& qvlFile) {
    const TTabulonResult result =
        OpenTabulon(&FWindow, {context.RefinementDir, context.WorkingDir, qvlFile});
    if (!result.Failure.empty()) FWindow.UserInterface().Warning(ToQt(result.Failure));
    FWindow.CheckAdditionalFiles();
    if (!result.OutputFile.empty()) FWindow.EditFile(result.OutputFile);
}

// Collects the state, the pattern shown in the profile viewer and the error length for
// CreateQvlFiles. The additional files are checked after a failure too, as some files may have
// been written by then.
void TSupplementaryMenus::CreateCalculatorFiles() {
    const TProgramState& state = FWindow.State();
    TQvlContext context;
    context.WorkingDir = state.WorkingDir;
    context.CurrentFileName = state.CurrentFileName;
    context.CurrentPattern = FWindow.ProfileViewer()->CurrentPattern();
    context.ErrorLength = FWindow.Settings().Preferences.ErrorLength;
    std::string failure;
    if (!CreateQvlFiles(FWindow.Refinement(), context, failure)) FWindow.UserInterface().Warning(ToQt(failure));
    FWindow.CheckAdditionalFiles();
}

}  // namespace velinor
