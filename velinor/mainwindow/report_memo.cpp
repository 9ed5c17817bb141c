/*
 * Shows a report document in a Scintilla editor and carries the reader's view over to a rebuilt
 * text. The lexer turns the highlighter's attributes into style numbers, and when the editor asks
 * for styling it plays back the recorded tokens and fold levels line by line. This relies on the
 * editor's text and the document having the same lines, so a changed document has to go through
 * ShowDocument, which sets the text, styles it and then restores the view. To keep the view, it
 * must be saved before that call.
 */
#include "velinor/mainwindow/report_memo.hpp"

#include <algorithm>

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <QApplication>
#include <QPalette>
#include <QStringList>

namespace velinor {

namespace {

// Styles 32 to 39 are Scintilla's own (default, line numbers, braces, ...).
constexpr int FirstPredefinedStyle = 32;
constexpr int PredefinedStyleCount = 8;
// Scintilla keeps a style in one byte.
constexpr int LastStyle = 255;

QColor ToQColor(TColor colour) { return QColor(colour.r, colour.g, colour.b); }

}  // namespace

// ---- TReportLexer ----

TReportLexer::TReportLexer(const TReportDocument& document, QObject* parent)
    : QsciLexerCustom(parent), Document(document) {}

const char* TReportLexer::language() const { return "Report"; }

// Counts from 1, because style 0 is plain text, and jumps over the predefined styles: index 30
// gives style 31, index 31 gives 40. Index 246 gives 255, the last one; later attributes are shown
// as plain text.
int TReportLexer::StyleOfAttribute(int index) {
    const int style = index + 1;
    const int shifted = style < FirstPredefinedStyle ? style : style + PredefinedStyleCount;
    return shifted <= LastStyle ? shifted : 0;
}

int TReportLexer::StyleOfKind(TTokenKind kind, const TInfoHighlighter& highlighter) {
    // Plain text and NoAttributeKind name no copied attribute and leave here, so the negation
    // below sees only valid kinds.
    if (highlighter.GetCopiedAttribute(kind) == nullptr) return 0;
    return StyleOfAttribute(-kind - 1);
}

// One more than the highest style in use. Without attributes the index is -1, which maps to style
// 0, so the count is 1.
int TReportLexer::StyleCount() const {
    return StyleOfAttribute(Document.Highlighter.CopiedAttributeCount() - 1) + 1;
}

// The inverse of StyleOfAttribute: style 40 leads to index 31 and so to kind -32. The predefined
// styles have no attribute.
const TTextAttribute* TReportLexer::AttributeOfStyle(int style) const {
    if (style <= 0 || (style >= FirstPredefinedStyle && style < FirstPredefinedStyle + PredefinedStyleCount))
        return nullptr;
    const int index = (style < FirstPredefinedStyle ? style : style - PredefinedStyleCount) - 1;
    return Document.Highlighter.GetCopiedAttribute(-index - 1);
}

QString TReportLexer::description(int style) const {
    if (style == 0) return QStringLiteral("Text");
    // An empty description marks a style that is not in use; Reload passes over such styles, among
    // them the predefined ones.
    return AttributeOfStyle(style) != nullptr ? QStringLiteral("Attribute %1").arg(style) : QString();
}

QColor TReportLexer::defaultColor(int style) const {
    const TTextAttribute* attribute = AttributeOfStyle(style);
    if (attribute != nullptr && attribute->Foreground) return ToQColor(*attribute->Foreground);
    return QApplication::palette().color(QPalette::Text);
}

QColor TReportLexer::defaultPaper(int style) const {
    const TTextAttribute* attribute = AttributeOfStyle(style);
    if (attribute != nullptr && attribute->Background) return ToQColor(*attribute->Background);
    // The ground of an edit field, on which the phase colours stand without a background of their own.
    return QApplication::palette().color(QPalette::Base);
}

QFont TReportLexer::MemoFont() {
    QFont font(QStringLiteral("Courier New"), 10, QFont::Bold);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

// An attribute gives the whole font style; text without one keeps the memo's bold font.
QFont TReportLexer::defaultFont(int style) const {
    QFont font = MemoFont();
    if (const TTextAttribute* attribute = AttributeOfStyle(style)) {
        // Also switches the memo font's bold off, which is what sets the plain phase kinds apart
        // from the bold ones.
        font.setBold(attribute->Style.Bold);
        font.setItalic(attribute->Style.Italic);
        font.setUnderline(attribute->Style.Underline);
    }
    return font;
}

void TReportLexer::Reload() {
    for (int style = 0; style < StyleCount(); ++style) {
        if (description(style).isEmpty()) continue;
        // The lexer base class asks for the defaults once and then keeps its own copy, so changed
        // attributes must be set explicitly.
        setColor(defaultColor(style), style);
        setPaper(defaultPaper(style), style);
        setFont(defaultFont(style), style);
    }
    // Worked out for the whole document at once, as a line's level depends on the lines before it
    // while styling may ask for a few lines only.
    Folds = Document.Highlighter.FoldLines(Document.Lines);
}

void TReportLexer::StyleLine(int line) {
    const auto lineStart = static_cast<int>(editor()->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line));
    const std::string& text = Document.Lines[static_cast<std::size_t>(line)];
    startStyling(lineStart);
    // Token lengths are bytes, and so are the positions of a UTF-8 editor; each call styles the
    // next stretch after the one before.
    for (const TLineToken& token : Document.Highlighter.ScanLine(line, text))
        setStyling(token.Length, StyleOfKind(token.Kind, Document.Highlighter));
    // The folds date from the last Reload, so the document may have gained lines that have no
    // entry yet.
    if (static_cast<std::size_t>(line) >= Folds.size()) return;
    const TFoldLine& fold = Folds[static_cast<std::size_t>(line)];
    const int level = QsciScintilla::SC_FOLDLEVELBASE + fold.Level +
                      (fold.Header ? QsciScintilla::SC_FOLDLEVELHEADERFLAG : 0);
    editor()->SendScintilla(QsciScintilla::SCI_SETFOLDLEVEL, line, level);
}

void TReportLexer::styleText(int start, int end) {
    if (editor() == nullptr) return;
    const auto first = static_cast<int>(editor()->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start));
    const auto last = static_cast<int>(editor()->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, end));
    const int lineCount = static_cast<int>(Document.Lines.size());
    // The byte range is widened to whole lines, since tokens and fold levels exist per line. The
    // bound on the document's lines matters for an empty page, where the editor still has one
    // line.
    for (int line = first; line <= last && line < lineCount; ++line) StyleLine(line);
}

