/*
 * Drives the editor window through its actions and checks what ends up in files, tabs, the status
 * line and the recorded dialogs. A test opens the main window, builds TTools on it, queues answers
 * in UserInterface and then triggers an action or closes a window. With no answer queued, a
 * question counts as No and a save dialog as cancelled, and many tests rely on that.
 * TChangedOnDisk adds a file rewritten behind an edited tab, and TSaveRace adds a writer that
 * strikes in the middle of a save.
 */
#include "velinor/tools/editor_window.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "main_window_fixture.hpp"
#include "quit_questions.hpp"
#include "return_in_dialogs.hpp"
#include "save_questions.hpp"
#include "temporary_folder.hpp"
#include "write_failures.hpp"
#include "velinor/mainwindow/settings_file.hpp"
#include "velinor/tools/resource_texts.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::EntriesIn;
using testing::ReadText;
using testing::TFileSizeLimit;
using testing::TOrdinaryPermissions;
using testing::WriteText;
using TKind = TRecordingUserInterface::TKind;

// Gives the tests a temporary folder for their files, plus helpers that edit, save and close as a
// user would. UserInterface records calls for the whole test, so helpers that count them expect a
// fresh record or one the test has cleared.
class TEditorWindow : public testing::TMainWindowFixture {
protected:
    // The content is a std::string so that NUL bytes and bytes outside UTF-8 reach the file as
    // they are. Calling it again with the same name puts the content back, which the looping tests
    // use.
    std::string File(const std::string& name, const std::string& bytes) {
        const auto path = Folder.Path() / name;
        WriteText(path, bytes);
        return path.string();
    }
    // A file in a folder of its own, which a test may remove.
    std::string WorkFile(const std::string& name, const std::string& bytes) {
        // create_directory accepts a folder that already exists, so several files can share
        // "work".
        fs::create_directory(Folder.Path() / "work");
        return File("work/" + name, bytes);
    }
    void Trigger(TfrmEditor& editor, const char* action) { editor.Action(action)->trigger(); }
    // An edit as the user makes it: the tab gets its "*".
    void Edit(TfileTabSheet& tab, const char* text = "x") { tab.Memo->insertAt(QString::fromUtf8(text), 0, 0); }
    // save saves the edited tab of a Latin-1 file after breakFile broke the
    // file or its folder; a save that cannot write must keep all as it was.
    void ExpectAFailedSaveKeepsTheTab(const std::string& typed, const std::function<void(const fs::path&)>& breakFile,
                                      const std::function<void(TfrmEditor&)>& save, const std::string& reason);
    // The save is Ctrl+W with its question answered Yes. An empty reason leaves the end of the
    // error message unchecked.
    void ExpectCtrlWKeepsTheTab(const std::string& typed, const std::function<void(const fs::path&)>& breakFile,
                                const std::string& reason = {}) {
        ExpectAFailedSaveKeepsTheTab(typed, breakFile, [this](TfrmEditor& editor) { AnswerYesAndPressCloseTab(editor); },
                                     reason);
    }
    // save runs while no file may grow beyond a few bytes, as on a full disk.
    void ExpectAFullDiskKeepsTheTab(const std::function<void(TfrmEditor&)>& save) {
        // The 100 typed characters push the new content over the limit. breakFile does nothing
        // here, since the failure comes from the limit alone.
        ExpectAFailedSaveKeepsTheTab(
            std::string(100, 'x'), [](const fs::path&) {},
            [&save](TfrmEditor& editor) {
                // The limit starts after the original file was written and ends with this lambda,
                // so it covers the save and nothing of the set-up or the later checks.
                TFileSizeLimit limit;
                // A failed assertion leaves just this lambda. The save is then skipped, and the
                // caller fails too because it finds no recorded error.
                ASSERT_TRUE(limit.IsSet());
                save(editor);
            },
            "File too large");
    }
    void AnswerYesAndPressCloseTab(TfrmEditor& editor) {
        UserInterface.QuestionAnswers.push_back(true);
        PressCloseTab(editor);
        // Counts the questions recorded since the test began, so this helper suits one call per
        // test.
        EXPECT_EQ(CallsOf(TKind::Question).size(), 1U);
    }
    // Ctrl+W typed in the active tab's editor.
    void PressCloseTab(TfrmEditor& editor) {
        editor.ShowInFront();
        // A key shortcut acts in the active window, so the key must wait until the editor is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        QTest::keyClick(editor.ActiveTab()->Memo, Qt::Key_W, Qt::ControlModifier);
    }
    // Returns copies in the order of the calls, so a result stays valid while further calls are
    // recorded.
    std::vector<TRecordingUserInterface::TCall> CallsOf(TKind kind) const {
        std::vector<TRecordingUserInterface::TCall> calls;
        for (const auto& call : UserInterface.Calls)
            if (call.Kind == kind) calls.push_back(call);
        return calls;
    }

    testing::TTemporaryFolder Folder;
};

TEST_F(TEditorWindow, OpensWithNoTab) {
    TTools tools(Open());
    EXPECT_EQ(tools.Editor().TabCount(), 0);
}

// The Open action fills an untouched unnamed tab before it adds new ones: a.txt takes the place of
// "New1" and b.txt gets a second tab.
TEST_F(TEditorWindow, TwoFilesGoIntoTheUntouchedFirstTabAndANewOne) {
    TTools tools(Open());
    tools.NewEditorTab();
    TfrmEditor& editor = tools.Editor();
    ASSERT_EQ(editor.Tab(0)->Caption(), "New1");
    const std::string a = File("a.txt", "first\n");
    const std::string b = File("b.txt", "second\n");
    // One queued answer stands for one dialog, here a dialog in which two files were picked.
    UserInterface.OpenAnswers.push_back({QString::fromStdString(a), QString::fromStdString(b)});
    Trigger(editor, "acEditorOpen");
    ASSERT_EQ(editor.TabCount(), 2);
    EXPECT_EQ(editor.Tab(0)->FileName, a);
    EXPECT_EQ(editor.Tab(0)->Caption(), "a.txt");
    EXPECT_EQ(editor.Tab(1)->FileName, b);
    EXPECT_EQ(editor.Tab(1)->Memo->text(), "second\n");
    ASSERT_EQ(UserInterface.OpenRequests.size(), 1U);
    EXPECT_EQ(UserInterface.OpenRequests[0].Title, "Open file ...");
    EXPECT_TRUE(UserInterface.OpenRequests[0].Multiple);
    EXPECT_EQ(UserInterface.OpenRequests[0].Folder.toStdString(), Window->State().WorkingDir);
    EXPECT_TRUE(UserInterface.OpenRequests[0].Filter.startsWith("All files|*.*|DAT file|*.dat;*.sxy|"));
}

TEST_F(TEditorWindow, NewTabsCountTheUnnamedTabs) {
    TTools tools(Open());
    tools.NewEditorTab();
    tools.NewEditorTab();
    TfrmEditor& editor = tools.Editor();
    EXPECT_EQ(editor.Tab(1)->Caption(), "New2");
    EXPECT_EQ(editor.windowTitle(), "New2 - Editor");
    // New1 saved under a name leaves one unnamed tab: the next is New2 again.
    editor.Page()->setCurrentIndex(0);
    const std::string path = (Folder.Path() / "saved.txt").string();
    UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString(path), 1});
    Trigger(editor, "acEditorSaveAs");
    EXPECT_EQ(editor.Tab(0)->Caption(), "saved.txt");
    Trigger(editor, "acEditorNew");
    // The number is the count of unnamed tabs plus one, not a running counter. One unnamed tab is
    // left, so tabs 1 and 2 both read "New2".
    EXPECT_EQ(editor.Tab(2)->Caption(), "New2");
}

TEST_F(TEditorWindow, NULCharactersAreDroppedOnOpenAndSave) {
    TTools tools(Open());
    // The s suffix keeps all 7 bytes; a plain literal would end at the first NUL and leave "a".
    const std::string path = File("nul.txt", "a\0b\r\nc\0"s);
    tools.OpenFileInEditor(path);
    TfileTabSheet& tab = *tools.Editor().ActiveTab();
    EXPECT_EQ(tab.Memo->text(), "ab\nc");
    Edit(tab);
    Trigger(tools.Editor(), "acEditorSave");
    // The two NULs are gone, and the CR LF that the tab showed as a single line feed is written as
    // a single line feed.
    EXPECT_EQ(ReadText(path), "xab\nc");
    EXPECT_EQ(tab.Caption(), "nul.txt");
}

