// The "Save PRF as SXY" and picture saves of the profile viewer, and every
// save of the main window into a file on a full disk.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QImageReader>
#include <QToolButton>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <string>

#include "main_window_fixture.hpp"
#include "return_in_dialogs.hpp"
#include "save_questions.hpp"
#include "temporary_folder.hpp"
#include "write_failures.hpp"
#include "velinor/mainwindow/chart_tools.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/mainwindow/sxy_file.hpp"
#include "velinor/model/tests/real_data.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using TKind = TRecordingUserInterface::TKind;
using testing::EntriesIn;
using testing::ReadText;
using testing::TFileSizeLimit;
using testing::TTemporaryFolder;
using testing::WriteText;

class ProfileExports : public testing::TMainWindowFixture {
protected:
    // A copy of the folder, its control file read and the profile page shown.
    TfrmMain& OpenCopy(const fs::path& source, const std::string& controlFile) {
        fs::copy(source, Folder.Path(), fs::copy_options::recursive);
        TfrmMain& window = Open({QString::fromStdString((Folder.Path() / controlFile).string())});
        window.resize(1000, 700);
        window.show();
        window.Action("acPRF")->trigger();
        // The charts lay themselves out on the next turn of the event loop.
        QCoreApplication::processEvents();
        return window;
    }
    void ChooseFile(const fs::path& path, int filter = 1) {
        UserInterface.SaveAnswers.push_back(
            TSaveChoice{QString::fromStdString(path.string()), filter});
    }
    std::vector<QString> Messages() const { return UserInterface.Texts(TKind::Information); }
    std::vector<QString> Warnings() const { return UserInterface.Texts(TKind::Warning); }

    TTemporaryFolder Folder;
};

TSXYOptions ShownOptions(const TfrmMain& window) {
    const TProfileViewer& viewer = *window.ProfileViewer();
    TSXYOptions options;
    options.CurrentPattern = viewer.CurrentPattern();
    options.XAxisState = viewer.XAxisState();
    options.SaveExcluded = window.Settings().Preferences.SaveExcluded;
    options.SaveBragg = window.Settings().Preferences.SaveBragg;
    options.PatternHint = viewer.PatternButton(viewer.CurrentPattern())->toolTip().toStdString();
    return options;
}

// Line `index` (from 0) of a text.
std::string LineOf(const std::string& text, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index && start != std::string::npos; ++i) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return {};
    return text.substr(start, text.find('\n', start) - start);
}

TEST_F(ProfileExports, SavesTheShownPatternAsTheWriterDoes) {
    TfrmMain& window = OpenCopy(EXAMPLES_DIR, "single.pcr");
    window.Action("xD")->trigger();
    ASSERT_FALSE(window.ProfileViewer()->ProfileChart().sRawData.Points.empty());
    ChooseFile(Folder.Path() / "profile");
    window.Action("acSavePRF")->trigger();

    ASSERT_EQ(UserInterface.SaveRequests.size(), 1U);
    const TSaveRequest& request = UserInterface.SaveRequests[0];
    EXPECT_EQ(request.Title, "Save PRF like SXY file");
    EXPECT_EQ(request.Filter, "SXY (single X multi Y) file|*.sxy|All files|*.*");
    EXPECT_EQ(request.Folder.toStdString(), window.State().WorkingDir);
    EXPECT_EQ(request.FileName, "single-Pattern_1.sxy");

    const std::string text = ReadText(Folder.Path() / "profile.sxy");
    EXPECT_EQ(text, SXYFileText(window.ProfileViewer()->ProfileChart(), window.Refinement(),
                                ShownOptions(window)));
    const std::string hint = window.ProfileViewer()->PatternButton(0)->toolTip().toStdString();
    EXPECT_FALSE(hint.empty());
    EXPECT_EQ(LineOf(text, 0), "! Profile file of refinement: " + window.Refinement().Title);
    EXPECT_EQ(LineOf(text, 1), "! " + hint);
    EXPECT_EQ(LineOf(text, 2), "d(AA) Yobs Ycalc Ycalc-Yobs Bragg_X Bragg_Y");
    EXPECT_EQ(Messages(), std::vector<QString>{"File \"profile.sxy\" successfully saved!"});
}

