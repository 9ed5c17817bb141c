#pragma once
// The highlighter of the hint file's mark-up.
#include <Qsci/qscilexercustom.h>

namespace velinor {

class THintHighlighter : public QsciLexerCustom {
public:
    explicit THintHighlighter(QObject* parent);
    const char* language() const override { return "Hints"; }
    QString description(int style) const override;
    void styleText(int start, int end) override;
};

}  // namespace velinor
