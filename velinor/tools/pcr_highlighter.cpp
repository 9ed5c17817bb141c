#include "velinor/tools/pcr_highlighter.hpp"

namespace velinor {

TPCRHighlighter::TPCRHighlighter(const TPCRSyntax& syntax, QObject* parent)
    : QsciLexerCustom(parent), FSyntax(syntax) {}

QString TPCRHighlighter::description(int) const { return {}; }

void TPCRHighlighter::styleText(int, int) {}

}  // namespace velinor
