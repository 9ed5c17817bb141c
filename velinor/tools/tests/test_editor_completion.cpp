/*
 * Tests the template list that Ctrl+Space opens in control files: how it is filled, narrowed,
 * closed and used to insert text. Keys go to the editor widget, which keeps the focus, while the
 * list is read through the editor window's completion object. Templates come from a user file in
 * the configuration folder or, without one, from seven built-in ones. Tests with their own
 * templates open the main window, write the file and only then create the tools. Where a key
 * changes the typed word or the caret, pending events are processed before the list is read.
 */
#include "velinor/tools/editor_completion.hpp"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include <filesystem>
#include <string>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {
namespace {

using testing::WriteText;

class TEditorCompletion : public testing::TMainWindowFixture {
protected:
    TfileTabSheet& OpenFile(TTools& tools, const std::string& name, const std::string& text) {
        const auto path = Folder.Path() / name;
        WriteText(path, text);
        tools.OpenFileInEditor(path.string());
        TfileTabSheet& tab = *tools.Editor().ActiveTab();
        tab.Memo->setFocus();
        return tab;
    }
    // In this format a header line such as "t1 - first" is followed by body lines that start with
    // "=". A "|" in the body marks where the caret goes.
    void WriteUserTemplates(const std::string& text) {
        std::filesystem::create_directories(ConfigDir());
        WriteText(ConfigDir() + "auto-complete.txt", text);
    }
    static void CaretTo(TfileTabSheet& tab, int line, int index) { tab.Memo->setCursorPosition(line, index); }
    // A byte offset from the start of the document, unlike CaretTo, which takes a line and an
    // index. Line ends count too.
    static long Caret(const TfileTabSheet& tab) { return tab.Memo->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS); }
    static void CtrlSpace(TfileTabSheet& tab) { QTest::keyClick(tab.Memo, Qt::Key_Space, Qt::ControlModifier); }
    static QStringList Entries(const QListWidget& list) {
        QStringList entries;
        for (int i = 0; i < list.count(); ++i) entries << list.item(i)->text();
        return entries;
    }

    testing::TTemporaryFolder Folder;
};

TEST_F(TEditorCompletion, CtrlSpaceListsEveryTemplateAndTypingNarrowsIt) {
    TTools tools(Open());
    TfileTabSheet& tab = OpenFile(tools, "a.pcr", "COMM x\n\n");
    CaretTo(tab, 1, 0);
    CtrlSpace(tab);
    QListWidget* list = tools.Editor().Completion().List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 7);
    EXPECT_TRUE(list->item(0)->text().startsWith("more1 - Add paremeter line when More=1"));
    // Matching ignores case and looks inside the entry, not just at its start: "SiZe" finds
    // "selsize".
    QTest::keyClicks(tab.Memo, "SiZe");
    QCoreApplication::processEvents();
    ASSERT_EQ(Entries(*list).size(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith("selsize "));
    EXPECT_EQ(tools.Editor().Completion().CurrentString(), "SiZe");
    QTest::keyClick(tab.Memo, Qt::Key_Escape);
    EXPECT_EQ(tools.Editor().Completion().List(), nullptr);
    EXPECT_EQ(tab.Memo->text(), "COMM x\nSiZe\n");  // Esc takes nothing back
}

TEST_F(TEditorCompletion, WordAtTheCaretIsTheFirstFilter) {
    TTools tools(Open());
    TfileTabSheet& tab = OpenFile(tools, "a.pcr", "COMM x\n  size\n");
    // Index 6 is the end of "  size", so the list opens already narrowed to the one match.
    CaretTo(tab, 1, 6);
    CtrlSpace(tab);
    QListWidget* list = tools.Editor().Completion().List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith("selsize "));
}

TEST_F(TEditorCompletion, More1OnAnEmptyLineGivesItsThreeLinesWithTheCaretAfterTheFirstZero) {
    TTools tools(Open());
    TfileTabSheet& tab = OpenFile(tools, "a.pcr", "COMM x\n\nend\n");
    CaretTo(tab, 1, 0);
    CtrlSpace(tab);
    // Return without any arrow key takes the first entry, more1.
    QTest::keyClick(tab.Memo, Qt::Key_Return);
    EXPECT_EQ(tools.Editor().Completion().List(), nullptr);
    EXPECT_FALSE(tools.Editor().CompletionPending);
    const QStringList lines = tab.Memo->text().split('\n');
    ASSERT_EQ(lines.size(), 6);  // title, three body lines, "end", the empty last line
    EXPECT_TRUE(lines[1].startsWith("!"));
    EXPECT_EQ(lines[4], "end");
    EXPECT_FALSE(tab.Memo->text().contains('|'));
    int line = 0, index = 0;
    tab.Memo->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 3);
    // The "|" is taken out of the inserted text and the caret stands in its place, right after the
    // zero.
    EXPECT_EQ(index, lines[3].indexOf('0') + 1);
    EXPECT_TRUE(tab.Caption().contains('*'));
}

