#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <cstdlib>
#include <vector>

#include "velinor/tools/hint_highlighter.hpp"
#include "velinor/tools/pcr_highlighter.hpp"

namespace velinor {
namespace {

using Sci = QsciScintillaBase;

// Every printable ASCII character takes the same width, so that the columns of
// a control file line up. A face's own fixed-pitch flag is not enough: some
// monospaced faces, which hold a few double-width glyphs, do not set it.
bool DrawsAsciiInOneWidth(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QChar(' '));
    for (char c = '!'; c <= '~'; ++c)
        if (metrics.horizontalAdvance(QChar(c)) != width) return false;
    return width > 0;
}

QString ReadExample(const QString& name) {
    QFile file(QStringLiteral(EXAMPLES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

struct TMemo {
    QsciScintilla Memo;

    void Show(const QString& text) {
        Memo.setText(text);
        Memo.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    }
    long Send(unsigned int message, unsigned long wParam = 0) const { return Memo.SendScintilla(message, wParam, 0L); }
    int StyleAt(int line, int index) const {
        return static_cast<int>(Send(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(Memo.positionFromLineIndex(line, index))));
    }
    long Level(int line) const { return Send(Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)); }
    bool IsHeader(int line) const { return (Level(line) & Sci::SC_FOLDLEVELHEADERFLAG) != 0; }
    long Depth(int line) const { return (Level(line) & Sci::SC_FOLDLEVELNUMBERMASK) - Sci::SC_FOLDLEVELBASE; }
    bool Visible(int line) const { return Send(Sci::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)) != 0; }
    // The face, size, weight and underline that the component draws a style with.
    QFont DrawnFont(int style) const {
        std::vector<char> face(static_cast<std::size_t>(Send(Sci::SCI_STYLEGETFONT, static_cast<unsigned long>(style))) + 1);
        Memo.SendScintilla(Sci::SCI_STYLEGETFONT, static_cast<unsigned long>(style), static_cast<void*>(face.data()));
        QFont font(QString::fromUtf8(face.data()));
        font.setPointSize(static_cast<int>(Send(Sci::SCI_STYLEGETSIZE, static_cast<unsigned long>(style))));
        // The editor component holds the toolkit's weight, negated.
        font.setWeight(static_cast<QFont::Weight>(std::abs(Send(Sci::SCI_STYLEGETWEIGHT, static_cast<unsigned long>(style)))));
        font.setUnderline(Send(Sci::SCI_STYLEGETUNDERLINE, static_cast<unsigned long>(style)) != 0);
        return font;
    }
};

struct TPCRMemo : TMemo {
    TPCRSyntax Syntax;
    TPCRMemo() {
        SetupPCRHighlighter(Syntax);
        Syntax.AddKeyWords({"Job", "Npr", "Zero", "Lambda1"});
        Memo.setLexer(new TPCRHighlighter(Syntax, &Memo));
        Memo.setFolding(QsciScintilla::BoxedTreeFoldStyle);
    }
};

constexpr int Blank = 1, Special = 2, Identifier = 3, KeyWord = 4;

TEST(PCRHighlighter, StylesTheExampleControlFile) {
    TPCRMemo memo;
    memo.Show(ReadExample("single.pcr"));
    ASSERT_GT(memo.Memo.lines(), 50);
    // "!Job Npr Nph ..." on line 4 of the file.
    EXPECT_EQ(memo.StyleAt(3, 0), Special);
    EXPECT_EQ(memo.StyleAt(3, 1), KeyWord);
    EXPECT_EQ(memo.StyleAt(3, 4), Blank);
    EXPECT_EQ(memo.StyleAt(3, 5), KeyWord);
    EXPECT_EQ(memo.StyleAt(3, 9), Identifier);  // "Nph" is no keyword here
    // " -0.02410" on line 23: the minus of a number looks like the number.
    EXPECT_EQ(memo.StyleAt(22, 1), Identifier);
    const QsciLexer& lexer = *memo.Memo.lexer();
    EXPECT_TRUE(lexer.font(Special).bold());
    EXPECT_EQ(memo.Send(Sci::SCI_STYLEGETFORE, Special), 0xb4771f);  // #1f77b4 as blue, green, red
    EXPECT_TRUE(lexer.font(KeyWord).bold());
    EXPECT_FALSE(lexer.font(Identifier).bold());
    EXPECT_EQ(lexer.description(KeyWord), "keyword");
}

TEST(PCRHighlighter, FoldsTheExampleBySection) {
    TPCRMemo memo;
    memo.Show(ReadExample("single.pcr"));
    // Section lines of single.pcr (from 0): excluded regions, zero, the two
    // 79-dash rulers, the space group, the atoms, the profile parameters.
    for (int line : {15, 21, 26, 28, 34, 35, 47}) {
        EXPECT_TRUE(memo.IsHeader(line)) << line;
        EXPECT_EQ(memo.Depth(line), 0) << line;
    }
    for (int line = 0; line < 15; ++line) EXPECT_EQ(memo.Level(line), Sci::SC_FOLDLEVELBASE) << line;
    EXPECT_EQ(memo.Depth(16), 1);
    EXPECT_EQ(memo.Depth(memo.Memo.lines() - 1), 1);  // the last section runs to the end
    memo.Memo.foldAll();
    EXPECT_TRUE(memo.Visible(0));
    EXPECT_TRUE(memo.Visible(15));
    EXPECT_FALSE(memo.Visible(16));
    EXPECT_TRUE(memo.Visible(21));
    EXPECT_FALSE(memo.Visible(memo.Memo.lines() - 1));
}

TEST(PCRHighlighter, FoldsFollowEditsAndKeywordChanges) {
    TPCRMemo memo;
    memo.Show("a\n!Atom x\nJob\nc\n");
    EXPECT_TRUE(memo.IsHeader(1));
    EXPECT_EQ(memo.Depth(3), 1);
    EXPECT_EQ(memo.StyleAt(2, 0), KeyWord);
    memo.Memo.setSelection(1, 1, 1, 2);  // "!Atom" becomes "!tom"
    memo.Memo.removeSelectedText();
    memo.Memo.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    EXPECT_FALSE(memo.IsHeader(1));
    EXPECT_EQ(memo.Level(3), Sci::SC_FOLDLEVELBASE);
    memo.Syntax.ClearKeyWords();
    memo.Memo.recolor();
    EXPECT_EQ(memo.StyleAt(2, 0), Identifier);
}

TEST(PCRHighlighter, WordsAsTheHintsSeeThem) {
    TPCRMemo memo;
    memo.Show("x 2nd-muR Tolerance(%) Max_dst(dist) a,b");
    EXPECT_EQ(memo.Memo.wordAtLineIndex(0, 4), "2nd-muR");
    EXPECT_EQ(memo.Memo.wordAtLineIndex(0, 12), "Tolerance(%)");
    EXPECT_EQ(memo.Memo.wordAtLineIndex(0, 26), "Max_dst(dist)");
    EXPECT_EQ(memo.Memo.wordAtLineIndex(0, 37), "a");
}

struct THintMemo : TMemo {
    THintMemo() {
        Memo.setLexer(new THintHighlighter(&Memo));
        Memo.setFolding(QsciScintilla::BoxedTreeFoldStyle);
    }
};

constexpr int Asp = 1, Comment = 3, KnownTag = 5, Symbol = 9, Text = 10, UnknownTag = 11, Value = 12;

TEST(HintHighlighter, StylesAndFoldsKeywordBlocks) {
    THintMemo memo;
    memo.Show("<%VARY%>\nRefines <font size=\"2\">all</font>.\n<!-- a\nb -->\n<%FIX%>\n<zork>\nz");
    EXPECT_EQ(memo.StyleAt(0, 0), Asp);
    EXPECT_EQ(memo.StyleAt(0, 3), Asp);
    EXPECT_EQ(memo.StyleAt(1, 0), Text);
    EXPECT_EQ(memo.StyleAt(1, 8), Symbol);
    EXPECT_EQ(memo.StyleAt(1, 9), KnownTag);
    EXPECT_EQ(memo.StyleAt(1, 19), Value);
    EXPECT_EQ(memo.StyleAt(3, 0), Comment);
    EXPECT_EQ(memo.StyleAt(5, 1), UnknownTag);
    EXPECT_TRUE(memo.IsHeader(0));
    EXPECT_EQ(memo.Depth(1), 1);
    EXPECT_TRUE(memo.IsHeader(2));  // the comment's block inside the keyword's
    EXPECT_EQ(memo.Depth(3), 2);
    EXPECT_TRUE(memo.IsHeader(4));
    EXPECT_EQ(memo.Depth(4), 0);
    EXPECT_EQ(memo.Depth(6), 2);  // inside the unclosed "zork"
    EXPECT_EQ(memo.Send(Sci::SCI_STYLEGETBACK, Asp), 0x00ffff);  // yellow
    EXPECT_EQ(memo.Send(Sci::SCI_STYLEGETFORE, Asp), 0x800000);  // navy
    EXPECT_EQ(memo.Send(Sci::SCI_STYLEGETUNDERLINE, Asp), 1);
    EXPECT_TRUE(memo.Memo.lexer()->font(UnknownTag).bold());
    EXPECT_EQ(memo.Send(Sci::SCI_STYLEGETFORE, Comment), 0x008000);
    memo.Memo.foldAll();
    EXPECT_FALSE(memo.Visible(1));
    EXPECT_TRUE(memo.Visible(4));
    EXPECT_FALSE(memo.Visible(6));
}

TEST(HintHighlighter, RestylesFromAnEditedLine) {
    THintMemo memo;
    memo.Show("<%A%>\nx\ny\n");
    EXPECT_EQ(memo.StyleAt(2, 0), Text);
    memo.Memo.insertAt("<!--", 1, 0);
    memo.Memo.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    EXPECT_EQ(memo.StyleAt(2, 0), Comment);
    EXPECT_TRUE(memo.IsHeader(1));
    EXPECT_EQ(memo.Memo.wordAtLineIndex(0, 3), "A");
}

// Values stand under their column names only in a fixed-pitch face: every
// style of both highlighters, and the component's default, draw in the tab's
// 10-point font with their own bold and underline.
TEST(Highlighters, EveryStyleDrawsInTheTabsFixedPitchFont) {
    TPCRMemo pcr;
    THintMemo hints;
    for (const TMemo* memo : {static_cast<const TMemo*>(&pcr), static_cast<const TMemo*>(&hints)}) {
        const QsciLexer& lexer = *memo->Memo.lexer();
        std::vector<int> styles{Sci::STYLE_DEFAULT};
        for (int style = 0; style < Sci::STYLE_DEFAULT; ++style)
            if (!lexer.description(style).isEmpty()) styles.push_back(style);
        for (const int style : styles) {
            const QFont drawn = memo->DrawnFont(style);
            const QString where = QString("%1 style %2 (%3)").arg(lexer.language()).arg(style).arg(drawn.family());
            EXPECT_TRUE(DrawsAsciiInOneWidth(drawn)) << where.toStdString();
            EXPECT_EQ(drawn.pointSize(), 10) << where.toStdString();
        }
    }
    // The styles keep their looks: bold keywords, the bold and underlined "<%" blocks.
    EXPECT_TRUE(pcr.DrawnFont(KeyWord).bold());
    EXPECT_FALSE(pcr.DrawnFont(Identifier).bold());
    EXPECT_TRUE(hints.DrawnFont(Asp).bold());
    EXPECT_TRUE(hints.DrawnFont(Asp).underline());
    EXPECT_FALSE(hints.DrawnFont(Text).bold());
}

TEST(Highlighters, Screenshot) {
    TPCRMemo memo;
    memo.Show(ReadExample("single.pcr"));
    memo.Memo.resize(900, 700);
    memo.Memo.foldLine(47);
    memo.Memo.grab().save("/tmp/B-pcr.png");
    THintMemo hints;
    hints.Show("<%VARY%>\n<b>VARY</b> &lt;names&gt; <font color=\"red\">refines</font>\n<!-- note -->\n<%FIX%>\n<br>x\n");
    hints.Memo.resize(600, 200);
    hints.Memo.grab().save("/tmp/B-hints.png");
}

}  // namespace
}  // namespace velinor
