#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "velinor/mainwindow/report_memo.hpp"
#include "velinor/mainwindow/report_pages.hpp"
#include "velinor/model/read_driver.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {
namespace {

// The phases report of old-layout/single.pcr in a memo of its own.
class ReportMemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        TUserMessages messages;
        ReadTVK(Refinement, {std::filesystem::path(MODEL_DATA_DIR) / "old-layout", "single"}, messages, {});
        Memo.Document().Highlighter.SetSections(PhasesSections);
        MakeKinds(DefaultPhaseColours());
        Show({});
    }

    void MakeKinds(const TSubColors& colours) {
        Kinds = CreatePhaseAttributes({&Memo.Document().Highlighter, &Other[0], &Other[1]}, colours, false,
                                      {255, 255, 255});
    }

    void Show(const TMemoInfo& info) {
        PrintInfoPhases(Refinement, {}, Kinds, Memo.Document());
        Memo.ShowDocument(info);
    }

    int StyleAt(int line, int column) const {
        const long position = Memo.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line) + column;
        return static_cast<int>(Memo.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, position));
    }

    int FoldLevel(int line) const {
        return static_cast<int>(Memo.SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, line));
    }

    TRefinement Refinement;
    TReportMemo Memo;
    std::array<TInfoHighlighter, 2> Other;
    TPhaseKinds Kinds;
};

TEST_F(ReportMemoTest, ShowsTheDocumentsText) {
    EXPECT_TRUE(Memo.isReadOnly());
    EXPECT_EQ(Memo.text().toStdString(), Memo.Document().Text());
    EXPECT_EQ(Memo.text(2).toStdString(),
              "Phase N. 1: BaTiO3 (number of refl.: 3 <-Pat#1)\n");
}

// "Phase N. 1: " in the first phase colour, "BaTiO3" in its bold form; the
// default colours give phase 1 the colour (31, 119, 180).
TEST_F(ReportMemoTest, PiecesAreDrawnInTheirAttributesStyles) {
    const TInfoHighlighter& highlighter = Memo.Document().Highlighter;
    const int plain = TReportLexer::StyleOfKind(Kinds.PhaseKinds[0], highlighter);
    const int bold = TReportLexer::StyleOfKind(Kinds.BoldPhaseKinds[0], highlighter);
    ASSERT_NE(plain, 0);
    ASSERT_NE(bold, plain);
    EXPECT_EQ(StyleAt(2, 0), plain);
    EXPECT_EQ(StyleAt(2, 12), bold);
    EXPECT_EQ(StyleAt(2, 18), plain);
    QsciLexer* lexer = Memo.lexer();
    ASSERT_NE(lexer, nullptr);
    EXPECT_EQ(lexer->color(plain), QColor(31, 119, 180));
    EXPECT_TRUE(lexer->font(bold).bold());
    EXPECT_FALSE(lexer->font(plain).bold());
    EXPECT_TRUE(lexer->font(TReportLexer::StyleOfKind(Kinds.ItalicPhaseKinds[0], highlighter)).italic());
    EXPECT_EQ(lexer->font(0).family(), QStringLiteral("Courier New"));
}

// Text without an attribute stands on the base colour, as an edit field's
// does; without "Use colour for font background" the phase colours colour
// only the letters, on the same ground (the window passes its base colour).
TEST_F(ReportMemoTest, TextStandsOnTheBaseColour) {
    const QColor base = Memo.palette().color(QPalette::Base);
    ASSERT_NE(base, Memo.palette().color(QPalette::Window));
    Kinds = CreatePhaseAttributes({&Memo.Document().Highlighter, &Other[0], &Other[1]}, DefaultPhaseColours(),
                                  false, {static_cast<std::uint8_t>(base.red()),
                                          static_cast<std::uint8_t>(base.green()),
                                          static_cast<std::uint8_t>(base.blue())});
    Show({});
    QsciLexer* lexer = Memo.lexer();
    ASSERT_NE(lexer, nullptr);
    EXPECT_EQ(lexer->paper(0), base);
    EXPECT_EQ(lexer->color(0), Memo.palette().color(QPalette::Text));
    const int phase = TReportLexer::StyleOfKind(Kinds.PhaseKinds[0], Memo.Document().Highlighter);
    ASSERT_EQ(StyleAt(2, 0), phase);
    EXPECT_EQ(lexer->paper(phase), base);
    // As the memo draws it: Scintilla keeps colours as blue, green, red.
    EXPECT_EQ(Memo.SendScintilla(QsciScintilla::SCI_STYLEGETBACK, 0),
              static_cast<long>(base.blue() << 16 | base.green() << 8 | base.red()));
}