TEST_F(TEditorCompletion, ChoosingReplacesTheTypedWordByTheBody) {
    Open();
    WriteUserTemplates("t1 - first\n=A|B\nt2 - second\n=C\n=D\n");
    TTools tools(*Window);
    TfileTabSheet& tab = OpenFile(tools, "a.pcr", "x t2z y\n");
    // Index 4 lies between "t2" and "z". Only the "t2" before the caret filters the list, since
    // "t2z" would match no header.
    CaretTo(tab, 0, 4);  // inside "t2z": the whole word goes
    CtrlSpace(tab);
    ASSERT_EQ(Entries(*tools.Editor().Completion().List()), QStringList{"t2 - second"});
    QTest::keyClick(tab.Memo, Qt::Key_Enter);
    EXPECT_EQ(tab.Memo->text(), "x C\nD y\n");
    // Counting "x C", the line end and "D" gives 3 + 1 + 1 = 5, right behind the body.
    EXPECT_EQ(Caret(tab), 5);  // no mark: the end of the body
}

TEST_F(TEditorCompletion, ArrowsMoveInTheListAndDoubleClickChooses) {
    Open();
    WriteUserTemplates("t1 - first\n=A|B\nt2 - second\n=C\n");
    TTools tools(*Window);
    TfileTabSheet& tab = OpenFile(tools, "a.pcr", "\n");
    CtrlSpace(tab);
    QListWidget* list = tools.Editor().Completion().List();
    ASSERT_NE(list, nullptr);
    // With two entries, two presses of Down end on the last row, 1, and Up goes back to row 0.
    QTest::keyClick(tab.Memo, Qt::Key_Down);
    QTest::keyClick(tab.Memo, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    QTest::keyClick(tab.Memo, Qt::Key_Up);
    ASSERT_EQ(list->currentRow(), 0);
    // The signal is emitted directly, which takes the place of a real double click.
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(tab.Memo->text(), "AB\n");
    // The body "A|B" loses its mark, and the caret stays between the two letters.
    EXPECT_EQ(Caret(tab), 1);
}

TEST_F(TEditorCompletion, EmptyOrOddTemplateFilesNeverBreakTheList) {
    struct TCase {
        const char* What;
        const char* File;
        int Entries;
    };
    const std::vector<TCase> cases{{"empty file", "", 0}, {"header without blank", "noblank\n=body\n", 1},
                                   {"body lines only", "=a\n=b\n", 0}};
    for (const TCase& c : cases) {
        Open();
        WriteUserTemplates(c.File);
        TTools tools(*Window);
        TfileTabSheet& tab = OpenFile(tools, "a.pcr", "word\n");
        CaretTo(tab, 0, 4);
        CtrlSpace(tab);
        QListWidget* list = tools.Editor().Completion().List();
        // The list opens even when nothing matches "word" or there are no templates at all.
        ASSERT_NE(list, nullptr) << c.What;
        // Four presses empty the word. The list must stay open and then show every entry, as
        // nothing filters it any more.
        QTest::keyClick(tab.Memo, Qt::Key_Backspace);
        QTest::keyClick(tab.Memo, Qt::Key_Backspace);
        QTest::keyClick(tab.Memo, Qt::Key_Backspace);
        QTest::keyClick(tab.Memo, Qt::Key_Backspace);
        QCoreApplication::processEvents();
        ASSERT_NE(tools.Editor().Completion().List(), nullptr) << c.What;
        EXPECT_EQ(list->count(), c.Entries) << c.What;
        QTest::keyClicks(tab.Memo, "no");
        QCoreApplication::processEvents();
        // Return must close the list without adding a line break, even where the list is empty.
        QTest::keyClick(tab.Memo, Qt::Key_Return);
        // an empty name leaves the typed word as it stands
        EXPECT_EQ(tab.Memo->text(), "no\n") << c.What;
        EXPECT_EQ(tools.Editor().Completion().List(), nullptr) << c.What;
    }
}

TEST_F(TEditorCompletion, MissingUserCopyMeansTheBuiltInTemplates) {
    TTools tools(Open());
    // The same seven that the unfiltered list shows, here counted without opening a tab.
    EXPECT_EQ(tools.Editor().Completion().TemplateHeaders().size(), 7u);
}

TEST_F(TEditorCompletion, CtrlSpaceDoesNothingOutsideControlFiles) {
    TTools tools(Open());
    TfileTabSheet& tab = OpenFile(tools, "a.txt", "size\n");
    CaretTo(tab, 0, 4);
    CtrlSpace(tab);
    EXPECT_EQ(tools.Editor().Completion().List(), nullptr);
    EXPECT_EQ(tab.Memo->text(), "size\n");
}

TEST_F(TEditorCompletion, MovingTheCaretOutOfTheWordClosesTheList) {
    TTools tools(Open());
    TfileTabSheet& tab = OpenFile(tools, "a.pcr", "ab size\n");
    // The caret stands at the end of "size"; Home takes it to the start of the line, in front of
    // another word.
    CaretTo(tab, 0, 7);
    CtrlSpace(tab);
    ASSERT_NE(tools.Editor().Completion().List(), nullptr);
    QTest::keyClick(tab.Memo, Qt::Key_Home);
    QCoreApplication::processEvents();
    EXPECT_EQ(tools.Editor().Completion().List(), nullptr);
}

}  // namespace
}  // namespace velinor
