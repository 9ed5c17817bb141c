// The clean-up dialog on copies of the example folder, and the main window's
// backup, rename and delete actions (every box recorded, never shown).
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "main_window_fixture.hpp"
#include "return_in_dialogs.hpp"
#include "temporary_folder.hpp"
#include "write_failures.hpp"
#include "velinor/mainwindow/clean_dialog.hpp"
#include "velinor/mainwindow/copy_plan_file.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;
using TKind = TRecordingUserInterface::TKind;

// The path comes from a build definition. Tests copy files out of this folder or read them for
// comparison; what they change are the copies.
const fs::path ExamplesDir = EXAMPLES_DIR;

// Each test gets its own folder, so it may delete, lock or rename files freely. Boxes are recorded
// in UserInterface instead of being shown, and their answers must be queued before the action that
// asks. A yes/no question with no answer queued counts as No, which several tests rely on.
class CleanDialog : public testing::TMainWindowFixture {
protected:
    // The example refinement, a second control file with an output
    // listing, and the main window on that folder with every group chosen
    // (a fresh settings file chooses none).
    TfrmMain& OpenFolder() {
        for (const char* name : {"single.pcr", "single.out", "single.prf", "single.sum", "single1.mic"})
            fs::copy_file(ExamplesDir / name, Folder.Path() / name);
        fs::copy_file(ExamplesDir / "single.pcr", Folder.Path() / "other.pcr");
        // 1,536 bytes are exactly 1.5 KB, which makes the size shown in the dialog easy to check.
        WriteText(Folder.Path() / "other.out", std::string(1536, 'o'));
        TfrmMain& window = Open();
        // The trailing slash names the folder itself; tests that want one refinement shown pass
        // the path of its control file instead.
        window.LoadFiles(QString::fromStdString(Folder.Path().string() + "/"));
        // A group has separate flags for cleaning and for deleting control files. Both are set, so
        // a test can open the dialog in either mode and find every group ticked.
        for (TSuppFilesGroup& group : window.MutableSettings().CleanUpTable) group.Clean = group.Delete = true;
        // Forgets what loading recorded, so that a test sees the boxes of its own actions alone.
        UserInterface.Calls.clear();
        return window;
    }

    // Returns the names in row order, so comparisons with a vector also check the order in the
    // dialog.
    std::vector<std::string> Listed(const TfrmClean& dialog) const {
        std::vector<std::string> names;
        for (int row = 0; row < dialog.Files()->count(); ++row)
            names.push_back(dialog.Files()->item(row)->text().toStdString());
        return names;
    }

    // Reads the disk, not the window. A directory has no fixed order, hence the set.
    std::set<std::string> FolderNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Taken before an action and handed to ChangedFiles after it, to show that no file came, went
    // or changed its contents.
    std::map<std::string, std::string> FolderBytes() const { return testing::FolderBytes(Folder.Path()); }
    // The files that came, went or changed a byte since the folder held `before`.
    std::set<std::string> ChangedFiles(const std::map<std::string, std::string>& before) const {
        return testing::ChangedNames(Folder.Path(), before);
    }

    // Reads the main window's list, which can lag behind the disk until the folder is listed
    // again; one test below depends on that difference.
    QStringList ListedControlFiles() const {
        QStringList items;
        for (int row = 0; row < Window->FileList()->count(); ++row) items << Window->FileList()->item(row)->text();
        return items;
    }

    // The assertion leaves this helper only, not the calling test. Calls made by the selection are
    // cleared at the end, so answers may be queued before or after this, but boxes must be checked
    // after it.
    void SelectControlFile(const QString& name) {
        const QList<QListWidgetItem*> items = Window->FileList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        Window->FileList()->setCurrentItem(items.front());
        UserInterface.Calls.clear();
    }

    TTemporaryFolder Folder;
};