// The literals split the mark from the text because a hex escape takes in every hex digit that
// follows: "\xFEA" would be read as one number. The s suffix applies to the joined literal, so its
// NUL bytes count.
TEST_F(TEditorWindow, UTF16LittleEndianIsWrittenBackWithItsMark) {
    TTools tools(Open());
    // "A" CR LF "b" in UTF-16LE after its mark FF FE.
    const std::string path = File("wide.txt", "\xFF\xFE" "A\0\r\0\n\0b\0"s);
    tools.OpenFileInEditor(path);
    TfrmEditor& editor = tools.Editor();
    EXPECT_EQ(editor.StatusText(1), "UTF16LE");
    Edit(*editor.ActiveTab());
    Trigger(editor, "acEditorSave");
    // The mark comes back first and the typed "x" takes two bytes like its neighbours. CR LF, four
    // bytes in the file as opened, returns as the two bytes of a line feed.
    EXPECT_EQ(ReadText(path), "\xFF\xFE" "x\0A\0\n\0b\0"s);
}

TEST_F(TEditorWindow, AnsiFileShowsItsCodePageAndKeepsItsBytes) {
    TTools tools(Open());
    const std::string path = File("latin.txt", "caf\xE9\n");  // not UTF-8: read as Latin-1
    tools.OpenFileInEditor(path);
    TfrmEditor& editor = tools.Editor();
    EXPECT_EQ(editor.StatusText(1), "ANSI - ISO-8859-1");
    // Inside the editor the letter is Unicode, two bytes in UTF-8. The save must turn it back into
    // the single byte E9.
    EXPECT_EQ(editor.ActiveTab()->Memo->text(), QString::fromUtf8("caf\xC3\xA9\n"));
    Edit(*editor.ActiveTab());
    Trigger(editor, "acEditorSave");
    EXPECT_EQ(ReadText(path), "xcaf\xE9\n");
}

// The last tab cannot be closed by the action, which is why the tests that press Ctrl+W open a
// second tab first. Save needs a change, while Save As is offered for an untouched tab as well.
TEST_F(TEditorWindow, CloseIsDisabledWithOneTab) {
    TTools tools(Open());
    tools.NewEditorTab();
    TfrmEditor& editor = tools.Editor();
    EXPECT_FALSE(editor.Action("acEditorClose")->isEnabled());
    EXPECT_FALSE(editor.Action("acEditorSave")->isEnabled());
    EXPECT_TRUE(editor.Action("acEditorSaveAs")->isEnabled());
    tools.NewEditorTab();
    EXPECT_TRUE(editor.Action("acEditorClose")->isEnabled());
    Trigger(editor, "acEditorClose");
    EXPECT_EQ(editor.TabCount(), 1);
    EXPECT_FALSE(editor.Action("acEditorClose")->isEnabled());
}

TEST_F(TEditorWindow, StatusLineShowsCaretAndSelection) {
    TTools tools(Open());
    tools.ShowTextInEditor("Text", {"one", "twö", "three"});
    TfrmEditor& editor = tools.Editor();
    TfileTabSheet& tab = *editor.ActiveTab();
    EXPECT_EQ(editor.StatusText(0), "Ln: 1/3 Col: 1");
    tab.Memo->setSelection(1, 0, 1, 3);  // "twö": 4 bytes in UTF-8
    // Called directly, so that the check does not hang on when the selection change is handled.
    tab.UpdateStatusLine();
    // Col counts characters from 1, so a caret behind three characters gives 4. Sel counts bytes:
    // "t" and "w" take one each and "ö" takes two, which makes 4.
    EXPECT_EQ(editor.StatusText(0), "Ln: 2/3 Col: 4 Sel: 4");
}

TEST_F(TEditorWindow, FindNextWithoutSearchOpensTheDialog) {
    TTools tools(Open());
    tools.ShowTextInEditor("Text", {"alpha beta"});
    TfrmEditor& editor = tools.Editor();
    // There is no search text to repeat yet, so Find Next falls back to the dialog.
    Trigger(editor, "acEditorFindNext");
    EXPECT_TRUE(editor.dlgFind()->isVisible());
    EXPECT_EQ(editor.dlgFind()->windowTitle(), "Find dialog");
}

TEST_F(TEditorWindow, DialogSearchSelectsAndAFailedOneSaysSo) {
    TTools tools(Open());
    tools.ShowTextInEditor("Text", {"beta alpha beta"});
    TfrmEditor& editor = tools.Editor();
    TfileTabSheet& tab = *editor.ActiveTab();
    Trigger(editor, "acEditorSearch");
    editor.dlgFind()->FindText->setText("beta");
    QTest::mouseClick(editor.dlgFind()->FindButton, Qt::LeftButton);
    EXPECT_EQ(tab.Memo->selectedText(), "beta");
    // A match leaves the caret at its end. The first "beta" covers columns 0 to 4, and counting
    // from 1 makes that Col 5.
    EXPECT_EQ(editor.StatusText(0), "Ln: 1/1 Col: 5 Sel: 4");
    Trigger(editor, "acEditorFindNext");
    // The second "beta" starts at column 11 and ends at 15, hence Col 16.
    EXPECT_EQ(editor.StatusText(0), "Ln: 1/1 Col: 16 Sel: 4");
    Trigger(editor, "acEditorFindPrevious");
    EXPECT_EQ(editor.StatusText(0), "Ln: 1/1 Col: 5 Sel: 4");
    EXPECT_TRUE(UserInterface.Calls.empty());
    Trigger(editor, "acEditorFindPrevious");  // nothing before: no message
    EXPECT_TRUE(UserInterface.Calls.empty());
    editor.dlgFind()->FindText->setText("gamma");
    // A search started from the dialog reports a miss, unlike the silent Find Previous above.
    QTest::mouseClick(editor.dlgFind()->FindButton, Qt::LeftButton);
    ASSERT_EQ(UserInterface.Calls.size(), 1U);
    EXPECT_EQ(UserInterface.Calls[0].Kind, TKind::Information);
    EXPECT_EQ(UserInterface.Calls[0].Text, "No more occurance of \"gamma\".");
}

// A text handed over has a caption but no file name, so Save has to go through the save dialog. A
// refused overwrite leaves both the file and the tab unnamed, and a second Save starts the dialog
// again.
TEST_F(TEditorWindow, HandedOverTextAsksForAPathOnSave) {
    TTools tools(Open());
    tools.ShowTextInEditor("Licence", {"text"});
    TfrmEditor& editor = tools.Editor();
    TfileTabSheet& tab = *editor.ActiveTab();
    EXPECT_TRUE(tab.FileName.empty());
    EXPECT_EQ(tab.Caption(), "Licence");
    Edit(tab);
    // An existing file is kept when the overwrite question is answered No.
    const std::string path = File("taken.txt", "keep");
    UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString(path), 1});
    // No answer is queued for the overwrite question, so it counts as No.
    Trigger(editor, "acEditorSave");
    EXPECT_EQ(ReadText(path), "keep");
    ASSERT_EQ(UserInterface.SaveRequests.size(), 1U);
    EXPECT_EQ(UserInterface.SaveRequests[0].Title, "Save file as ...");
    EXPECT_EQ(CallsOf(TKind::Question).at(0).Text, "File \"taken.txt\" already exists. Overwrite?");
    UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString(path), 1});
    UserInterface.QuestionAnswers.push_back(true);
    Trigger(editor, "acEditorSave");
    EXPECT_EQ(ReadText(path), "xtext");
    // The tab takes on the path after a save that succeeded.
    EXPECT_EQ(tab.FileName, path);
    EXPECT_EQ(tab.Caption(), "taken.txt");
}

TEST_F(TEditorWindow, SelectFileTabComparesCaseSensitively) {
    TTools tools(Open());
    const std::string path = File("Single.pcr", "x\n");
    tools.OpenFileInEditor(path);
    tools.NewEditorTab();
    TfrmEditor& editor = tools.Editor();
    std::string other = path;
    // Searches from the end so that the file name is changed, even if a folder above it contained
    // the same word.
    other.replace(other.rfind("Single"), 6, "single");
    EXPECT_FALSE(editor.SelectFileTab(other, false));
    // A search without a match must leave the current tab where it was.
    EXPECT_EQ(editor.Page()->currentIndex(), 1);
    EXPECT_TRUE(editor.SelectFileTab(path, false));
    EXPECT_EQ(editor.Page()->currentIndex(), 0);
}

