/*
 * Colours and folds PCR text in a QScintilla editor, and holds the helpers for fonts, style
 * tables, line reading and fold levels that this takes. The editor calls styleText with a range of
 * positions; it is widened to whole lines, and each line is read, split into tokens, styled and
 * given a fold level. The count of open blocks passes from line to line and is recovered from the
 * editor's own fold levels at the start of a range, so the highlighter keeps no fold state itself.
 */
#include "velinor/tools/pcr_highlighter.hpp"

#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>

#include <algorithm>
#include <array>
#include <string>

namespace velinor {

namespace {

// Style numbers are the token kinds.
const std::array<TLexerStyle, 4> PCRStyles = {{
    {static_cast<int>(TPCRTokenKind::Blank), "space", {}, {}, false, false},
    {static_cast<int>(TPCRTokenKind::Special), "special", QColor(31, 119, 180), {}, true, false},
    {static_cast<int>(TPCRTokenKind::Identifier), "ident", {}, {}, false, false},
    {static_cast<int>(TPCRTokenKind::KeyWord), "keyword", {}, {}, true, false},
}};

// Supplies zeros for the arguments a message does not use and fixes their types, which selects one
// overload of SendScintilla.
long Send(const QsciScintilla& editor, unsigned int message, unsigned long wParam = 0, long lParam = 0) {
    return editor.SendScintilla(message, wParam, lParam);
}

}  // namespace

QFont EditorFont() {
    constexpr const char* Preferred = "Courier New";
    // The fallback goes through QFontInfo to get the family actually in use, since the system font
    // may carry only a generic name.
    const QString family = QFontDatabase::hasFamily(Preferred)
                               ? QString(Preferred)
                               : QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    QFont font(family, 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// The result points into the caller's table and is valid as long as that table; a style without a
// row gives nullptr, which StyledFont accepts.
const TLexerStyle* FindLexerStyle(std::span<const TLexerStyle> styles, int style) {
    const auto found = std::find_if(styles.begin(), styles.end(), [&](const TLexerStyle& s) { return s.Style == style; });
    return found == styles.end() ? nullptr : &*found;
}

QFont StyledFont(QFont font, const TLexerStyle* style) {
    if (style != nullptr) {
        font.setBold(style->Bold);
        font.setUnderline(style->Underline);
    }
    return font;
}

TLexerLine ReadLexerLine(const QsciScintilla& editor, int line) {
    TLexerLine read;
    read.Start = static_cast<int>(Send(editor, QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    const int end = static_cast<int>(Send(editor, QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
    const int next = static_cast<int>(Send(editor, QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1));
    read.Text = editor.bytes(read.Start, end);
    read.Text.chop(1);  // bytes() adds a terminating NUL
    // The length of the line-end characters, 2 for CR LF. The last line has no following line
    // start beyond its end and gives 0.
    read.EndLength = next > end ? next - end : 0;
    return read;
}

void SetFoldLevel(QsciScintilla& editor, int line, TFoldLine fold) {
    const long header = fold.Header ? QsciScintillaBase::SC_FOLDLEVELHEADERFLAG : 0;
    // The level is counted from Scintilla's base level, and the header flag is a separate bit;
    // OpenBlocksAfter undoes both.
    editor.SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line),
                         (QsciScintillaBase::SC_FOLDLEVELBASE + fold.Level) | header);
}

int OpenBlocksAfter(const QsciScintilla& editor, int line) {
    if (line < 0) return 0;
    const long level = Send(editor, QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line));
    const long depth = (level & QsciScintillaBase::SC_FOLDLEVELNUMBERMASK) - QsciScintillaBase::SC_FOLDLEVELBASE;
    // A header line opens a block below itself, so a header at level 1 leaves 2 blocks open and a
    // plain line at level 1 leaves 1. A level under the base counts as 0.
    return static_cast<int>(std::max(0L, depth)) + ((level & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG) ? 1 : 0);
}

void ApplyWordCharacters(QsciScintilla* editor, const char* characters) {
    // The editor is null when the lexer is detached, and there is nothing to set then.
    if (editor != nullptr) editor->SendScintilla(QsciScintillaBase::SCI_SETWORDCHARS, 0UL, characters);
}

// The last, empty line after a final line end gets its fold level too.
std::pair<int, int> LinesToStyle(const QsciScintilla& editor, int start, int end) {
    const auto lineOf = [&](int position) {
        return static_cast<int>(Send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    };
    // An end before the start is raised to the start, so at least one line is styled.
    return {lineOf(start), lineOf(std::max(start, end))};
}

TPCRHighlighter::TPCRHighlighter(const TPCRSyntax& syntax, QObject* parent)
    : QsciLexerCustom(parent), FSyntax(syntax) {
    setDefaultFont(EditorFont());
}

QString TPCRHighlighter::description(int style) const {
    const TLexerStyle* found = FindLexerStyle(PCRStyles, style);
    return found ? QString::fromLatin1(found->Name) : QString();
}

QColor TPCRHighlighter::defaultColor(int style) const {
    // Read from the palette at each call, as the colour belongs to the desktop's theme and cannot
    // stand in the constant table.
    if (style == static_cast<int>(TPCRTokenKind::KeyWord)) return QPalette().color(QPalette::WindowText);
    const TLexerStyle* found = FindLexerStyle(PCRStyles, style);
    return found && found->Fore ? *found->Fore : QsciLexerCustom::defaultColor(style);
}

QFont TPCRHighlighter::defaultFont(int style) const {
    return StyledFont(EditorFont(), FindLexerStyle(PCRStyles, style));
}

const char* TPCRHighlighter::wordCharacters() const {
    // Static because the caller receives a bare pointer, which must outlive this call.
    static const std::string characters = WordCharacters(IsPCRWordBreak);
    return characters.c_str();
}

void TPCRHighlighter::setEditor(QsciScintilla* editor) {
    QsciLexerCustom::setEditor(editor);
    ApplyWordCharacters(editor, wordCharacters());
}

void TPCRHighlighter::styleText(int start, int end) {
    QsciScintilla* memo = editor();
    if (memo == nullptr) return;
    const auto [first, last] = LinesToStyle(*memo, start, end);
    // Relies on the line above having its fold level from an earlier pass; for the first line of
    // the text the count is 0.
    int open = OpenBlocksAfter(*memo, first - 1);
    for (int line = first; line <= last; ++line) {
        const TLexerLine read = ReadLexerLine(*memo, line);
        const std::string_view text(read.Text.constData(), static_cast<std::size_t>(read.Text.size()));
        StyleLexerLine(*this, read, TokenizePCRLine(FSyntax, text), static_cast<int>(TPCRTokenKind::Blank));
        const TFoldLine fold = PCRFoldLine(FSyntax, text, open);
        SetFoldLevel(*memo, line, fold);
        // The same rule as in OpenBlocksAfter, so a pass that starts at the next line begins with
        // the same count as one that runs through.
        open = fold.Header ? fold.Level + 1 : fold.Level;
    }
}

}  // namespace velinor