TEST_F(CleanDialog, ListsTheSupplementaryFilesOfTheSelectedControlFile) {
    TfrmMain& window = OpenFolder();
    TfrmClean dialog(window);
    // The first argument names control files; the dialog finds the files that belong to them. The
    // second sets the mode, which decides the captions, which flag of a group is used and whether
    // control files are listed.
    dialog.PrepareForRemove({"single.pcr"}, cmCleanSelected);
    EXPECT_EQ(dialog.windowTitle(), "Clean refinement/supplementary file(s)");
    EXPECT_EQ(dialog.CleanButton()->text(), "Clean");
    EXPECT_EQ(dialog.FileLabel()->text(), "PCR file name(s) [1]: single");
    ASSERT_EQ(dialog.Extensions().size(), 32U);
    EXPECT_EQ(dialog.Extensions().front()->text(), "*.new");
    EXPECT_EQ(dialog.Extensions().back()->text(), "*_dys_*.mem");
    for (const QCheckBox* box : dialog.Extensions()) EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    // single.pcr is missing because cleaning leaves control files alone; single1.mic belongs to
    // single although a digit follows the name.
    EXPECT_EQ(Listed(dialog), (std::vector<std::string>{"single.out", "single.prf", "single.sum", "single1.mic"}));
    EXPECT_EQ(dialog.CountLabel()->text(), "Number of files to delete: 0");

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Showing the dialog selects every file. Before that the list is filled but nothing is
    // selected, so the count above is still 0.
    EXPECT_EQ(dialog.Files()->selectedItems().size(), 4);
    EXPECT_EQ(dialog.CountLabel()->text(), "Number of files to delete: 4");
    EXPECT_TRUE(dialog.CleanButton()->isEnabled());
}

TEST_F(CleanDialog, ListsNothingWithoutGroupsWhenCleaningAndTheControlFilesWhenDeleting) {
    TfrmMain& window = OpenFolder();
    TfrmClean cleaning(window);
    cleaning.PrepareForRemove({"single.pcr", "other.pcr"}, cmCleanSelected);
    // The boxes write straight through to the window's settings. In this mode they change the
    // Clean flags and leave the Delete flags as they were, as the loop below checks.
    QTest::mouseClick(cleaning.UnselectAllButton(), Qt::LeftButton);
    EXPECT_TRUE(Listed(cleaning).empty());
    for (const TSuppFilesGroup& group : window.Settings().CleanUpTable) {
        EXPECT_FALSE(group.Clean) << group.Mask;
        EXPECT_TRUE(group.Delete) << group.Mask;
    }

    TfrmClean deleting(window);
    deleting.PrepareForRemove({"single.pcr", "other.pcr"}, cmDeleteControlFiles);
    EXPECT_EQ(deleting.windowTitle(), "Delete refinement/supplementary file(s)");
    QTest::mouseClick(deleting.UnselectAllButton(), Qt::LeftButton);
    // With no group ticked the control files themselves remain, because deleting them is the
    // purpose of this mode.
    EXPECT_EQ(Listed(deleting), (std::vector<std::string>{"single.pcr", "other.pcr"}));
    QTest::mouseClick(deleting.SelectAllButton(), Qt::LeftButton);
    // Two control files, four files of single and other.out make 7.
    EXPECT_EQ(Listed(deleting).size(), 7U);
    for (const QCheckBox* box : deleting.Extensions()) EXPECT_TRUE(box->isChecked());
}

TEST_F(CleanDialog, AGroupChangeRebuildsTheListWithNothingSelected) {
    TfrmMain& window = OpenFolder();
    TfrmClean dialog(window);
    dialog.PrepareForRemove({"single.pcr"}, cmCleanSelected);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The boxes stand in the order of the settings' table, so index 1 is the same group in both.
    QCheckBox* out = dialog.Extensions().at(1);
    ASSERT_EQ(out->text(), "*.out");
    QTest::mouseClick(out, Qt::LeftButton, {}, QPoint(8, out->height() / 2));  // on its box
    // The change is stored at once, without waiting for Clean or Close.
    EXPECT_FALSE(window.Settings().CleanUpTable.at(1).Clean);
    EXPECT_TRUE(window.Settings().CleanUpTable.at(1).Delete);
    EXPECT_EQ(Listed(dialog), (std::vector<std::string>{"single.prf", "single.sum", "single1.mic"}));
    // The rebuilt list starts with no selection, so a click on Clean right after a group change
    // cannot delete files; the button is disabled until something is selected again.
    EXPECT_TRUE(dialog.Files()->selectedItems().isEmpty());
    EXPECT_FALSE(dialog.CleanButton()->isEnabled());
    EXPECT_EQ(dialog.CountLabel()->text(), "Number of files to delete: 0");
    EXPECT_EQ(dialog.SizeLabel()->text(), "Size of selected files: 0 bytes");
}

TEST_F(CleanDialog, CleaningAllNamesNoControlFile) {
    TfrmMain& window = OpenFolder();
    TfrmClean dialog(window);
    dialog.PrepareForRemove({"single.pcr", "other.pcr"}, cmCleanAll);
    EXPECT_EQ(dialog.windowTitle(), "Clean ALL refinement/supplementary file(s)");
    EXPECT_EQ(dialog.CleanButton()->text(), "Clean ALL");
    EXPECT_EQ(dialog.FileLabel()->text(), "PCR file name(s) [2]: All in the working directory");
    // Four files of single and other.out; neither control file is listed even when everything is
    // cleaned.
    EXPECT_EQ(Listed(dialog).size(), 5U);
}