TEST_F(TEditorWindow, OpenInEditorReusesTheTabOfAnOpenFile) {
    TTools tools(Open());
    const std::string path = File("a.txt", "old\n");
    tools.OpenInEditor({path}, false);
    WriteText(path, "new\n");
    // The file is open already, so its tab is read again instead of a second one being added. The
    // call with true also leaves the window showing.
    tools.OpenInEditor({path}, true);
    TfrmEditor& editor = tools.Editor();
    ASSERT_EQ(editor.TabCount(), 1);
    EXPECT_EQ(editor.Tab(0)->Memo->text(), "new\n");
    EXPECT_TRUE(editor.isVisible());
}

// Tab 1 is unchanged and raises no question. The other two are asked about from the last to the
// first, so the No belongs to "New2" and the Yes to the UTF-16 file.
TEST_F(TEditorWindow, CloseAsksForEveryModifiedTab) {
    TTools tools(Open());
    const std::string wide = File("wide.txt", "\xFF\xFE" "A\0"s);
    tools.OpenFileInEditor(wide);
    tools.NewEditorTab();
    tools.NewEditorTab();
    TfrmEditor& editor = tools.Editor();
    Edit(*editor.Tab(0));
    Edit(*editor.Tab(2));
    UserInterface.QuestionAnswers = {false, true};  // last tab first
    editor.close();
    const auto questions = CallsOf(TKind::Question);
    ASSERT_EQ(questions.size(), 2U);
    EXPECT_EQ(questions[0].Detail, "Question");
    // An unnamed tab is called by its caption, star included; a tab with a file is called by its
    // full path.
    EXPECT_EQ(questions[0].Text, "Do you want to save changes made in the file \"New2*\"?");
    EXPECT_EQ(questions[1].Text, QString::fromStdString("Do you want to save changes made in the file \"" + wide + "\"?"));
    // Saved at the close question in the file's own encoding.
    EXPECT_EQ(ReadText(wide), "\xFF\xFE" "x\0A\0"s);
    EXPECT_EQ(editor.TabCount(), 0);
}

// The edit typed on a Latin-1 file, breakFile, then save: the error names the
// file and the reason (when given), the file keeps every byte, nothing of the
// save stays beside it, and the tab keeps its text and its "*".
void TEditorWindow::ExpectAFailedSaveKeepsTheTab(const std::string& typed,
                                                 const std::function<void(const fs::path&)>& breakFile,
                                                 const std::function<void(TfrmEditor&)>& save,
                                                 const std::string& reason) {
    TTools tools(Open());
    const std::string original = "caf\xE9\n";  // not UTF-8: read as Latin-1
    const fs::path file = WorkFile("latin.txt", original);
    tools.OpenFileInEditor(file.string());
    tools.NewEditorTab();  // Ctrl+W needs a second tab
    TfrmEditor& editor = tools.Editor();
    // The new tab became the current one, so the file's tab has to be brought back before the
    // edit.
    editor.Page()->setCurrentIndex(0);
    Edit(*editor.ActiveTab(), typed.c_str());
    // The damage comes after the file was read and edited, so the save is the first step to meet
    // it.
    breakFile(file);
    save(editor);
    ASSERT_EQ(CallsOf(TKind::Error).size(), 1U);
    const QString error = CallsOf(TKind::Error)[0].Text;
    EXPECT_TRUE(error.startsWith(QString::fromStdString("Cannot write file \"" + file.string() + "\"."))) << error.toStdString();
    if (!reason.empty()) {
        EXPECT_TRUE(error.endsWith(QString::fromStdString(reason))) << error.toStdString();
    }
    // breakFile may have removed the whole folder, and then there is no file left to compare.
    if (fs::exists(file.parent_path())) {
        EXPECT_EQ(ReadText(file), original);
        // The folder holds this file alone, so a temporary file left by the save would make the
        // count 2.
        EXPECT_EQ(EntriesIn(file.parent_path()), 1);
    }
    ASSERT_EQ(editor.TabCount(), 2);
    // The failed save must neither close the tab nor bring another one to the front.
    EXPECT_EQ(editor.ActiveTab(), editor.Tab(0));
    EXPECT_EQ(editor.Tab(0)->FileName, file.string());
    EXPECT_EQ(editor.Tab(0)->Caption(), "latin.txt*");
    EXPECT_EQ(editor.Tab(0)->Memo->text(), QString::fromUtf8(typed) + QString::fromUtf8("caf\xC3\xA9\n"));
    EXPECT_TRUE(editor.Action("acEditorSave")->isEnabled());
}

TEST_F(TEditorWindow, CtrlWKeepsTheTabWhenItsFolderIsGone) {
    ExpectCtrlWKeepsTheTab("x", [](const fs::path& file) { fs::remove_all(file.parent_path()); });
}

TEST_F(TEditorWindow, CtrlWKeepsTheTabOfAReadOnlyFile) {
    TOrdinaryPermissions ordinary;  // the superuser would write it all the same
    // Sets the mode to read by the owner and nothing else. The folder stays writable, so renaming
    // a new file over this one would still work; the save has to refuse because of the file's own
    // mode.
    ExpectCtrlWKeepsTheTab("x", [](const fs::path& file) { fs::permissions(file, fs::perms::owner_read); },
                           "Permission denied");
}

// A disk that fills during the save, at Save and at the close question.
TEST_F(TEditorWindow, SaveOnAFullDiskKeepsTheFileAndTheTab) {
    ExpectAFullDiskKeepsTheTab([this](TfrmEditor& editor) { Trigger(editor, "acEditorSave"); });
}

TEST_F(TEditorWindow, CtrlWOnAFullDiskKeepsTheFileAndTheTab) {
    ExpectAFullDiskKeepsTheTab([this](TfrmEditor& editor) { AnswerYesAndPressCloseTab(editor); });
}

TEST_F(TEditorWindow, SaveFollowsALinkAndKeepsThePermissions) {
    TTools tools(Open());
    const fs::path file = File("dsmo.pcr", "old\n");
    // Read and write for the owner and read for the group, 0640: a mode that a newly created file
    // would hardly get by chance.
    const fs::perms kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file, kept);
    const fs::path link = Folder.Path() / "link.pcr";
    // The link's target is relative, so it is resolved from the folder that holds the link.
    fs::create_symlink("dsmo.pcr", link);
    tools.OpenFileInEditor(link.string());
    TfrmEditor& editor = tools.Editor();
    Edit(*editor.ActiveTab());
    Trigger(editor, "acEditorSave");
    EXPECT_TRUE(CallsOf(TKind::Error).empty());
    // The save must write through to the target. Renaming a new file onto the link's path would
    // turn the link into an ordinary file and leave dsmo.pcr with its old text.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadText(file), "xold\n");
    EXPECT_EQ(fs::status(file).permissions(), kept);
    EXPECT_EQ(editor.ActiveTab()->Caption(), "link.pcr");
}

TEST_F(TEditorWindow, ABuiltInTextThatCannotBeCopiedOnAFullDiskLeavesNoCopy) {
    TTools tools(Open());
    TfrmEditor& editor = tools.Editor();
    const std::string copy = UserCopyPath(ConfigDir(), TBuiltInText::SXYScript);
    ASSERT_FALSE(fs::exists(copy));
    // Counted beforehand, because the config folder may hold other entries. The same count
    // afterwards shows that no partial copy and no temporary file stayed.
    const auto entries = EntriesIn(ConfigDir());
    {
        // The limit covers just the action that writes the copy and ends before the checks.
        TFileSizeLimit limit;
        ASSERT_TRUE(limit.IsSet());
        Trigger(editor, "acEditSXYPython");
    }
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(EntriesIn(ConfigDir()), entries);
    ASSERT_EQ(CallsOf(TKind::Error).size(), 1U);
    EXPECT_EQ(CallsOf(TKind::Error)[0].Text, QString::fromStdString("Cannot write file \"" + copy + "\". File too large"));
    // With no copy on disk there is nothing to edit, so no tab may appear.
    EXPECT_EQ(editor.TabCount(), 0);
}

TEST_F(TEditorWindow, CtrlWKeepsTheTabWithACharacterItsCodePageLacks) {
    // The failure lies in encoding the text, not in the disk, so breakFile is empty. No reason is
    // passed, which leaves the start of the message and the untouched file as the checks.
    ExpectCtrlWKeepsTheTab("\xE2\x82\xAC", [](const fs::path&) {});  // no "€" in Latin-1
}

