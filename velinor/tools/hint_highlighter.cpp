#include "velinor/tools/hint_highlighter.hpp"

namespace velinor {

THintHighlighter::THintHighlighter(QObject* parent) : QsciLexerCustom(parent) {}

QString THintHighlighter::description(int) const { return {}; }

void THintHighlighter::styleText(int, int) {}

}  // namespace velinor
