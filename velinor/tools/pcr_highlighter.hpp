#pragma once
// The control-file highlighter of the editor: tokens, bold keywords and
// folds by section. Also the pieces both highlighters share.
#include <Qsci/qscilexercustom.h>

#include <QByteArray>
#include <QColor>
#include <QFont>

#include <optional>
#include <span>

#include "velinor/tools/pcr_syntax.hpp"

class QsciScintilla;

namespace velinor {

// The look of one style; unset colours keep the component's defaults.
struct TLexerStyle {
    int Style = 0;
    const char* Name = "";
    std::optional<QColor> Fore;
    std::optional<QColor> Paper;
    bool Bold = false;
    bool Underline = false;
};

// The font of the editor's tabs: "Courier New" at 10 points, or the system's
// fixed-pitch face where that is missing, so that columns line up.
QFont EditorFont();

const TLexerStyle* FindLexerStyle(std::span<const TLexerStyle> styles, int style);
QFont StyledFont(QFont font, const TLexerStyle* style);

// One line of the component's text: where it starts, its bytes without the
// line-end characters and how many of those follow.
struct TLexerLine {
    int Start = 0;
    QByteArray Text;
    int EndLength = 0;
};
TLexerLine ReadLexerLine(const QsciScintilla& editor, int line);

void SetFoldLevel(QsciScintilla& editor, int line, TFoldLine fold);
// The blocks open at the end of a line, from its stored fold level.
int OpenBlocksAfter(const QsciScintilla& editor, int line);

// Styles a line's tokens (kind numbers as styles) and its line end.
template <class TToken>
void StyleLexerLine(QsciLexerCustom& lexer, const TLexerLine& line, const std::vector<TToken>& tokens,
                    int endStyle) {
    lexer.startStyling(line.Start);
    std::size_t styled = 0;
    for (const TToken& token : tokens) {
        if (token.Start > styled) lexer.setStyling(static_cast<int>(token.Start - styled), endStyle);
        lexer.setStyling(static_cast<int>(token.Length), static_cast<int>(token.Kind));
        styled = token.Start + token.Length;
    }
    const int rest = static_cast<int>(line.Text.size() - styled) + line.EndLength;
    if (rest > 0) lexer.setStyling(rest, endStyle);
}

// The component's word-at-position look-up follows the highlighter's words.
void ApplyWordCharacters(QsciScintilla* editor, const char* characters);

// The lines that a request to style from start to end covers, the line
// that the end begins included.
std::pair<int, int> LinesToStyle(const QsciScintilla& editor, int start, int end);

// One instance serves one editor component; the syntax is the editor
// window's, shared by all its control-file tabs. After the syntax changed,
// the editor component's recolor() styles the text anew.
class TPCRHighlighter : public QsciLexerCustom {
public:
    TPCRHighlighter(const TPCRSyntax& syntax, QObject* parent);
    const char* language() const override { return "PCR"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    const char* wordCharacters() const override;
    void setEditor(QsciScintilla* editor) override;
    void styleText(int start, int end) override;

private:
    const TPCRSyntax& FSyntax;
};

}  // namespace velinor
