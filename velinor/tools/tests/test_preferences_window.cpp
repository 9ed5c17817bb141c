/*
 * Drives the real preferences window through its controls and checks what reaches the settings in
 * memory, the program state, the chart and the settings file. A test opens the main window,
 * prepares settings, and lets TTools create the preferences window, whose controls are then found
 * by object name. Apply moves the edited values into the preferences, while closing stores the
 * general boxes and writes the file. Answers to dialogs are queued in UserInterface before the
 * click that asks for them, and its messages are recorded for comparison. Closed windows are freed
 * by a deferred delete, which the tests have to deliver themselves.
 */
#include "velinor/tools/preferences_window.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QValueAxis>

#include <filesystem>

#include "main_window_fixture.hpp"
#include "return_in_dialogs.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/chart_tools.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/settings_file.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

// Takes the addresses the window would hand to the desktop.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    // Addresses in the order of their arrival. Q_OBJECT in a source file is the reason for the moc
    // include at the end.
    QList<QUrl> Urls;
public slots:
    // Qt calls this slot by the name given to setUrlHandler, so a renamed slot would still compile
    // but no longer receive anything.
    void Open(const QUrl& url) { Urls.push_back(url); }
};

namespace {

namespace fs = std::filesystem;
using Kind = TRecordingUserInterface::TKind;
using testing::TTemporaryFolder;
using testing::WriteText;

void WriteProgram(const fs::path& path) {
    WriteText(path, "#!/bin/sh\n");
    fs::permissions(path, fs::perms::owner_all);
}

// "tvk" with tvkrun and "dys" with Dysnomia in the folder; gives the folder.
std::string WriteSuiteFolders(const TTemporaryFolder& folder) {
    // No closing slash here, so the tests add "/tvk" or "/dys" with their own.
    const std::string root = folder.Path().string();
    fs::create_directories(root + "/tvk");
    fs::create_directories(root + "/dys");
    WriteProgram(root + "/tvk/tvkrun");
    WriteProgram(root + "/dys/Dysnomia");
    return root;
}

// Adds to the main window fixture the steps a user takes: open the window, type, click, close.
class PreferencesWindow : public testing::TMainWindowFixture {
protected:
    // The reference is valid until the window is closed and its deferred delete has run.
    TfrmPreferences& Show(TTools& tools, int page = 0) {
        tools.ShowPreferences(page);
        return *tools.frmPreferences;
    }
    template <typename T>
    static T* Child(QWidget& window, const char* name) {
        // The search goes through all levels and needs both type and name to fit. The name in the
        // message tells which control was not found.
        T* child = window.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void SetText(QWidget& window, const char* edit, const QString& text) {
        Child<QLineEdit>(window, edit)->setText(text);
    }
    static void Click(QWidget& window, const char* button) {
        // Asking for the common base class lets one helper click push buttons and the tool buttons
        // used as colour swatches.
        QTest::mouseClick(Child<QAbstractButton>(window, button), Qt::LeftButton);
    }
    static void CloseAndFree(QWidget& window) {
        window.close();
        // No event loop runs in a test, so a window waiting for deleteLater would stay alive; this
        // delivers the waiting deletes for every object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TSettings StoredSettings() const {
        // Starts from fresh settings and reads the file, so a value kept only in memory does not
        // pass as stored.
        TSettings settings;
        std::string failure;
        EXPECT_TRUE(ReadSettingsFile(ConfigDir(), "/", settings, failure)) << failure;
        return settings;
    }
};

TEST_F(PreferencesWindow, OneWindowOnTheAskedPage) {
    TTools tools(Open());
    TfrmPreferences& window = Show(tools, ppMICChart);
    auto* pages = Child<QTabWidget>(window, "pagePref");
    ASSERT_EQ(pages->count(), 4);
    EXPECT_EQ(pages->tabText(0), "General setup");
    EXPECT_EQ(pages->tabText(1), "Profile chart setup");
    EXPECT_EQ(pages->tabText(2), "MIC chart setup");
    EXPECT_EQ(pages->tabText(3), "Colours / layout");
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.minimumSize(), QSize(525, 440));
    // A second call reuses the open window and only turns the page; the address comparison below
    // proves it.
    tools.ShowPreferences(ppProfileChart);
    EXPECT_EQ(tools.frmPreferences.data(), &window);
    EXPECT_EQ(pages->currentIndex(), 1);
    CloseAndFree(window);
    // The pointer in TTools becomes null when the window is destroyed, so a later call can create
    // a new one.
    EXPECT_TRUE(tools.frmPreferences.isNull());
}

TEST_F(PreferencesWindow, ControlsShowThePreferences) {
    TfrmMain& main = Open();
    // The values are set before the window is shown, because its controls are filled from them
    // when it is created.
    TPreferences& preferences = main.MutableSettings().Preferences;
    preferences.ErrorLength = 3;
    preferences.SaveBragg = 1;
    preferences.IconSize = 16;  // the settings file's default acts as "Normal"
    preferences.HintSize = 8;
    preferences.BackupRename = true;
    preferences.ExcludeColor = TColor{1, 2, 3};
    preferences.CIFAppName = "/opt/vesta/VESTA";
    // Colour entries and swatches share their numbering: entry 15 is shown by sColour15.
    main.MutableSettings().PhaseColours.Entry(15) = TColor{9, 8, 7};
    TTools tools(main);
    TfrmPreferences& window = Show(tools);
    EXPECT_EQ(Child<QSpinBox>(window, "seErrorLength")->value(), 3);
    EXPECT_EQ(Child<QComboBox>(window, "cbSaveBragg")->currentText(), "XY for each phase");
    EXPECT_EQ(Child<QComboBox>(window, "cbIconSize")->currentText(), "Normal");
    EXPECT_EQ(Child<QSpinBox>(window, "seHintSize")->value(), 8);
    EXPECT_TRUE(Child<QCheckBox>(window, "cbBackupRename")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(window, "edtCIFApp")->text(), "/opt/vesta/VESTA");
    // A swatch has no value of its own as a button, so its colour is read from a dynamic property.
    EXPECT_EQ(Child<QToolButton>(window, "shExcluded")->property("swatchColour").value<QColor>(), QColor(1, 2, 3));
    EXPECT_EQ(Child<QToolButton>(window, "sColour15")->property("swatchColour").value<QColor>(), QColor(9, 8, 7));
}

TEST_F(PreferencesWindow, SpinEditsHoldTheirRanges) {
    TTools tools(Open());
    TfrmPreferences& window = Show(tools);
    for (const TSpinField& field : SpinFields) {
        // The name is a string_view, which need not end in a zero byte, while findChild is given a
        // C string; the temporary string lives until the call is over.
        auto* spin = Child<QSpinBox>(window, std::string(field.Name).c_str());
        // A spin box pulls a value outside its range to the nearest limit, so 1000 and -1000
        // reveal both ends.
        spin->setValue(1000);
        EXPECT_EQ(spin->value(), SpinBoxRange(field.Field).Maximum) << field.Name;
        spin->setValue(-1000);
        EXPECT_EQ(spin->value(), SpinBoxRange(field.Field).Minimum) << field.Name;
    }
    // Fixed numbers as well, since the loop only compares the window with SpinBoxRange.
    EXPECT_EQ(Child<QSpinBox>(window, "seErrorLength")->maximum(), 3);
    EXPECT_EQ(Child<QSpinBox>(window, "seHintSize")->minimum(), 6);
}

TEST_F(PreferencesWindow, ApplyWithEmptyPathsClearsThemSilently) {
    TfrmMain& main = Open();
    // A path is kept twice, in the preferences and in the program state, and Apply has to clear
    // both.
    main.MutableSettings().Preferences.TVKPath = "/old/tvk";
    main.MutableSettings().Preferences.DysPath = "/old/dys/";
    main.MutableState().RefinementDir = "/old/tvk/";
    main.MutableState().DysnomiaDir = "/old/dys/";
    TTools tools(main);
    TfrmPreferences& window = Show(tools);
    for (const char* edit : {"edtTarvikDir", "edtDysDir", "edtCIFApp", "edtEditorApp"}) SetText(window, edit, "");
    Click(window, "btnApply");
    const TPreferences& preferences = main.Settings().Preferences;
    EXPECT_EQ(preferences.TVKPath, "");
    EXPECT_EQ(preferences.DysPath, "");
    EXPECT_EQ(preferences.CIFAppName, "");
    EXPECT_EQ(preferences.EditorAppName, "");
    EXPECT_EQ(main.State().RefinementDir, "");
    EXPECT_EQ(main.State().DysnomiaDir, "");
    EXPECT_TRUE(UserInterface.Texts(Kind::Warning).empty());
}

TEST_F(PreferencesWindow, ApplyChecksTheFoldersAndPrograms) {
    TTemporaryFolder folder;
    const std::string root = WriteSuiteFolders(folder);
    WriteProgram(root + "/editor");
    TfrmMain& main = Open();
    TTools tools(main);
    TfrmPreferences& window = Show(tools);
    SetText(window, "edtTarvikDir", QString::fromStdString(root + "/tvk/"));
    SetText(window, "edtDysDir", QString::fromStdString(root + "/dys"));
    // One wrong entry among correct ones: the viewer is refused with a single warning, and the
    // editor and both folders are still stored. The slashes are swapped on purpose, typed for
    // Tarvik and left out for Dysnomia, to show that each path gets its own stored form.
    SetText(window, "edtCIFApp", QString::fromStdString(root + "/missing-viewer"));
    SetText(window, "edtEditorApp", QString::fromStdString(root + "/editor"));
    Click(window, "btnApply");
    // A reference, so the checks after the second Apply see the new values.
    const TPreferences& preferences = main.Settings().Preferences;
    EXPECT_EQ(main.State().RefinementDir, root + "/tvk/");
    EXPECT_EQ(preferences.TVKPath, root + "/tvk");
    EXPECT_EQ(main.State().DysnomiaDir, root + "/dys/");
    EXPECT_EQ(preferences.DysPath, root + "/dys/");
    EXPECT_EQ(preferences.EditorAppName, root + "/editor");
    EXPECT_EQ(preferences.CIFAppName, "");
    EXPECT_EQ(UserInterface.Texts(Kind::Warning),
              std::vector<QString>{QString::fromStdString("Selected file \"" + root +
                                                          "/missing-viewer\" doesn't exist or is not executable. "
                                                          "Try again!")});

    // A folder without tvkrun clears the path accepted before; Apply does not fall back to the old
    // one.
    SetText(window, "edtTarvikDir", QString::fromStdString(root + "/dys"));
    // With the viewer emptied, the last warning can only be the one about the folder.
    SetText(window, "edtCIFApp", "");
    Click(window, "btnApply");
    EXPECT_EQ(main.State().RefinementDir, "");
    EXPECT_EQ(preferences.TVKPath, "");
    EXPECT_EQ(UserInterface.Texts(Kind::Warning).back(),
              QString::fromStdString("Selected path \"" + root +
                                     "/dys/\" doesn't contain expected executable \"tvkrun\". Try again!"));
}

TEST_F(PreferencesWindow, ApplyPutsChartValuesIntoThePreferences) {
    TfrmMain& main = Open();
    TTools tools(main);
    TfrmPreferences& window = Show(tools, ppProfileChart);
    Child<QSpinBox>(window, "sePRFXAxisTitle")->setValue(14);
    Child<QSpinBox>(window, "sePRFXAxis")->setValue(7);
    Child<QCheckBox>(window, "cbShowExcluded")->setChecked(false);
    // The combo box position itself is stored, here 2 for the third item.
    Child<QComboBox>(window, "cbIconSize")->setCurrentIndex(2);
    // This text is checked on the chart of the main window, which Apply updates directly.
    SetText(window, "edtPRFXAxisTitle", "my axis");
    Click(window, "btnApply");
    const TPreferences& preferences = main.Settings().Preferences;
    EXPECT_EQ(preferences.BottomAxisLabelSize, 14);  // the axis title's font
    EXPECT_EQ(preferences.BottomAxisFontSize, 7);    // the marks' font
    EXPECT_FALSE(preferences.ShowExclude);
    EXPECT_EQ(preferences.IconSize, 2);
    EXPECT_EQ(main.ProfileViewer()->MainChart()->XAxis()->titleText(), "my axis");
}

TEST_F(PreferencesWindow, CloseWithoutApplyStoresOnlyTheGeneralBoxes) {
    TfrmMain& main = Open();
    // A copy, not a reference, because the preferences change below and are compared with their
    // earlier state.
    const TPreferences before = main.Settings().Preferences;
    TTools tools(main);
    TfrmPreferences& window = Show(tools);
    // Each box is set to the opposite of its present state, so the test does not depend on the
    // defaults. The first two controls are stored by Apply only; the last two are stored at close.
    Child<QCheckBox>(window, "cbShowExcluded")->setChecked(!before.ShowExclude);
    Child<QSpinBox>(window, "sePRFTitle")->setValue(before.TitleFontSize + 5);
    Child<QCheckBox>(window, "cbBackupRename")->setChecked(!before.BackupRename);
    Child<QCheckBox>(window, "cbCheckForUpdate")->setChecked(!before.CheckForUpdate);
    Click(window, "btnClose");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tools.frmPreferences.isNull());
    const TPreferences& after = main.Settings().Preferences;
    EXPECT_EQ(after.ShowExclude, before.ShowExclude);
    EXPECT_EQ(after.TitleFontSize, before.TitleFontSize);
    EXPECT_EQ(after.BackupRename, !before.BackupRename);
    EXPECT_EQ(after.CheckForUpdate, !before.CheckForUpdate);
    // The boxes must reach the file as well, not just the settings in memory.
    const TSettings stored = StoredSettings();
    EXPECT_EQ(stored.Preferences.BackupRename, !before.BackupRename);
    EXPECT_EQ(stored.Preferences.CheckForUpdate, !before.CheckForUpdate);
}