TEST_F(CleanDialog, CtrlASelectsEveryFileAndShowsTheirSize) {
    TfrmMain& window = OpenFolder();
    TfrmClean dialog(window);
    dialog.PrepareForRemove({"other.pcr"}, cmCleanSelected);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Showing the dialog has selected the file already, so the selection is emptied first;
    // otherwise Ctrl+A would change nothing.
    dialog.Files()->clearSelection();
    EXPECT_EQ(dialog.SizeLabel()->text(), "Size of selected files: 0 bytes");
    // Sent to the dialog and not to the list, so the key must work without the list having the
    // focus.
    QTest::keyClick(&dialog, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialog.CountLabel()->text(), "Number of files to delete: 1");
    // other.out holds 1,536 bytes.
    EXPECT_EQ(dialog.SizeLabel()->text(), "Size of selected files: 1.5 KB");
    EXPECT_EQ(dialog.TotalSize(), 1536);
}

TEST_F(CleanDialog, DeletesTheSelectedFilesAndSaysHowMany) {
    TfrmMain& window = OpenFolder();
    TfrmClean dialog(window);
    dialog.PrepareForRemove({"single.pcr"}, cmCleanSelected);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.Files()->item(0)->setSelected(false);  // single.out stays
    // The answer Yes must be waiting before the click, since the question is asked while the click
    // is handled.
    UserInterface.QuestionAnswers.push_back(true);
    QTest::mouseClick(dialog.CleanButton(), Qt::LeftButton);
    // single.prf, single.sum and single1.mic hold 111722 + 3583 + 575 = 115880 bytes (ls -l), 113.16 KB.
    EXPECT_EQ(UserInterface.Texts(TKind::Question),
              (std::vector<QString>{"Delete 3 files (113.16 KB)? They cannot be recovered."}));
    EXPECT_EQ(UserInterface.Calls.front().Detail, "No");  // its default button
    EXPECT_EQ(UserInterface.Texts(TKind::Information),
              (std::vector<QString>{"3 file(s) was(were) successfully deleted!"}));
    // The deleted files leave the list and the one not selected stays. Nothing is selected
    // afterwards, so the button is disabled.
    EXPECT_EQ(Listed(dialog), (std::vector<std::string>{"single.out"}));
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"single.pcr", "single.out", "other.pcr", "other.out"}));
    EXPECT_FALSE(dialog.CleanButton()->isEnabled());
}

// Return at the question before the selected files go answers No, its
// default: nothing is deleted. The question names the one file, or counts
// them, with their size.
TEST_F(CleanDialog, ReturnAtTheQuestionBeforeTheFilesGoDeletesNothing) {
    TfrmMain& window = OpenFolder();
    const struct {
        std::vector<int> Rows;  // of single.out, single.prf, single.sum, single1.mic
        QString Question;
    } cases[] = {
        // 3583 bytes (ls -l), 3583 / 1024 = 3.499.
        {{2}, "Delete the file \"single.sum\" (3.5 KB)? It cannot be recovered."},
        // 2461 + 111722 + 3583 + 575 = 118341 bytes, / 1024 = 115.567.
        {{0, 1, 2, 3}, "Delete 4 files (115.57 KB)? They cannot be recovered."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Question.toStdString());
        // A new dialog for each case. Since nothing is deleted in the first, the second again
        // finds all four files.
        TfrmClean dialog(window);
        dialog.PrepareForRemove({"single.pcr"}, cmCleanSelected);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_EQ(dialog.Files()->count(), 4);
        dialog.Files()->clearSelection();
        for (const int row : c.Rows) dialog.Files()->item(row)->setSelected(true);
        const std::map<std::string, std::string> before = FolderBytes();
        // Takes the place of the queued answers: Return is pressed in the box, so the default
        // button decides.
        testing::TReturnInDialogs dialogs(UserInterface);
        QTest::mouseClick(dialog.CleanButton(), Qt::LeftButton);
        using TShown = testing::TReturnInDialogs::TShown;
        // Exactly one box, with No both as its default and as the answer.
        EXPECT_EQ(dialogs.Shown, (std::vector<TShown>{{c.Question, QMessageBox::No, QMessageBox::No}}));
        EXPECT_EQ(ChangedFiles(before), std::set<std::string>{});
        EXPECT_TRUE(UserInterface.Texts(TKind::Information).empty());
        // The selection survives the refusal, so the user can click Clean again without choosing
        // anew.
        EXPECT_EQ(dialog.Files()->selectedItems().size(), static_cast<qsizetype>(c.Rows.size()));
    }
}