// A series named by composition keeps its names apart: the names proposed
// for 1.0.2_URu0.96Rh0.04Si2.pcr are its whole base name and the extension,
// and its old-layout "DAT-file: 1.0.2_URu0.96Rh0.04Si2," line names the data
// file 1.0.2_URu0.96Rh0.04Si2.dat on the page and in the INFO file.
TEST_F(ProfileExports, ProposedNamesKeepTheWholeNameOfTheRefinement) {
    SKIP_WITHOUT_REAL_DATA();
    TfrmMain& window = OpenCopy(fs::path(REAL_DATA_DIR) / "uru2si2-magnetic", "1.0.2_URu0.96Rh0.04Si2.pcr");
    const std::string dataFileLine = "\nDAT file: 1.0.2_URu0.96Rh0.04Si2.dat \n";
    EXPECT_NE(window.Memo(pgRef)->text().toStdString().find(dataFileLine), std::string::npos);
    ChooseFile(Folder.Path() / "info.txt");
    for (const char* action : {"acSaveInfo", "acSavePRF", "acSavePRFPicture"}) window.Action(action)->trigger();
    std::vector<std::string> proposed;
    for (const TSaveRequest& request : UserInterface.SaveRequests) proposed.push_back(request.FileName.toStdString());
    EXPECT_EQ(proposed, (std::vector<std::string>{"1.0.2_URu0.96Rh0.04Si2.txt", "1.0.2_URu0.96Rh0.04Si2-Pattern_1.sxy",
                                                  "1.0.2_URu0.96Rh0.04Si2.png"}));
    EXPECT_NE(ReadText(Folder.Path() / "info.txt").find(dataFileLine), std::string::npos);
}

TEST_F(ProfileExports, PhaseContributionsGetTheirColumns) {
    SKIP_WITHOUT_REAL_DATA();
    TfrmMain& window = OpenCopy(REAL_DATA_DIR "/two-phases-sub-list", "full.pcr");
    ASSERT_FALSE(window.ProfileViewer()->ProfileChart().SubSeries.empty());
    ASSERT_EQ(window.Refinement().PhasesCount(), 2);
    ChooseFile(Folder.Path() / "full.sxy");
    window.Action("acSavePRF")->trigger();

    // The second phase's name in full.pcr holds a run of blanks.
    EXPECT_EQ(LineOf(ReadText(Folder.Path() / "full.sxy"), 2),
              "2Theta(deg) Yobs Ycalc Ycalc-Yobs X_Ph_1 PbSO4 X_Ph_2 "
              "Na2Ca3Al2F14__________________BKG_brown Bragg_X Bragg_Y");
    EXPECT_EQ(Messages(), std::vector<QString>{"File \"full.sxy\" successfully saved!"});
}

TEST_F(ProfileExports, AFailedSaveSaysSoAndACancelledOneDoesNothing) {
    TfrmMain& window = OpenCopy(EXAMPLES_DIR, "single.pcr");
    window.Action("acSavePRF")->trigger();  // the dialog is cancelled
    EXPECT_TRUE(Messages().empty());
    ChooseFile(Folder.Path() / "missing" / "a.sxy");
    window.Action("acSavePRF")->trigger();
    EXPECT_EQ(Warnings(), std::vector<QString>{"Problem occured while saving file \"a.sxy\"! File was not saved!\n"
                                               "No such file or directory"});
    EXPECT_TRUE(Messages().empty());
}

QSize StackedSize(const TProfileViewer& viewer) {
    int height = 0;
    for (const TChartView* chart : {viewer.MainChart(), viewer.BraggChart(),
                                    viewer.BackgroundChart(), viewer.DifferenceChart()})
        height += chart->height();
    return {viewer.MainChart()->width(), height};
}

TEST_F(ProfileExports, PictureOfTheFourChartsInTheFilterFormat) {
    TfrmMain& window = OpenCopy(EXAMPLES_DIR, "single.pcr");
    const struct {
        int Filter;
        const char* Written;
        const char* Format;
    } cases[] = {{1, "p1.png", "png"}, {2, "p2.jpg", "jpeg"}, {3, "p3.xpm", "xpm"},
                 {4, "p4.bmp", "bmp"}};
    for (const auto& c : cases) {
        ChooseFile(Folder.Path() / (std::string("p") + std::to_string(c.Filter) + ".png"),
                   c.Filter);
        window.Action("acSavePRFPicture")->trigger();
        QImageReader reader(QString::fromStdString((Folder.Path() / c.Written).string()));
        EXPECT_EQ(reader.format(), c.Format) << c.Written;
        EXPECT_EQ(reader.size(), StackedSize(*window.ProfileViewer())) << c.Written;
        EXPECT_EQ(Messages().back(), QString("Picture \"%1\" successfully saved!").arg(c.Written));
    }
    // The typed ".png" name gave way to the filter's extension.
    EXPECT_FALSE(fs::exists(Folder.Path() / "p2.png"));

    ASSERT_EQ(UserInterface.SaveRequests.size(), 4U);
    const TSaveRequest& request = UserInterface.SaveRequests[0];
    EXPECT_EQ(request.Title, "Save PRF like picture");
    EXPECT_EQ(request.Filter,
              "Portable Network Graphic (*.png)|*.png|Join Picture Expert Group (*.jpg, "
              "*.jpeg)|*.jpg,*.jpeg|Pixmaps (*.xpm)|*.xpm|Bitmaps (*.bmp)|*.bmp");
    EXPECT_EQ(request.FileName, "single.png");
}

