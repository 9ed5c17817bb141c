// The main window offscreen: its start-up, the action table, the request road
// from a folder to the reports and the profile viewer, and the handlers that
// answer through message boxes (recorded, never shown).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QValueAxis>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "velinor/mainwindow/main_window.hpp"
#include "denied_folders.hpp"
#include "main_window_fixture.hpp"
#include "recording_tool_windows.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

using TKind = TRecordingUserInterface::TKind;

const QString ExamplesDir = QStringLiteral(EXAMPLES_DIR "/");

using MainWindow = testing::TMainWindowFixture;

TEST_F(MainWindow, StartsWithItsCaptionAnEmptyListAndTheConfigurationFolder) {
    TfrmMain& window = Open();
    EXPECT_TRUE(window.windowTitle().startsWith("Velinor - "));
    EXPECT_EQ(window.windowTitle(), StartCaption());
    EXPECT_EQ(window.FileList()->count(), 0);
    EXPECT_EQ(window.State().ConfigDir, ConfigDir());
    EXPECT_TRUE(std::filesystem::is_directory(ConfigDir()));
    EXPECT_EQ(window.minimumSize(), QSize(800, 580));
    EXPECT_FALSE(window.windowIcon().pixmap(32, 32).isNull());
    EXPECT_TRUE(UserInterface.Calls.empty());
}

// A new account may have no ~/.config yet: the whole path is made, and the
// settings are kept there without a warning.
TEST_F(MainWindow, MakesTheConfigurationFolderWithItsMissingParents) {
    qunsetenv("XDG_CONFIG_HOME");
    const std::filesystem::path home = Home.path().toStdString();
    ASSERT_FALSE(std::filesystem::exists(home / ".config"));
    TfrmMain& window = Open();
    EXPECT_EQ(window.State().ConfigDir, (home / ".config" / "Velinor").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(home / ".config" / "Velinor"));
    window.close();
    EXPECT_TRUE(std::filesystem::is_regular_file(home / ".config" / "Velinor" / "Velinor.cfg"));
    EXPECT_TRUE(UserInterface.Calls.empty());
}

