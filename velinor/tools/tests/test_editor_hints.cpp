/*
 * Checks that the editor takes its keywords and hint texts from the built-in hints or from the
 * user's own copy, and that hovering over a keyword brings up its tip. A test that needs the
 * user's copy writes it before it constructs TTools, so the copy is in place whenever the hints
 * are read. The hover tests open a file, set acShowHint and send a mouse move to the tab's
 * viewport. They then look at two results: the tab's HoverWord, and Qt's tooltip, which the whole
 * application shares and which can outlast a single hover.
 */
#include "velinor/tools/editor_hints.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include <Qsci/qsciscintilla.h>

#include <filesystem>
#include <string>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "velinor/model/tests/real_data.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {
namespace {

using testing::WriteText;

// The user's hint file: the second "Mom" must never show, the "<b>" of a word is no keyword.
constexpr const char* UserHints =
    "<!-- comment -->\n<%Npr%>\n<i>profile</i> of the user\n<%Mom%>\nfirst Mom\n<%Mom%>\nsecond Mom\n<%Job%>\n\nlost\n";

class TEditorHints : public testing::TMainWindowFixture {
protected:
    TfileTabSheet& OpenFile(TTools& tools, const std::string& name, const std::string& text) {
        const auto path = Folder.Path() / name;
        WriteText(path, text);
        tools.OpenFileInEditor(path.string());
        return *tools.Editor().ActiveTab();
    }
    // Moves the pointer over the first character of the first occurrence of word.
    void HoverOver(TfileTabSheet& tab, const QString& word) {
        // Scintilla counts positions in bytes, so the search runs on UTF-8. The 1 turns indexOf's
        // -1 for a missing word into 0, which the assertion rejects. In "COMM x\n!Job Npr", "Npr"
        // begins at byte 12 and gives position 13.
        const long position = tab.Memo->text().toUtf8().indexOf(word.toUtf8()) + 1;
        ASSERT_GT(position, 0) << word.toStdString();
        HoverAt(tab, position);
    }
    void HoverAt(TfileTabSheet& tab, long position) {
        QsciScintilla& memo = *tab.Memo;
        memo.SendScintilla(QsciScintilla::SCI_GOTOPOS, position);  // scrolls a line far down into view
        // The coordinates are relative to the visible part of the text, so they must be asked for
        // after the scroll.
        const int x = static_cast<int>(memo.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position));
        const int y = static_cast<int>(memo.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position));
        const QPoint local(x + 2, y + 2);
        QMouseEvent move(QEvent::MouseMove, local, memo.viewport()->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent returns after the handler has run, so the caller can check HoverWord right
        // away.
        QApplication::sendEvent(memo.viewport(), &move);
    }
    // A hidden tip goes only after a short delay; waits for it.
    static void WaitUntilNoHint() {
        QToolTip::hideText();
        // qWait runs the event loop, which the delayed hiding needs. The loop gives up after 100
        // rounds of 10 ms, about one second.
        for (int i = 0; i < 100 && QToolTip::isVisible(); ++i) QTest::qWait(10);
    }
    void WriteUserHints() {
        std::filesystem::create_directories(ConfigDir());
        WriteText(ConfigDir() + "tvk-hints.txt", UserHints);
    }

    testing::TTemporaryFolder Folder;
};

TEST_F(TEditorHints, BuiltInHintsGiveTheHighlighterItsKeywords) {
    TTools tools(Open());
    const TKeyArray& keyWords = tools.Editor().PCRSyntax().KeyWords;
    EXPECT_EQ(keyWords, tools.Editor().Hints().KeyWords());
    // A keyword listed twice stays twice in the list, so that keywords and hint texts keep equal
    // lengths.
    EXPECT_EQ(std::count(keyWords.begin(), keyWords.end(), "Mom"), 2);
    EXPECT_EQ(tools.Editor().Hints().TVKHintTexts().size(), keyWords.size());
    EXPECT_EQ(tools.Editor().Hints().HintSource().front(), "<!-- Please update as you want");
}

TEST_F(TEditorHints, UserCopyReplacesTheBuiltInFileFirstOccurrenceWins) {
    Open();
    WriteUserHints();
    TTools tools(*Window);
    const TKeywordHints& hints = tools.Editor().Hints();
    // Both "Mom" entries remain in the keyword list; the choice of the first one is made when
    // HintFor looks the word up.
    EXPECT_EQ(tools.Editor().PCRSyntax().KeyWords, (TKeyArray{"Npr", "Mom", "Mom", "Job"}));
    EXPECT_EQ(hints.HintFor("Mom"), QString("first Mom"));
    EXPECT_EQ(hints.HintFor("Job"), QString("- no hint yet -"));  // the empty line loses "lost"
    // The lookup is case-sensitive: "npr" finds nothing although "Npr" is there.
    EXPECT_FALSE(hints.HintFor("npr"));
}

