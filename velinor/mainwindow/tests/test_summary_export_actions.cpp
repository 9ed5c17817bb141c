/*
 * Triggers the main window's export and save actions and checks what reaches the clipboard, the
 * disk and the user. Each test works on its own copy of the example files, so it may add, damage
 * or overwrite them; files the window is to list are put there before OpenCopy(). Answers to
 * dialogs are queued in UserInterface before the action is triggered, and the requests and
 * messages it recorded are read afterwards. Expected texts come from the core functions, called
 * with the window's own record and preferences, and from fixed strings that pin the layout. The
 * clipboard outlives a single action, so some tests put "old" there first to show that it was
 * replaced.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>

#include <filesystem>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/mainwindow/summary_export.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/tests/count_fixtures.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;
using TKind = TRecordingUserInterface::TKind;

// An emptied clipboard and one holding an empty text both give "" here.
std::string ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

class SummaryExportActions : public testing::TMainWindowFixture {
protected:
    // The examples in a folder of the test's own.
    void SetUp() override {
        // The base fixture is set up first. The copy is flat: subfolders of EXAMPLES_DIR are
        // passed over, and each file keeps its name.
        TMainWindowFixture::SetUp();
        for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), Folder.Path() / entry.path().filename());
    }
    // The copied folder with single.pcr selected.
    TfrmMain& OpenCopy() { return Open({QString::fromStdString((Folder.Path() / "single.pcr").string())}); }
    // A second refinement beside the first, differing in its title.
    void AddTetragonalCopy() {
        // Only the characters before the first newline are replaced, so the newline and all later
        // lines stay as they are.
        std::string pcr = ReadText(Folder.Path() / "single.pcr");
        pcr.replace(0, pcr.find('\n'), "COMM Second sample");
        WriteText(Folder.Path() / "tetra2.pcr", pcr);
        // The results are copied unchanged under the new stem, so tetra2.pcr has its own .sum and
        // .out beside it and gives the same numbers as single.pcr.
        for (const char* ext : {".sum", ".out"})
            fs::copy_file(Folder.Path() / (std::string("single") + ext), Folder.Path() / (std::string("tetra2") + ext));
    }
    // Taken from the window at each call, so the expected texts follow whatever settings the
    // window runs with instead of assumed defaults.
    TReadPreferences Preferences(const TfrmMain& window) const {
        return {window.Settings().Preferences.ErrorLength, window.Settings().Preferences.ApplyScor};
    }
    std::string MemoText(const TfrmMain& window, TPageIndex page) const {
        return window.Memo(page)->text().toStdString();
    }
    // These return all texts of their kind recorded so far in the test, in order, so a test with
    // several actions sees the messages of all of them.
    std::vector<QString> Informations() const { return UserInterface.Texts(TKind::Information); }
    std::vector<QString> Warnings() const { return UserInterface.Texts(TKind::Warning); }

    // googletest builds a new fixture object for each test, so no test sees the files of another.
    TTemporaryFolder Folder;
};

TEST_F(SummaryExportActions, TabLatexAndCellPutTheCoreTextsOnTheClipboard) {
    TfrmMain& window = OpenCopy();
    // Without a phase the comparisons below would only cover the header lines.
    ASSERT_GT(window.Refinement().PhasesCount(), 0);
    window.Action("acExportTab")->trigger();
    EXPECT_EQ(ClipboardText(), ExportPhaseInfo(window.Refinement(), "TAB", Preferences(window)));
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins with"
    // and anything else gives npos.
    EXPECT_EQ(ClipboardText().rfind("Title: BaTiO3 tetragonal, room temperature, Cu tube\n", 0), 0u);
    window.Action("acExportLateX")->trigger();
    EXPECT_EQ(ClipboardText(), ExportPhaseInfo(window.Refinement(), "LATEX", Preferences(window)));
    EXPECT_EQ(ClipboardText().rfind("\\begin{table}[h!tb]\n", 0), 0u);
    window.Action("acExportCell")->trigger();
    EXPECT_EQ(ClipboardText(), CellLines(window.Refinement(), Preferences(window).ApplyScor));
    // A successful export is silent: neither a dialog nor a message was recorded.
    EXPECT_TRUE(UserInterface.Calls.empty());
}

TEST_F(SummaryExportActions, WithNothingLoadedTheTabExportHoldsTheThreeFixedLines) {
    TfrmMain& window = Open();
    window.Action("acExportTab")->trigger();
    // The three lines are the empty title, a Chi2 of 0 and a blank line. The 0 belongs to an empty
    // record; a control file without its summary shows "not read" instead.
    EXPECT_EQ(ClipboardText(), "Title: \nGlobal user-weigthed Chi2 (Bragg contrib.): 0\n\n");
    // The earlier export left text on the clipboard; "old" makes it plain that the cell export
    // itself replaces it with an empty text.
    QGuiApplication::clipboard()->setText("old");
    window.Action("acExportCell")->trigger();
    EXPECT_EQ(ClipboardText(), "");
}

TEST_F(SummaryExportActions, FailedLatexCompositionLeavesTheClipboardEmptyAndWarns) {
    TfrmMain& window = OpenCopy();
    // The phase is index 0 in the record and "phase 1" in the warning, since messages count from
    // 1.
    window.MutableRefinement().GetPhase(0).Z = 0;  // atoms in no formula unit
    QGuiApplication::clipboard()->setText("old");
    window.Action("acExportLateX")->trigger();
    // The old text must not survive a failed export, or the user would paste it as if it were the
    // new table.
    EXPECT_EQ(ClipboardText(), "");
    EXPECT_EQ(UserInterface.Texts(TKind::Warning),
              std::vector<QString>{"Problem during composition calculation for phase 1"});
}

TEST_F(SummaryExportActions, CellAllReadsEverySelectedFileAndShowsTheCurrentOneAfterwards) {
    AddTetragonalCopy();
    TfrmMain& window = OpenCopy();
    QListWidget* list = window.FileList();
    ASSERT_EQ(list->count(), 2);
    ASSERT_EQ(list->currentItem()->text(), "single.pcr");
    // Taken before the action, which reads other files into the same window, so that the report
    // shown afterwards can be compared with it.
    const std::string singleReport = MemoText(window, pgPhases);
    // Selecting an item does not make it the current one: single.pcr stays current while two files
    // are selected.
    list->item(1)->setSelected(true);

    window.Action("acExportCellAll")->trigger();
    // tetra2 differs from single in its title only.
    const bool applyScor = Preferences(window).ApplyScor;
    // Both expected texts can be made from the one record that is loaded, because the file name
    // and title are passed in separately and the cells are equal.
    const std::string single = CellLines(window.Refinement(), applyScor, {"single.pcr", window.Refinement().Title});
    const std::string tetra = CellLines(window.Refinement(), applyScor, {"tetra2.pcr", "Second sample"});
    // Two empty texts would make the comparison below pass without showing anything.
    ASSERT_NE(single, "");
    EXPECT_EQ(ClipboardText(), single + tetra);

    // The list's current file is read again, so record, reports and name agree with it.
    EXPECT_EQ(list->currentItem()->text(), "single.pcr");
    // The action leaves the user's selection alone, not just the current file.
    EXPECT_EQ(list->selectedItems().size(), 2);
    EXPECT_EQ(window.State().CurrentFileName, "single");
    EXPECT_EQ(window.Refinement().Title, "BaTiO3 tetragonal, room temperature, Cu tube");
    EXPECT_EQ(MemoText(window, pgPhases), singleReport);
}

// A selected control file that another program is writing (damaged, and
// changed a moment ago) is not waited for: its cell is left out, and the
// user is told which file that is.
TEST_F(SummaryExportActions, CellAllLeavesOutAFileBeingWrittenAndSaysSo) {
    AddTetragonalCopy();
    const std::string whole = ReadText(Folder.Path() / "tetra2.pcr");
    // Half of the text makes the file damaged, and writing it just now gives it a recent change
    // time. Both are needed for the case under test.
    WriteText(Folder.Path() / "tetra2.pcr", whole.substr(0, whole.size() / 2));
    TfrmMain& window = OpenCopy();
    QListWidget* list = window.FileList();
    ASSERT_EQ(list->currentItem()->text(), "single.pcr");
    list->item(1)->setSelected(true);
    window.Action("acExportCellAll")->trigger();
    // The readable file still delivers its lines; one file left out does not empty the clipboard.
    EXPECT_EQ(ClipboardText(),
              CellLines(window.Refinement(), Preferences(window).ApplyScor, {"single.pcr", window.Refinement().Title}));
    EXPECT_EQ(UserInterface.Texts(TKind::Warning),
              std::vector<QString>{"The control file \"tetra2.pcr\" is being written (a run in progress?): its cell "
                                   "is not in the copied lines."});
    // The export must not leave the window waiting for tetra2.pcr, which is not the file it shows.
    EXPECT_FALSE(window.WaitsForControlFile());
    EXPECT_EQ(window.State().CurrentFileName, "single");
}

TEST_F(SummaryExportActions, SaveInfoWritesTheThreeReportsUnderTheirHeadings) {
    TfrmMain& window = OpenCopy();
    // The chosen name has no extension; the file is looked for as report.txt below, so .txt has
    // been added to it.
    UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString((Folder.Path() / "report").string()), 1});
    window.Action("acSaveInfo")->trigger();

    ASSERT_EQ(UserInterface.SaveRequests.size(), 1u);
    const TSaveRequest& request = UserInterface.SaveRequests[0];
    EXPECT_EQ(request.Title, "Save INFO to text file");
    EXPECT_EQ(request.Filter, "Text file|*.txt|All files|*.*");
    EXPECT_EQ(request.Folder.toStdString(), window.State().WorkingDir);
    // The suggested name is the control file's stem with .txt: single.pcr gives single.txt.
    EXPECT_EQ(request.FileName, "single.txt");

    const std::string text = ReadText(Folder.Path() / "report.txt");
    // The file holds the memo texts the user sees, so the comparison ties it to the page. The
    // three checks after it fix the headings and their order of appearance in the text.
    EXPECT_EQ(text, InfoFileText(MemoText(window, pgPhases), MemoText(window, pgProfile), MemoText(window, pgRef)));
    EXPECT_EQ(text.rfind("-------- Phases information --------\nTitle: BaTiO3 tetragonal", 0), 0u);
    EXPECT_NE(text.find("\n\n-------- Profile parameters --------\n"), std::string::npos);
    EXPECT_NE(text.find("\n\n-------- Refinement summary --------\n"), std::string::npos);
    EXPECT_EQ(Informations(), std::vector<QString>{"File \"report.txt\" successfully saved!"});
}

// Without its summary the INFO file holds the reports' "not read" marks.
TEST_F(SummaryExportActions, SaveInfoOfAControlFileWithoutItsSummary) {
    TfrmMain& window = Open({QStringLiteral(MODEL_DATA_DIR "/unread/no-sum.pcr")});
    UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString((Folder.Path() / "report").string()), 1});
    window.Action("acSaveInfo")->trigger();
    const std::string text = ReadText(Folder.Path() / "report.txt");
    // The first two values come from the missing summary. The space group is still given, so one
    // missing file does not blank the whole report.
    for (const char* line : {"\nGlobal user-weigthed Chi2 (Bragg contrib.): not read\n",
                             "\nNumber of refined parameters: not read\n",
                             "\nSpace group: P 4 m m (99); general multiplicity: 8\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// Copies of real folders with what no shared folder shows: Y2O3.pcr with O1's
// occupancy 2.5, which the listing's general multiplicity 48 makes O 120 (Y
// 48 * (0.16667 + 0.5) = 32.00016), and dsmo.out without its reflection
// table. The page, the INFO file and the exports show the count in full, and
// no count of reflections where the listing has none.
TEST_F(SummaryExportActions, CountsOnThePageInInfoAndInTheExports) {
    // Stands before any copying, because the cases are made from folders that may be absent.
    SKIP_WITHOUT_REAL_DATA();
    // Make fills an empty folder and ControlFile is opened from it. Page is searched for in both
    // the page and the INFO file, Tab and Latex in the two exports. Make is a plain function
    // pointer, so a lambda used for it cannot capture anything.
    const struct {
        const char* Name;
        void (*Make)(const fs::path&);
        const char* ControlFile;
        std::string Page, Tab, Latex;
    } cases[] = {
        {"O1 at occupancy 2.5", [](const fs::path& to) { testing::CopyY2O3WithO1Occupancy(to, "2.50000"); },
         "Y2O3.pcr", "\nComposition: Y32 O120 ", "\nComposition: Y32 O120 \n",
         "Composition: Y$_{32}$ O$_{120}$ } \\\\ \\hline\n"},
        {"no reflection table", testing::CopyDsmoWithoutReflections, "dsmo.pcr",
         " (number of refl.: not read <-Pat#1)\n", " (number of refl.: not read)\n", "\\begin{table}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder for each case also means that info.txt does not exist yet, so no question
        // about overwriting comes up.
        TTemporaryFolder real;
        c.Make(real.Path());
        TfrmMain& window = Open({QString::fromStdString((real.Path() / c.ControlFile).string())});
        const std::string page = MemoText(window, pgPhases);
        EXPECT_NE(page.find(c.Page), std::string::npos) << page;
        UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString((real.Path() / "info").string()), 1});
        window.Action("acSaveInfo")->trigger();
        EXPECT_NE(ReadText(real.Path() / "info.txt").find(c.Page), std::string::npos);
        window.Action("acExportTab")->trigger();
        EXPECT_NE(ClipboardText().find(c.Tab), std::string::npos) << ClipboardText();
        window.Action("acExportLateX")->trigger();
        EXPECT_NE(ClipboardText().find(c.Latex), std::string::npos) << ClipboardText();
        // The recorder is shared by the whole loop, so this also covers the cases before the
        // current one.
        EXPECT_TRUE(Warnings().empty());
    }
}

TEST_F(SummaryExportActions, SaveInfoKeepsAnyExtensionAndReplacesAnExistingFile) {
    TfrmMain& window = OpenCopy();
    WriteText(Folder.Path() / "report.dat", "older text");
    // The name already has an extension, so nothing is added to it, and the check for report.txt
    // below would catch it.
    UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString((Folder.Path() / "report.dat").string()), 2});
    UserInterface.QuestionAnswers.push_back(true);  // to "File "report.dat" already exists. Overwrite?"
    window.Action("acSaveInfo")->trigger();
    // The heading at position 0 shows that the older text was replaced and not appended to.
    EXPECT_EQ(ReadText(Folder.Path() / "report.dat").rfind("-------- Phases information --------\n", 0), 0u);
    EXPECT_FALSE(fs::exists(Folder.Path() / "report.txt"));
    EXPECT_EQ(Informations(), std::vector<QString>{"File \"report.dat\" successfully saved!"});
}

TEST_F(SummaryExportActions, SaveInfoThatCannotWriteSaysSoAndLeavesNoFile) {
    TfrmMain& window = OpenCopy();
    // Two different failures: "plain" is a file used as a folder, and "taken.txt" is a folder
    // where the file should go. The answers are used up in the order they are queued, one per
    // trigger.
    WriteText(Folder.Path() / "plain", "a file, not a folder");
    fs::create_directory(Folder.Path() / "taken.txt");
    UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString((Folder.Path() / "plain/report").string()), 1});
    UserInterface.SaveAnswers.push_back(TSaveChoice{QString::fromStdString((Folder.Path() / "taken.txt").string()), 1});
    window.Action("acSaveInfo")->trigger();
    window.Action("acSaveInfo")->trigger();
    EXPECT_EQ(ReadText(Folder.Path() / "plain"), "a file, not a folder");
    EXPECT_TRUE(fs::is_directory(Folder.Path() / "taken.txt"));
    // A folder that is still empty shows that nothing was written into it on the way to the
    // failure.
    EXPECT_TRUE(fs::is_empty(Folder.Path() / "taken.txt"));
    // The message gives the file name alone, with the added extension: "plain/report" is reported
    // as "report.txt". The second line is the system's own error text.
    EXPECT_EQ(Warnings(), (std::vector<QString>{
                              "Problem occured while saving file \"report.txt\"! File was not saved!\n"
                              "Not a directory",
                              "Problem occured while saving file \"taken.txt\"! File was not saved!\n"
                              "Is a directory"}));
    EXPECT_TRUE(Informations().empty());
}

TEST_F(SummaryExportActions, SaveInfoDoesNothingWithoutFilesOrWhenCancelled) {
    TfrmMain& window = Open();
    // With no file open the action ends before the save dialog is requested.
    window.Action("acSaveInfo")->trigger();
    EXPECT_TRUE(UserInterface.SaveRequests.empty());
    TfrmMain& opened = OpenCopy();
    opened.Action("acSaveInfo")->trigger();  // no queued answer: the dialog is cancelled
    // The one request comes from the second window, as the count was still zero after the first.
    EXPECT_EQ(UserInterface.SaveRequests.size(), 1u);
    EXPECT_TRUE(Informations().empty());
    EXPECT_FALSE(fs::exists(Folder.Path() / "single.txt"));
}

}  // namespace
}  // namespace velinor