// Names and shortcuts from the action table of the main window's description.
TEST_F(MainWindow, HasTheFiftyFourActionsWithTheirShortcuts) {
    ASSERT_EQ(ActionTable().size(), 54U);
    std::set<std::string> names;
    for (const TActionInfo& row : ActionTable()) names.insert(row.Name);
    EXPECT_EQ(names.size(), 54U);

    const std::map<std::string, QKeySequence> shortcuts{
        {"acOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"acReloadFolder", QKeySequence(Qt::Key_F4)},
        {"acEditor", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"acToggle", QKeySequence(Qt::Key_F12)},
        {"acExit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"acSaveInfo", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"acSavePRF", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)},
        {"acSavePRFPicture", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"acDeleteFile", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"acNewInstance", QKeySequence(Qt::SHIFT | Qt::Key_F1)},
        {"acClean", QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {"acBackUp", QKeySequence(Qt::CTRL | Qt::Key_B)},
        {"acRename", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"acPreferences", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"acPhases", QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"acProfile", QKeySequence(Qt::CTRL | Qt::Key_2)},
        {"acRef", QKeySequence(Qt::CTRL | Qt::Key_3)},
        {"acPRF", QKeySequence(Qt::CTRL | Qt::Key_4)},
        {"acMICViewer", QKeySequence(Qt::CTRL | Qt::Key_5)},
        {"acReload", QKeySequence(Qt::Key_F5)},
        {"acMeasure", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"acOpenTerminal", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"acUpdate", QKeySequence(Qt::Key_F2)},
        {"acTVKNews", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M)},
        {"acTVKManual", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
        {"acTvkgui", QKeySequence(Qt::Key_F9)},
        {"acFormwick", QKeySequence(Qt::Key_F10)},
        {"acGraphelle", QKeySequence(Qt::Key_F11)},
        {"aco1", QKeySequence(Qt::Key_F6)},
        {"aco2", QKeySequence(Qt::Key_F7)},
        {"aco3", QKeySequence(Qt::Key_F8)},
    };
    TfrmMain& window = Open();
    ASSERT_EQ(window.Actions().Actions().size(), 54U);
    for (const TActionInfo& row : ActionTable()) {
        const auto expected = shortcuts.find(row.Name);
        EXPECT_EQ(window.Action(row.Name)->shortcut(),
                  expected == shortcuts.end() ? QKeySequence() : expected->second)
            << row.Name;
        EXPECT_EQ(window.Action(row.Name)->objectName().toStdString(), row.Name);
    }
}

// The View menu's first item has a caption of its own; it shows the
// action's shortcut and checked state and shows the phases page.
TEST_F(MainWindow, TheViewMenuOpensWithPhasesInfo) {
    TfrmMain& window = Open({QStringLiteral(EXAMPLES_DIR "/single.pcr")});
    QMenu* view = nullptr;
    for (QAction* item : window.menuBar()->actions())
        if (item->text() == "View") view = item->menu();
    ASSERT_NE(view, nullptr);
    QAction* first = view->actions().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "Phases info\t" + QKeySequence(Qt::CTRL | Qt::Key_1).toString(QKeySequence::NativeText));
    EXPECT_EQ(window.Action("acPhases")->text(), "Structure summary");
    EXPECT_TRUE(first->isChecked());
    window.Action("acRef")->trigger();
    EXPECT_FALSE(first->isChecked());
    first->trigger();
    EXPECT_EQ(window.Page()->currentIndex(), pgPhases);
    EXPECT_TRUE(first->isChecked());
    EXPECT_TRUE(window.Action("acPhases")->isChecked());
    EXPECT_EQ(view->actions().value(1), window.Action("acProfile"));
}

// pbso4.pcr asks for a profile file of Prf 1, which the viewer does not read,
// and holds other values than its run (11/05/2014 23:29:14 in pbso4.sum): at
// the window's smallest width the hint panel cannot hold the two sentences,
// its tooltip holds them whole. A picture of the status bar is kept for a look.
TEST_F(MainWindow, TheHintPanelsTextIsWholeInItsTooltip) {
    SKIP_WITHOUT_REAL_DATA();
    TfrmMain& window = Open({QStringLiteral(REAL_DATA_DIR "/pbso4-neutron-crlf-nul/pbso4.pcr")});
    window.resize(window.minimumSize());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QString text =
        "The control file \"pbso4.pcr\" holds other values than the run that wrote \"pbso4.sum\" (11/05/2014 "
        "23:29:14): a value that differs from that run's is shown without its uncertainty; the R-factors, volumes, "
        "densities and fractions are that run's. At the moment supprot just for Prf=3/-3 (You have 1).";
    ASSERT_EQ(window.StatusText(spHint), text);
    const auto* panel = window.findChild<QLabel*>("StatusPanel2");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(window.width(), 800);
    const bool fits = panel->fontMetrics().horizontalAdvance(text) <= panel->contentsRect().width();
    EXPECT_TRUE(fits || panel->toolTip() == text) << panel->contentsRect().width();
    EXPECT_TRUE(window.statusBar()->grab().save("status_bar_prf_1.png"));
}

// The texts the legend of a chart shows, in its items' order; a text that
// runs out of the legend's area, where it is cut, counts as "(cut)".
QStringList ShownLegendTexts(const QChart& chart) {
    QStringList texts;
    const QRectF area = chart.legend()->sceneBoundingRect();
    std::function<void(const QGraphicsItem*)> collect = [&](const QGraphicsItem* item) {
        if (const auto* text = qgraphicsitem_cast<const QGraphicsTextItem*>(item); text && text->isVisible())
            texts << (area.contains(text->sceneBoundingRect()) ? text->toPlainText() : QString("(cut)"));
        for (const QGraphicsItem* child : item->childItems()) collect(child);
    };
    collect(chart.legend());
    return texts;
}

// Without blanks and line breaks: a label shown on several lines is still whole.
QString Squeezed(QString text) {
    text.remove(QRegularExpression("\\s"));
    return text;
}

// The magnetic phase's name runs to 80 characters: its two contributions
// differ only in " - magnetic" and " - nuclear", which the profile chart's
// legend shows whole in the window at its smallest as at a wide one.
// Pictures are kept beside the test program for a look.
TEST_F(MainWindow, TheLegendShowsThePhaseContributionsWhole) {
    SKIP_WITHOUT_REAL_DATA();
    TfrmMain& window = Open({QStringLiteral(REAL_DATA_DIR "/uru2si2-magnetic/1.0.2_URu0.96Rh0.04Si2.pcr")});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Action("acPRF")->trigger();
    ASSERT_EQ(window.ProfileViewer()->ProfileChart().SubSeries.size(), 2U);
    const QChart& chart = *window.ProfileViewer()->MainChart()->chart();
    for (const QSize size : {window.minimumSize(), QSize(1400, 900)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().save(QString("legend_%1.png").arg(size.width())));
        QStringList shown;
        for (const QString& text : ShownLegendTexts(chart)) shown << Squeezed(text);
        for (QLegendMarker* marker : chart.legend()->markers()) {
            const QString name = marker->series()->name();
            if (marker->isVisible()) {
                EXPECT_TRUE(shown.contains(Squeezed(name))) << name.toStdString() << "\n" << shown.join("|").toStdString();
            }
        }
    }
}

// Enabled at start as the table marks them, Tarvik unknown.
TEST_F(MainWindow, EnablesActionsByFolderAndTarvikDirectory) {
    TfrmMain& window = Open();
    for (const char* name : {"acOpen", "acReloadFolder", "acPhases", "acReload", "acOpenTerminal"})
        EXPECT_TRUE(window.Action(name)->isEnabled()) << name;
    for (const char* name : {"acTvkgui", "acGraphelle", "acTVKNews", "acTVKManual", "aco1",
                             "aco2", "aco3", "acMICViewer", "acExportMICPython"})
        EXPECT_FALSE(window.Action(name)->isEnabled()) << name;
    EXPECT_TRUE(window.Action("acPhases")->isChecked());

    window.LoadFiles(ExamplesDir);
    for (const char* name : {"aco1", "aco2", "aco3"}) EXPECT_TRUE(window.Action(name)->isEnabled()) << name;
    EXPECT_FALSE(window.Action("acTvkgui")->isEnabled());
}

TEST_F(MainWindow, KnownTarvikDirectoryEnablesTheSuiteButNeverGraphelle) {
    QTemporaryDir tarvik;
    qputenv("TARVIK", tarvik.path().toUtf8());
    TfrmMain& window = Open();
    EXPECT_EQ(window.State().RefinementDir, tarvik.path().toStdString() + "/");
    for (const char* name : {"acTvkgui", "acFormwick", "acGraphelle2006", "acTwirlex",
                             "acMagTwirlex", "acDustline", "acTVKToolbar", "acTVKNews", "acTVKManual"})
        EXPECT_TRUE(window.Action(name)->isEnabled()) << name;
    EXPECT_FALSE(window.Action("acGraphelle")->isEnabled());
    EXPECT_EQ(window.Action("acGraphelle")->toolTip(), "Executable not available for the Unix systems!");

    // The news file of the old suite layout is missing: its full name is shown.
    window.Action("acTVKNews")->trigger();
    ASSERT_EQ(UserInterface.Texts(TKind::Information).size(), 1U);
    EXPECT_EQ(UserInterface.Texts(TKind::Information)[0].toStdString(),
              "Tarvki news file \"" + tarvik.path().toStdString() + "/Docs/tvkrun.inf\" doesn't exist.");
}

// The example folder holds one control file, single.pcr, of one phase and one pattern.
TEST_F(MainWindow, OpeningTheExamplesFillsTheListReportsAndPatternButtons) {
    TfrmMain& window = Open();
    UserInterface.FolderAnswers.push_back(QStringLiteral(EXAMPLES_DIR));
    window.Action("acOpen")->trigger();

    ASSERT_EQ(UserInterface.Texts(TKind::OpenFolder).size(), 1U);
    EXPECT_EQ(UserInterface.Texts(TKind::OpenFolder)[0], "Directory selection");
    ASSERT_EQ(window.FileList()->count(), 1);
    EXPECT_EQ(window.FileList()->currentItem()->text(), "single.pcr");
    EXPECT_EQ(window.State().WorkingDir, ExamplesDir.toStdString());
    EXPECT_EQ(window.State().CurrentFileName, "single");
    EXPECT_EQ(window.windowTitle(), "single.pcr - Velinor");
    EXPECT_EQ(window.StatusText(spCount), "Number of PCR files: 1");
    EXPECT_EQ(window.Refinement().PhasesCount(), 1);
    for (TPageIndex page : {pgPhases, pgProfile, pgRef})
        EXPECT_FALSE(window.Memo(page)->text().isEmpty()) << page;
    EXPECT_TRUE(window.Memo(pgPhases)->text().contains("BaTiO3"));

    QToolButton* button = window.ProfileViewer()->PatternButton(0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Pattern #1");
    EXPECT_EQ(window.ProfileViewer()->PatternButton(1), nullptr);
    // The example's pattern is in 2θ (Uni 0): the x-axis captions say so.
    EXPECT_EQ(window.Action("xTheta")->text(), QStringLiteral("x -> 2θ(°)"));
    auto* xAxisButton = window.ProfileViewer()->findChild<QToolButton*>("tbxAxis");
    ASSERT_NE(xAxisButton, nullptr);
    EXPECT_EQ(xAxisButton->text(), QStringLiteral("x -> 2θ(°)"));
    EXPECT_EQ(window.Settings().RecentDirs[0], ExamplesDir.toStdString());
    for (const QString& warning : UserInterface.Texts(TKind::Warning)) ADD_FAILURE() << warning.toStdString();
}

TEST_F(MainWindow, AxisActionsSwitchTheProfileViewerUnits) {
    TfrmMain& window = Open({QStringLiteral(EXAMPLES_DIR "/single.sum")});
    ASSERT_EQ(window.FileList()->count(), 1);
    window.Action("acPRF")->trigger();
    EXPECT_EQ(window.Page()->currentIndex(), pgPRF);
    EXPECT_TRUE(window.Action("acPRF")->isChecked());
    EXPECT_FALSE(window.Action("acPhases")->isChecked());

    window.Action("xD")->trigger();
    EXPECT_EQ(window.ProfileViewer()->XAxisState(), xasD);
    window.Action("ySqR")->trigger();
    EXPECT_EQ(window.ProfileViewer()->YAxisState(), yasSqR);
    window.Action("xTheta")->trigger();
    EXPECT_EQ(window.ProfileViewer()->XAxisState(), xasT);
}

// The windows around a refinement are asked for in the order the user acts.
TEST_F(MainWindow, HandsTheToolWindowsTheirRequests) {
    TfrmMain& window = Open({QStringLiteral(EXAMPLES_DIR "/single.sum")});
    testing::TRecordingToolWindows tools;
    window.SetToolWindows(&tools);
    window.show();
    window.Action("acEditor")->trigger();
    window.Action("aco1")->trigger();
    window.Action("acToggle")->trigger();
    window.Action("acPRF")->trigger();
    window.Action("acPreferences")->trigger();
    window.Action("acPhases")->trigger();
    window.Action("acPreferences")->trigger();
    window.Action("acUpdate")->trigger();
    window.Action("acAbout")->trigger();
    window.Action("acExportMICPython")->trigger();
    window.Action("acExportSXYPython")->trigger();
    window.Action("xD")->trigger();
    window.ReloadSelectedFile();
    const std::string examples = ExamplesDir.toStdString();
    EXPECT_EQ(tools.Calls, (std::vector<std::string>{
                               "StartUpdateCheck", "NewEditorTab", "OpenInEditor " + examples + "single.pcr",
                               "BringEditorToFront", "ShowPreferences 1", "ShowPreferences 0",
                               "ShowUpdateWindow", "ShowAbout", "ShowScriptWindow MIC", "ShowScriptWindow SXY",
                               "CloseScriptWindow SXY", "RefreshScriptWindows mic"}));
}

TEST_F(MainWindow, AnOutsideEditorTakesThePlaceOfTheBuiltInOne) {
    TfrmMain& window = Open({QStringLiteral(EXAMPLES_DIR "/single.sum")});
    testing::TRecordingToolWindows tools;
    window.SetToolWindows(&tools);
    window.MutableSettings().Preferences.EditorAppName = "/nonexistent/editor";
    window.Action("acEditor")->trigger();
    window.Action("aco1")->trigger();
    EXPECT_TRUE(tools.Calls.empty());
}

TEST_F(MainWindow, ArrowKeysRereadAtTheEndsOfTheList) {
    TfrmMain& window = Open();
    window.LoadFiles(ExamplesDir);
    window.Memo(pgPhases)->clear();
    QTest::keyClick(window.FileList(), Qt::Key_Down);
    EXPECT_EQ(window.FileList()->currentRow(), 0);
    EXPECT_FALSE(window.Memo(pgPhases)->text().isEmpty());
}

TEST_F(MainWindow, ReloadFolderBeforeAnyFolderListsNothing) {
    TfrmMain& window = Open();
    window.Action("acReloadFolder")->trigger();
    EXPECT_EQ(window.FileList()->count(), 0);
    EXPECT_TRUE(window.State().WorkingDir.empty());
}

TEST_F(MainWindow, MissingUpdateInformationIsReported) {
    TfrmMain& window = Open();
    window.Action("acWhatNew")->trigger();
    ASSERT_EQ(UserInterface.Texts(TKind::Information).size(), 1U);
    EXPECT_EQ(UserInterface.Texts(TKind::Information)[0],
              "Information file doesn't exist. Download it by click on \"Check for updates\".");
}

// A packaged Velinor writes nothing into its folder, which the package
// manager owns: each launch option that would says why instead, and a new
// settings file starts at home.
TEST_F(MainWindow, APackagedVelinorsLaunchOptionsWriteNothingInItsFolder) {
    const std::filesystem::path programDir = QCoreApplication::applicationDirPath().toStdString();
    const auto listing = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(programDir)) names.insert(entry.path().string());
        return names;
    };
    const std::set<std::string> before = listing();
    TfrmMain& window = Open({"-version", "-md5", "-update"}, TInstalledBy::PackageManager);
    EXPECT_EQ(UserInterface.Texts(TKind::Information),
              std::vector<QString>(3, "Velinor was installed by the package manager: update it with the package "
                                      "manager."));
    EXPECT_TRUE(UserInterface.Texts(TKind::Warning).empty());
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(window.Settings().Preferences.LastPath, Home.path().toStdString() + "/");
}

TEST_F(MainWindow, ClosingWritesTheSettingsWithTheRecentFolder) {
    {
        TfrmMain& window = Open();
        window.LoadFiles(ExamplesDir);
        window.close();
    }
    const std::filesystem::path settings = ConfigDir() + "Velinor.cfg";
    ASSERT_TRUE(std::filesystem::exists(settings));
    std::ifstream file(settings);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Dir-1=" + ExamplesDir.toStdString()), std::string::npos);

    // The next start finds it among the recent folders.
    TfrmMain& again = Open();
    EXPECT_EQ(again.Settings().RecentDirs[0], ExamplesDir.toStdString());
}

// Started from the examples' parent folder as "velinor examples/./single.pcr":
// the folder is kept as a whole path, so the recent entry opens it from anywhere.
TEST_F(MainWindow, AFileNamedRelativeToTheStartFolderIsKeptByItsWholePath) {
    const std::filesystem::path started = std::filesystem::current_path();
    const std::filesystem::path examples = std::filesystem::canonical(EXAMPLES_DIR);
    std::filesystem::current_path(examples.parent_path());
    TfrmMain& window = Open({QString::fromStdString(examples.filename().string() + "/./single.pcr")});
    std::filesystem::current_path(started);
    const std::string whole = examples.string() + "/";
    EXPECT_EQ(window.State().WorkingDir, whole);
    EXPECT_EQ(window.Settings().Preferences.LastPath, whole);
    EXPECT_EQ(window.Settings().RecentDirs[0], whole);
    EXPECT_EQ(window.FileList()->count(), 1);
}

// A recent folder that is gone, by its whole path or relative to the current
// folder: a warning names it, and the folder shown, its reports and the recent
// list stay as they were.
TEST_F(MainWindow, ARecentFolderThatIsGoneIsToldAndChangesNothing) {
    std::filesystem::create_directories(ConfigDir());
    testing::WriteText(std::filesystem::path(ConfigDir()) / "Velinor.cfg",
                       "[RecentDirs]\nDir-1=/no/such/folder/\nDir-2=no-such-relative-folder/\n");
    TfrmMain& window = Open();
    window.LoadFiles(ExamplesDir);
    const TRecentDirs recent = window.Settings().RecentDirs;
    const QString report = window.Memo(pgPhases)->text();
    UserInterface.Calls.clear();
    for (const char* gone : {"/no/such/folder/", "no-such-relative-folder/"}) {
        QAction* entry = nullptr;
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text() == gone) entry = action;
        ASSERT_NE(entry, nullptr) << gone;
        entry->trigger();
        ASSERT_FALSE(UserInterface.Texts(TKind::Warning).empty()) << gone;
        EXPECT_EQ(UserInterface.Texts(TKind::Warning).back(), QString("The folder \"%1\" does not exist.").arg(gone));
        EXPECT_EQ(window.State().WorkingDir, ExamplesDir.toStdString());
        EXPECT_EQ(window.FileList()->count(), 1);
        EXPECT_EQ(window.Memo(pgPhases)->text(), report);
        EXPECT_EQ(window.Settings().RecentDirs, recent);
    }
    EXPECT_EQ(UserInterface.Texts(TKind::Warning).size(), 2U);
}