TEST_F(TEditorWindow, AKeptTabStopsTheWindowsClose) {
    TTools tools(Open());
    const std::string path = WorkFile("a.txt", "text\n");
    tools.OpenFileInEditor(path);
    tools.NewEditorTab();
    TfrmEditor& editor = tools.Editor();
    Edit(*editor.Tab(0));
    Edit(*editor.Tab(1));
    // Removed after a.txt was opened and edited, so its save during the close must fail.
    fs::remove_all(fs::path(path).parent_path());
    // The last tab first: No for "New1", Yes for a.txt, whose save fails as
    // its folder is gone. The No would have acted only once every save had
    // been made: "New1" keeps its change too, and a.txt is shown.
    UserInterface.QuestionAnswers = {false, true};
    editor.show();
    EXPECT_FALSE(editor.close());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(CallsOf(TKind::Question).size(), 2U);
    ASSERT_EQ(editor.TabCount(), 2);
    // The failed save brings its own tab to the front. The Save As further down acts on the active
    // tab and depends on this.
    EXPECT_EQ(editor.ActiveTab(), editor.Tab(0));
    EXPECT_EQ(editor.Tab(0)->FileName, path);
    EXPECT_EQ(editor.Tab(0)->Caption(), "a.txt*");
    EXPECT_EQ(editor.Tab(0)->Memo->text(), "xtext\n");
    EXPECT_EQ(editor.Tab(1)->Caption(), "New1*");
    EXPECT_EQ(editor.Tab(1)->Memo->text(), "x");
    // Saved elsewhere, the tab lets the window go, "New1" answered No again.
    const std::string elsewhere = (Folder.Path() / "a.txt").string();
    UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString(elsewhere), 1});
    Trigger(editor, "acEditorSaveAs");
    EXPECT_EQ(ReadText(elsewhere), "xtext\n");
    // One answer is enough: a.txt was saved under its new path and is unchanged, so the close asks
    // about "New1" alone.
    UserInterface.QuestionAnswers = {false};
    EXPECT_TRUE(editor.close());
    EXPECT_EQ(editor.TabCount(), 0);
}

TEST_F(TEditorWindow, AnUntitledTabStaysWhenItsSaveDialogIsCancelledAndGoesOnNo) {
    TTools tools(Open());
    tools.NewEditorTab();
    tools.NewEditorTab();
    TfrmEditor& editor = tools.Editor();
    editor.Page()->setCurrentIndex(0);
    Edit(*editor.ActiveTab());
    // Yes, then the save dialog cancelled.
    UserInterface.QuestionAnswers.push_back(true);
    PressCloseTab(editor);
    // The request proves that the Yes led to the save dialog. No path is queued, so the dialog
    // counts as cancelled.
    EXPECT_EQ(UserInterface.SaveRequests.size(), 1U);
    ASSERT_EQ(editor.TabCount(), 2);
    EXPECT_EQ(editor.Tab(0)->Caption(), "New1*");
    EXPECT_EQ(editor.Tab(0)->Memo->text(), "x");
    // Yes, a file that exists chosen, and its overwrite question answered No.
    const std::string taken = File("taken.txt", "keep");
    // The first answer goes to the close question, the second to the overwrite question that
    // follows the chosen path.
    UserInterface.QuestionAnswers = {true, false};
    UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString(taken), 1});
    PressCloseTab(editor);
    EXPECT_EQ(ReadText(taken), "keep");
    ASSERT_EQ(editor.TabCount(), 2);
    EXPECT_EQ(editor.Tab(0)->Caption(), "New1*");
    // No is final: the changes go with the tab.
    PressCloseTab(editor);
    ASSERT_EQ(editor.TabCount(), 1);
    EXPECT_EQ(editor.Tab(0)->Caption(), "New2");
    // One question for the cancelled dialog, two for the refused overwrite and one for the final
    // No, which needs no queued answer: 1 + 2 + 1 = 4.
    EXPECT_EQ(CallsOf(TKind::Question).size(), 4U);
}

// Two new texts answered Yes and given one new name: when the second is
// saved, the first is already there under it, so the second asks before it
// replaces it. No keeps the second tab and the window, and the file holds
// the first text; Yes replaces it, as the user asked.
TEST_F(TEditorWindow, ANameChosenTwiceWhileTheWindowClosesAsksBeforeTheSecondSave) {
    const fs::path same = Folder.Path() / "same.txt";
    const QString overwrite = "File \"same.txt\" already exists. Overwrite?";
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "Yes to the overwrite" : "No to the overwrite");
        // Each pass needs the name to be free when it is chosen. A file left by the pass before
        // would bring up the overwrite question earlier.
        fs::remove(same);
        // Otherwise the questions of the first pass would count towards the three expected in the
        // second.
        UserInterface.Calls.clear();
        TTools tools(Open());
        tools.NewEditorTab();
        tools.NewEditorTab();
        TfrmEditor& editor = tools.Editor();
        Edit(*editor.Tab(0), "first ");
        Edit(*editor.Tab(1), "second ");
        // The last tab first: "New2" then "New1", both Yes with the same name.
        UserInterface.QuestionAnswers = {true, true, replace};
        const TSaveChoice choice{QString::fromStdString(same.string()), 1};
        UserInterface.SaveAnswers = {choice, choice};
        editor.show();
        // The answer to the overwrite question decides the close: No keeps the window, Yes lets it
        // go.
        EXPECT_EQ(editor.close(), replace);
        const auto questions = CallsOf(TKind::Question);
        ASSERT_EQ(questions.size(), 3U);
        EXPECT_EQ(questions[2].Text, overwrite);
        if (replace) {
            // "New2" is saved first and "New1" then replaces it, so the text of the first tab is
            // what remains.
            EXPECT_EQ(ReadText(same), "first ");
            continue;
        }
        // "New2" had already been written when the clash showed up, and that save stands.
        EXPECT_EQ(ReadText(same), "second ");
        EXPECT_TRUE(editor.isVisible());
        ASSERT_EQ(editor.TabCount(), 2);
        EXPECT_EQ(editor.ActiveTab(), editor.Tab(0));
        EXPECT_EQ(editor.Tab(0)->Caption(), "New1*");
        EXPECT_EQ(editor.Tab(0)->Memo->text(), "first ");
        // The saved tab has taken the file's name, while tab 0 keeps its star and its text.
        EXPECT_EQ(editor.Tab(1)->Caption(), "same.txt");
    }
}

// The box has a third answer, Cancel, which Escape and its close button give;
// Return still answers Yes, the default.
TEST_F(TEditorWindow, CtrlWKeepsTheTabAtEscapeOrTheCloseButtonAndReturnSaves) {
    TTools tools(Open());
    const std::string path = File("a.txt", "text\n");
    tools.OpenFileInEditor(path);
    tools.NewEditorTab();  // Ctrl+W needs a second tab
    TfrmEditor& editor = tools.Editor();
    editor.Page()->setCurrentIndex(0);
    Edit(*editor.ActiveTab());
    const QString question = QString::fromStdString("Do you want to save changes made in the file \"" + path + "\"?");
    using testing::TUserAct;
    // Both acts must come out as Cancel. The file and the tab are checked after each, so the
    // second round starts from the same state as the first.
    for (const TUserAct act : {TUserAct::Escape, TUserAct::CloseButton}) {
        SCOPED_TRACE(testing::ActName(act));
        {
            testing::TActInBoxes boxes(UserInterface, {act});
            PressCloseTab(editor);
            EXPECT_EQ(boxes.Shown, (std::vector<testing::TActInBoxes::TShown>{{question, QMessageBox::Cancel}}));
        }
        ASSERT_EQ(editor.TabCount(), 2);
        EXPECT_EQ(editor.Tab(0)->Caption(), "a.txt*");
        EXPECT_EQ(ReadText(path), "text\n");
    }
    {
        testing::TReturnInDialogs dialogs(UserInterface);
        PressCloseTab(editor);
        using TShown = testing::TReturnInDialogs::TShown;
        EXPECT_EQ(dialogs.Shown, (std::vector<TShown>{{question, QMessageBox::Yes, QMessageBox::Yes}}));
    }
    // Return chose Yes, so the edit is in the file and the tab has gone; the unnamed second tab is
    // the one left.
    EXPECT_EQ(ReadText(path), "xtext\n");
    EXPECT_EQ(editor.TabCount(), 1);
}