// Yes on the summary of the refinement that the main window shows (the real
// dsmo): the pages are read again at once, and none shows a value that only
// the summary held; the files of another refinement leave the pages alone.
TEST_F(CleanDialog, AfterTheShownRefinementsSummaryIsDeletedNoPageShowsItsValues) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path dsmo = fs::path(REAL_DATA_DIR) / "dsmo-xray";
    for (const std::string extension : {".pcr", ".out", ".prf", ".sum"})
        fs::copy_file(dsmo / ("dsmo" + extension), Folder.Path() / ("dsmo" + extension));
    // A second refinement with a summary of its own, needed to show that deleting its files does
    // not touch the pages.
    fs::copy_file(ExamplesDir / "single.pcr", Folder.Path() / "other.pcr");
    fs::copy_file(ExamplesDir / "single.sum", Folder.Path() / "other.sum");
    TfrmMain& window = Open();
    window.LoadFiles(QString::fromStdString((Folder.Path() / "dsmo.pcr").string()));
    // The dialog is opened for cleaning, so the Delete flags do not matter here.
    for (TSuppFilesGroup& group : window.MutableSettings().CleanUpTable) group.Clean = true;
    UserInterface.Calls.clear();
    // Reads the three pages anew at each call, so texts taken before and after a deletion can be
    // compared.
    const auto pages = [&] {
        return window.Memo(pgPhases)->text() + window.Memo(pgProfile)->text() + window.Memo(pgRef)->text();
    };
    // dsmo.sum: "The density (volumic mass) of phase 1 is:    6.775 g/cm3", "Scor: 6.1347",
    // "Rp:  74.5     Rwp:  82.0", "Global user-weigthed Chi2 (Bragg contrib.):   380."
    const QStringList summaryValues{"Theoretical density: 6.775", "Scor: 6.1347", "Rp: 74.5 ", "Rwp: 82.0 ",
                                    "(Bragg contrib.): 380"};
    // Each value must be there first, or its absence after the deletion would prove nothing.
    for (const QString& value : summaryValues) ASSERT_TRUE(pages().contains(value)) << value.toStdString();

    TfrmClean dialog(window);
    dialog.PrepareForRemove({"dsmo.pcr", "other.pcr"}, cmCleanSelected);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Leaves one file selected, so that each click on Clean asks about that file and deletes no
    // other.
    const auto selectOnly = [&](const QString& name) {
        dialog.Files()->clearSelection();
        const QList<QListWidgetItem*> items = dialog.Files()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        items.front()->setSelected(true);
    };
    selectOnly("other.sum");
    const QString withSummary = pages();
    // Two answers Yes, one for each of the two clicks on Clean below.
    UserInterface.QuestionAnswers = {true, true};
    QTest::mouseClick(dialog.CleanButton(), Qt::LeftButton);
    EXPECT_FALSE(fs::exists(Folder.Path() / "other.sum"));
    // The pages show dsmo, so the loss of other.sum must leave their text the same and cause no
    // reload.
    EXPECT_EQ(pages(), withSummary);
    EXPECT_FALSE(window.StatusText(spHint).startsWith("File reloaded!"));

    selectOnly("dsmo.sum");
    QTest::mouseClick(dialog.CleanButton(), Qt::LeftButton);
    EXPECT_EQ(UserInterface.Texts(TKind::Question),
              (std::vector<QString>{"Delete the file \"other.sum\" (3.5 KB)? It cannot be recovered.",
                                    // 11497 bytes (ls -l), / 1024 = 11.227.
                                    "Delete the file \"dsmo.sum\" (11.23 KB)? It cannot be recovered."}));
    ASSERT_FALSE(fs::exists(Folder.Path() / "dsmo.sum"));
    const QString without = pages();
    for (const QString& value : summaryValues) EXPECT_FALSE(without.contains(value)) << value.toStdString();
    // A value that came from the summary is now named as not read instead of keeping its old
    // number.
    EXPECT_TRUE(without.contains("Theoretical density: not read"));
    // The dialog is still open here, so the pages were read again by the deletion and not by its
    // closing.
    EXPECT_TRUE(window.StatusText(spHint).startsWith("File reloaded!")) << window.StatusText(spHint).toStdString();
}