// A recent entry that a file has taken the place of is told as such, and
// changes nothing either.
TEST_F(MainWindow, ARecentEntryThatIsAFileIsToldAndChangesNothing) {
    testing::TTemporaryFolder place;
    testing::WriteText(place.Path() / "was-a-folder", "now a file");
    const std::string entry = (place.Path() / "was-a-folder").string() + "/";
    std::filesystem::create_directories(ConfigDir());
    testing::WriteText(std::filesystem::path(ConfigDir()) / "Velinor.cfg", "[RecentDirs]\nDir-1=" + entry + "\n");
    TfrmMain& window = Open();
    window.LoadFiles(ExamplesDir);
    const TRecentDirs recent = window.Settings().RecentDirs;
    UserInterface.Calls.clear();
    for (QAction* action : window.findChildren<QAction*>())
        if (action->text().toStdString() == entry) {
            action->trigger();
            break;
        }
    EXPECT_EQ(UserInterface.Texts(TKind::Warning),
              std::vector<QString>{QString::fromStdString("The recent entry \"" + entry + "\" is a file, not a folder.")});
    EXPECT_EQ(window.State().WorkingDir, ExamplesDir.toStdString());
    EXPECT_EQ(window.Settings().RecentDirs, recent);
}

// Another user's folder of mode 700 (EACCES, "Permission denied"), opened from
// the recent list, the folder dialog or by a file in it, and the folder
// shown reloaded once it has become one: a warning says why, and the list, the
// reports, the folder, the status bar and the recent list stay as they were.
TEST_F(MainWindow, AFolderThatCannotBeListedIsToldAndChangesNothing) {
    testing::TTemporaryFolder place;
    const std::filesystem::path shown = place.Path() / "shown", secret = place.Path() / "secret";
    std::filesystem::create_directory(shown);
    for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR))
        if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), shown / entry.path().filename());
    std::filesystem::create_directories(ConfigDir());
    testing::WriteText(std::filesystem::path(ConfigDir()) / "Velinor.cfg",
                       "[RecentDirs]\nDir-1=" + secret.string() + "/\n");
    TfrmMain& window = Open();
    window.LoadFiles(QString::fromStdString(shown.string() + "/"));
    ASSERT_GT(window.FileList()->count(), 0);
    const auto snapshot = [&] {
        std::vector<QString> seen{QString::fromStdString(window.State().WorkingDir),
                                  QString::fromStdString(window.State().CurrentFileName)};
        for (int i = 0; i < window.FileList()->count(); ++i) seen.push_back(window.FileList()->item(i)->text());
        for (TPageIndex page : {pgPhases, pgProfile, pgRef}) seen.push_back(window.Memo(page)->text());
        for (TStatusPanel panel : {spFolder, spCount, spHint}) seen.push_back(window.StatusText(panel));
        for (const std::string& dir : window.Settings().RecentDirs) seen.push_back(QString::fromStdString(dir));
        return seen;
    };
    const std::vector<QString> before = snapshot();
    const std::vector<std::filesystem::path> folders{secret, shown};
    EXPECT_WHERE_FOLDERS_CANNOT_BE_LISTED(folders, [&] {
        const struct {
            const char* Route;
            std::function<void()> Open;
            std::filesystem::path Folder;
        } routes[] = {
            {"the recent list",
             [&] {
                 for (QAction* action : window.findChildren<QAction*>())
                     if (action->text().toStdString() == secret.string() + "/") return action->trigger();
                 ADD_FAILURE() << "no recent entry";
             },
             secret},
            {"the folder dialog",
             [&] {
                 UserInterface.FolderAnswers.push_back(QString::fromStdString(secret.string()));
                 window.Action("acOpen")->trigger();
             },
             secret},
            // As a drop and a launch parameter name it.
            {"a file in the folder",
             [&] { window.LoadFiles(QString::fromStdString((secret / "x.pcr").string())); }, secret},
            {"a reload of the folder", [&] { window.Action("acReloadFolder")->trigger(); }, shown},
        };
        for (const auto& route : routes) {
            SCOPED_TRACE(route.Route);
            UserInterface.Calls.clear();
            route.Open();
            EXPECT_EQ(UserInterface.Texts(TKind::Warning),
                      std::vector<QString>{QString::fromStdString("The folder \"" + route.Folder.string() +
                                                                  "/\" cannot be opened: Permission denied.")});
            EXPECT_EQ(snapshot(), before);
        }
    });
}

