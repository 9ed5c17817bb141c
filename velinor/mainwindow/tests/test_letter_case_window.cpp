// The main window on a folder where Tarvik, run on a case-blind disk, wrote
// the files of Abc_G41.pcr as abc_g41.* (a copy of the model's letter-case
// fixture): reports, lower tool bar, menus, profile viewer, clean-up, backup
// and rename take those files (every box recorded, never shown).
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "main_window_fixture.hpp"
#include "recording_tool_windows.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/clean_dialog.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/words.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using TKind = TRecordingUserInterface::TKind;

const fs::path LetterCase = fs::path(MODEL_DATA_DIR) / "letter-case";

class LetterCaseWindow : public testing::TMainWindowFixture {
protected:
    // The fixture's files under the names given, and the main window on that
    // folder with every clean-up group chosen (a fresh settings file chooses none).
    TfrmMain& OpenWith(const std::vector<std::pair<std::string, std::string>>& copies, const std::string& selected) {
        for (const auto& [from, to] : copies) fs::copy_file(LetterCase / from, Folder.Path() / to);
        TfrmMain& window = Open({QString::fromStdString((Folder.Path() / selected).string())});
        for (TSuppFilesGroup& group : window.MutableSettings().CleanUpTable) group.Clean = group.Delete = true;
        return window;
    }
    TfrmMain& OpenFixture(const std::string& selected = "Abc_G41.pcr") {
        std::vector<std::pair<std::string, std::string>> copies;
        for (const auto& entry : fs::directory_iterator(LetterCase))
            copies.emplace_back(entry.path().filename().string(), entry.path().filename().string());
        return OpenWith(copies, selected);
    }
    std::set<std::string> FolderNames() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder.Path())) names.insert(entry.path().filename().string());
        return names;
    }
    std::string W(const std::string& name) const { return (Folder.Path() / name).string(); }
    // The folder listed again with that control file read, as a dropped file does.
    void Select(const std::string& name) { Window->LoadFiles(QString::fromStdString(W(name))); }
    std::string Report(TPageIndex page) const { return Window->Memo(page)->text().toStdString(); }

    TTemporaryFolder Folder;
};

TEST_F(LetterCaseWindow, ReportsToolBarAndProfileTakeTheFilesInAnotherLetterCase) {
    TfrmMain& window = OpenFixture();
    testing::TRecordingToolWindows tools;
    window.SetToolWindows(&tools);
    ASSERT_EQ(window.FileList()->currentItem()->text(), "Abc_G41.pcr");
    EXPECT_EQ(Report(pgPhases).find("doesn't exist"), std::string::npos) << Report(pgPhases);
    // single.sum's R-factors and single.out's cycles (the fixture's bytes).
    EXPECT_NE(Report(pgRef).find("8.44"), std::string::npos) << Report(pgRef);
    EXPECT_EQ(window.Refinement().LastCycles, 5);
    EXPECT_TRUE(window.Action("aco2")->isEnabled());
    EXPECT_TRUE(window.Action("aco3")->isEnabled());
    window.Action("aco3")->trigger();
    window.Action("aco2")->trigger();
    EXPECT_EQ(tools.Calls, (std::vector<std::string>{"OpenInEditor " + W("abc_g41.sum"),
                                                      "OpenInEditor " + W("abc_g41.out")}));

    // The profile viewer draws abc_g41.prf: as many points as the original's.
    TRefinement single;
    TProfileChart original;
    TUserMessages messages;
    ReadTVK(single, {fs::path(MODEL_DATA_DIR) / "old-layout", "single"}, messages, {});
    ASSERT_TRUE(ReadPRFTarvik(single, {fs::path(MODEL_DATA_DIR) / "old-layout", "single"}, 0, {}, original, messages));
    EXPECT_EQ(window.ProfileViewer()->ProfileChart().sData.Points.size(), original.sData.Points.size());
    EXPECT_FALSE(window.ProfileViewer()->ProfileChart().sData.Points.empty());

    auto* mic = window.findChild<QToolButton*>("tbMIC");
    ASSERT_NE(mic, nullptr);
    EXPECT_TRUE(mic->isEnabled());
    for (const QString& warning : UserInterface.Texts(TKind::Warning)) ADD_FAILURE() << warning.toStdString();
}

