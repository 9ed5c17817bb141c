/*
 * Colours and folds the text of an editor component line by line, with a table that gives each
 * token kind its name, colours and font traits. The component asks for a range to be styled; that
 * range is widened to lines, and each line is read, scanned into tokens, styled and given its fold
 * level. A construct may run over several lines, so the scanner's state at the end of each line is
 * kept in FLineEnds, where the next styling request picks it up. The description, colour, paper
 * and font queries look up the same table by style number.
 */
#include "velinor/tools/hint_highlighter.hpp"

#include <Qsci/qsciscintilla.h>

#include <array>
#include <string>

#include "velinor/tools/pcr_highlighter.hpp"

namespace velinor {

namespace {

constexpr int StyleOf(THintTokenKind kind) { return static_cast<int>(kind); }

// Style numbers are the token kinds; the "<%" blocks and the comments carry
// the editor window's look for the hint file.
const std::array<TLexerStyle, 13> HintStyles = {{
    {StyleOf(THintTokenKind::Entity), "Escape ampersand", QColor(0, 255, 0), {}, true, false},
    {StyleOf(THintTokenKind::AspBlock), "Asp", QColor(0, 0, 128), QColor(Qt::yellow), true, true},
    {StyleOf(THintTokenKind::CData), "CDATA", QColor(0, 128, 0), {}, false, false},
    {StyleOf(THintTokenKind::Comment), "Comment", QColor(0, 128, 0), {}, false, false},
    {StyleOf(THintTokenKind::Identifier), "Identifier", {}, {}, true, false},
    {StyleOf(THintTokenKind::KnownTag), "Reserved word", QColor(128, 0, 255), {}, true, false},
    {StyleOf(THintTokenKind::Space), "Space", {}, {}, false, false},
    {StyleOf(THintTokenKind::QuotedText), "Value", QColor(0, 128, 255), {}, false, false},
    {StyleOf(THintTokenKind::Symbol), "Symbol", {}, {}, true, false},
    {StyleOf(THintTokenKind::Text), "Text", {}, {}, false, false},
    {StyleOf(THintTokenKind::UnknownTag), "Unknown word", QColor(Qt::red), {}, true, false},
    {StyleOf(THintTokenKind::Value), "Value", QColor(0, 128, 255), {}, false, false},
    {StyleOf(THintTokenKind::Doctype), "DOCTYPE", QColor(Qt::black), QColor(Qt::yellow), true, false},
}};

}  // namespace

THintHighlighter::THintHighlighter(QObject* parent) : QsciLexerCustom(parent) { setDefaultFont(EditorFont()); }

// QScintilla takes an empty description as the sign that a style number is not in use, so numbers
// outside the table must give an empty string.
QString THintHighlighter::description(int style) const {
    const TLexerStyle* found = FindLexerStyle(HintStyles, style);
    return found ? QString::fromLatin1(found->Name) : QString();
}

QColor THintHighlighter::defaultColor(int style) const {
    const TLexerStyle* found = FindLexerStyle(HintStyles, style);
    // A table entry without a colour of its own, such as Identifier, falls back to the base
    // lexer's default, as does an unknown style.
    return found && found->Fore ? *found->Fore : QsciLexerCustom::defaultColor(style);
}

QColor THintHighlighter::defaultPaper(int style) const {
    const TLexerStyle* found = FindLexerStyle(HintStyles, style);
    return found && found->Paper ? *found->Paper : QsciLexerCustom::defaultPaper(style);
}

QFont THintHighlighter::defaultFont(int style) const {
    return StyledFont(EditorFont(), FindLexerStyle(HintStyles, style));
}

const char* THintHighlighter::wordCharacters() const {
    // The string is static because the caller gets a bare pointer into it, which must stay valid
    // after the return.
    static const std::string characters = WordCharacters(IsHintWordBreak);
    return characters.c_str();
}

void THintHighlighter::setEditor(QsciScintilla* editor) {
    QsciLexerCustom::setEditor(editor);
    ApplyWordCharacters(editor, wordCharacters());
}

void THintHighlighter::styleText(int start, int end) {
    QsciScintilla* memo = editor();
    if (memo == nullptr) return;
    auto [first, last] = LinesToStyle(*memo, start, end);
    // The state at a line's start is the one kept at the end of the line
    // before; lines never styled are scanned from the text's start.
    first = std::min(first, static_cast<int>(FLineEnds.size()));
    THintLineState state = first > 0 ? FLineEnds[static_cast<std::size_t>(first - 1)] : THintLineState{};
    FLineEnds.resize(static_cast<std::size_t>(last + 1));
    for (int line = first; line <= last; ++line) {
        const TLexerLine read = ReadLexerLine(*memo, line);
        const THintLine scanned =
            ScanHintLine(std::string_view(read.Text.constData(), static_cast<std::size_t>(read.Text.size())), state);
        StyleLexerLine(*this, read, scanned.Tokens, StyleOf(THintTokenKind::Space));
        SetFoldLevel(*memo, line, scanned.Fold);
        // Stored after the scan, so entry n is the state with which line n + 1 begins.
        FLineEnds[static_cast<std::size_t>(line)] = state;
    }
}

}  // namespace velinor