// Settings that start-up cannot read: 4 KiB of random bytes, and a settings
// file in UTF-32 LE ("[RecentDirs]" and "Dir-1=/data/"), written byte by byte.
std::string UnreadableSettings(bool utf32) {
    using namespace std::string_view_literals;
    if (utf32)
        return std::string("\xFF\xFE\0\0[\0\0\0R\0\0\0e\0\0\0c\0\0\0e\0\0\0n\0\0\0t\0\0\0D\0\0\0i\0\0\0r\0\0\0s\0\0\0"
                           "]\0\0\0\n\0\0\0D\0\0\0i\0\0\0r\0\0\0-\0\0\0"
                           "1\0\0\0=\0\0\0/\0\0\0d\0\0\0a\0\0\0t\0\0\0a\0\0\0/\0\0\0\n\0\0\0"sv);
    return testing::RandomBytes(1055);
}

// The local time of now as the name of a kept settings file gives it.
std::string NowStamp() { return QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss").toStdString(); }

// The names in folder that begin "Velinor.cfg.unread-".
std::vector<std::string> KeptSettingsFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("Velinor.cfg.unread-"))
            names.push_back(entry.path().filename().string());
    return names;
}

// The file is kept aside at start, before anything could write the defaults
// over it; the folder load and the quit then write a new settings file.
TEST_F(MainWindow, ASettingsFileItCannotReadIsKeptAsideThroughAFolderLoadAndTheQuit) {
    for (const bool utf32 : {false, true}) {
        SCOPED_TRACE(utf32 ? "UTF-32" : "random bytes");
        const std::filesystem::path config = ConfigDir();
        std::filesystem::remove_all(config);
        std::filesystem::create_directories(config);
        const std::string bytes = UnreadableSettings(utf32);
        testing::WriteText(config / "Velinor.cfg", bytes);
        UserInterface.Calls.clear();
        const std::string before = NowStamp();
        TfrmMain& window = Open();
        const std::string after = NowStamp();
        const std::vector<std::string> kept = KeptSettingsFiles(config);
        ASSERT_EQ(kept.size(), 1U);
        EXPECT_TRUE(kept[0] == "Velinor.cfg.unread-" + before || kept[0] == "Velinor.cfg.unread-" + after) << kept[0];
        EXPECT_EQ(UserInterface.Texts(TKind::Warning),
                  std::vector<QString>{QString::fromStdString(
                      "The settings file \"" + ConfigDir() + "Velinor.cfg\" could not be read; Velinor starts with "
                      "its default settings and keeps that file as \"" + ConfigDir() + kept[0] + "\".")});
        EXPECT_EQ(window.Settings().RecentDirs[0], "-");
        window.LoadFiles(ExamplesDir);
        EXPECT_EQ(window.Settings().RecentDirs[0], ExamplesDir.toStdString());
        EXPECT_TRUE(window.close());
        Window.reset();
        EXPECT_EQ(testing::ReadText(config / kept[0]), bytes);
        EXPECT_EQ(KeptSettingsFiles(config), kept);
        const std::string written = testing::ReadText(config / "Velinor.cfg");
        EXPECT_NE(written.find("\n[RecentDirs]\nDir-1=" + ExamplesDir.toStdString() + "\n"), std::string::npos);
        EXPECT_EQ(UserInterface.Texts(TKind::Warning).size(), 1U);
    }
}

