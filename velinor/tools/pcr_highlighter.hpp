#pragma once
// The control-file highlighter of the editor: tokens, bold keywords and
// folds by section.
#include <Qsci/qscilexercustom.h>

#include "velinor/tools/pcr_syntax.hpp"

namespace velinor {

class TPCRHighlighter : public QsciLexerCustom {
public:
    TPCRHighlighter(const TPCRSyntax& syntax, QObject* parent);
    const char* language() const override { return "PCR"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;

private:
    const TPCRSyntax& FSyntax;
};

}  // namespace velinor
