#pragma once
// The highlighter of the hint file's mark-up.
#include <Qsci/qscilexercustom.h>

#include <vector>

#include "velinor/tools/hint_markup.hpp"

namespace velinor {

// One instance serves one editor component. Its styles carry the editor's
// look for the "<%" blocks and the comments already.
class THintHighlighter : public QsciLexerCustom {
public:
    explicit THintHighlighter(QObject* parent);
    const char* language() const override { return "HTML document"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    const char* wordCharacters() const override;
    void setEditor(QsciScintilla* editor) override;
    void styleText(int start, int end) override;

private:
    std::vector<THintLineState> FLineEnds;  // the state at each styled line's end
};

}  // namespace velinor
