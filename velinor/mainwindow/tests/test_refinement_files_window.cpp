// Backup and rename from the main window: the typed name, the control file's
// own name, and a run cut short that the next start puts right.
#include <gtest/gtest.h>

#include <QAction>
#include <QString>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "copy_scenarios.hpp"
#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/copy_plan_file.hpp"
#include "velinor/mainwindow/refinement_files.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using TKind = TRecordingUserInterface::TKind;

class RefinementFilesWindow : public testing::TMainWindowFixture {
protected:
    // The example refinement as s.pcr and s.sum.
    std::map<std::string, std::string> Fill() {
        const std::map<std::string, std::string> files{
            {"s.pcr", testing::ReadText(EXAMPLES_DIR "/single.pcr")},
            {"s.sum", testing::ReadText(EXAMPLES_DIR "/single.sum")}};
        for (const auto& [name, text] : files) testing::WriteText(Folder.Path() / name, text);
        return files;
    }
    // The folder once s is renamed to t.
    static std::map<std::string, std::string> Renamed(const std::map<std::string, std::string>& before) {
        return {{"t.pcr", before.at("s.pcr")}, {"t.sum", before.at("s.sum")}};
    }
    QString PathOf(const char* name) const { return QString::fromStdString((Folder.Path() / name).string()); }
    std::vector<std::string> Texts(TKind kind) const {
        std::vector<std::string> texts;
        for (const QString& text : UserInterface.Texts(kind)) texts.push_back(text.toStdString());
        return texts;
    }

    testing::TTemporaryFolder Folder;
};

// The box asks for the name without extension: a typed ".pcr", in any
// letter case, is that extension and not part of the name.
TEST_F(RefinementFilesWindow, ATypedPcrEndingIsDropped) {
    for (const char* typed : {"t.pcr", "t.PCR", "t.Pcr"}) {
        SCOPED_TRACE(typed);
        for (const auto& entry : fs::directory_iterator(Folder.Path())) fs::remove(entry.path());
        const std::map<std::string, std::string> before = Fill();
        TfrmMain& window = Open({PathOf("s.pcr")});
        UserInterface.InputAnswers.push_back(QString(typed));
        window.Action("acRename")->trigger();
        EXPECT_EQ(testing::FolderBytes(Folder.Path()), Renamed(before));
        EXPECT_TRUE(Texts(TKind::Warning).empty());
    }
}

TEST_F(RefinementFilesWindow, ABackupUnderTheControlFilesOwnNameSaysSo) {
    const std::map<std::string, std::string> before = Fill();
    TfrmMain& window = Open({PathOf("s.pcr")});
    window.MutableSettings().Preferences.BackupRename = true;
    UserInterface.InputAnswers.push_back(QString("s"));
    window.Action("acBackUp")->trigger();
    EXPECT_EQ(Texts(TKind::Warning), std::vector<std::string>{"The backup name \"s\" is the name of the structure "
                                                              "file s.pcr itself. Nothing was copied."});
    EXPECT_EQ(testing::FolderBytes(Folder.Path()), before);
}

// A rename killed half-way is put right when the window opens the folder,
// and the box names the files.
TEST_F(RefinementFilesWindow, TheStartFinishesARenameCutShort) {
    for (const std::size_t killedAt : {std::size_t{2}, std::size_t{7}}) {
        SCOPED_TRACE(killedAt);
        for (const auto& entry : fs::directory_iterator(Folder.Path())) fs::remove(entry.path());
        const std::map<std::string, std::string> before = Fill();
        const int ended = testing::InChild([&] {
            ExecuteCopyPlan(PlanNewBaseName(testing::FullTable(), Folder.Path(), "s.pcr", "t", {}), true, SystemRename,
                            [&](std::size_t step) {
                                if (step == killedAt) ::raise(SIGKILL);
                            });
        });
        ASSERT_LT(ended, 0);  // ended by a signal
        UserInterface.Calls.clear();
        TfrmMain& window = Open();
        window.LoadFiles(PathOf(""));  // as the start with a folder, or a change of folder
        const std::vector<std::string> told = Texts(TKind::Information);
        ASSERT_EQ(told.size(), 1U);
        // Steps: a copy each (0, 1), then s.pcr's copy put in place (2), s.sum's (3),
        // the sources moved aside (4, 5), removed (6, 7).
        if (killedAt < 3) {
            EXPECT_EQ(testing::FolderBytes(Folder.Path()), before);
            EXPECT_TRUE(told[0].ends_with("has been undone. These files are back as they were:\ns.pcr\ns.sum"))
                << told[0];
        } else {
            EXPECT_EQ(testing::FolderBytes(Folder.Path()), Renamed(before));
            EXPECT_TRUE(told[0].ends_with("has been completed. These files hold the new copies:\nt.pcr\nt.sum"))
                << told[0];
        }
        EXPECT_TRUE(told[0].starts_with("The rename of s.pcr to t.pcr that was cut short (.velinor-plan-")) << told[0];
        ASSERT_EQ(window.FileList()->count(), 1);
        EXPECT_EQ(window.FileList()->item(0)->text().toStdString(), killedAt < 3 ? "s.pcr" : "t.pcr");
    }
}

// A FIFO named like a plan in the folder: the window starts, lists the
// folder and names the FIFO once, however often the folder is read again.
TEST_F(RefinementFilesWindow, AStartWithAFifoNamedLikeAPlanNamesItOnce) {
    Fill();
    ASSERT_EQ(::mkfifo((Folder.Path() / ".velinor-plan-1-1").c_str(), 0644), 0);
    // Tried first in a child that an alarm ends, so that a blocked open fails the test.
    ASSERT_EQ(testing::InChild([&] {
                  ::alarm(20);
                  std::set<std::string> told;
                  FinishInterruptedPlans(Folder.Path(), told);
              }),
              0);
    TfrmMain& window = Open({PathOf("s.pcr")});
    window.LoadFiles(PathOf(""));  // read again, as a reload does
    EXPECT_EQ(Texts(TKind::Warning),
              std::vector<std::string>{"The plan .velinor-plan-1-1 of a backup or rename that was cut short was not "
                                       "acted on and is left in place: it is no regular file."});
    ASSERT_EQ(window.FileList()->count(), 1);
    EXPECT_EQ(window.FileList()->item(0)->text().toStdString(), "s.pcr");
}

}  // namespace
}  // namespace velinor