// Another window begins to rename single while the dialog is open: Clean
// deletes nothing then and says why, and deletes once that rename has ended.
TEST_F(CleanDialog, CleanIsRefusedWhileAnotherWindowRenamesTheFiles) {
    TfrmMain& window = OpenFolder();
    TfrmClean dialog(window);
    dialog.PrepareForRemove({"single.pcr"}, cmCleanSelected);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    std::string failure;
    // Starts with the number of this test's own process, so the temporary names in the plan look
    // like those of a run still going on.
    const std::string run = std::to_string(::getpid()) + "-2-0";  // the names that its run gives
    // The plan stands for a rename of single.sum to t.sum. It names a file of the refinement that
    // the dialog is about to clean, which is why Clean has to refuse.
    TPlanFile plan = TPlanFile::Create(
        Folder.Path(),
        {true, {{"single.sum", "t.sum", "t.sum.tmp-" + run, "", "single.sum.tmp-" + run + "-old", {}, std::nullopt}}},
        failure);  // locked while it lives, as the other window's run holds it
    ASSERT_FALSE(plan.Path().empty()) << failure;
    // Taken after the plan file was written, so that the file does not count as a change.
    const std::map<std::string, std::string> before = FolderBytes();
    // Enough answers for both clicks, so a missing Yes cannot be the reason that nothing is
    // deleted.
    UserInterface.QuestionAnswers = {true, true};
    QTest::mouseClick(dialog.CleanButton(), Qt::LeftButton);
    EXPECT_EQ(UserInterface.Texts(TKind::Warning),
              (std::vector<QString>{"Another Velinor is backing up or renaming files of this refinement in this "
                                    "folder (" + QString::fromStdString(plan.Path().filename().string()) +
                                    "). Nothing was done; try again when it has ended."}));
    EXPECT_TRUE(UserInterface.Texts(TKind::Information).empty());
    EXPECT_EQ(ChangedFiles(before), std::set<std::string>{});
    // Ends the other run. The same dialog then deletes all 4 files, so the refused click left its
    // list and selection as they were.
    plan.Remove();
    QTest::mouseClick(dialog.CleanButton(), Qt::LeftButton);
    EXPECT_EQ(UserInterface.Texts(TKind::Information),
              (std::vector<QString>{"4 file(s) was(were) successfully deleted!"}));
}

TEST_F(CleanDialog, AFileThatCannotBeDeletedStaysListedAndIsNotCounted) {
    TfrmMain& window = OpenFolder();
    TfrmClean dialog(window);
    dialog.PrepareForRemove({"other.pcr"}, cmCleanSelected);
    // The dialog is never shown in this test, so the selection that showing would make has to be
    // made by hand.
    dialog.Files()->selectAll();
    // Deleting a file needs write permission on its folder, not on the file, so taking it from the
    // folder makes the deletion fail.
    fs::permissions(Folder.Path(), fs::perms::owner_write, fs::perm_options::remove);
    UserInterface.QuestionAnswers.push_back(true);
    {
        testing::TOrdinaryPermissions ordinary;  // the superuser would delete in a read-only folder all the same
        QTest::mouseClick(dialog.CleanButton(), Qt::LeftButton);
    }
    // Given back before the test ends, because the temporary folder could not be emptied without
    // it.
    fs::permissions(Folder.Path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(UserInterface.Texts(TKind::Information),
              (std::vector<QString>{"0 file(s) was(were) successfully deleted!"}));
    // The file is still on the disk, so it stays in the list, and the message counts 0 instead of
    // the 1 that was tried.
    EXPECT_EQ(Listed(dialog), (std::vector<std::string>{"other.out"}));
}

// Deleting a control file that the pages do not show lists the folder again
// once the dialog closes; deleting the one they show lists it at once, so
// that no page shows what is gone.
TEST_F(CleanDialog, DeletingControlFilesListsTheFolderAgain) {
    TfrmMain& window = OpenFolder();
    // Loading a control file by its path selects it and fills the pages with its refinement, so
    // other.pcr is the one not shown.
    window.LoadFiles(QString::fromStdString((Folder.Path() / "single.pcr").string()));
    ASSERT_EQ(window.FileList()->currentItem()->text(), "single.pcr");
    ASSERT_FALSE(window.Memo(pgPhases)->text().isEmpty());
    UserInterface.Calls.clear();
    TfrmClean dialog(window);
    dialog.PrepareForRemove({"other.pcr"}, cmDeleteControlFiles);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    UserInterface.QuestionAnswers.push_back(true);
    QTest::mouseClick(dialog.CleanButton(), Qt::LeftButton);
    EXPECT_EQ(UserInterface.Texts(TKind::Information),
              (std::vector<QString>{"2 file(s) was(were) successfully deleted!"}));
    // other.pcr is gone from the disk, yet the window still lists it: the folder is read again
    // when the dialog closes, as checked next.
    EXPECT_TRUE(ListedControlFiles().contains("other.pcr"));
    QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ListedControlFiles(), QStringList{"single.pcr"});

    TfrmClean shown(window);
    shown.PrepareForRemove({"single.pcr"}, cmDeleteControlFiles);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    UserInterface.QuestionAnswers.push_back(true);
    QTest::mouseClick(shown.CleanButton(), Qt::LeftButton);
    // The dialog is still open while the list and the page are already empty, so the refresh did
    // not wait for it to close.
    EXPECT_TRUE(shown.isVisible());
    EXPECT_TRUE(ListedControlFiles().isEmpty());
    EXPECT_TRUE(window.Memo(pgPhases)->text().isEmpty());
}

