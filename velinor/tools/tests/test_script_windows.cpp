// The two plotting-script windows on a copy of the examples.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <string>

#include "main_window_fixture.hpp"
#include "return_in_dialogs.hpp"
#include "temporary_folder.hpp"
#include "write_failures.hpp"
#include "velinor/tools/resource_texts.hpp"
#include "velinor/tools/script_windows.hpp"
#include "velinor/tools/tools.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using TKind = TRecordingUserInterface::TKind;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;

// Fixture whose tests work on their own copy of the examples, because showing a script window
// writes files beside the opened .pcr. The usual order is to open the copy, change its files if
// the case needs it, build TTools on the main window, show a script window and then read its
// widgets, the folder and the recorded messages.
class ScriptWindows : public testing::TMainWindowFixture {
protected:
    // Call it once per test: fs::copy is given no overwrite option, so a second copy into the same
    // folder would throw on the first file already there. The returned main window is what TTools
    // is built on.
    TfrmMain& OpenCopy() {
        fs::copy(EXAMPLES_DIR, Folder.Path(), fs::copy_options::recursive);
        return Open({QString::fromStdString((Folder.Path() / "single.pcr").string())});
    }
    // Gives the memo text untrimmed, so the expected strings must match trailing blanks too, as in
    // the one that ends with "--analyse ".
    static std::string Command(const TfrmPythonScript& window) {
        return window.memOutput->toPlainText().toStdString();
    }
    // Deferred deletions normally wait for the event loop, which these tests do not run. Sending
    // them by hand, with nullptr for every receiver, lets a test see the window pointers in TTools
    // become empty after a close.
    static void FreeClosedWindows() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Googletest builds a new fixture object for each test, so files that one test adds or deletes
    // here do not reach the next.
    TTemporaryFolder Folder;
};