// ---- TReportMemo ----

TReportMemo::TReportMemo(QWidget* parent) : QsciScintilla(parent), Lexer(new TReportLexer(Document_, this)) {
    // Makes editor positions count UTF-8 bytes, the unit of the recorded ranges.
    setUtf8(true);
    setReadOnly(true);
    setFont(TReportLexer::MemoFont());
    setMarginWidth(0, 0);
    setMarginWidth(1, 0);
    setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
    setEdgeMode(QsciScintilla::EdgeNone);
    setWrapMode(QsciScintilla::WrapNone);
    // Ctrl+T belongs to the main window's terminal action.
    if (QsciCommand* transpose = standardCommands()->boundTo(QKeyCombination(Qt::CTRL, Qt::Key_T).toCombined())) transpose->setKey(0);
    setLexer(Lexer);
}

void TReportMemo::RefreshStyles() {
    // Comes first, so that the editor picks up the new colours when the lexer is attached again.
    Lexer->Reload();
    // Attaching again makes the memo take styles that did not exist before.
    setLexer(Lexer);
    // Styles the whole text now instead of when it is painted. ShowDocument needs this, because
    // headings can be folded only once their fold levels are set.
    SendScintilla(SCI_COLOURISE, 0, -1);
}

void TReportMemo::ShowDocument(const TMemoInfo& info) {
    setText(QString::fromStdString(Document_.Text()));
    RefreshStyles();
    RestoreMemoInfo(*this, info);
}