// The second pattern of TwoPat.pcr: TWOPAT_2.PRF with the contributions
// TWOPAT1_2.SUB and twopat2_2.Sub (MnO with its nuclear part).
TEST_F(LetterCaseWindow, SecondPatternDrawsItsProfileAndContributions) {
    TfrmMain& window = OpenFixture("TwoPat.pcr");
    ASSERT_EQ(window.State().CurrentFileName, "TwoPat");
    QToolButton* second = window.ProfileViewer()->PatternButton(1);
    ASSERT_NE(second, nullptr);
    second->click();
    EXPECT_EQ(window.ProfileViewer()->CurrentPattern(), 1);
    EXPECT_FALSE(window.ProfileViewer()->ProfileChart().sData.Points.empty());
    EXPECT_EQ(window.ProfileViewer()->ProfileChart().SubSeries.size(), 3U);
    EXPECT_TRUE(window.Action("aco2")->isEnabled());  // TWOPAT.OUT
}

// Neither summary is taken: no R-factors, SUM stays disabled; the listing is read.
TEST_F(LetterCaseWindow, TwoSummariesInAnotherCaseAreNeitherTaken) {
    TfrmMain& window = OpenWith({{"Abc_G41.pcr", "Abc_G41.pcr"}, {"abc_g41.sum", "abc_g41.sum"},
                                 {"abc_g41.sum", "ABC_G41.SUM"}, {"abc_g41.out", "abc_g41.out"}},
                                "Abc_G41.pcr");
    EXPECT_EQ(window.Refinement().GetPattern(0).Rwp, 0);
    EXPECT_FALSE(window.Action("aco3")->isEnabled());
    EXPECT_TRUE(window.Action("aco2")->isEnabled());
    EXPECT_EQ(window.Refinement().LastCycles, 5);
}

// On a case-sensitive disk abc.pcr and ABC.pcr are two refinements.
TEST_F(LetterCaseWindow, AnotherControlFileInAnotherCaseKeepsItsSummary) {
    TfrmMain& window = OpenWith({{"Abc_G41.pcr", "abc.pcr"}, {"Abc_G41.pcr", "ABC.pcr"}, {"abc_g41.sum", "ABC.sum"}},
                                "abc.pcr");
    EXPECT_FALSE(window.Action("aco3")->isEnabled());
    Select("ABC.pcr");
    EXPECT_TRUE(window.Action("aco3")->isEnabled());
}

TEST_F(LetterCaseWindow, CleanUpListsTheFilesInAnotherLetterCase) {
    TfrmMain& window = OpenFixture();
    TfrmClean cleaning(window);
    cleaning.PrepareForRemove({"Abc_G41.pcr"}, cmCleanSelected);
    std::vector<std::string> listed;
    for (int row = 0; row < cleaning.Files()->count(); ++row)
        listed.push_back(cleaning.Files()->item(row)->text().toStdString());
    EXPECT_EQ(listed, (std::vector<std::string>{"abc_g41.out", "abc_g41.prf", "abc_g41.sum", "abc_g411.mic"}));
    TfrmClean deleting(window);
    deleting.PrepareForRemove({"TwoPat.pcr"}, cmDeleteControlFiles);
    EXPECT_EQ(deleting.Files()->count(), 9);  // the control file and its eight files; TWOPAT.IRF is none
}

TEST_F(LetterCaseWindow, RenameAndBackupGiveTheFilesFoundTheNewName) {
    TfrmMain& window = OpenFixture();
    UserInterface.InputAnswers.push_back(QString("New"));
    window.Action("acRename")->trigger();
    std::set<std::string> expected{"New.pcr", "New.out", "New.prf", "New.sum", "New1.mic"};
    for (const auto& entry : fs::directory_iterator(LetterCase))
        if (LowerAZ(entry.path().filename().string()).starts_with("twopat"))
            expected.insert(entry.path().filename().string());
    EXPECT_EQ(FolderNames(), expected);
    EXPECT_EQ(ReadText(Folder.Path() / "New.sum"), ReadText(LetterCase / "abc_g41.sum"));
    Select("New.pcr");
    EXPECT_EQ(Report(pgPhases).find("doesn't exist"), std::string::npos);

    Select("TwoPat.pcr");
    window.Action("acBackUp")->trigger();
    for (const char* name : {"TwoPat-backup.pcr", "TwoPat-backup.sum", "TwoPat-backup.OUT", "TwoPat-backup_2.PRF",
                             "TwoPat-backup1_2.SUB"})
        EXPECT_TRUE(FolderNames().contains(name)) << name;
    EXPECT_TRUE(FolderNames().contains("TWOPAT.OUT"));
    for (const QString& warning : UserInterface.Texts(TKind::Warning)) ADD_FAILURE() << warning.toStdString();
}