TEST_F(CleanDialog, DeletingAsksFirstWithTheNames) {
    TfrmMain& window = OpenFolder();
    // A name with a blank, which the question must put in quotes so that it reads as one file.
    fs::copy_file(ExamplesDir / "single.pcr", Folder.Path() / "with blank.pcr");
    window.ReloadFolder();
    window.FileList()->selectAll();
    UserInterface.Calls.clear();
    // Nothing is queued, so the question is answered No and the dialog for the supplementary files
    // does not open.
    window.Action("acDeleteFile")->trigger();  // answered No
    const std::vector<QString> questions = UserInterface.Texts(TKind::Question);
    ASSERT_EQ(questions.size(), 1U);
    EXPECT_EQ(questions[0], "Are you want to delete the file(s)?\nother.pcr\nsingle.pcr\n\"with blank.pcr\"\n"
                            "Select supplementary files in next form.");
    // Five files of single, two of other and the copy with the blank: 5 + 2 + 1 = 8, so nothing
    // was deleted.
    EXPECT_EQ(FolderNames().size(), 8U);
}

TEST_F(CleanDialog, CleaningTheSelectedFilesOpensTheDialogForThem) {
    TfrmMain& window = OpenFolder();
    window.FileList()->selectAll();
    std::vector<std::string> listed;
    QString caption;
    // The action opens a modal dialog and does not return until it closes, so the check is set up
    // before the trigger and runs inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmClean*>(QApplication::activeModalWidget());
        // If another window or none is modal, `listed` and `caption` stay empty and the
        // expectations below fail.
        if (!dialog) return;
        caption = dialog->windowTitle();
        listed = Listed(*dialog);
        // Closes the dialog so that the trigger below can return; without it the test would hang.
        dialog->reject();
    });
    window.Action("acClean")->trigger();
    EXPECT_EQ(caption, "Clean refinement/supplementary file(s)");
    EXPECT_EQ(listed.size(), 5U);
    // Cleaning opens the dialog without asking first, unlike the deletion of control files.
    EXPECT_TRUE(UserInterface.Texts(TKind::Question).empty());
}

TEST_F(CleanDialog, BackupWithoutQuestionCopiesUnderTheBackupName) {
    TfrmMain& window = OpenFolder();
    SelectControlFile("single.pcr");
    window.Action("acBackUp")->trigger();
    EXPECT_TRUE(UserInterface.Calls.empty());
    // `name + 6` skips the six letters of "single", so "single.out" is compared with
    // "single-backup.out".
    for (const char* name : {"single.pcr", "single.out", "single.prf", "single.sum"})
        EXPECT_EQ(ReadText(Folder.Path() / (std::string("single-backup") + (name + 6))),
                  ReadText(Folder.Path() / name));
    // The digit stays behind the new name: single1.mic becomes single-backup1.mic and not
    // single1-backup.mic.
    EXPECT_TRUE(fs::exists(Folder.Path() / "single-backup1.mic"));
    EXPECT_TRUE(ListedControlFiles().contains("single-backup.pcr"));
}