// ---- Memo state ----

namespace {

// At least 1, so that the upper bound of the clamps below never drops under 0.
int LineCount(const QsciScintilla& memo) { return std::max(1, memo.lines()); }

TMemoPoint PointOf(const QsciScintilla& memo, long position) {
    const auto line = static_cast<std::int32_t>(memo.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position));
    const long lineStart = memo.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    // The column is a byte offset: position 25 in a line that starts at 20 has column 5.
    return {static_cast<std::int32_t>(position - lineStart), line};
}

// The position of a point of an earlier text, kept within the present one.
long PositionOf(const QsciScintilla& memo, TMemoPoint point) {
    const int line = std::clamp(point.Line, 0, LineCount(memo) - 1);
    const long lineStart = memo.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    const long lineEnd = memo.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line);
    return lineStart + std::clamp<long>(point.Column, 0, lineEnd - lineStart);
}

bool IsFoldHeader(const QsciScintilla& memo, int line) {
    return (memo.SendScintilla(QsciScintilla::SCI_GETFOLDLEVEL, line) & QsciScintilla::SC_FOLDLEVELHEADERFLAG) != 0;
}

// The folded headings as their line numbers: "3,17".
std::string FoldStateOf(const QsciScintilla& memo) {
    QStringList folded;
    for (int line = 0; line < memo.lines(); ++line)
        if (IsFoldHeader(memo, line) && memo.SendScintilla(QsciScintilla::SCI_GETFOLDEXPANDED, line) == 0)
            folded << QString::number(line);
    return folded.join(',').toStdString();
}

void RestoreFoldState(TReportMemo& memo, const std::string& state) {
    for (const QString& item : QString::fromStdString(state).split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int line = item.toInt(&ok);
        // Entries that are no number, lie past the text or no longer meet a heading are skipped.
        // Headings are known by line number alone, so another heading that now stands on that line
        // is folded instead.
        if (ok && line >= 0 && line < memo.lines() && IsFoldHeader(memo, line))
            memo.SendScintilla(QsciScintilla::SCI_FOLDLINE, line, QsciScintilla::SC_FOLDACTION_CONTRACT);
    }
}

}  // namespace

void SaveMemoInfo(TMemoInfo& info, const TReportMemo& memo) {
    info.CaretXY = PointOf(memo, memo.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
    info.BlockBegin = PointOf(memo, memo.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART));
    info.BlockEnd = PointOf(memo, memo.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND));
    // Kept as a line of the text, because the count of visible lines changes with every fold.
    info.TopLine = static_cast<std::int32_t>(
        memo.SendScintilla(QsciScintilla::SCI_DOCLINEFROMVISIBLE, memo.firstVisibleLine()));
    info.FoldState = FoldStateOf(memo);
}

// Folds go before the first visible line, which is kept as a line of the
// text and must be found among the lines still shown.
void RestoreMemoInfo(TReportMemo& memo, TMemoInfo info) {
    const long caret = PositionOf(memo, info.CaretXY);
    const long begin = PositionOf(memo, info.BlockBegin);
    const long end = PositionOf(memo, info.BlockEnd);
    // The saved block is ordered by position, so the caret tells the direction: if it stands at
    // the beginning, the selection was made backwards and its anchor is the end.
    const long anchor = caret == begin ? end : begin;
    // Scrolls the caret into view, so the first visible line has to be set after it.
    memo.SendScintilla(QsciScintilla::SCI_SETSEL, anchor, caret);
    RestoreFoldState(memo, info.FoldState);
    const int top = std::clamp(info.TopLine, 0, LineCount(memo) - 1);
    memo.setFirstVisibleLine(static_cast<int>(memo.SendScintilla(QsciScintilla::SCI_VISIBLEFROMDOCLINE, top)));
}

}  // namespace velinor
