#include "velinor/tools/hint_highlighter.hpp"

namespace velinor {

THintHighlighter::THintHighlighter(QObject* parent) : QsciLexerCustom(parent) {}

QString THintHighlighter::description(int) const { return {}; }
QColor THintHighlighter::defaultColor(int style) const { return QsciLexerCustom::defaultColor(style); }
QColor THintHighlighter::defaultPaper(int style) const { return QsciLexerCustom::defaultPaper(style); }
QFont THintHighlighter::defaultFont(int style) const { return QsciLexerCustom::defaultFont(style); }
const char* THintHighlighter::wordCharacters() const { return nullptr; }
void THintHighlighter::styleText(int, int) {}

}  // namespace velinor