// Closing the window with a text and a.txt changed, a.txt asked about first:
// a Cancel, or a save dialog cancelled after a Yes, or its overwrite question
// answered No, keeps the window and both tabs with their changes, and what
// was answered before has not acted: no file is written, no tab dropped.
TEST_F(TEditorWindow, ACancelAnywhereKeepsTheWindowAndEveryTabAsTheyWere) {
    const std::string taken = File("taken.txt", "keep");
    const QString overwrite = "File \"taken.txt\" already exists. Overwrite?";
    using TReply = TRecordingUserInterface::TReply;
    // Answers go to the questions in the order they appear, and Dialog is what the save dialog
    // returns, with nullopt for a cancel. Questions is how many must be asked before the close
    // stops.
    const struct {
        const char* Name;
        std::deque<TReply> Answers;
        std::optional<TSaveChoice> Dialog;
        std::size_t Questions;
    } cases[] = {
        {"No, then Cancel", {false, TAnswer::Cancel}, std::nullopt, 2},
        {"Yes, Yes and the dialog cancelled", {true, true}, std::nullopt, 2},
        {"Yes, Yes and the overwrite refused", {true, true, false}, TSaveChoice{QString::fromStdString(taken), 1}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        UserInterface.Calls.clear();
        TTools tools(Open());
        tools.NewEditorTab();
        // Writes a.txt afresh for each case, so that its content is known when the tab opens it.
        const std::string path = File("a.txt", "text\n");
        // This call adds a tab although "New1" is untouched, unlike the Open action. So a.txt is
        // tab 1 and, as the last tab, is asked about first.
        tools.OpenFileInEditor(path);
        TfrmEditor& editor = tools.Editor();
        Edit(*editor.Tab(0));
        Edit(*editor.Tab(1));
        UserInterface.QuestionAnswers = c.Answers;
        // Assigning replaces the whole queue, so an answer that one case did not use cannot slip
        // into the next.
        UserInterface.SaveAnswers = {c.Dialog};
        editor.show();
        EXPECT_FALSE(editor.close());
        EXPECT_TRUE(editor.isVisible());
        const auto questions = CallsOf(TKind::Question);
        ASSERT_EQ(questions.size(), c.Questions);
        EXPECT_EQ(questions[0].Text, QString::fromStdString("Do you want to save changes made in the file \"" + path + "\"?"));
        EXPECT_EQ(questions[1].Text, "Do you want to save changes made in the file \"New1*\"?");
        if (c.Questions == 3) {
            EXPECT_EQ(questions[2].Text, overwrite);
        }
        // In two of the cases a.txt was answered Yes, yet it is unwritten: the answers are all
        // gathered before the first save is made.
        EXPECT_EQ(ReadText(path), "text\n");
        EXPECT_EQ(ReadText(taken), "keep");
        ASSERT_EQ(editor.TabCount(), 2);
        EXPECT_EQ(editor.Tab(0)->Caption(), "New1*");
        EXPECT_EQ(editor.Tab(0)->Memo->text(), "x");
        EXPECT_EQ(editor.Tab(1)->Caption(), "a.txt*");
        EXPECT_EQ(editor.Tab(1)->Memo->text(), "xtext\n");
    }
}

TEST_F(TEditorWindow, TheMainWindowStaysOpenWhileAnEditorTabIsKept) {
    TfrmMain& main = Open();
    TTools tools(main);
    // Ties the editor to the main window, so that closing the main window first has to get past
    // the editor's tabs.
    main.SetToolWindows(&tools);
    main.show();
    const std::string path = WorkFile("a.txt", "text\n");
    tools.OpenFileInEditor(path);
    Edit(*tools.Editor().ActiveTab());
    fs::remove_all(fs::path(path).parent_path());
    // Yes to saving a.txt, whose folder is gone: the failed save has to stop the main window as
    // well.
    UserInterface.QuestionAnswers.push_back(true);
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(fs::exists(ConfigDir() + "Velinor.cfg"));  // the main window's close did not run
    ASSERT_TRUE(tools.frmEditor);
    ASSERT_EQ(tools.frmEditor->TabCount(), 1);
    EXPECT_EQ(tools.frmEditor->Tab(0)->Caption(), "a.txt*");
    EXPECT_TRUE(tools.frmEditor->isVisible());
    // Saved elsewhere, the program may end.
    UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString((Folder.Path() / "a.txt").string()), 1});
    // The editor still shows a.txt, so Save As gives it a folder that exists and clears its star.
    // The next close then has nothing to ask.
    Trigger(*tools.frmEditor, "acEditorSaveAs");
    EXPECT_TRUE(main.close());
    EXPECT_EQ(tools.frmEditor->TabCount(), 0);
    EXPECT_TRUE(fs::exists(ConfigDir() + "Velinor.cfg"));
}

// Tarvik rewrote the control file after its run while the tab held an edit.
class TChangedOnDisk : public TEditorWindow {
protected:
    void SetUp() override {
        TEditorWindow::SetUp();
        // Built here and not in the test body, so every test of this class starts with the file
        // already open.
        Tools = std::make_unique<TTools>(Open());
        Path = File("dsmo.pcr", "a = 5.4300\n");
        Tools->OpenFileInEditor(Path);
        // Taken after the tab read the file and before the rewrite below, for the test that puts
        // this time back.
        Opened = fs::last_write_time(Path);
        Tools->NewEditorTab();  // Ctrl+W needs a second tab
        Editor().Page()->setCurrentIndex(0);
        Edit(Tab());
        WriteText(Path, "a = 5.4321\n");  // the same size: the time tells
        // Moves the time two seconds on, so that it differs even where the file system stores
        // coarse times. Both texts are 11 bytes long, so the size gives nothing away.
        fs::last_write_time(Path, fs::last_write_time(Path) + std::chrono::seconds(2));
    }
    void TearDown() override {
        // The tools were built on the main window, so they have to go before the base class takes
        // that down.
        Tools.reset();
        TEditorWindow::TearDown();
    }
    TfrmEditor& Editor() const { return Tools->Editor(); }
    // Tab 0 holds the file whichever tab is current, and the reference is looked up anew at each
    // call.
    TfileTabSheet& Tab() const { return *Editor().Tab(0); }
    // The questions asked so far, with "No" after one whose default is No.
    std::vector<QString> Questions() const {
        std::vector<QString> texts;
        // The marker lets a single comparison cover both the wording and the default. A plain save
        // question carries the detail "Question" and gets no marker.
        for (const auto& call : CallsOf(TKind::Question)) texts.push_back(call.Text + (call.Detail == "No" ? " [No]" : ""));
        return texts;
    }
    // The file must hold the other program's text, and the tab the text it first read plus the
    // typed "x".
    void ExpectFileAndTabAsTheyWere() const {
        EXPECT_EQ(ReadText(Path), "a = 5.4321\n");
        ASSERT_EQ(Editor().TabCount(), 2);
        EXPECT_EQ(Tab().Caption(), "dsmo.pcr*");
        EXPECT_EQ(Tab().Memo->text(), "xa = 5.4300\n");
    }

    // Ends with the marker that Questions() adds, so an equal text also means that the default is
    // No.
    static constexpr const char* Changed = "File \"dsmo.pcr\" has been changed on disk since it was opened. Overwrite? [No]";
    std::unique_ptr<TTools> Tools;
    std::string Path;
    fs::file_time_type Opened;  // the file's time when the tab read it
};

TEST_F(TChangedOnDisk, SaveAsksAndNoKeepsTheFileAndTheTab) {
    // Nothing is queued, so the question about the changed file is answered No.
    Trigger(Editor(), "acEditorSave");
    EXPECT_EQ(Questions(), std::vector<QString>{Changed});
    ExpectFileAndTabAsTheyWere();
    EXPECT_TRUE(Editor().Action("acEditorSave")->isEnabled());
}

TEST_F(TChangedOnDisk, YesWritesAndTheNextSaveAsksNothing) {
    UserInterface.QuestionAnswers.push_back(true);
    Trigger(Editor(), "acEditorSave");
    // Yes replaces the other program's text with the tab's own; the two are not merged.
    EXPECT_EQ(ReadText(Path), "xa = 5.4300\n");
    EXPECT_EQ(Tab().Caption(), "dsmo.pcr");
    Edit(Tab(), "y");
    Trigger(Editor(), "acEditorSave");
    EXPECT_EQ(ReadText(Path), "yxa = 5.4300\n");
    // The first save makes its own result the new reference. The second finds the file as it was
    // left, so the list still holds one question.
    EXPECT_EQ(Questions(), std::vector<QString>{Changed});
}

TEST_F(TChangedOnDisk, AfterReloadTheNewContentIsTheReference) {
    UserInterface.QuestionAnswers.push_back(true);  // discard the edit
    // The reload takes the rewritten content as the tab's reference, so the save after it compares
    // with 5.4321 and has nothing to ask.
    Trigger(Editor(), "acEditorReload");
    EXPECT_EQ(Tab().Memo->text(), "a = 5.4321\n");
    Edit(Tab());
    Trigger(Editor(), "acEditorSave");
    EXPECT_EQ(ReadText(Path), "xa = 5.4321\n");
    EXPECT_EQ(CallsOf(TKind::Question).size(), 1U);  // the reload's own
}