TEST_F(TEditorHints, HoveringOverAKeywordOfAControlFileShowsItsHint) {
    Open();
    WriteUserHints();
    TTools tools(*Window);
    TfileTabSheet& tab = OpenFile(tools, "a.pcr", "COMM x\n!Job Npr Nph\n!Mom\n");
    tools.Editor().Action("acShowHint")->setChecked(true);
    ASSERT_TRUE(tab.IsControlFile());
    ASSERT_TRUE(tools.Editor().Action("acShowHint")->isChecked());
    HoverOver(tab, "Npr");
    EXPECT_EQ(tab.HoverWord, "Npr");
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains("<i>profile</i> of the user"));
    // No wait in between: the tip for "Mom" has to replace the one still showing for "Npr".
    HoverOver(tab, "Mom");
    EXPECT_TRUE(QToolTip::text().contains("first Mom"));
    EXPECT_FALSE(QToolTip::text().contains("second Mom"));
}

TEST_F(TEditorHints, NoHintOverOtherWordsWithHintsOffOrInOtherFiles) {
    Open();
    WriteUserHints();
    TTools tools(*Window);
    TfileTabSheet& pcr = OpenFile(tools, "a.pcr", "COMM x\n!Job Npr <b>Nph</b>\n");
    QAction& showHint = *tools.Editor().Action("acShowHint");
    showHint.setChecked(true);
    // A tip left by an earlier test would spoil the checks for no tip below.
    WaitUntilNoHint();
    HoverOver(pcr, "Nph");  // no keyword of the user's file
    // HoverWord follows the pointer even when no tip is due, which proves that the mouse move
    // arrived.
    EXPECT_EQ(pcr.HoverWord, "Nph");
    EXPECT_FALSE(QToolTip::isVisible());
    showHint.setChecked(false);
    HoverOver(pcr, "Npr");
    EXPECT_EQ(pcr.HoverWord, "Npr");
    EXPECT_FALSE(QToolTip::isVisible());
    showHint.setChecked(true);
    // The switch is on and "Npr" is a keyword, so the kind of file alone must hold the tip back.
    TfileTabSheet& text = OpenFile(tools, "a.txt", "Job Npr\n");
    HoverOver(text, "Npr");
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(TEditorHints, TheHintFileShowsTheHintOfTheWordBetweenItsMarks) {
    Open();
    WriteUserHints();
    TTools tools(*Window);
    tools.OpenFileInEditor(ConfigDir() + "tvk-hints.txt");
    TfileTabSheet& tab = *tools.Editor().ActiveTab();
    ASSERT_TRUE(tab.IsHintFile());
    tools.Editor().Action("acShowHint")->setChecked(true);
    HoverOver(tab, "Npr");
    // The hovered text is "<%Npr%>"; the word comes without its marks.
    EXPECT_EQ(tab.HoverWord, "Npr");
    EXPECT_TRUE(QToolTip::text().contains("profile"));
}

// The column names of the profile lines, hovered in a control file that Tarvik wrote.
TEST_F(TEditorHints, ProfileColumnsOfARealControlFileShowTheirBuiltInHints) {
    SKIP_WITHOUT_REAL_DATA();
    TTools tools(Open());
    tools.OpenFileInEditor(REAL_DATA_DIR "/dsmo-xray/dsmo.pcr");
    TfileTabSheet& tab = *tools.Editor().ActiveTab();
    ASSERT_TRUE(tab.IsControlFile());
    tools.Editor().Action("acShowHint")->setChecked(true);
    // Between blanks, each name occurs first as the column of its header line.
    for (const char* name : {"U", "Shape1", "Asy1"}) {
        // A tip left from the previous name would satisfy the visibility check by itself.
        WaitUntilNoHint();
        HoverOver(tab, QString(" %1 ").arg(name));
        EXPECT_EQ(tab.HoverWord, name);
        EXPECT_TRUE(QToolTip::isVisible()) << name;
        EXPECT_TRUE(QToolTip::text().contains(QString("<b>%1</b> - ").arg(name))) << QToolTip::text().toStdString();
    }
}

TEST_F(TEditorHints, PointerPastTheTextOrOnABlankGivesNoWord) {
    TTools tools(Open());
    TfileTabSheet& tab = OpenFile(tools, "a.pcr", "COMM\n!Job  Npr\n");
    tools.Editor().Action("acShowHint")->setChecked(true);
    WaitUntilNoHint();
    // The match starts at the first of two blanks, byte 9, so the pointer goes to position 10, the
    // second blank.
    HoverOver(tab, "  Npr");
    EXPECT_EQ(tab.HoverWord, "");
    EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
}  // namespace velinor