// dsmo.sum and Dsmo.sum beside dsmo.pcr: the read takes dsmo.sum, and so do
// the backup and the rename; Dsmo.sum keeps its name and bytes, and the
// closing message names it.
TEST_F(LetterCaseWindow, BackupAndRenameTakeTheTwinTheReadTook) {
    TfrmMain& window =
        OpenWith({{"Abc_G41.pcr", "dsmo.pcr"}, {"abc_g41.sum", "dsmo.sum"}, {"abc_g41.out", "Dsmo.sum"}}, "dsmo.pcr");
    EXPECT_NE(Report(pgRef).find("8.44"), std::string::npos) << Report(pgRef);  // abc_g41.sum's R-factors
    const std::string summary = ReadText(LetterCase / "abc_g41.sum");
    const std::string twin = ReadText(LetterCase / "abc_g41.out");
    const std::string left = "as other files of the folder have the same names but for letter case:\nDsmo.sum";

    window.Action("acBackUp")->trigger();
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"dsmo.pcr", "dsmo.sum", "Dsmo.sum", "dsmo-backup.pcr",
                                                    "dsmo-backup.sum"}));
    EXPECT_EQ(ReadText(Folder.Path() / "dsmo-backup.sum"), summary);

    Select("dsmo.pcr");
    UserInterface.InputAnswers.push_back(QString("new"));
    window.Action("acRename")->trigger();
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"new.pcr", "new.sum", "Dsmo.sum", "dsmo-backup.pcr",
                                                    "dsmo-backup.sum"}));
    EXPECT_EQ(ReadText(Folder.Path() / "new.sum"), summary);
    EXPECT_EQ(ReadText(Folder.Path() / "Dsmo.sum"), twin);
    EXPECT_EQ(UserInterface.Texts(TKind::Information),
              (std::vector<QString>{QString::fromStdString("These file(s) were not copied, " + left),
                                    QString::fromStdString("These file(s) were not renamed, " + left)}));
    for (const QString& warning : UserInterface.Texts(TKind::Warning)) ADD_FAILURE() << warning.toStdString();
}

// A control file whose extension Tarvik wrote in capitals is read under the
// name listed; its rename keeps the letters of every extension.
TEST_F(LetterCaseWindow, AControlFileInCapitalsIsReadAndRenamed) {
    TfrmMain& window = OpenWith({{"Abc_G41.pcr", "abc.PCR"}, {"abc_g41.sum", "abc.SUM"}}, "abc.PCR");
    ASSERT_EQ(window.FileList()->currentItem()->text(), "abc.PCR");
    EXPECT_EQ(window.windowTitle(), "abc.PCR - Velinor");
    EXPECT_EQ(window.Refinement().StructureFile, "abc.PCR");
    EXPECT_EQ(window.Refinement().PhasesCount(), 1);
    EXPECT_NE(Report(pgRef).find("8.44"), std::string::npos) << Report(pgRef);  // single.sum's R-factors
    UserInterface.InputAnswers.push_back(QString("t"));
    window.Action("acRename")->trigger();
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"t.PCR", "t.SUM"}));
    EXPECT_EQ(ReadText(Folder.Path() / "t.PCR"), ReadText(LetterCase / "Abc_G41.pcr"));
    EXPECT_EQ(ReadText(Folder.Path() / "t.SUM"), ReadText(LetterCase / "abc_g41.sum"));
    ASSERT_EQ(window.FileList()->count(), 1);
    Select("t.PCR");
    EXPECT_EQ(window.windowTitle(), "t.PCR - Velinor");
    EXPECT_EQ(window.Refinement().PhasesCount(), 1);
    for (const QString& warning : UserInterface.Texts(TKind::Warning)) ADD_FAILURE() << warning.toStdString();
}

// Pictures of the report and profile pages kept beside the test program for a look.
TEST_F(LetterCaseWindow, GrabsTheReportAndProfilePages) {
    TfrmMain& window = OpenFixture();
    window.resize(1100, 760);
    window.show();
    for (const auto& [page, file] : {std::pair{"acRef", "letter_case_report.png"},
                                     std::pair{"acPRF", "letter_case_profile.png"}}) {
        window.Action(page)->trigger();
        QCoreApplication::processEvents();
        const QImage image = window.grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(file)) << file;
    }
}

}  // namespace
}  // namespace velinor