TEST_F(TChangedOnDisk, ATimeChangedWithoutTheContentAsksNothing) {
    // Puts back the very bytes the tab had read. The time set below still differs, so a question
    // here would mean that the time alone decided.
    WriteText(Path, "a = 5.4300\n");
    fs::last_write_time(Path, fs::last_write_time(Path) + std::chrono::seconds(4));
    Trigger(Editor(), "acEditorSave");
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(ReadText(Path), "xa = 5.4300\n");
}

// A copy of the same size put back with its time kept, as `cp -p` or a
// restore from a backup does: only the content tells.
TEST_F(TChangedOnDisk, ARewriteWhoseTimeWasPutBackAsks) {
    fs::last_write_time(Path, Opened);
    Trigger(Editor(), "acEditorSave");
    EXPECT_EQ(Questions(), std::vector<QString>{Changed});
    ExpectFileAndTabAsTheyWere();
}

TEST_F(TChangedOnDisk, TheCloseQuestionAsksAgainAndNoKeepsTheTabOpen) {
    const QString save = QString::fromStdString("Do you want to save changes made in the file \"" + Path + "\"?");
    // The Yes goes to the close question and the No to the question about the changed file, which
    // the save raises before it writes.
    UserInterface.QuestionAnswers = {true, false};
    PressCloseTab(Editor());
    EXPECT_EQ(Questions(), (std::vector<QString>{save, Changed}));
    ExpectFileAndTabAsTheyWere();
    // Closing the window stops at the same tab, and closes no tab.
    UserInterface.QuestionAnswers = {true, false};
    Editor().show();
    EXPECT_FALSE(Editor().close());
    ASSERT_EQ(Editor().TabCount(), 2);
    EXPECT_EQ(Tab().Caption(), "dsmo.pcr*");
    EXPECT_EQ(ReadText(Path), "a = 5.4321\n");
    // Yes twice: written, and the window goes.
    UserInterface.QuestionAnswers = {true, true};
    // The unnamed tab was not edited, so the two answers are all that the close needs.
    EXPECT_TRUE(Editor().close());
    EXPECT_EQ(ReadText(Path), "xa = 5.4300\n");
}

// Changed before the save and once more while its new content was on disk.
TEST_F(TChangedOnDisk, TheSecondQuestionOfASaveSaysTheFileChangedAgain) {
    Editor().SaveWrittenBeforeLastLook = [this] {
        // Copied first, because the next line destroys this closure together with its captured
        // this. Only locals may be used after that.
        const std::string path = Path;
        Editor().SaveWrittenBeforeLastLook = nullptr;  // this closure goes now
        WriteText(path, "their text\n");
    };
    UserInterface.QuestionAnswers = {true, true};
    Trigger(Editor(), "acEditorSave");
    // The first question comes before the write, for the rewrite made in SetUp. The second comes
    // from the look after the write, which finds "their text".
    EXPECT_EQ(Questions(), (std::vector<QString>{
                               Changed, "File \"dsmo.pcr\" has been changed on disk again since you were last asked. "
                                        "Overwrite? [No]"}));
    EXPECT_EQ(ReadText(Path), "xa = 5.4300\n");
}

// Another program writes the file while a save's new content is on disk and
// not yet in place: the save looks again, and asks.
class TSaveRace : public TChangedOnDisk {
protected:
    void SetUp() override {
        TChangedOnDisk::SetUp();
        UserInterface.QuestionAnswers.push_back(true);  // the rewrite of SetUp may be replaced
        Trigger(Editor(), "acEditorSave");
        // If the starting state is wrong, a fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_EQ(ReadText(Path), "xa = 5.4300\n");
        // From here on the file holds "xa = 5.4300" and the tab "yxa = 5.4300", so the next save
        // has something to write.
        Edit(Tab(), "y");
        // Drops the question answered in this SetUp, so that Questions() starts out empty for the
        // test.
        UserInterface.Calls.clear();
    }
    // The other writer, once, between the save's write and its last look.
    void WriteDuringTheSave(std::function<void()> write) {
        TfrmEditor& editor = Editor();
        // Captures the editor by reference and the writer by value: the caller's argument is gone
        // by the time the save runs.
        editor.SaveWrittenBeforeLastLook = [&editor, write] {
            const std::function<void()> once = write;  // outlives this function, which goes now
            editor.SaveWrittenBeforeLastLook = nullptr;
            once();
        };
    }
    std::string TheirText = "xa = 5.4321\n";  // the same size as the file saved
};

TEST_F(TSaveRace, NoLeavesTheOtherWritersFileAndTheTabModified) {
    WriteDuringTheSave([this] { WriteText(Path, TheirText); });
    // Compared with the count after the refused save; one entry more would be a temporary file.
    const auto entries = EntriesIn(fs::path(Path).parent_path());
    Trigger(Editor(), "acEditorSave");
    // The file was as last saved when the save began, so this question can come only from the look
    // after the write.
    EXPECT_EQ(Questions(), std::vector<QString>{Changed});
    EXPECT_EQ(ReadText(Path), TheirText);
    EXPECT_EQ(EntriesIn(fs::path(Path).parent_path()), entries);  // no temporary left
    EXPECT_EQ(Tab().Caption(), "dsmo.pcr*");
    EXPECT_TRUE(Editor().Action("acEditorSave")->isEnabled());
}

TEST_F(TSaveRace, YesSavesAgainFromTheBeginningAndAsksOnce) {
    WriteDuringTheSave([this] { WriteText(Path, TheirText); });
    // Yes starts the save over. The hook has removed itself by then, so the second round meets no
    // new change and asks nothing more.
    UserInterface.QuestionAnswers.push_back(true);
    Trigger(Editor(), "acEditorSave");
    EXPECT_EQ(Questions(), std::vector<QString>{Changed});
    EXPECT_EQ(ReadText(Path), "yxa = 5.4300\n");
    EXPECT_EQ(Tab().Caption(), "dsmo.pcr");
}

// Its time put back as well: the content decides.
TEST_F(TSaveRace, ARewriteThatKeepsEveryStatValueIsStillSeen) {
    WriteDuringTheSave([this] {
        // Read before the write and put back after it. With the size equal too, the content is the
        // one thing that differs.
        const auto time = fs::last_write_time(Path);
        WriteText(Path, TheirText);
        fs::last_write_time(Path, time);
    });
    Trigger(Editor(), "acEditorSave");
    EXPECT_EQ(Questions(), std::vector<QString>{Changed});
    EXPECT_EQ(ReadText(Path), TheirText);
}

TEST_F(TSaveRace, TheSameBytesWrittenAgainAskNothing) {
    WriteDuringTheSave([this] { WriteText(Path, "xa = 5.4300\n"); });
    Trigger(Editor(), "acEditorSave");
    // The time may have moved, but the bytes are those of the last save, so there is nothing of
    // another writer to lose.
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(ReadText(Path), "yxa = 5.4300\n");
}

// Gone before the save, and written again before its last look.
TEST_F(TSaveRace, AFileThatWasMissingMustStillBeMissing) {
    // A missing file does not hold up the save, but its absence is remembered: the file that
    // appears meanwhile counts as a change.
    fs::remove(Path);
    WriteDuringTheSave([this] { WriteText(Path, TheirText); });
    Trigger(Editor(), "acEditorSave");
    EXPECT_EQ(Questions(), std::vector<QString>{Changed});
    EXPECT_EQ(ReadText(Path), TheirText);
}

// A program that writes the file three times during one save, each time after
// the user said Yes: the question asked again says why it comes again.
TEST_F(TSaveRace, AQuestionAskedAgainSaysTheFileChangedAgain) {
    int writes = 0;
    TfrmEditor& editor = Editor();
    editor.SaveWrittenBeforeLastLook = [&] {
        // The counter makes the text differ at each write, so every look finds a real change and
        // not the bytes already accepted.
        WriteText(Path, "their text " + std::to_string(++writes) + "\n");
        if (writes == 3) editor.SaveWrittenBeforeLastLook = nullptr;  // the last use of this closure
    };
    UserInterface.QuestionAnswers = {true, true, true};
    Trigger(editor, "acEditorSave");
    const QString again = "File \"dsmo.pcr\" has been changed on disk again since you were last asked. Overwrite? [No]";
    // Three writes give three questions. The fourth round runs without the hook and puts the tab's
    // text in place.
    EXPECT_EQ(Questions(), (std::vector<QString>{Changed, again, again}));
    EXPECT_EQ(ReadText(Path), "yxa = 5.4300\n");
    EXPECT_EQ(Tab().Caption(), "dsmo.pcr");
}