TEST_F(ProfileExports, PictureStacksMainChartFirst) {
    TfrmMain& window = OpenCopy(EXAMPLES_DIR, "single.pcr");
    ChooseFile(Folder.Path() / "stack.png");
    window.Action("acSavePRFPicture")->trigger();
    const QImage picture(QString::fromStdString((Folder.Path() / "stack.png").string()));
    const TProfileViewer& viewer = *window.ProfileViewer();
    const QImage main = viewer.MainChart()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage difference =
        viewer.DifferenceChart()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage stacked = picture.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(stacked.copy(0, 0, main.width(), main.height()), main);
    EXPECT_EQ(stacked.copy(0, stacked.height() - difference.height(), difference.width(),
                           difference.height()),
              difference);
}

TEST_F(ProfileExports, PictureThatCannotBeSavedSaysSo) {
    TfrmMain& window = OpenCopy(EXAMPLES_DIR, "single.pcr");
    ChooseFile(Folder.Path() / "missing" / "pic.png", 2);
    window.Action("acSavePRFPicture")->trigger();
    EXPECT_EQ(Warnings(), std::vector<QString>{"Problem occured while saving picture \"pic.jpg\"! File was not saved!\n"
                                               "No such file or directory"});
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(fs::exists(Folder.Path() / "missing"));
}

// The main window's saves into a file that exists, on a full disk: the file
// keeps every byte, nothing of the save stays beside it, and the message
// names the system's reason.
TEST_F(ProfileExports, EverySaveOnAFullDiskKeepsTheOldFile) {
    TfrmMain& window = OpenCopy(EXAMPLES_DIR, "single.pcr");
    const struct {
        const char* Action;
        const char* File;
        const char* Message;
    } saves[] = {
        {"acSavePRF", "old.sxy", "Problem occured while saving file \"old.sxy\"! File was not saved!\nFile too large"},
        {"acSavePRFPicture", "old.png",
         "Problem occured while saving picture \"old.png\"! File was not saved!\nFile too large"},
        {"acSaveInfo", "old.txt", "Problem occured while saving file \"old.txt\"! File was not saved!\nFile too large"},
    };
    const std::string old = "the user's earlier file\n" + std::string(100, 'o');
    for (const auto& save : saves) {
        const fs::path file = Folder.Path() / save.File;
        WriteText(file, old);
        const auto entries = EntriesIn(Folder.Path());
        ChooseFile(file);
        UserInterface.QuestionAnswers.push_back(true);  // the file may be replaced
        {
            TFileSizeLimit limit;
            ASSERT_TRUE(limit.IsSet());
            window.Action(save.Action)->trigger();
        }
        // A failure is a warning, never an information.
        ASSERT_FALSE(Warnings().empty()) << save.Action;
        EXPECT_EQ(Warnings().back(), save.Message) << save.Action;
        EXPECT_TRUE(Messages().empty()) << save.Action;
        EXPECT_EQ(ReadText(file), old) << save.Action;
        EXPECT_EQ(EntriesIn(Folder.Path()), entries) << save.Action;
    }
}