// Notepad's "Unicode": UTF-16 LE with its mark and CR LF, byte by byte.
TEST_F(MainWindow, ASettingsFileInUtf16IsReadAndKeptInItsPlace) {
    using namespace std::string_view_literals;
    const std::string bytes(
        "\xFF\xFE[\0G\0e\0n\0e\0r\0a\0l\0S\0e\0t\0u\0p\0]\0\r\0\n\0E\0r\0r\0o\0r\0L\0e\0n\0g\0t\0h\0=\0"
        "3\0\r\0\n\0H\0i\0n\0t\0S\0i\0z\0e\0=\0"
        "7\0\r\0\n\0"sv);
    std::filesystem::create_directories(ConfigDir());
    testing::WriteText(ConfigDir() + "Velinor.cfg", bytes);
    TfrmMain& window = Open();
    EXPECT_TRUE(UserInterface.Calls.empty());
    EXPECT_EQ(window.Settings().Preferences.ErrorLength, 3);
    EXPECT_EQ(window.Settings().Preferences.HintSize, 7);
    EXPECT_EQ(testing::FolderBytes(ConfigDir()), (std::map<std::string, std::string>{{"Velinor.cfg", bytes}}));
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(
        testing::ReadText(ConfigDir() + "Velinor.cfg").starts_with("[GeneralSetup]\nErrorLength=3\nHintSize=7\n"));
}