// The close question's Yes, then No to the changed file: the window stays.
TEST_F(TSaveRace, ClosingIsRefusedWhenTheChangeIsKept) {
    WriteDuringTheSave([this] { WriteText(Path, TheirText); });
    // The Yes asks for the save, and the No then refuses to overwrite what the other program wrote
    // during it.
    UserInterface.QuestionAnswers = {true, false};
    Editor().show();
    EXPECT_FALSE(Editor().close());
    EXPECT_EQ(ReadText(Path), TheirText);
    EXPECT_EQ(Tab().Caption(), "dsmo.pcr*");
}

TEST_F(TEditorWindow, CloseStoresTheHintSwitch) {
    TTools tools(Open());
    const std::string path = File("a.pcr", "x\n");
    tools.OpenFileInEditor(path);
    TfrmEditor& editor = tools.Editor();
    EXPECT_TRUE(editor.Action("acShowHint")->isEnabled());
    // The test compares with the opposite of this value and so does not depend on the switch's
    // default.
    const bool before = editor.Action("acShowHint")->isChecked();
    Trigger(editor, "acShowHint");
    editor.close();
    // Read back from the config folder, so the check covers what the close wrote and not what the
    // window still holds in memory.
    TSettings settings;
    std::string failure;
    ASSERT_TRUE(ReadSettingsFile(ConfigDir(), Window->State().ProgramDir, settings, failure)) << failure;
    EXPECT_EQ(settings.Preferences.ShowTVKHints, !before);
}

TEST_F(TEditorWindow, AFileThatCannotBeReadLeavesTheTabAsItWas) {
    TTools tools(Open());
    const std::string path = File("a.txt", "text\n");
    tools.OpenFileInEditor(path);
    TfileTabSheet& tab = *tools.Editor().ActiveTab();
    // Called on a tab that already shows a file: the failure must return false and leave the old
    // name and caption in place.
    EXPECT_FALSE(tab.OpenFileInEditor((Folder.Path() / "missing.txt").string()));
    EXPECT_EQ(tab.FileName, path);
    EXPECT_EQ(tab.Caption(), "a.txt");
    EXPECT_EQ(CallsOf(TKind::Error).size(), 1U);
    // A new tab for an unreadable file does not stay.
    tools.OpenFileInEditor((Folder.Path() / "missing.txt").string());
    EXPECT_EQ(tools.Editor().TabCount(), 1);
}

// The tab's file turned into a folder, made unreadable or removed behind the
// editor's back: Reload and Open say which file and why, the program goes on
// and the tab keeps the typed text and its mark.
TEST_F(TEditorWindow, AReloadOrOpenThatCannotReadSaysWhyAndKeepsTheTypedText) {
    struct TCase {
        const char* Name;
        std::function<void(const fs::path&)> Break;
        const char* Why;  // after the quoted path
    };
    // The three ways to fail have different messages, so each case gives the text expected after
    // the path.
    const TCase cases[] = {
        {"folder",
         [](const fs::path& file) {
             fs::remove(file);
             // A folder now stands under the file's old name, so the path exists but has no text
             // to read.
             fs::create_directory(file);
         },
         " cannot be read: it is a folder."},
        {"unreadable", [](const fs::path& file) { fs::permissions(file, fs::perms::none); },
         " cannot be read: Permission denied."},
        {"gone", [](const fs::path& file) { fs::remove(file); }, " does not exist."},
    };
    TOrdinaryPermissions ordinary;  // the superuser would read it all the same
    TTools tools(Open());
    TfrmEditor& editor = tools.Editor();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A file of its own for each case; the tabs of earlier cases stay open, which is why the
        // tab count is taken anew below.
        const std::string path = File(std::string(c.Name) + ".pcr", "a = 5.4300\n");
        tools.OpenFileInEditor(path);
        TfileTabSheet& tab = *editor.ActiveTab();
        Edit(tab);
        c.Break(path);
        UserInterface.Calls.clear();
        // The Yes gives up the edit, but the typed text may go only once the new content has been
        // read. As the read fails, it must stay.
        UserInterface.QuestionAnswers.push_back(true);  // discard the edit and reload
        Trigger(editor, "acEditorReload");
        const QString error = QString::fromStdString("File \"" + path + "\"" + c.Why);
        EXPECT_EQ(UserInterface.Texts(TKind::Error), std::vector<QString>{error});
        EXPECT_EQ(tab.Memo->text(), "xa = 5.4300\n");
        EXPECT_EQ(tab.Caption(), QString(c.Name) + ".pcr*");
        EXPECT_EQ(tab.FileName, path);
        EXPECT_TRUE(editor.Action("acEditorSave")->isEnabled());
        const int tabs = editor.TabCount();
        tools.OpenFileInEditor(path);
        EXPECT_EQ(UserInterface.Texts(TKind::Error), (std::vector<QString>{error, error}));
        EXPECT_EQ(editor.TabCount(), tabs);
        // Compares addresses: it must be the same tab object, not another one that shows the same
        // file.
        EXPECT_EQ(editor.ActiveTab(), &tab);
    }
}

// "a = 5.4300" in UTF-16LE with its mark (22 bytes), then cut by one byte.
TEST_F(TEditorWindow, ADamagedUtf16FileIsNotOpenedAndAReloadKeepsTheTab) {
    std::string utf16 = "\xFF\xFE"s;
    // Little-endian puts the low byte first, so each ASCII character is followed by a zero byte: 2
    // + 10 × 2 = 22 bytes.
    for (char ch : "a = 5.4300"s) utf16 += {ch, '\0'};
    const std::string path = File("dsmo.pcr", utf16);
    TTools tools(Open());
    TfrmEditor& editor = tools.Editor();
    tools.OpenFileInEditor(path);
    TfileTabSheet& tab = *editor.ActiveTab();
    ASSERT_EQ(tab.Memo->text(), "a = 5.4300");
    // 21 bytes less the 2 of the mark leave 19, an odd number, so the last unit lacks its second
    // byte.
    const std::string damaged = utf16.substr(0, 21);
    WriteText(path, damaged);
    const QString error = QString::fromStdString(
        "Cannot open \"" + path + "\": it begins with a UTF-16LE byte-order mark but is not valid UTF-16LE text "
        "(its 19 bytes after the mark are not a whole number of 2-byte units).");
    UserInterface.Calls.clear();
    // The tab has no edit to lose, so the reload goes straight to reading and needs no queued
    // answer.
    Trigger(editor, "acEditorReload");
    EXPECT_EQ(UserInterface.Texts(TKind::Error), std::vector<QString>{error});
    EXPECT_EQ(tab.Memo->text(), "a = 5.4300");
    EXPECT_EQ(tab.Caption(), "dsmo.pcr");
    const int tabs = editor.TabCount();
    tools.OpenFileInEditor(File("other.pcr", damaged));
    EXPECT_EQ(editor.TabCount(), tabs);
    EXPECT_EQ(UserInterface.Texts(TKind::Error).size(), 2U);
    // Neither the reload nor the failed open may write to the damaged file.
    EXPECT_EQ(ReadText(path), damaged);
}

// Return in a question whose Yes loses the typed text or a file's content
// answers No: the box has No as its default, the files keep their bytes and
// the tab its text.
TEST_F(TEditorWindow, ReturnInTheQuestionsThatLoseDataAnswersNo) {
    struct TCase {
        const char* Name;
        std::function<void()> Prepare;
        const char* Action;
        std::string Question;
    };
    TTools tools(Open());
    TfrmEditor& editor = tools.Editor();
    const std::string path = File("dsmo.pcr", "a = 5.4300\n");
    const std::string other = File("other.pcr", "a = 3.9\r\n");
    tools.OpenFileInEditor(path);
    TfileTabSheet& tab = *editor.ActiveTab();
    Edit(tab);
    // All cases share one edited tab. The change on disk comes last, because its Prepare alters
    // the file and nothing puts it back.
    const TCase cases[] = {
        {"reload", {}, "acEditorReload", "Discard the changes made in the file \"" + path + "\" and reload it?"},
        {"save as", [&] { UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString(other), 1}); },
         "acEditorSaveAs", "File \"other.pcr\" already exists. Overwrite?"},
        {"changed on disk", [&] { WriteText(path, "a = 5.4321\n"); }, "acEditorSave",
         "File \"dsmo.pcr\" has been changed on disk since it was opened. Overwrite?"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The reload case has no preparation, and calling an empty std::function would throw.
        if (c.Prepare) c.Prepare();
        // Read after Prepare, so that in the last case the other program's text is what has to
        // survive.
        const std::string before = ReadText(path);
        testing::TReturnInDialogs dialogs(UserInterface);
        Trigger(editor, c.Action);
        using TShown = testing::TReturnInDialogs::TShown;
        EXPECT_EQ(dialogs.Shown,
                  (std::vector<TShown>{{QString::fromStdString(c.Question), QMessageBox::No, QMessageBox::No}}));
        EXPECT_EQ(ReadText(path), before);
        // Keeps its CR LF as well, which a save from the editor would have turned into a line
        // feed.
        EXPECT_EQ(ReadText(other), "a = 3.9\r\n");
        EXPECT_EQ(tab.Memo->text(), "xa = 5.4300\n");
        EXPECT_EQ(tab.Caption(), "dsmo.pcr*");
        EXPECT_EQ(tab.FileName, path);
    }
}