// A name typed without the extension that the save adds, or with another one
// than the filter's: the dialog asked about the name as typed, so the question
// is asked about the file that would be written, with No as its default, and
// Return leaves that file byte for byte and says nothing of a save. Yes replaces it.
TEST_F(ProfileExports, ASaveUnderAnotherNameThanTypedAsksAboutTheFileItWrites) {
    TfrmMain& window = OpenCopy(EXAMPLES_DIR, "single.pcr");
    const struct {
        const char* Action;
        const char* Typed;
        int Filter;
        const char* Written;
    } saves[] = {
        {"acSaveInfo", "old", 1, "old.txt"},
        {"acSavePRFPicture", "old", 1, "old.png"},
        {"acSavePRFPicture", "old.png", 2, "old.jpg"},
    };
    const std::string old = "the user's earlier file\n";
    for (const auto& save : saves) {
        SCOPED_TRACE(save.Written);
        const fs::path written = Folder.Path() / save.Written;
        WriteText(written, old);
        const auto entries = EntriesIn(Folder.Path());
        UserInterface.Calls.clear();
        ChooseFile(Folder.Path() / save.Typed, save.Filter);
        {
            testing::TReturnInDialogs dialogs(UserInterface);
            window.Action(save.Action)->trigger();
            using TShown = testing::TReturnInDialogs::TShown;
            const QString question = QString("File \"%1\" already exists. Overwrite?").arg(save.Written);
            EXPECT_EQ(dialogs.Shown, (std::vector<TShown>{{question, QMessageBox::No, QMessageBox::No}}));
        }
        EXPECT_EQ(ReadText(written), old);
        EXPECT_EQ(EntriesIn(Folder.Path()), entries);
        EXPECT_TRUE(Messages().empty());

        UserInterface.QuestionAnswers.push_back(true);
        ChooseFile(Folder.Path() / save.Typed, save.Filter);
        window.Action(save.Action)->trigger();
        EXPECT_NE(ReadText(written), old);
        EXPECT_EQ(EntriesIn(Folder.Path()), entries);
        ASSERT_EQ(Messages().size(), 1U);
        EXPECT_TRUE(Messages()[0].endsWith(QString("\"%1\" successfully saved!").arg(save.Written)));
    }
}

// Each save of the main window whose name is chosen in a dialog asks once about
// the file it writes, through a link too, and only then writes it.
TEST_F(ProfileExports, EverySaveAsksOnceAboutTheFileItWritesThroughLinksToo) {
    TfrmMain& window = OpenCopy(EXAMPLES_DIR, "single.pcr");
    const struct {
        const char* Action;
        const char* Extension;
        const char* Saved;  // the message, with the name written
    } saves[] = {
        {"acSavePRF", "sxy", "File \"%1\" successfully saved!"},
        {"acSaveInfo", "txt", "File \"%1\" successfully saved!"},
        {"acSavePRFPicture", "png", "Picture \"%1\" successfully saved!"},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.Action);
        const fs::path folder = Folder.Path() / save.Extension;
        fs::create_directory(folder);
        testing::ExpectOneQuestionAboutTheFileWritten(
            UserInterface, folder,
            {save.Extension, false,
             [&](const fs::path& typed) {
                 ChooseFile(typed);
                 window.Action(save.Action)->trigger();
             },
             [&](const std::string& name) {
                 EXPECT_EQ(Messages(), std::vector<QString>{QString(save.Saved).arg(QString::fromStdString(name))});
             }});
    }
}

// Saved while only the report pages were seen: the charts are laid out at the
// size of the page, as showing it does, so the picture is the one saved once
// the page is shown, pixel for pixel.
TEST_F(ProfileExports, PictureBeforeThePageWasShownIsDrawnAtThePagesSize) {
    fs::copy(EXAMPLES_DIR, Folder.Path(), fs::copy_options::recursive);
    TfrmMain& window = Open({QString::fromStdString((Folder.Path() / "single.pcr").string())});
    window.resize(1000, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    ASSERT_EQ(window.Page()->currentIndex(), pgPhases);
    ChooseFile(Folder.Path() / "unseen.png");
    window.Action("acSavePRFPicture")->trigger();
    EXPECT_EQ(Messages(), std::vector<QString>{"Picture \"unseen.png\" successfully saved!"});

    window.Action("acPRF")->trigger();
    QCoreApplication::processEvents();
    ChooseFile(Folder.Path() / "seen.png");
    window.Action("acSavePRFPicture")->trigger();
    const QImage unseen(QString::fromStdString((Folder.Path() / "unseen.png").string()));
    const QImage seen(QString::fromStdString((Folder.Path() / "seen.png").string()));
    const TProfileViewer& viewer = *window.ProfileViewer();
    EXPECT_EQ(viewer.size(), window.Memo(pgPhases)->size());
    EXPECT_EQ(unseen.size(), StackedSize(viewer));
    EXPECT_EQ(unseen.convertToFormat(QImage::Format_RGB32), seen.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace velinor