// A configuration folder that may not be written in: the file that start-up
// cannot read cannot be put aside either, and the user is told so once; the
// folder load and the quit then leave it as it is.
TEST_F(MainWindow, WithTheConfigurationFolderReadOnlyAnUnreadableSettingsFileStaysAsItIs) {
    const std::filesystem::path config = std::filesystem::path(ConfigDir()).parent_path();
    std::filesystem::create_directories(config);
    const std::string bytes = UnreadableSettings(false);
    testing::WriteText(config / "Velinor.cfg", bytes);
    ::chmod((config / "Velinor.cfg").c_str(), 0644);
    // The user nobody must reach the folder and read the refinement.
    ::chmod(Home.path().toUtf8().constData(), 0755);
    testing::TTemporaryFolder place;
    ::chmod(place.Path().c_str(), 0755);
    for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR))
        if (entry.is_regular_file()) {
            std::filesystem::copy_file(entry.path(), place.Path() / entry.path().filename());
            ::chmod((place.Path() / entry.path().filename()).c_str(), 0644);
        }
    EXPECT_WHERE_FOLDERS_ARE_DENIED(std::vector<std::filesystem::path>{config}, testing::WritingDenied, [&] {
        const std::string before = NowStamp();
        TfrmMain& window = Open();
        const std::string after = NowStamp();
        const std::vector<QString> warnings = UserInterface.Texts(TKind::Warning);
        ASSERT_EQ(warnings.size(), 1U);
        const auto told = [&](const std::string& stamp) {
            return warnings[0].toStdString() ==
                   "The settings file \"" + ConfigDir() + "Velinor.cfg\" could not be read; Velinor starts with its "
                   "default settings. It cannot be kept as \"" + ConfigDir() + "Velinor.cfg.unread-" + stamp +
                   "\" (Permission denied), so Velinor leaves it as it is and writes no settings in this run.";
        };
        EXPECT_TRUE(told(before) || told(after)) << warnings[0].toStdString();
        window.LoadFiles(QString::fromStdString(place.Path().string() + "/"));
        EXPECT_GT(window.FileList()->count(), 0);
        EXPECT_TRUE(window.close());
        Window.reset();
        EXPECT_EQ(UserInterface.Texts(TKind::Warning).size(), 1U);
    });
    EXPECT_EQ(testing::FolderBytes(config), (std::map<std::string, std::string>{{"Velinor.cfg", bytes}}));
}

// A settings file that cannot be written when the window closes is told
// once, with the system's reason: the settings and the window's place go to
// the same file.
TEST_F(MainWindow, ASettingsFileThatCannotBeWrittenIsToldOnceWithItsReason) {
    const struct {
        const char* what;
        void (*make)(const std::filesystem::path& configDir);
        const char* reason;
    } cases[] = {
        {"a folder in its place",
         [](const std::filesystem::path& dir) { std::filesystem::create_directories(dir / "Velinor.cfg" / "x"); },
         "it is a folder"},
        {"its folder a file", [](const std::filesystem::path& dir) { testing::WriteText(dir, "a file"); },
         "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path configDir = std::filesystem::path(ConfigDir()).parent_path();
        std::filesystem::remove_all(configDir);
        c.make(configDir);
        TfrmMain& window = Open();
        UserInterface.Calls.clear();
        window.close();
        const std::vector<QString> warnings = UserInterface.Texts(TKind::Warning);
        ASSERT_EQ(warnings.size(), 1U) << (warnings.empty() ? "" : warnings.back().toStdString());
        EXPECT_TRUE(warnings[0].contains(QString::fromStdString((configDir / "Velinor.cfg").string())))
            << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].endsWith(c.reason)) << warnings[0].toStdString();
        Window.reset();
    }
}

// The quit asks the tool windows' questions first; a No keeps the program
// open with nothing of the shut-down done. Only then are the tool windows
// closed and the settings written.
TEST_F(MainWindow, ClosingAsksTheToolWindowsFirstAndStaysOpenAtANo) {
    TfrmMain& window = Open();
    testing::TRecordingToolWindows tools;
    window.SetToolWindows(&tools);
    window.show();
    const std::filesystem::path settings = ConfigDir() + "Velinor.cfg";
    tools.Calls.clear();
    tools.QuitAnswer = false;
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(std::filesystem::exists(settings));  // nothing of the shut-down ran
    EXPECT_EQ(tools.Calls, std::vector<std::string>{"AskToQuit"});
    tools.Calls.clear();
    tools.QuitAnswer = true;
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(std::filesystem::exists(settings));
    EXPECT_EQ(tools.Calls, (std::vector<std::string>{"AskToQuit", "CloseForQuit"}));
}

// Settings written as an earlier run would have left them.
TEST_F(MainWindow, PutsTheIconSizeAndChartFontsOfTheSettingsIntoEffect) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(ConfigDir())));
    std::ofstream(ConfigDir() + "Velinor.cfg")
        << "[GeneralSetup]\nSaveSettings=1\nIconSize=2\nLeftAxisFontSize=13\nLeftAxisLabelSize=12\n"
           "BottomAxisFontSize=11\nBottomAxisLabelSize=10\nTitleFontSize=15\nLegendFontSize=8\n"
           "ShowLegend=0\nShowTitle=0\n";
    TfrmMain& window = Open({QStringLiteral(EXAMPLES_DIR "/single.pcr")});

    // Large icons: 24-pixel images, buttons of 27 x 26 and a bar 30 pixels high.
    const auto* bar = window.findChild<QToolBar*>("tBarMenu");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->iconSize(), QSize(24, 24));
    EXPECT_EQ(bar->height(), 30);
    for (const QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        EXPECT_GE(button->minimumWidth(), 27);
    const QList<QMenu*> menus = window.findChildren<QMenu*>();
    ASSERT_FALSE(menus.isEmpty());
    for (const QMenu* menu : menus)
        EXPECT_EQ(menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu), 24) << menu->title().toStdString();

    const auto* viewer = window.findChild<TProfileViewer*>();
    ASSERT_NE(viewer, nullptr);
    QChart& chart = *viewer->MainChart()->chart();
    EXPECT_EQ(viewer->MainChart()->YAxis()->labelsFont().pointSize(), 13);
    EXPECT_EQ(viewer->MainChart()->YAxis()->titleFont().pointSize(), 12);
    EXPECT_EQ(viewer->MainChart()->XAxis()->labelsFont().pointSize(), 11);
    EXPECT_EQ(viewer->MainChart()->XAxis()->titleFont().pointSize(), 10);
    EXPECT_EQ(chart.titleFont().pointSize(), 15);
    EXPECT_EQ(viewer->DifferenceChart()->chart()->legend()->font().pointSize(), 6);
    EXPECT_FALSE(chart.legend()->isVisible());
    // The refinement has a title; the settings hide it.
    EXPECT_TRUE(chart.title().isEmpty());
}