TEST_F(PreferencesWindow, ReloadDefaultColoursReachTheSettingsFileWithoutApply) {
    TfrmMain& main = Open();
    // A colour that differs from the default, so that the reload has something to change.
    main.MutableSettings().PhaseColours.Entry(1) = TColor{1, 1, 1};
    TTools tools(main);
    TfrmPreferences& window = Show(tools, ppColours);
    Click(window, "btnDefaultColors");
    // Entry 1 of the defaults is (31, 119, 180).
    EXPECT_EQ(Child<QToolButton>(window, "sColour1")->property("swatchColour").value<QColor>(), QColor(31, 119, 180));
    CloseAndFree(window);
    // The whole palette is compared, read from the file after the window has closed.
    EXPECT_EQ(StoredSettings().PhaseColours, DefaultPhaseColours());
}

TEST_F(PreferencesWindow, SwatchTakesTheChosenColourAndApplyStoresIt) {
    TfrmMain& main = Open();
    TTools tools(main);
    TfrmPreferences& window = Show(tools, ppColours);
    const TColor before = main.Settings().PhaseColours.Entry(3);
    // One answer for two clicks: the first swatch takes it, the second finds the queue empty and
    // keeps its colour.
    UserInterface.ColourAnswers.push_back(QColor(10, 20, 30));
    Click(window, "sColour3");
    // The click changes the swatch only; the settings wait for Apply.
    EXPECT_EQ(main.Settings().PhaseColours.Entry(3), before);
    Click(window, "sColour4");  // cancelled: the queue is empty
    Click(window, "btnApply");
    EXPECT_EQ(main.Settings().PhaseColours.Entry(3), (TColor{10, 20, 30}));
    EXPECT_EQ(main.Settings().PhaseColours.Entry(4), DefaultPhaseColours().Entry(4));
}