// The list shows file names without their extension, so single1.mic appears as "single1". Showing
// the window is enough to write the script; no button is pressed here.
TEST_F(ScriptWindows, MicrostructureWindowListsTheFileAndWritesTheScript) {
    TTools tools(OpenCopy());
    tools.ShowScriptWindow(TScriptWindow::Microstructure);
    ASSERT_TRUE(tools.frmMICPython);
    TfrmMICPython& window = *tools.frmMICPython;
    EXPECT_EQ(window.windowTitle(), "MIC plotter Python script setting");
    ASSERT_EQ(window.clbMICFiles->count(), 1);
    EXPECT_EQ(window.clbMICFiles->item(0)->text(), "single1");
    EXPECT_EQ(window.clbMICFiles->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(window.lblMICName->text(), "MIC files for single");
    EXPECT_EQ(window.btnTerminal->text(), "Open terminal");
    // The default memo names all four values, so all four boxes follow it; a
    // file name asks for a format.
    EXPECT_EQ(Command(window),
              "python3 mic-plotter.py -f \"single1\" --title \"-\" --info \"-\" --phase \"-\" "
              "--save-as \"-\" -s pdf");
    // Compared with the built-in text because this test puts no user copy into the configuration
    // folder; the profile test below covers that other source.
    EXPECT_EQ(ReadText(Folder.Path() / "mic-plotter.py"),
              BuiltInText(TBuiltInText::MICScript).toStdString());
}

// Text typed into the memo is read back into the boxes, and the command is then rebuilt from them.
// Options left out of the typed text (title, save) clear their boxes, while "-f" returns from the
// checked file although it was not typed. The info value comes back in single quotes, since a
// shell would expand $y inside double quotes.
TEST_F(ScriptWindows, TypedOptionsAreAllKept) {
    TTools tools(OpenCopy());
    tools.ShowScriptWindow(TScriptWindow::Microstructure);
    TfrmMICPython& window = *tools.frmMICPython;
    window.memOutput->setPlainText("python3 mic-plotter.py --info \"x $y\" -a -p Ba");
    // End adds no character, so the key event makes the window take over exactly the text set
    // above.
    QTest::keyClick(window.memOutput, Qt::Key_End);
    EXPECT_FALSE(window.cbTitle->isChecked());
    EXPECT_TRUE(window.cbInfo->isChecked());
    EXPECT_TRUE(window.cbPhase->isChecked());
    EXPECT_TRUE(window.cbAnalyse->isChecked());
    EXPECT_FALSE(window.cbSave->isChecked());
    // The phase given after the short key is not a value of "--phase ".
    EXPECT_EQ(Command(window),
              "python3 mic-plotter.py -f \"single1\" --info 'x $y' --phase \"-\" --analyse ");
}

// The check boxes of the list act as a choice of at most one file: checking single2 clears single1
// and moves "-f" to it. Clearing the last mark is allowed, and FirstCheckedFile then returns an
// empty string.
TEST_F(ScriptWindows, CheckingASecondFileUnchecksTheFirst) {
    TfrmMain& main = OpenCopy();
    // Made before the window is shown so that its list starts with two entries, single1 at row 0
    // and single2 at row 1.
    fs::copy_file(Folder.Path() / "single1.mic", Folder.Path() / "single2.mic");
    TTools tools(main);
    tools.ShowScriptWindow(TScriptWindow::Microstructure);
    TfrmMICPython& window = *tools.frmMICPython;
    ASSERT_EQ(window.clbMICFiles->count(), 2);
    window.clbMICFiles->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(window.clbMICFiles->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(window.FirstCheckedFile(), "single2");
    EXPECT_NE(Command(window).find("-f \"single2\""), std::string::npos);
    window.clbMICFiles->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(window.FirstCheckedFile(), "");
}

// Without a .mic file the attempt stops before the script is written. Comparing the whole vector
// also proves that the warning comes exactly once.
TEST_F(ScriptWindows, NoMicrostructureFileIsSaid) {
    TfrmMain& main = OpenCopy();
    fs::remove(Folder.Path() / "single1.mic");
    TTools tools(main);
    tools.ShowScriptWindow(TScriptWindow::Microstructure);
    EXPECT_EQ(UserInterface.Texts(TKind::Warning), std::vector<QString>{"No MIC file found."});
    EXPECT_FALSE(fs::exists(Folder.Path() / "mic-plotter.py"));
}

TEST_F(ScriptWindows, AScriptThatCannotBeWrittenIsReported) {
    TfrmMain& main = OpenCopy();
    // A folder that occupies the script's name makes the write fail even for a user with full
    // permissions, which removing write access would not do.
    fs::create_directory(Folder.Path() / "mic-plotter.py");
    TTools tools(main);
    tools.ShowScriptWindow(TScriptWindow::Microstructure);
    EXPECT_EQ(UserInterface.Texts(TKind::Error),
              std::vector<QString>{"Unable to write the script to the directory. Please, check the permissions.\n"
                                   "Is a directory"});
    ASSERT_TRUE(tools.frmMICPython);
    // The failed write does not stop the window: it still opens and shows a command.
    EXPECT_FALSE(Command(*tools.frmMICPython).empty());
}

// The size limit stands in for a full disk: a write beyond it fails with "File too large". The
// earlier script must survive whole, so the new text may not be written straight over it.
TEST_F(ScriptWindows, AScriptOnAFullDiskKeepsTheEarlierOne) {
    TfrmMain& main = OpenCopy();
    const std::string earlier = "print('the script as the user left it')\n";
    WriteText(Folder.Path() / "mic-plotter.py", earlier);
    // Listed before the window is shown, so that the comparison at the end reveals a partly
    // written file left beside the script.
    const auto entries = testing::EntriesIn(Folder.Path());
    TTools tools(main);
    {
        // The block ends the limit's life right after the one call that must fail. IsSet is
        // asserted first, since without a limit the write would succeed and the test would check
        // nothing of the failure.
        testing::TFileSizeLimit limit;
        ASSERT_TRUE(limit.IsSet());
        tools.ShowScriptWindow(TScriptWindow::Microstructure);
    }
    EXPECT_EQ(UserInterface.Texts(TKind::Error),
              std::vector<QString>{"Unable to write the script to the directory. Please, check the permissions.\n"
                                   "File too large"});
    EXPECT_EQ(ReadText(Folder.Path() / "mic-plotter.py"), earlier);
    EXPECT_EQ(testing::EntriesIn(Folder.Path()), entries);
}

// The save box governs both the file name and the format: switching it off clears the "save as"
// box, disables the radio group and drops "-s". Switching it on again enables the group.
TEST_F(ScriptWindows, SaveFormatFollowsTheBoxAndTheRadioGroup) {
    TTools tools(OpenCopy());
    tools.ShowScriptWindow(TScriptWindow::Microstructure);
    TfrmMICPython& window = *tools.frmMICPython;
    window.cbSave->click();  // off: the file name goes too
    EXPECT_FALSE(window.cbSaveAs->isChecked());
    EXPECT_FALSE(window.rgSave->isEnabled());
    // The blanks around the key matter: a bare "-s" would also be found inside "--save-as".
    EXPECT_EQ(Command(window).find(" -s "), std::string::npos);
    window.cbSave->click();
    ASSERT_TRUE(window.rgSave->isEnabled());
    // Index 2 is the third button in child order, so reordering the formats breaks this line.
    // SaveFormat returns "PNG", while the command carries it in lower case.
    window.rgSave->findChildren<QRadioButton*>()[2]->click();
    EXPECT_EQ(window.SaveFormat(), "PNG");
    EXPECT_NE(Command(window).find(" -s png"), std::string::npos);
}

TEST_F(ScriptWindows, CopyPutsTheCommandOnTheClipboard) {
    TTools tools(OpenCopy());
    tools.ShowScriptWindow(TScriptWindow::Microstructure);
    TfrmMICPython& window = *tools.frmMICPython;
    QTest::mouseClick(window.btnCopy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), Command(window));
    EXPECT_EQ(window.btnCopy->text(), "Done");
}

// The user's script in the configuration folder takes precedence over the built-in one and is
// copied unchanged. The shown pattern is saved as single-Pattern_1.sxy, while the command names it
// by base name and number, "single" and "-n 1".
TEST_F(ScriptWindows, ProfileWindowSavesTheShownPatternAndAUserScript) {
    TfrmMain& main = OpenCopy();
    const std::string userScript = "print('my own plotter')\n";
    // Must be in place before the window is shown, because that is when the script is written to
    // the data folder.
    WriteText(UserCopyPath(ConfigDir(), TBuiltInText::SXYScript), userScript);
    TTools tools(main);
    tools.ShowScriptWindow(TScriptWindow::Profile);
    ASSERT_TRUE(tools.frmSXYPython);
    TfrmSXYPython& window = *tools.frmSXYPython;
    ASSERT_EQ(window.clbPatterns->count(), 1);
    // Only the first 13 characters, up to the dash, are fixed here; the rest of the label is left
    // open.
    EXPECT_EQ(window.clbPatterns->item(0)->text().left(13), " Pattern #1 -");
    EXPECT_EQ(window.clbPatterns->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(window.lblPCRName->text(), "single");
    EXPECT_TRUE(fs::exists(Folder.Path() / "single-Pattern_1.sxy"));
    EXPECT_EQ(ReadText(Folder.Path() / "sxy-plotter.py"), userScript);
    EXPECT_EQ(Command(window),
              "python3 sxy-plotter.py -f \"single\" -n 1 -l min -r max -b min -t max");
    // With no pattern checked the axis limits go as well as "-f" and "-n", leaving the bare script
    // call.
    window.clbPatterns->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Command(window), "python3 sxy-plotter.py");
}

// 1.0.2_URu0.96Rh0.04Si2.pcr: the pattern's file keeps the whole base name,
// and its reflection columns are counted from that file: with a pair per
// phase its one magnetic phase (Jbt 10) writes "Bragg_X_Ph_1_nuc" and
// "Bragg_X_Ph_1_mag", two entries for --phases.
TEST_F(ScriptWindows, ProfileWindowNamesTheFileAfterTheWholeBaseName) {
    SKIP_WITHOUT_REAL_DATA();
    fs::copy(fs::path(REAL_DATA_DIR) / "uru2si2-magnetic", Folder.Path(), fs::copy_options::recursive);
    TfrmMain& main = Open({QString::fromStdString((Folder.Path() / "1.0.2_URu0.96Rh0.04Si2.pcr").string())});
    // Set before the window is shown, since the .sxy file written then must already hold the
    // reflection columns.
    main.MutableSettings().Preferences.SaveBragg = 1;
    TTools tools(main);
    tools.ShowScriptWindow(TScriptWindow::Profile);
    TfrmSXYPython& window = *tools.frmSXYPython;
    const fs::path written = Folder.Path() / "1.0.2_URu0.96Rh0.04Si2-Pattern_1.sxy";
    ASSERT_TRUE(fs::exists(written));
    // This name would result from cutting the base name once more at its last dot, which drops
    // ".04Si2".
    EXPECT_FALSE(fs::exists(Folder.Path() / "1.0.2_URu0.96Rh0.sxy"));
    EXPECT_NE(ReadText(written).find("Bragg_X_Ph_1_mag"), std::string::npos);
    window.cbPhases->setChecked(true);
    EXPECT_EQ(Command(window), "python3 sxy-plotter.py -f \"1.0.2_URu0.96Rh0.04Si2\" -n 1 -l min -r max -b min -t max "
                               "--phases \"-\",\"-\"");
}

// The files box switches the list from the patterns of the open project to the .sxy files in the
// folder. "-f" then carries the full file name without extension, and "-n" is gone because that
// name already includes the pattern. The one file listed is the one written when the window was
// shown.
TEST_F(ScriptWindows, FileModeListsAndDeletesTheFolder_sSXYFiles) {
    TTools tools(OpenCopy());
    tools.ShowScriptWindow(TScriptWindow::Profile);
    TfrmSXYPython& window = *tools.frmSXYPython;
    QTest::mouseClick(window.cbFiles, Qt::LeftButton);
    ASSERT_EQ(window.clbPatterns->count(), 1);
    EXPECT_EQ(window.clbPatterns->item(0)->text(), "single-Pattern_1");
    EXPECT_EQ(window.lblPCRName->text(), "Check sxy file to plot");
    window.clbPatterns->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(Command(window),
              "python3 sxy-plotter.py -f \"single-Pattern_1\" -l min -r max -b min -t max");

    // Return in the question keeps the files: No is its default.
    {
        testing::TReturnInDialogs dialogs(UserInterface);
        QTest::mouseClick(window.btnCleanSXY, Qt::LeftButton);
        using TShown = testing::TReturnInDialogs::TShown;
        EXPECT_EQ(dialogs.Shown, (std::vector<TShown>{{"Do you want to delete all shown SXY files?", QMessageBox::No,
                                                       QMessageBox::No}}));
    }
    EXPECT_TRUE(fs::exists(Folder.Path() / "single-Pattern_1.sxy"));
    EXPECT_EQ(window.clbPatterns->count(), 1);
    // Forgets the first question, so the exact comparison below sees only the second one.
    UserInterface.Calls.clear();

    // Queued before the click, because the question is asked while the click is handled.
    UserInterface.QuestionAnswers.push_back(true);
    QTest::mouseClick(window.btnCleanSXY, Qt::LeftButton);
    EXPECT_EQ(UserInterface.Texts(TKind::Question),
              std::vector<QString>{"Do you want to delete all shown SXY files?"});
    EXPECT_EQ(UserInterface.Texts(TKind::Information),
              std::vector<QString>{"1 sxy file(s) were deleted. Select new one to plot."});
    EXPECT_FALSE(fs::exists(Folder.Path() / "single-Pattern_1.sxy"));
    EXPECT_EQ(window.clbPatterns->count(), 0);
}

// A refresh with false closes the microstructure window but keeps the profile window, which saves
// its pattern again.
TEST_F(ScriptWindows, RefreshClosesTheMicrostructureWindowWithoutData) {
    TTools tools(OpenCopy());
    tools.ShowScriptWindow(TScriptWindow::Microstructure);
    tools.ShowScriptWindow(TScriptWindow::Profile);
    // Removed first, so that finding the file afterwards proves that the refresh wrote it.
    fs::remove(Folder.Path() / "single-Pattern_1.sxy");
    tools.RefreshScriptWindows(false);
    FreeClosedWindows();
    EXPECT_FALSE(tools.frmMICPython);
    ASSERT_TRUE(tools.frmSXYPython);
    EXPECT_TRUE(fs::exists(Folder.Path() / "single-Pattern_1.sxy"));
    tools.CloseScriptWindow(TScriptWindow::Profile);
    FreeClosedWindows();
    EXPECT_FALSE(tools.frmSXYPython);
}

}  // namespace
}  // namespace velinor