// Two refinements: alpha is the example, beta the same with another phase name.
// The window is shown with alpha read; each read of a refinement with a
// phase and a pattern hands the script windows the new file, which counts it.
class DraggedFileList : public testing::TMainWindowFixture {
protected:
    void SetUp() override {
        TMainWindowFixture::SetUp();
        for (const char* extension : {".pcr", ".out", ".sum", ".prf"}) {
            const std::string text = testing::ReadText(std::string(EXAMPLES_DIR "/single") + extension);
            testing::WriteText(Folder.Path() / (std::string("alpha") + extension), text);
            testing::WriteText(Folder.Path() / (std::string("beta") + extension),
                               QString::fromStdString(text).replace("BaTiO3", "SrTiO3").toStdString());
        }
    }
    TfrmMain& ShowWindow() {
        TfrmMain& window = Open();
        window.SetToolWindows(&Tools);
        window.resize(1000, 700);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.LoadFiles(QString::fromStdString(Dir()));
        EXPECT_EQ(window.FileList()->count(), 2);
        EXPECT_EQ(window.windowTitle(), "alpha.pcr - Velinor");
        QCoreApplication::processEvents();
        Tools.Calls.clear();
        return window;
    }
    int Reads() const {
        return static_cast<int>(std::count_if(Tools.Calls.begin(), Tools.Calls.end(), [](const std::string& call) {
            return call.starts_with("RefreshScriptWindows");
        }));
    }
    QPoint Centre(int row) const { return List()->visualItemRect(List()->item(row)).center(); }
    QListWidget* List() const { return Window->FileList(); }
    std::string Dir() const { return Folder.Path().string() + "/"; }

    testing::TTemporaryFolder Folder;
    testing::TRecordingToolWindows Tools;
};

// Offscreen a drag of the list ends as soon as it begins. On a desktop it runs
// its own event loop until the button is released: the drop, when there is
// one, happens inside it, and the release never reaches the list. This stands
// in for that: `drop` runs once the list has made its drag object (the first
// object that is no widget given to the list while the drag starts), events
// are handled as the drag's loop does, and the mouse release that follows is
// the drag's.
class TDesktopDrag : public QObject {
public:
    TDesktopDrag(QListWidget& list, std::function<void()> drop) : List(list), Drop(std::move(drop)) {
        List.installEventFilter(this);
        List.viewport()->installEventFilter(this);
    }
    bool Started = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &List && event->type() == QEvent::ChildAdded && !Started &&
            !static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
            Started = true;
            if (Drop) Drop();
            QCoreApplication::processEvents();
        }
        return Started && watched == List.viewport() && event->type() == QEvent::MouseButtonRelease;
    }

private:
    QListWidget& List;
    std::function<void()> Drop;
};