TEST_F(PreferencesWindow, ResetButtonsOfHighlighterAndMarks) {
    TTools tools(Open());
    TfrmPreferences& window = Show(tools, ppProfileChart);
    // The controls are first moved away from the values the reset should bring. 7 and 20 lie
    // within the ranges of their spin boxes, so they are really taken. btnResetBraggs acts on the
    // highlighter, tbResetMarks on the marks, and both change the controls at once without Apply.
    Child<QCheckBox>(window, "cbShowHL")->setChecked(false);
    Child<QSpinBox>(window, "seHLWidth")->setValue(7);
    Child<QCheckBox>(window, "cbShowMarks")->setChecked(false);
    Child<QCheckBox>(window, "cbShowMarksFrame")->setChecked(false);
    Child<QSpinBox>(window, "seMarks")->setValue(20);
    Click(window, "btnResetBraggs");
    Click(window, "tbResetMarks");
    EXPECT_TRUE(Child<QCheckBox>(window, "cbShowHL")->isChecked());
    EXPECT_EQ(Child<QSpinBox>(window, "seHLWidth")->value(), 2);
    EXPECT_EQ(Child<QToolButton>(window, "shHLColour")->property("swatchColour").value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(Child<QCheckBox>(window, "cbShowMarks")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(window, "cbShowMarksFrame")->isChecked());
    EXPECT_EQ(Child<QSpinBox>(window, "seMarks")->value(), 9);
    EXPECT_EQ(Child<QToolButton>(window, "shMarksColor")->property("swatchColour").value<QColor>(),
              QColor(255, 255, 225));
}

TEST_F(PreferencesWindow, UpdateAddressOnlyWithHttps) {
    TfrmMain& main = Open();
    main.MutableSettings().Preferences.UpdateAddress = "https://old.example/";
    TTools tools(main);
    TfrmPreferences& window = Show(tools);
    SetText(window, "edtUpdateAddress", "http://plain.example/");
    Click(window, "btnApply");
    // A refused address leaves the old one in place, whereas a refused folder is cleared.
    EXPECT_EQ(main.Settings().Preferences.UpdateAddress, "https://old.example/");
    ASSERT_EQ(UserInterface.Texts(Kind::Warning).size(), 1u);
    SetText(window, "edtUpdateAddress", "https://new.example/");
    Click(window, "btnApply");
    EXPECT_EQ(main.Settings().Preferences.UpdateAddress, "https://new.example/");
    // Still the one warning from before: the accepted address adds none.
    EXPECT_EQ(UserInterface.Texts(Kind::Warning).size(), 1u);
}

TEST_F(PreferencesWindow, WebLinksOpenOnlySetAddresses) {
    TfrmMain& main = Open();
    main.MutableSettings().Preferences.DysnomiaWebPage = "https://dysnomia.example/";
    TTools tools(main);
    TfrmPreferences& window = Show(tools);
    TUrlCatcher catcher;
    // Sends https addresses to the catcher, so no browser is started. The handler is global to the
    // application and must be removed before the catcher goes out of scope.
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    // The "#" of the link is not the address; that comes from the preferences. Tarvik has none
    // here and gives a message, while the viewer has one although this test does not set it.
    emit Child<QLabel>(window, "lblTarvikDir")->linkActivated("#");
    emit Child<QLabel>(window, "lblDysDir")->linkActivated("#");
    emit Child<QLabel>(window, "lblCIFApp")->linkActivated("#");
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(UserInterface.Texts(Kind::Information), std::vector<QString>{"No web address is set for Tarvik."});
    EXPECT_EQ(catcher.Urls, (QList<QUrl>{QUrl("https://dysnomia.example/"), QUrl("https://jp-minerals.org/vesta/en/")}));
}

TEST_F(PreferencesWindow, CleanLogAsksThenDeletesAndCounts) {
    TfrmMain& main = Open();
    // Written before the window opens, so that its label already counts them: two files of 5 bytes
    // make 10.
    for (const char* name : {"debug_a.log", "debug_b.log"}) WriteText(ConfigDir() + name, "12345");
    TTools tools(main);
    TfrmPreferences& window = Show(tools);
    EXPECT_EQ(Child<QLabel>(window, "lblLogSize")->text(), "Size of 2 LOG files: 10 bytes");
    // Return answers Cancel, the default.
    {
        // The block limits this helper to the first click; the second click is answered from the
        // queue of UserInterface.
        testing::TReturnInDialogs dialogs(UserInterface);
        Click(window, "btnCleanLog");
        using TShown = testing::TReturnInDialogs::TShown;
        EXPECT_EQ(dialogs.Shown, (std::vector<TShown>{{"Do you really want to delete all log files?",
                                                       QMessageBox::Cancel, QMessageBox::Cancel}}));
    }
    EXPECT_TRUE(fs::exists(ConfigDir() + "debug_a.log"));
    // A queued true stands for OK.
    UserInterface.OkCancelAnswers.push_back(true);
    Click(window, "btnCleanLog");
    EXPECT_FALSE(fs::exists(ConfigDir() + "debug_a.log"));
    EXPECT_EQ(UserInterface.Texts(Kind::OkCancel),
              (std::vector<QString>(2, "Do you really want to delete all log files?")));
    EXPECT_EQ(UserInterface.Texts(Kind::Information),
              std::vector<QString>{"2 of log file(s) was(were) succesfully deleted. 0 is not possible to delete."});
    // The label is counted anew after the deletion, in the window that is still open.
    EXPECT_EQ(Child<QLabel>(window, "lblLogSize")->text(), "Size of 0 LOG files: 0 bytes");
}

TEST_F(PreferencesWindow, FindButtonsTakeTheChoiceAtOnce) {
    TTemporaryFolder folder;
    const std::string root = WriteSuiteFolders(folder);
    TfrmMain& main = Open();
    TTools tools(main);
    TfrmPreferences& window = Show(tools);
    // The answers are used in the order of the clicks: tvk, dys, then the folder around them. That
    // one holds Dysnomia only in a subfolder, so it is refused with a warning and the earlier path
    // stays, unlike in Apply, where a refused folder is cleared.
    UserInterface.FolderAnswers = {QString::fromStdString(root + "/tvk"), QString::fromStdString(root + "/dys"),
                                   QString::fromStdString(root)};
    // The test does not create this program. The choice is stored as given, and the single warning
    // counted at the end comes from the refused folder.
    UserInterface.OpenAnswers.push_back({"/usr/bin/vesta"});
    Click(window, "btnFindTVKDir");
    Click(window, "btnFindDysDir");
    Click(window, "btnFindDysDir");  // a folder without Dysnomia changes nothing
    Click(window, "btnFindCIFApp");
    EXPECT_EQ(main.State().RefinementDir, root + "/tvk/");
    EXPECT_EQ(main.Settings().Preferences.TVKPath, root + "/tvk");
    EXPECT_EQ(main.State().DysnomiaDir, root + "/dys/");
    EXPECT_EQ(main.Settings().Preferences.DysPath, root + "/dys/");
    EXPECT_EQ(Child<QLineEdit>(window, "edtDysDir")->text().toStdString(), root + "/dys/");
    EXPECT_EQ(main.Settings().Preferences.CIFAppName, "/usr/bin/vesta");
    EXPECT_EQ(Child<QLineEdit>(window, "edtCIFApp")->text(), "/usr/bin/vesta");
    EXPECT_EQ(UserInterface.Texts(Kind::OpenFolder),
              (std::vector<QString>{"Find Tarvik executable", "Find Tarvik executable", "Find Tarvik executable"}));
    // The request is read by index below, so the test stops here if the dialog was not asked for
    // exactly once.
    ASSERT_EQ(UserInterface.OpenRequests.size(), 1u);
    EXPECT_EQ(UserInterface.OpenRequests[0].Title, "Find CIF Viewer executable");
    EXPECT_EQ(UserInterface.OpenRequests[0].Filter, "Executable files|*|All files|*");
    EXPECT_EQ(UserInterface.Texts(Kind::Warning).size(), 1u);
}

TEST_F(PreferencesWindow, ResetFormsClosesTheWindowsAndForgetsPlaces) {
    TfrmMain& main = Open();
    std::string failure;
    // Gives the editor a stored place, so that the empty placement expected at the end must come
    // from the reset. A failed save stops the test, since the check would then prove nothing.
    ASSERT_TRUE(SaveFormPlacement(ConfigDir(), "frmEditor", TFormState{{300, 300}, {700, 500}, false}, true, 96,
                                  failure));
    // Moved away first, so that (200, 200) can only be the result of the reset.
    main.move(500, 400);
    TTools tools(main);
    TfrmPreferences& window = Show(tools, ppColours);
    Click(window, "btnResetForms");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tools.frmPreferences.isNull());
    EXPECT_EQ(main.pos(), QPoint(200, 200));
    EXPECT_EQ(LoadFormPlacement(ConfigDir(), "frmEditor", true, 96), TFormPlacement{});
    // The preferences window was itself open and got closed by the reset; its own place must not
    // remain in the file after that.
    EXPECT_EQ(LoadFormPlacement(ConfigDir(), "frmPreferences", true, 96), TFormPlacement{});
}

}  // namespace
}  // namespace velinor

#include "test_preferences_window.moc"
