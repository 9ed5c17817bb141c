/*
 * Drives the editor window's commands on small control files and checks the text, the file on
 * disk, the menus and the main window afterwards. The fixture builds the tools on an open main
 * window; OpenFile writes a text, opens it in a tab and remembers its path, a test triggers a
 * command, and OnDisk reads that path back. The commands under test save by themselves, so
 * comparing the file with an expected string checks edit and save together. Further tests cover
 * phase navigation, key presses with Alt and AltGr, and the external calculator; dialogs and
 * warnings are read from recorded user interface calls.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <Qsci/qsciscintilla.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;

// Nineteen names stand over the nineteen values of the next two strings. Aut is the last name, so
// AutOn and AutOff differ only in their final digit.
const std::string Header = "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n";
const std::string AutOn = "   1   0   2  -1   0   0   0   1   0   0   1   0   1   0   0   0   0   0   1\n";
const std::string AutOff = "   1   0   2  -1   0   0   0   1   0   0   1   0   1   0   0   0   0   0   0\n";
const std::string Chi = "! Current global Chi2 (Bragg contrib.) =     0.4005\n";
const std::string Parameters = "      12    !Number of refined parameters\n";

// Gives three lines: header, rule and name. The line indexes expected below rest on this: headers
// of phases that follow each other directly are three lines apart.
std::string Phase(int number, const std::string& name) {
    return "!  Data for PHASE number:   " + std::to_string(number) + "  ==> Current R_Bragg\n"
           "!-------------------------------------------------------------------------------\n" +
           name + "\n";
}

// Lines that push the phases apart. A filler after the last phase also gives the view room to
// scroll that phase's header to the top.
std::string Filler(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "! filler " + std::to_string(i) + "\n";
    return text;
}

// The pixels of an icon at the tool bar's size that are more opaque than not.
QImage Outline(const QIcon& icon) {
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    // A QImage made this way starts with undefined pixels, so the loop has to write the zeros as
    // well as the ones.
    QImage outline(image.size(), QImage::Format_Mono);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) outline.setPixel(x, y, qAlpha(image.pixel(x, y)) > 127 ? 1 : 0);
    return outline;
}

// The share of the pixels in either outline that lie in only one of them.
double OutlineDifference(const QImage& a, const QImage& b) {
    // Both images must have the same size, because the loops run over that of a. With 100 pixels
    // set in either image and 40 of them in only one, the result is 0.4.
    int either = 0;
    int one = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool inA = a.pixelIndex(x, y) != 0;
            const bool inB = b.pixelIndex(x, y) != 0;
            either += inA || inB;
            one += inA != inB;
        }
    // Two blank outlines leave nothing to divide by and count as equal.
    return either == 0 ? 0.0 : static_cast<double>(one) / either;
}

class EditorCommandsTest : public testing::TMainWindowFixture {
protected:
    void SetUp() override {
        // Runs first, because Open() and the window it returns belong to the base fixture.
        TMainWindowFixture::SetUp();
        tools = std::make_unique<TTools>(Open());
    }
    void TearDown() override {
        // The tools were built on the main window, so they go before the base tears down its part.
        tools.reset();
        TMainWindowFixture::TearDown();
    }

    // A control file in the temporary folder, open in the active tab.
    TfileTabSheet& OpenFile(const std::string& name, const std::string& text) {
        // Kept in the fixture so that OnDisk() reads the file opened last, even when a test opens
        // two.
        path = folder.Path() / name;
        WriteText(path, text);
        tools->OpenFileInEditor(path.string());
        // At this height the view shows far fewer lines than the 100 of a filler, which the
        // scrolling tests need.
        Editor().resize(700, 400);
        // Called directly because tests read action states and the phase menu right after this
        // returns, without running the event loop.
        Editor().UpdateEditorState();
        return *Editor().ActiveTab();
    }
    TfrmMain& Main() { return *Window; }
    TfrmEditor& Editor() { return tools->Editor(); }
    // The front end's action as it is with a refinement loaded.
    QAction* FrontEnd() {
        QAction* action = Main().Action("acTvkgui");
        // An explicitly disabled QAction ignores trigger() and emits nothing, so a spy on it would
        // count 0 whatever the command did.
        action->setEnabled(true);
        return action;
    }
    QAction& Act(const char* name) { return *Editor().Action(name); }
    std::string OnDisk() const { return ReadText(path); }

    TTemporaryFolder folder;
    fs::path path;
    std::unique_ptr<TTools> tools;
};

TEST_F(EditorCommandsTest, AutToggleWritesZeroThenOneAndSaves) {
    // The lines before and after the flag show that the value line is found by its header, not at
    // a fixed place, and that the rest of the file stays as it was.
    const std::string before = "COMM x\n" + Chi + Header;
    const std::string after = Parameters + Phase(1, "PbSO4");
    OpenFile("aut.pcr", before + AutOn + after);
    EXPECT_TRUE(Editor().GetAutState());
    EXPECT_TRUE(Act("acAuto").isChecked());
    const QIcon onIcon = Act("acAuto").icon();

    Act("acAuto").trigger();
    EXPECT_EQ(OnDisk(), before + AutOff + after);
    EXPECT_FALSE(Act("acAuto").isChecked());
    // cacheKey() identifies an icon's contents, so a different key shows that the toggle has set
    // another icon.
    EXPECT_NE(Act("acAuto").icon().cacheKey(), onIcon.cacheKey());
    EXPECT_FALSE(Editor().ActiveTab()->IsModified());

    Act("acAuto").trigger();
    EXPECT_EQ(OnDisk(), before + AutOn + after);
    EXPECT_TRUE(Act("acAuto").isChecked());
}

// On and off must be told apart at a glance: by the images' outlines, not a tint alone.
TEST_F(EditorCommandsTest, AutButtonShowsOneImageWhenOnAndAnotherWhenOff) {
    OpenFile("on.pcr", Header + AutOn);
    const QImage on = Outline(Act("acAuto").icon());
    Act("acAuto").trigger();
    const QImage off = Outline(Act("acAuto").icon());
    // Pixels blank in both outlines do not count, so the icon's empty surroundings cannot water
    // down the share. More than three in ten of the remaining pixels must differ.
    EXPECT_GT(OutlineDifference(on, off), 0.3);
    Editor().show();
    Editor().grab().save("/tmp/A-editor-aut-off.png");
    // A file whose flag is off shows the off image as soon as it opens.
    OpenFile("off.pcr", Header + AutOff);
    EXPECT_EQ(Outline(Act("acAuto").icon()), off);
    Act("acAuto").trigger();
    EXPECT_EQ(Outline(Act("acAuto").icon()), on);
}

// If the change were recorded as a removal and an insertion of their own, a single undo would
// bring back only half of it.
TEST_F(EditorCommandsTest, AutChangeIsOneUndoStep) {
    TfileTabSheet& tab = OpenFile("undo.pcr", Header + AutOn);
    Act("acAuto").trigger();
    tab.Memo->undo();
    EXPECT_EQ(tab.Memo->text().toStdString(), Header + AutOn);
}

TEST_F(EditorCommandsTest, ShortValueLineIsLeftAloneAndNotSaved) {
    // Only three of the nineteen values are present, so there is no Aut value to change.
    const std::string text = Header + "   1   0   2\n";
    TfileTabSheet& tab = OpenFile("short.pcr", text);
    // Moved an hour back so that any write would give a clearly different time, even where the
    // file system keeps coarse times.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Read back rather than reused, because the file system may round the time it was given.
    const auto stamp = fs::last_write_time(path);
    Act("acAuto").trigger();
    EXPECT_EQ(tab.Memo->text().toStdString(), text);
    EXPECT_EQ(fs::last_write_time(path), stamp);
    // trigger() flips a checkable action by itself, so false here means that the button follows
    // the text again.
    EXPECT_FALSE(Act("acAuto").isChecked());
}

TEST_F(EditorCommandsTest, DummyRunZeroesAutAndParametersSavesAndStartsTheFrontEnd) {
    OpenFile("dummy.pcr", Chi + Header + AutOn + Parameters);
    // The spy has to be connected before the command runs, or it would miss the signal.
    QSignalSpy started(FrontEnd(), &QAction::triggered);
    Act("acDummy").trigger();
    // Only the number is replaced: 12 becomes 0 and the blanks on both sides stay, so the remark
    // after it moves one column left.
    EXPECT_EQ(OnDisk(), Chi + Header + AutOff + "      0    !Number of refined parameters\n");
    EXPECT_EQ(started.count(), 1);
}

// The parameter count is optional: without its line the flag is still cleared and saved, and the
// front end still starts.
TEST_F(EditorCommandsTest, DummyRunWithoutParametersLineStillRuns) {
    OpenFile("dummy.pcr", Header + AutOn);
    QSignalSpy started(FrontEnd(), &QAction::triggered);
    Act("acDummy").trigger();
    EXPECT_EQ(OnDisk(), Header + AutOff);
    EXPECT_EQ(started.count(), 1);
}

// The Aut header is required. Without it even the parameter count that is present keeps its 12,
// and the front end is not started.
TEST_F(EditorCommandsTest, DummyRunWithoutAutHeaderDoesNothing) {
    const std::string text = "COMM x\n" + Parameters;
    TfileTabSheet& tab = OpenFile("none.pcr", text);
    QSignalSpy started(FrontEnd(), &QAction::triggered);
    Act("acDummy").trigger();
    EXPECT_EQ(tab.Memo->text().toStdString(), text);
    EXPECT_EQ(started.count(), 0);
    EXPECT_FALSE(tab.IsModified());
}

TEST_F(EditorCommandsTest, ChiRemoveDeletesOnlyTheFirstMatchingLine) {
    // Differs from the first line in case and lacks the Bragg remark, yet the second trigger must
    // find it too.
    const std::string second = "! CURRENT GLOBAL CHI2 = 2\n";
    OpenFile("chi.pcr", "COMM x\n" + Chi + Header + second + AutOn);
    Act("acChiRemove").trigger();
    EXPECT_EQ(OnDisk(), "COMM x\n" + Header + second + AutOn);
    Act("acChiRemove").trigger();
    EXPECT_EQ(OnDisk(), "COMM x\n" + Header + AutOn);
}

TEST_F(EditorCommandsTest, ChiRemoveOnTheLastLineWithoutLineEnd) {
    OpenFile("chi.pcr", "COMM x\n! Current global Chi2 = 1");
    Act("acChiRemove").trigger();
    // The line has no line end of its own, so the one before it goes as well; otherwise an empty
    // last line would remain.
    EXPECT_EQ(OnDisk(), "COMM x");
}

TEST_F(EditorCommandsTest, PhaseMenuHasOneItemPerPhase) {
    // The value line gives 2 for Nph, but three items are expected: the menu follows the phase
    // headers in the text. Only the first word of the name line, Fe2O3, reaches the item.
    OpenFile("three.pcr", Header + AutOn + Phase(1, "Fe2O3   VARY xyz") + Phase(2, "B") + Phase(3, "C"));
    const QList<QAction*> items = Editor().PhasesMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "GoTo Phase 1 - Fe2O3");
    EXPECT_EQ(items[0]->objectName(), "miPhase_1");
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_1));
    EXPECT_EQ(items[0]->data().toInt(), 2);  // header on the third line
    EXPECT_EQ(items[2]->text(), "GoTo Phase 3 - C");
    // Two lines come before the first phase and each phase takes three: 2 + 2 * 3 = 8.
    EXPECT_EQ(items[2]->data().toInt(), 8);
}

// A header for phase 2 alone yields no items, neither on opening nor when the menu is built again
// by a direct call.
TEST_F(EditorCommandsTest, PhaseMenuIsEmptyWithoutPhaseOne) {
    OpenFile("two.pcr", Header + AutOn + Phase(2, "B"));
    EXPECT_TRUE(Editor().PhasesMenu()->actions().isEmpty());
    Editor().BuildPhaseMenu(false);
    EXPECT_TRUE(Editor().PhasesMenu()->actions().isEmpty());
}

TEST_F(EditorCommandsTest, AltDigitScrollsToThePhase) {
    TfileTabSheet& tab = OpenFile("scroll.pcr", Header + AutOn + Filler(100) + Phase(1, "A") + Filler(100) +
                                                    Phase(2, "B") + Filler(100));
    Editor().show();
    ASSERT_EQ(tab.Memo->firstVisibleLine(), 0);
    QTest::keyClick(tab.Memo, Qt::Key_1, Qt::AltModifier);
    // Header index 102 taken as a line number from 1: line 101 (from 0) comes first.
    EXPECT_EQ(tab.Memo->firstVisibleLine(), 101);
    // The keypad bit must not stop the digit from being recognised.
    QTest::keyClick(tab.Memo, Qt::Key_2, Qt::AltModifier | Qt::KeypadModifier);
    // The second header has index 2 + 100 + 3 + 100 = 205, and the view again starts one line
    // above it.
    EXPECT_EQ(tab.Memo->firstVisibleLine(), 204);
    const QString text = tab.Memo->text();
    // There is no third phase, so the key must neither scroll nor type its digit.
    QTest::keyClick(tab.Memo, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(tab.Memo->firstVisibleLine(), 204);
    EXPECT_EQ(tab.Memo->text(), text);
}

// Key presses as X11 and Wayland hand them over: the key, the modifier bits
// and the text the key would type. AltGr comes as the group switch (X11) or
// as no modifier at all (X11, Wayland); AltGr+Q of a German layout gives "@",
// AltGr+A of a Swedish one "Å".
TEST_F(EditorCommandsTest, AltOrMetaWithALetterTypesNothingAndAltGrStillTypes) {
    // Text is what the key event carries; Typed is what must arrive in the editor. An empty Typed
    // means that the press is swallowed.
    const struct {
        const char* What;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Text;
        const char* Typed;
    } presses[] = {
        {"Alt+F", Qt::Key_F, Qt::AltModifier, "f", ""},
        {"Alt+Shift+F", Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier, "F", ""},
        {"Alt+E", Qt::Key_E, Qt::AltModifier, "e", ""},
        {"Meta+E", Qt::Key_E, Qt::MetaModifier, "e", ""},
        {"Alt+5 outside a phase key", Qt::Key_5, Qt::AltModifier, "5", ""},
        {"AltGr+Q as the group switch", Qt::Key_At, Qt::GroupSwitchModifier, "@", "@"},
        {"AltGr+Q as no modifier", Qt::Key_At, Qt::NoModifier, "@", "@"},
        {"AltGr+A as the group switch", Qt::Key_Aring, Qt::GroupSwitchModifier, "\xC3\x85", "\xC3\x85"},
        {"F alone", Qt::Key_F, Qt::NoModifier, "f", "f"},
    };
    // The rule holds for every kind of text, so a file that is not a control file goes through the
    // same presses.
    for (const char* file : {"typed.pcr", "typed.txt"}) {
        TfileTabSheet& tab = OpenFile(file, Header + AutOn);
        Editor().ShowInFront();
        // Keys sent to a window reach the widget with the focus, so the window has to be active
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Editor()));
        for (const auto& press : presses) {
            SCOPED_TRACE(std::string(file) + ": " + press.What);
            // Each press starts from the same text with the caret at the very front, so whatever
            // was typed shows up as a prefix.
            tab.Memo->setText(QString::fromStdString(Header + AutOn));
            tab.Memo->setCursorPosition(0, 0);
            QTest::sendKeyEvent(QTest::Click, Editor().windowHandle(), press.Key, QString::fromUtf8(press.Text),
                                press.Modifiers);
            EXPECT_EQ(tab.Memo->text().toStdString(), press.Typed + Header + AutOn);
        }
    }
}

// The shortcuts that Alt is part of, sent the same way, still act.
TEST_F(EditorCommandsTest, CtrlAltSAndTheAltDigitsOfThePhasesStillAct) {
    TfileTabSheet& tab = OpenFile("keys.pcr", Header + AutOn + Filler(100) + Phase(1, "A") + Filler(100));
    Editor().ShowInFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Editor()));
    const QString text = tab.Memo->text();
    QTest::sendKeyEvent(QTest::Click, Editor().windowHandle(), Qt::Key_1, "1", Qt::AltModifier);
    // Header index 102 taken as a line number from 1: line 101 (from 0) comes first.
    EXPECT_EQ(tab.Memo->firstVisibleLine(), 101);
    // Drops earlier calls so that the count of one below belongs to Ctrl+Alt+S alone.
    UserInterface.Calls.clear();
    // The text is the control character that goes with Ctrl+S; the last check shows that it does
    // not end up in the file's text.
    QTest::sendKeyEvent(QTest::Click, Editor().windowHandle(), Qt::Key_S, "\x13",
                        Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(UserInterface.Calls.size(), 1U);
    EXPECT_EQ(UserInterface.Calls[0].Kind, TRecordingUserInterface::TKind::SaveFile);
    EXPECT_EQ(UserInterface.Calls[0].Text, "Save file as ...");
    EXPECT_EQ(tab.Memo->text(), text);
}

TEST_F(EditorCommandsTest, AltDigitIsOnlyForControlFiles) {
    // The text holds a valid phase header, so a missing phase cannot be why the key is refused.
    TfileTabSheet& tab = OpenFile("plain.txt", Phase(1, "A"));
    QKeyEvent event(QEvent::KeyPress, Qt::Key_1, Qt::AltModifier, "1");
    EXPECT_FALSE(tab.OnKeyDownMemo(&event));
    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, "1");
    EXPECT_FALSE(tab.OnKeyDownMemo(&ctrl));
}

TEST_F(EditorCommandsTest, CalculatorRunsAndItsResultOpensInATab) {
    const fs::path tvk = folder.Path() / "tvk";
    fs::create_directories(tvk);
    // The script prints its argument, so the result file proves two things: the output was
    // captured, and the calculator was given the bare file name without its folder.
    WriteText(tvk / "tabulon", "#!/bin/sh\necho \"Tabulon result for $1\"\n");
    // Without the execute permission the script could not be started.
    fs::permissions(tvk / "tabulon", fs::perms::owner_all);
    Main().MutableState().RefinementDir = tvk.string() + "/";
    Main().MutableState().WorkingDir = folder.Path().string() + "/";
    OpenFile("sample_tu_1.qvl", "CELL 5 5 5 90 90 90\n");
    const int tabs = Editor().TabCount();
    // The button serves the calculator files the main window writes.
    EXPECT_TRUE(Editor().findChild<QToolButton*>("tbQZ")->isEnabled());

    Editor().tbQZClick();
    const fs::path result = folder.Path() / "sample_tu_1.tui";
    EXPECT_EQ(ReadText(result), "Tabulon result for sample_tu_1.qvl\n");
    ASSERT_EQ(Editor().TabCount(), tabs + 1);
    EXPECT_EQ(Editor().ActiveTab()->FileName, result.string());

    // A second run reloads the tab that shows the result.
    Editor().SelectFileTab(path.string(), false);
    Editor().tbQZClick();
    EXPECT_EQ(Editor().TabCount(), tabs + 1);
    EXPECT_EQ(Editor().ActiveTab()->FileName, result.string());
}

TEST_F(EditorCommandsTest, CalculatorThatCannotStartSaysSo) {
    // This folder is never created, so there is no program to start.
    Main().MutableState().RefinementDir = (folder.Path() / "missing").string() + "/";
    OpenFile("sample_tu_1.qvl", "CELL 5 5 5 90 90 90\n");
    const int tabs = Editor().TabCount();
    Editor().tbQZClick();
    EXPECT_EQ(Editor().TabCount(), tabs);
    // A failed start must leave no empty result file behind.
    EXPECT_FALSE(fs::exists(folder.Path() / "sample_tu_1.tui"));
    ASSERT_EQ(UserInterface.Calls.size(), 1U);
    EXPECT_EQ(UserInterface.Calls[0].Kind, TRecordingUserInterface::TKind::Warning);
    EXPECT_TRUE(UserInterface.Calls[0].Text.contains("Unable to start Tabulon"));
}

}  // namespace
}  // namespace velinor