TEST_F(CleanDialog, RenameReplacesForbiddenCharactersAfterAsking) {
    TfrmMain& window = OpenFolder();
    SelectControlFile("other.pcr");
    UserInterface.InputAnswers.push_back(QString("a/b*c"));
    // One OK for each forbidden character, since each is asked about in a box of its own.
    UserInterface.OkCancelAnswers = {true, true};
    window.Action("acRename")->trigger();
    const std::vector<TRecordingUserInterface::TCall>& calls = UserInterface.Calls;
    ASSERT_GE(calls.size(), 3U);
    EXPECT_EQ(calls[0].Kind, TKind::InputText);
    EXPECT_EQ(calls[0].Text, "Give the new name for structure file \"other.pcr\" (without extension)");
    EXPECT_EQ(calls[0].Detail, "other");
    // The characters are replaced in the order of the check, not of the name: "*" comes first and
    // turns a/b*c into a/b_c, then "/" gives a_b_c.
    EXPECT_EQ(UserInterface.Texts(TKind::OkCancel),
              (std::vector<QString>{"Bad character \"*\" in structure file name will be replaced by \"_\". "
                                    "Output structure file name will be \"a/b_c\".",
                                    "Bad character \"/\" in structure file name will be replaced by \"_\". "
                                    "Output structure file name will be \"a_b_c\"."}));
    // The output listing has moved along with the control file, with its bytes unchanged.
    EXPECT_EQ(ReadText(Folder.Path() / "a_b_c.out"), std::string(1536, 'o'));
    EXPECT_FALSE(fs::exists(Folder.Path() / "other.pcr"));
    EXPECT_TRUE(ListedControlFiles().contains("a_b_c.pcr"));
    EXPECT_FALSE(ListedControlFiles().contains("other.pcr"));
}

TEST_F(CleanDialog, CancellingAForbiddenCharacterChangesNothing) {
    TfrmMain& window = OpenFolder();
    SelectControlFile("other.pcr");
    UserInterface.InputAnswers.push_back(QString("a/b*c"));
    // The first replacement is accepted and the second cancelled; the whole rename is then given
    // up, and no file gets the half-corrected name.
    UserInterface.OkCancelAnswers = {true, false};
    const std::set<std::string> before = FolderNames();
    window.Action("acRename")->trigger();
    EXPECT_EQ(UserInterface.Texts(TKind::OkCancel).size(), 2U);
    EXPECT_EQ(FolderNames(), before);
}

TEST_F(CleanDialog, RenameOntoAnExistingRefinementAsksAndKeepsItWhenRefused) {
    TfrmMain& window = OpenFolder();
    SelectControlFile("other.pcr");
    UserInterface.InputAnswers.push_back(QString("single"));
    window.Action("acRename")->trigger();  // the question answered No
    const std::vector<QString> questions = UserInterface.Texts(TKind::Question);
    ASSERT_EQ(questions.size(), 1U);
    // The question names just the files that would be overwritten. other has a .pcr and a .out, so
    // single.prf and single.sum are not mentioned.
    EXPECT_EQ(questions[0],
              "These file(s) exist already and will be replaced:\nsingle.out\nsingle.pcr\n"
              "Do you want to replace them?");
    EXPECT_EQ(ReadText(Folder.Path() / "single.out"), ReadText(ExamplesDir / "single.out"));
    EXPECT_EQ(ReadText(Folder.Path() / "other.out"), std::string(1536, 'o'));
}

// Return in the question before a rename or backup replaces another
// refinement's files, or before files are deleted, answers No: the box has No
// as its default and every file of the folder keeps its bytes.
TEST_F(CleanDialog, ReturnInTheReplaceAndDeleteQuestionsAnswersNo) {
    TfrmMain& window = OpenFolder();
    // With this preference a backup asks for its name instead of adding "-backup", so it too can
    // meet a name that is taken.
    window.MutableSettings().Preferences.BackupRename = true;
    const std::string replace = "These file(s) exist already and will be replaced:\n";
    const struct {
        const char* Action;
        const char* Selected;
        const char* NewName;  // typed into the input box
        std::string Question;
    } cases[] = {
        {"acRename", "other.pcr", "single", replace + "single.out\nsingle.pcr\nDo you want to replace them?"},
        {"acBackUp", "single.pcr", "other", replace + "other.out\nother.pcr\nDo you want to replace them?"},
        {"acDeleteFile", "other.pcr", "",
         "Are you want to delete the file(s)?\nother.pcr\nSelect supplementary files in next form."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Action);
        SelectControlFile(c.Selected);
        // The delete case asks for no name, so its entry stays unused; the clear at the end of the
        // loop keeps such a leftover from answering the next case.
        UserInterface.InputAnswers.push_back(QString(c.NewName));
        // Taken anew for each case, so a change is reported under the case that made it.
        const std::map<std::string, std::string> before = FolderBytes();
        testing::TReturnInDialogs dialogs(UserInterface);
        window.Action(c.Action)->trigger();
        using TShown = testing::TReturnInDialogs::TShown;
        EXPECT_EQ(dialogs.Shown,
                  (std::vector<TShown>{{QString::fromStdString(c.Question), QMessageBox::No, QMessageBox::No}}));
        // No file may differ, which covers both the files to be replaced and those to be copied or
        // deleted.
        EXPECT_EQ(ChangedFiles(before), std::set<std::string>{});
        UserInterface.InputAnswers.clear();
    }
}

