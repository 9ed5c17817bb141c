#pragma once
// The questions of a quit (or of Install, which ends Velinor) answered in the
// toolkit's boxes as a user answers them, and a quit with three changed
// editor tabs and a Dysnomia run, refused at each of its questions in turn.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "return_in_dialogs.hpp"
#include "temporary_folder.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/settings_file.hpp"
#include "velinor/tools/dysnomia_window.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor::testing {

// What the user does at a box: click Yes or No, press Escape, or click the
// close button of its title bar, whose request closes the box as close() does.
enum class TUserAct { Yes, No, Escape, CloseButton };

inline const char* ActName(TUserAct act) {
    switch (act) {
    case TUserAct::Yes: return "Yes";
    case TUserAct::No: return "No";
    case TUserAct::Escape: return "Escape";
    case TUserAct::CloseButton: return "the close button";
    }
    return "";
}

// While it lives, the questions show in the toolkit's boxes and each box gets
// the next act; a box beyond the acts is rejected, so that a test goes on.
// Meanwhile, when set, is what the user does first, while the box shows.
class TActInBoxes final : public TDialogWatch {
public:
    std::function<void(const QString& text)> Meanwhile;
    struct TShown {
        QString Text;
        QMessageBox::StandardButton Result = QMessageBox::NoButton;  // the button the box gave
        friend bool operator==(const TShown&, const TShown&) = default;
        friend void PrintTo(const TShown& shown, std::ostream* out) {
            *out << '"' << shown.Text.toStdString() << "\": " << ButtonName(shown.Result);
        }
    };
    std::vector<TShown> Shown;

    TActInBoxes(TRecordingUserInterface& questions, std::deque<TUserAct> acts)
        : TDialogWatch(questions), acts_(std::move(acts)) {}

protected:
    void Showing(QDialog& dialog) override {
        QMetaObject::invokeMethod(
            this, [this, dialog = QPointer<QDialog>(&dialog)] { Act(dialog); }, Qt::QueuedConnection);
    }

private:
    void Act(QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box || !box->isVisible()) return;
        if (Meanwhile) Meanwhile(box->text());
        if (acts_.empty()) {
            box->reject();
            return;
        }
        const TUserAct act = acts_.front();
        acts_.pop_front();
        switch (act) {
        case TUserAct::Yes: box->button(QMessageBox::Yes)->click(); break;
        case TUserAct::No: box->button(QMessageBox::No)->click(); break;
        case TUserAct::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
        case TUserAct::CloseButton: box->close(); break;
        }
        Shown.push_back({box->text(), box->isVisible() ? QMessageBox::NoButton
                                                       : box->standardButton(box->clickedButton())});
        if (box->isVisible()) box->reject();  // the act left it open; the test goes on without a hang
    }

    std::deque<TUserAct> acts_;
};

// The quit of tools' main window, with three changed tabs in the editor (two
// files of folder and, last, a text without a file) and a Dysnomia run that
// the test started: quit runs the quit (a close of the main window or
// Install). Escape and then the close button at each of its four questions
// in turn, the questions before it answered: the quit ends there with every
// tab open with its changes, no file saved, the run going on (stubAlive) and
// the settings file byte for byte; expectNoQuit checks the rest that the quit
// would have done.
inline void ExpectEveryRefusalEndsTheQuit(TRecordingUserInterface& ui, TTools& tools,
                                          const std::filesystem::path& folder, const std::function<void()>& quit,
                                          const std::function<bool()>& stubAlive,
                                          const std::function<void()>& expectNoQuit) {
    namespace fs = std::filesystem;
    TfrmMain& main = tools.Main();
    const fs::path a = folder / "a.txt";
    const fs::path b = folder / "b.pcr";
    const fs::path chosen = folder / "new.txt";  // the name given to the text at its Yes
    WriteText(a, "first\n");
    WriteText(b, "second\n");
    tools.OpenFileInEditor(a.string());
    tools.OpenFileInEditor(b.string());
    tools.NewEditorTab();
    TfrmEditor& editor = tools.Editor();
    for (int i = 0; i < editor.TabCount(); ++i) editor.Tab(i)->Memo->insertAt("x", 0, 0);
    const std::vector<QString> texts{"xfirst\n", "xsecond\n", "x"};
    const fs::path settings = main.State().ConfigDir + std::string(SettingsFileName);
    std::string failure;
    ASSERT_TRUE(WriteSettingsFile(main.State().ConfigDir, main.Settings(), failure)) << failure;
    const std::string settingsBefore = ReadText(settings);
    const auto saveQuestion = [](const std::string& name) {
        return QString::fromStdString("Do you want to save changes made in the file \"" + name + "\"?");
    };
    // The run's question first, then the tabs from the last to the first.
    const std::vector<QString> questions{"Dysnomia is still running. Do you want to terminate?",
                                         saveQuestion("New1*"), saveQuestion(b.string()), saveQuestion(a.string())};
    // The answers before the refused question: stop the run, save the text
    // under the name chosen in the save dialog, drop the changes of b.pcr.
    const bool answersBefore[] = {true, true, false};

    for (std::size_t refused = 0; refused < questions.size(); ++refused) {
        for (const TUserAct refusal : {TUserAct::Escape, TUserAct::CloseButton}) {
            SCOPED_TRACE(std::string(ActName(refusal)) + " at question " + std::to_string(refused + 1));
            std::deque<TUserAct> acts;
            std::vector<TActInBoxes::TShown> expected;
            for (std::size_t i = 0; i < refused; ++i) {
                const bool yes = answersBefore[i];
                acts.push_back(yes ? TUserAct::Yes : TUserAct::No);
                expected.push_back({questions[i], yes ? QMessageBox::Yes : QMessageBox::No});
            }
            acts.push_back(refusal);
            // The run's box has Yes and No: refused, it says No, which ends the quit as well.
            expected.push_back({questions[refused], refused == 0 ? QMessageBox::No : QMessageBox::Cancel});
            ui.Calls.clear();
            ui.SaveAnswers = {TSaveChoice{QString::fromStdString(chosen.string()), 1}};
            {
                TActInBoxes boxes(ui, acts);
                quit();
                EXPECT_EQ(boxes.Shown, expected);
            }
            QTest::qWait(50);  // what a stop would have started has begun
            ASSERT_TRUE(tools.frmDysnomia);
            EXPECT_TRUE(tools.frmDysnomia->Running());
            EXPECT_TRUE(stubAlive());
            ASSERT_TRUE(tools.frmEditor);
            ASSERT_EQ(tools.frmEditor->TabCount(), 3);
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(tools.frmEditor->Tab(i)->Caption().endsWith('*')) << i;
                EXPECT_EQ(tools.frmEditor->Tab(i)->Memo->text(), texts[static_cast<std::size_t>(i)]) << i;
            }
            EXPECT_EQ(ReadText(a), "first\n");
            EXPECT_EQ(ReadText(b), "second\n");
            EXPECT_FALSE(fs::exists(chosen));
            EXPECT_EQ(ReadText(settings), settingsBefore);
            EXPECT_TRUE(ui.Texts(TRecordingUserInterface::TKind::Error).empty());
            expectNoQuit();
        }
    }
}

}  // namespace velinor::testing
