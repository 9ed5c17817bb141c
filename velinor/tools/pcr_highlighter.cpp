#include "velinor/tools/pcr_highlighter.hpp"

namespace velinor {

TPCRHighlighter::TPCRHighlighter(const TPCRSyntax& syntax, QObject* parent)
    : QsciLexerCustom(parent), FSyntax(syntax) {}

QString TPCRHighlighter::description(int) const { return {}; }
QColor TPCRHighlighter::defaultColor(int style) const { return QsciLexerCustom::defaultColor(style); }
QFont TPCRHighlighter::defaultFont(int style) const { return QsciLexerCustom::defaultFont(style); }
const char* TPCRHighlighter::wordCharacters() const { return nullptr; }
void TPCRHighlighter::styleText(int, int) {}

}  // namespace velinor