TEST_F(CleanDialog, RefusesAnEmptyNewName) {
    TfrmMain& window = OpenFolder();
    SelectControlFile("other.pcr");
    const std::set<std::string> before = FolderNames();
    // Blanks alone count as an empty name, while ".." is refused with a message of its own because
    // it means the parent folder.
    for (const char* name : {"  ", ".."}) {
        UserInterface.InputAnswers.push_back(QString(name));
        window.Action("acRename")->trigger();
    }
    EXPECT_EQ(UserInterface.Texts(TKind::Warning),
              (std::vector<QString>{"The new structure file name is empty.",
                                    "\"..\" cannot be the name of a structure file."}));
    EXPECT_EQ(FolderNames(), before);
}

TEST_F(CleanDialog, AFailedCopyIsReportedAndTheRenameDeletesNothing) {
    TfrmMain& window = OpenFolder();
    SelectControlFile("other.pcr");
    // A directory already holds the name that other.out should get, so that copy must fail
    // whatever the permissions are.
    fs::create_directory(Folder.Path() / "fresh.out");
    UserInterface.InputAnswers.push_back(QString("fresh"));
    // fresh.out exists, so the replace question comes first; Yes lets the rename go on to the copy
    // that fails.
    UserInterface.QuestionAnswers.push_back(true);
    window.Action("acRename")->trigger();
    EXPECT_EQ(UserInterface.Texts(TKind::Warning),
              (std::vector<QString>{"These file(s) could not be copied:\nother.out: Is a directory\nNo file was renamed."}));
    // The originals go only after every copy has succeeded. One failure therefore leaves the
    // control file and its listing in place.
    EXPECT_TRUE(fs::exists(Folder.Path() / "other.pcr"));
    EXPECT_EQ(ReadText(Folder.Path() / "other.out"), std::string(1536, 'o'));
}

// The real dsmo renamed onto the refinement other on a disk with room for
// three of its four files (a file-size limit between their sizes): both
// refinements keep every byte, nothing is added, and the user reads why.
TEST_F(CleanDialog, ARenameThatRunsOutOfRoomLeavesBothRefinementsAsTheyWere) {
    SKIP_WITHOUT_REAL_DATA();
    const fs::path dsmo = fs::path(REAL_DATA_DIR) / "dsmo-xray";
    for (const std::string extension : {".pcr", ".out", ".prf", ".sum"}) {
        fs::copy_file(dsmo / ("dsmo" + extension), Folder.Path() / ("dsmo" + extension));
        // The target refinement has all four files, so each one that is copied would replace an
        // existing file.
        fs::copy_file(ExamplesDir / ("single" + extension), Folder.Path() / ("other" + extension));
    }
    TfrmMain& window = Open();
    window.LoadFiles(QString::fromStdString(Folder.Path().string() + "/"));
    SelectControlFile("dsmo.pcr");
    const std::map<std::string, std::string> before = FolderBytes();
    UserInterface.InputAnswers.push_back(QString("other"));
    // Yes to the replacement, so that what saves the files of other is the handling of the failed
    // copy and not a refusal.
    UserInterface.QuestionAnswers.push_back(true);
    {
        // dsmo.prf has 297487 bytes, the other three at most 52394 (ls -l).
        testing::TFileSizeLimit limit(100000);
        // Without the limit the rename would succeed and the test would show nothing about a full
        // disk.
        ASSERT_TRUE(limit.IsSet());
        window.Action("acRename")->trigger();
    }
    EXPECT_EQ(UserInterface.Texts(TKind::Question).size(), 1U);
    // Compares names and bytes of the whole folder, so a temporary file left behind would show up
    // as well as a file replaced too early.
    EXPECT_EQ(ChangedFiles(before), std::set<std::string>{});
    // A write past the limit fails with EFBIG; strerror's text.
    EXPECT_EQ(UserInterface.Texts(TKind::Warning),
              (std::vector<QString>{"These file(s) could not be copied:\ndsmo.prf: File too large\nNo file was renamed."}));
    // Both control files are still listed: the window shows the folder as it is on the disk.
    EXPECT_EQ(ListedControlFiles(), (QStringList{"dsmo.pcr", "other.pcr"}));
}

}  // namespace
}  // namespace velinor