// Save As asks once about the file it writes, through a link too; the tab then
// names the file as chosen, the link.
TEST_F(TEditorWindow, SaveAsAsksOnceAboutTheFileItWritesThroughLinksToo) {
    TTools tools(Open());
    tools.NewEditorTab();
    TfrmEditor& editor = tools.Editor();
    Edit(*editor.ActiveTab(), "the tab's text\n");
    // The helper gets two callbacks. The first answers the save dialog with the given path and
    // triggers Save As; the second checks that the tab bears the name chosen in the folder, and
    // not that of a link's target.
    testing::ExpectOneQuestionAboutTheFileWritten(
        UserInterface, Folder.Path(),
        {"txt", true,
         [&](const fs::path& typed) {
             UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString(typed.string()), 1});
             Trigger(editor, "acEditorSaveAs");
         },
         [&](const std::string& name) {
             EXPECT_EQ(editor.ActiveTab()->FileName, (Folder.Path() / name).string());
             EXPECT_EQ(editor.ActiveTab()->Caption(), QString::fromStdString(name));
             EXPECT_TRUE(UserInterface.Texts(TKind::Error).empty());
         }});
}

TEST_F(TEditorWindow, ReloadOfAnUnnamedTabKeepsItsChanges) {
    TTools tools(Open());
    tools.NewEditorTab();
    TfrmEditor& editor = tools.Editor();
    Edit(*editor.ActiveTab());
    // The tab has no file to read from, so the reload must leave its text and its star alone.
    Trigger(editor, "acEditorReload");
    EXPECT_EQ(editor.ActiveTab()->Caption(), "New1*");
    EXPECT_EQ(editor.ActiveTab()->Memo->text(), "x");
}

TEST_F(TEditorWindow, ReloadOfAChangedTabAsksAndKeepsCaretAndSelection) {
    TTools tools(Open());
    const std::string path = File("a.txt", "one\ntwo\nthree\n");
    tools.OpenFileInEditor(path);
    TfrmEditor& editor = tools.Editor();
    TfileTabSheet& tab = *editor.ActiveTab();
    tab.Memo->insertAt("x", 2, 0);
    Trigger(editor, "acEditorReload");  // answered No
    EXPECT_EQ(tab.Memo->text(), "one\ntwo\nxthree\n");
    EXPECT_EQ(CallsOf(TKind::Question).size(), 1U);
    UserInterface.QuestionAnswers.push_back(true);
    // Selects "wo" in the second line. The "x" that the reload removes stands in the line after
    // it, so the same positions cover the same letters afterwards.
    tab.Memo->setSelection(1, 1, 1, 3);
    Trigger(editor, "acEditorReload");
    EXPECT_EQ(tab.Memo->text(), "one\ntwo\nthree\n");
    EXPECT_EQ(tab.Caption(), "a.txt");
    EXPECT_EQ(tab.Memo->selectedText(), "wo");
    // The final line break makes a fourth, empty line. The selection ends at column 3, which
    // counts as Col 4, and "wo" is 2 bytes.
    EXPECT_EQ(editor.StatusText(0), "Ln: 2/4 Col: 4 Sel: 2");
}

TEST_F(TEditorWindow, AFailedSaveKeepsTheFileAndTheMark) {
    TTools tools(Open());
    const std::string path = File("a.txt", "old");
    tools.OpenFileInEditor(path);
    TfrmEditor& editor = tools.Editor();
    TfileTabSheet& tab = *editor.ActiveTab();
    tab.Memo->setText(QString::fromUtf8("\xE2\x82\xAC"));  // "€" has no code in Latin-1
    tab.FileName = path;
    // The file "old" is plain ASCII, so the encoding is set by hand to force the save to look for
    // "€" in Latin-1.
    tab.Encoding = TEncodingKind::ANSI;
    tab.AnsiCodePage = "ISO-8859-1";
    Trigger(editor, "acEditorSave");
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(tab.Caption(), "a.txt*");
    EXPECT_EQ(CallsOf(TKind::Error).size(), 1U);
    // A folder that does not exist.
    UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString((Folder.Path() / "no/b.txt").string()), 1});
    Trigger(editor, "acEditorSaveAs");
    // A Save As that fails must not rename the tab to the path it could not write.
    EXPECT_EQ(tab.FileName, path);
    EXPECT_EQ(CallsOf(TKind::Error).size(), 2U);
}

TEST_F(TEditorWindow, SpecialMenuWritesTheBuiltInCopyOnce) {
    TTools tools(Open());
    TfrmEditor& editor = tools.Editor();
    Trigger(editor, "acEditAutoComplete");
    const std::string copy = ConfigDir() + "auto-complete.txt";
    ASSERT_EQ(CallsOf(TKind::Warning).size(), 1U);
    EXPECT_EQ(CallsOf(TKind::Warning)[0].Text,
              "Changes to this file will affect all the future AutoComplete list. To reset default list delete this "
              "file from Config directory.");
    // The first use copies the built-in text into the config folder and opens that copy, so edits
    // go to the user's file.
    EXPECT_EQ(ReadText(copy), BuiltInText(TBuiltInText::AutoComplete).toStdString());
    EXPECT_EQ(editor.ActiveTab()->FileName, copy);
    WriteText(copy, "mine\n");
    Trigger(editor, "acEditAutoComplete");
    // With a copy already there, the action opens it and leaves its content alone; writing the
    // built-in text again would wipe out "mine".
    EXPECT_EQ(ReadText(copy), "mine\n");
    EXPECT_EQ(editor.ActiveTab()->Memo->text(), "mine\n");
    Trigger(editor, "acEditHints");  // no warning
    // Two in all, one for each use of the auto-complete action, the second although no new copy
    // was made. The hints action adds none.
    EXPECT_EQ(CallsOf(TKind::Warning).size(), 2U);
    EXPECT_TRUE(editor.ActiveTab()->IsHintFile());
    EXPECT_TRUE(editor.Action("acShowHint")->isEnabled());
}

TEST_F(TEditorWindow, ControlFileActionsOnlyForControlFiles) {
    TTools tools(Open());
    const auto examples = std::filesystem::path(EXAMPLES_DIR);
    // Works on a copy, so the example itself stays out of the editor's reach.
    std::filesystem::copy_file(examples / "single.pcr", Folder.Path() / "single.pcr");
    tools.NewEditorTab();
    TfrmEditor& editor = tools.Editor();
    // With just an unnamed tab open there is no control file for these actions to work on.
    for (const char* name : {"acDummy", "acAuto", "acChiRemove"}) EXPECT_FALSE(editor.Action(name)->isEnabled()) << name;
    tools.OpenFileInEditor((Folder.Path() / "single.pcr").string());
    EXPECT_TRUE(editor.ActiveTab()->IsControlFile());
    for (const char* name : {"acDummy", "acAuto", "acChiRemove"}) EXPECT_TRUE(editor.Action(name)->isEnabled()) << name;
    EXPECT_EQ(editor.ActiveTab()->Memo->objectName(), "Memo");
    QsciScintilla& memo = *editor.ActiveTab()->Memo;
    const int excluded = static_cast<int>(memo.text().left(memo.text().indexOf("Excluded")).count('\n'));
    const auto expanded = [&memo](int line) { return memo.SendScintilla(QsciScintilla::SCI_GETFOLDEXPANDED, line) != 0; };
    // The action is a toggle: the first trigger folds the background block and the second opens it
    // again.
    Trigger(editor, "acFoldBackground");
    EXPECT_FALSE(expanded(excluded));
    Trigger(editor, "acFoldBackground");
    EXPECT_TRUE(expanded(excluded));
    // Unlike the toggle above, folding and expanding everything are two separate actions, so each
    // is checked on the same line.
    Trigger(editor, "acFoldAll");
    EXPECT_FALSE(expanded(excluded));
    Trigger(editor, "acExpandAll");
    EXPECT_TRUE(expanded(excluded));
    editor.resize(900, 700);
    editor.grab().save("/tmp/A-editor-single.png");
}

}  // namespace
}  // namespace velinor