// Line 2 "Phase N. 1:" opens a section, line 8 (the atom header "Name   ")
// a nested one; the atom rows lie two deep.
TEST_F(ReportMemoTest, FoldsAtTheSectionHeadings) {
    ASSERT_EQ(Memo.text(8).left(7), QStringLiteral("Name   "));
    EXPECT_EQ(FoldLevel(2), QsciScintilla::SC_FOLDLEVELBASE | QsciScintilla::SC_FOLDLEVELHEADERFLAG);
    EXPECT_EQ(FoldLevel(8), (QsciScintilla::SC_FOLDLEVELBASE + 1) | QsciScintilla::SC_FOLDLEVELHEADERFLAG);
    EXPECT_EQ(FoldLevel(10), QsciScintilla::SC_FOLDLEVELBASE + 2);
    EXPECT_EQ(FoldLevel(0), QsciScintilla::SC_FOLDLEVELBASE);
}

TEST_F(ReportMemoTest, ViewStateSurvivesARebuild) {
    Memo.SendScintilla(QsciScintilla::SCI_FOLDLINE, 8, QsciScintilla::SC_FOLDACTION_CONTRACT);
    Memo.setSelection(3, 2, 5, 4);
    TMemoInfo saved;
    SaveMemoInfo(saved, Memo);
    EXPECT_EQ(saved.FoldState, "8");
    EXPECT_EQ(saved.BlockBegin, (TMemoPoint{2, 3}));
    EXPECT_EQ(saved.BlockEnd, (TMemoPoint{4, 5}));
    EXPECT_EQ(saved.CaretXY, (TMemoPoint{4, 5}));
    Memo.clear();
    Show(saved);
    TMemoInfo restored;
    SaveMemoInfo(restored, Memo);
    EXPECT_EQ(restored, saved);
    EXPECT_EQ(Memo.SendScintilla(QsciScintilla::SCI_GETFOLDEXPANDED, 8), 0);
}

// A state saved from a longer text lands inside the new one; unknown fold
// lines are passed over.
TEST_F(ReportMemoTest, ViewStateBeyondTheTextIsKeptWithinIt) {
    TMemoInfo far;
    far.CaretXY = {500, 900};
    far.BlockBegin = {500, 900};
    far.BlockEnd = {500, 900};
    far.TopLine = 900;
    far.FoldState = "1,x,2,999";
    Show(far);
    TMemoInfo restored;
    SaveMemoInfo(restored, Memo);
    const auto last = static_cast<std::int32_t>(Memo.Document().Lines.size()) - 1;
    EXPECT_EQ(restored.CaretXY, (TMemoPoint{static_cast<std::int32_t>(Memo.Document().Lines.back().size()), last}));
    EXPECT_EQ(restored.FoldState, "2");
}

// New colours replace the attributes; the memo draws with the new ones.
TEST_F(ReportMemoTest, NewPhaseColoursAreTakenOnRefresh) {
    TSubColors colours = DefaultPhaseColours();
    colours.Entry(1) = {10, 20, 30};
    MakeKinds(colours);
    Show({});
    const int plain = TReportLexer::StyleOfKind(Kinds.PhaseKinds[0], Memo.Document().Highlighter);
    EXPECT_EQ(StyleAt(2, 0), plain);
    EXPECT_EQ(Memo.lexer()->color(plain), QColor(10, 20, 30));
    EXPECT_EQ(Memo.Document().Highlighter.CopiedAttributeCount(), 77);
}

// Attribute i has style i + 1, from 32 on eight higher; none beyond 255.
TEST(ReportLexer, StylesSkipScintillasOwnStyles) {
    EXPECT_EQ(TReportLexer::StyleOfAttribute(0), 1);
    EXPECT_EQ(TReportLexer::StyleOfAttribute(30), 31);
    EXPECT_EQ(TReportLexer::StyleOfAttribute(31), 40);
    EXPECT_EQ(TReportLexer::StyleOfAttribute(246), 255);
    EXPECT_EQ(TReportLexer::StyleOfAttribute(247), 0);
}

}  // namespace
}  // namespace velinor