// The left button pressed at `from`, the mouse moved to `to` in two steps
// with the button held (the list takes the first as the start of a drag and
// the second as the drag), and released there.
void Gesture(QListWidget& list, QPoint from, QPoint to) {
    QWidget* viewport = list.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (const QPoint at : {from + (to - from) / 2, to}) {
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
}

// A click, and a press that moves less than the drag distance before the
// release, read the item again although it is shown already.
TEST_F(DraggedFileList, AClickOnTheItemShownReadsItAgain) {
    TfrmMain& window = ShowWindow();
    const QPoint alpha = Centre(0);
    const QPoint nearby = alpha + QPoint(QApplication::startDragDistance() / 2, 0);
    for (const QPoint release : {alpha, nearby}) {
        Tools.Calls.clear();
        Gesture(*List(), alpha, release);
        EXPECT_EQ(Reads(), 1) << release.x();
        EXPECT_EQ(window.windowTitle(), "alpha.pcr - Velinor");
        EXPECT_TRUE(window.Memo(pgPhases)->text().contains("BaTiO3"));
    }
}

// A press on an item and a move past the drag distance start a drag, which
// ends without moving a row: within the item pressed, over the other one, or
// outside the list (a drag given up). The item pressed is read, once.
TEST_F(DraggedFileList, ADragThatMovesNoRowReadsTheItemPressed) {
    const struct {
        const char* Name;
        int Pressed;
        std::function<QPoint(const QListWidget&)> End;
        const char* Title;
        const char* Phase;
    } cases[] = {
        {"within the item shown", 0,
         [](const QListWidget& list) {
             return list.visualItemRect(list.item(0)).center() + QPoint(2 * QApplication::startDragDistance(), 0);
         },
         "alpha.pcr - Velinor", "BaTiO3"},
        {"onto the item shown", 1,
         [](const QListWidget& list) { return list.visualItemRect(list.item(0)).center(); }, "beta.pcr - Velinor",
         "SrTiO3"},
        {"outside the list", 1, [](const QListWidget& list) { return QPoint(list.viewport()->width() / 2, -40); },
         "beta.pcr - Velinor", "SrTiO3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmMain& window = ShowWindow();
        TDesktopDrag drag(*List(), nullptr);
        Gesture(*List(), Centre(c.Pressed), c.End(*List()));
        ASSERT_TRUE(drag.Started);
        EXPECT_EQ(Reads(), 1);
        EXPECT_EQ(window.windowTitle().toStdString(), c.Title);
        EXPECT_TRUE(window.Memo(pgPhases)->text().contains(c.Phase));
        EXPECT_EQ(List()->item(0)->text(), "alpha.pcr");
    }
}

// A drag whose drop moves beta above alpha reads beta once, and the actions
// that follow act on it.
TEST_F(DraggedFileList, TheDroppedFileIsReadOnceAndActedOn) {
    TfrmMain& window = ShowWindow();
    TDesktopDrag drag(*List(), [this] { ASSERT_TRUE(List()->model()->moveRow({}, 1, {}, 0)); });
    Gesture(*List(), Centre(1), Centre(0));
    ASSERT_TRUE(drag.Started);

    EXPECT_EQ(Reads(), 1);
    EXPECT_EQ(List()->item(0)->text(), "beta.pcr");
    ASSERT_NE(List()->currentItem(), nullptr);
    EXPECT_EQ(List()->currentItem()->text(), "beta.pcr");
    EXPECT_EQ(window.State().CurrentFileName, "beta");
    EXPECT_EQ(window.windowTitle().toStdString(), "beta.pcr - Velinor");
    EXPECT_TRUE(window.Memo(pgPhases)->text().contains("SrTiO3"));
    EXPECT_FALSE(window.Memo(pgPhases)->text().contains("BaTiO3"));
    Tools.Calls.clear();
    window.Action("aco2")->trigger();
    window.Action("aco3")->trigger();
    EXPECT_EQ(Tools.Calls,
              (std::vector<std::string>{"OpenInEditor " + Dir() + "beta.out", "OpenInEditor " + Dir() + "beta.sum"}));
    // Delete and rename ask about the file shown (the answers are No and Cancel).
    window.Action("acDeleteFile")->trigger();
    window.Action("acRename")->trigger();
    const std::vector<QString> questions = UserInterface.Texts(TKind::Question);
    ASSERT_EQ(questions.size(), 1U);
    EXPECT_TRUE(questions[0].contains("beta.pcr") && !questions[0].contains("alpha")) << questions[0].toStdString();
    const std::vector<QString> prompts = UserInterface.Texts(TKind::InputText);
    ASSERT_EQ(prompts.size(), 1U);
    EXPECT_EQ(prompts[0].toStdString(), "Give the new name for structure file \"beta.pcr\" (without extension)");
    for (const QString& warning : UserInterface.Texts(TKind::Warning)) ADD_FAILURE() << warning.toStdString();
}

// s.pcr and other.pcr refine the same data file dsmo.dat, whose profile CIF
// dsmo_prof.cif they share: renaming s to t and backing t up leave it where
// it is, and touch no other file of the folder.
TEST_F(MainWindow, RenameAndBackupLeaveTheProfileCifOfTheDataFile) {
    testing::TTemporaryFolder folder;
    const std::string control = QString::fromStdString(testing::ReadText(EXAMPLES_DIR "/single.pcr"))
                                    .replace("single.dat", "dsmo.dat")
                                    .toStdString();
    ASSERT_NE(control.find("DAT-file: dsmo.dat"), std::string::npos);
    const std::map<std::string, std::string> before{
        {"s.pcr", control}, {"other.pcr", control},
        {"s.sum", testing::ReadText(EXAMPLES_DIR "/single.sum")}, {"dsmo_prof.cif", "data_dsmo\n"}};
    for (const auto& [name, text] : before) testing::WriteText(folder.Path() / name, text);
    const auto contents = [&] {
        std::map<std::string, std::string> now;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            now[entry.path().filename().string()] = testing::ReadText(entry.path());
        return now;
    };
    TfrmMain& window = Open({QString::fromStdString((folder.Path() / "s.pcr").string())});
    ASSERT_EQ(window.Refinement().GetPattern(0).DatFile, "dsmo.dat");

    UserInterface.InputAnswers.push_back(QString("t"));
    window.Action("acRename")->trigger();
    std::map<std::string, std::string> expected{{"t.pcr", control}, {"other.pcr", control},
                                                {"t.sum", before.at("s.sum")}, {"dsmo_prof.cif", "data_dsmo\n"}};
    EXPECT_EQ(contents(), expected);
    ASSERT_EQ(window.FileList()->currentItem()->text(), "other.pcr");  // the list keeps its place
    window.LoadFiles(QString::fromStdString((folder.Path() / "t.pcr").string()));
    ASSERT_FALSE(window.Settings().Preferences.BackupRename);  // no question
    window.Action("acBackUp")->trigger();
    expected.insert({{"t-backup.pcr", control}, {"t-backup.sum", before.at("s.sum")}});
    EXPECT_EQ(contents(), expected);
    for (const QString& warning : UserInterface.Texts(TKind::Warning)) ADD_FAILURE() << warning.toStdString();
}

// Pictures of the window with the examples open, on the phases page and on
// the profile viewer, kept beside the test program for a look; not blank.
TEST_F(MainWindow, GrabsTheWindowWithTheExamplesOpen) {
    TfrmMain& window = Open({QStringLiteral(EXAMPLES_DIR "/single.pcr")});
    window.resize(1100, 760);
    window.show();
    for (const auto& [page, file] : {std::pair{"acPhases", "main_window.png"},
                                     std::pair{"acPRF", "main_window_profile.png"}}) {
        window.Action(page)->trigger();
        QCoreApplication::processEvents();
        const QImage image = window.grab().toImage();
        ASSERT_FALSE(image.isNull());
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); y += 16)
            for (int x = 0; x < image.width(); x += 16) colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 4U) << file;
        EXPECT_TRUE(image.save(file)) << file;
    }
}

// A control file without its listing, and one without its summary: the reports
// say "not read" for what only the missing file gives; pictures kept for a look.
TEST_F(MainWindow, GrabsTheReportsOfControlFilesWithoutTheirListingOrSummary) {
    const struct {
        const char *base, *phasesLine, *refLine;
    } cases[] = {
        {"no-out", "Space group: P 4 m m (not read); general multiplicity: not read", "Last run cycles: not read"},
        {"no-sum", "Space group: P 4 m m (99); general multiplicity: 8", "Number of refined parameters: not read"},
    };
    for (const auto& c : cases) {
        TfrmMain& window = Open({QStringLiteral(MODEL_DATA_DIR "/unread/") + c.base + ".pcr"});
        window.resize(1100, 760);
        window.show();
        EXPECT_TRUE(window.Memo(pgPhases)->text().contains(c.phasesLine)) << c.base;
        EXPECT_TRUE(window.Memo(pgRef)->text().contains(c.refLine)) << c.base;
        for (const auto& [page, name] : {std::pair{"acPhases", "_phases.png"}, std::pair{"acRef", "_ref.png"}}) {
            window.Action(page)->trigger();
            QCoreApplication::processEvents();
            const QImage image = window.grab().toImage();
            ASSERT_FALSE(image.isNull());
            const std::string file = std::string(c.base) + name;
            EXPECT_TRUE(image.save(QString::fromStdString(file))) << file;
        }
    }
}

}  // namespace
}  // namespace velinor
