#pragma once
// The control-file highlighter of the editor: tokens, bold keywords and
// folds by section.
#include <Qsci/qscilexercustom.h>

#include "velinor/tools/pcr_syntax.hpp"

namespace velinor {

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
    void styleText(int start, int end) override;

private:
    const TPCRSyntax& FSyntax;
};

}  // namespace velinor
