#pragma once
// A read-only memo of one report page. It owns the page's document, shows
// its lines in the styles of the recorded kinds and folds them at the
// section headings; its view state survives a rebuild through TMemoInfo.
#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

#include "velinor/mainwindow/report_document.hpp"

namespace velinor {

// Plays back a document's kinds as styles and its section headings as fold
// levels. Style 0 is text without an attribute (the memo's own font and
// colours); copied attribute i has style StyleOfAttribute(i).
class TReportLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    TReportLexer(const TReportDocument& document, QObject* parent);

    // Takes the document's attributes and section headings again.
    void Reload();

    const char* language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;

    static int StyleOfAttribute(int index);
    static int StyleOfKind(TTokenKind kind, const TInfoHighlighter& highlighter);
    int StyleCount() const;
    // The memo font: fixed pitch, bold, size 10.
    static QFont MemoFont();

private:
    const TTextAttribute* AttributeOfStyle(int style) const;
    void StyleLine(int line);

    const TReportDocument& Document;
    std::vector<TFoldLine> Folds;
};

class TReportMemo : public QsciScintilla {
    Q_OBJECT
public:
    explicit TReportMemo(QWidget* parent = nullptr);

    // The page the reports write into.
    TReportDocument& Document() { return Document_; }
    const TReportDocument& Document() const { return Document_; }

    // Shows the document's text, styles and folds, then restores info.
    void ShowDocument(const TMemoInfo& info);
    // Styles again after the attributes changed (CreatePhaseAttributes).
    void RefreshStyles();

private:
    TReportDocument Document_;
    TReportLexer* Lexer;
};

// Caret, selection, first visible line and folded sections of the memo.
void SaveMemoInfo(TMemoInfo& info, const TReportMemo& memo);
void RestoreMemoInfo(TReportMemo& memo, TMemoInfo info);

}  // namespace velinor
