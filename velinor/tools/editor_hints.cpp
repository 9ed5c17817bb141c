#include "velinor/tools/editor_hints.hpp"

#include <QAction>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>

#include <Qsci/qsciscintilla.h>

#include "velinor/mainwindow/main_window.hpp"
#include "velinor/model/text_lines.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/hint_markup.hpp"
#include "velinor/tools/resource_texts.hpp"

namespace velinor {

namespace {

constexpr int HintShowTime = 30000;  // ms; the hint comes back while the pointer stays

// The hint in the editor's fixed-pitch face, wrapped at maxWidth when wider.
QString HintMarkup(const QString& hint, int maxWidth) {
    const QString markup = QStringLiteral("<div style=\"font-family: 'Courier New', monospace;\">%1</div>").arg(hint);
    QTextDocument document;
    document.setDefaultFont(QToolTip::font());
    document.setHtml(markup);
    if (document.idealWidth() <= maxWidth) return markup;
    return QStringLiteral("<table width=\"%1\"><tr><td>%2</td></tr></table>").arg(maxWidth).arg(markup);
}

// The word that holds the character under the point of the viewport.
QString WordAtPoint(const TfileTabSheet& tab, const QPoint& point) {
    QsciScintilla& memo = *tab.Memo;
    const long position = memo.SendScintilla(QsciScintilla::SCI_CHARPOSITIONFROMPOINTCLOSE, point.x(), point.y());
    if (position < 0) return {};
    const long line = memo.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position);
    const long lineStart = memo.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    const QByteArray text = memo.text(static_cast<int>(line)).toUtf8();
    const TWordSpan span = WordSpanAt(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                                      static_cast<std::size_t>(position - lineStart),
                                      tab.IsHintFile() ? IsHintWordBreak : IsPCRWordBreak);
    return QString::fromUtf8(text.mid(static_cast<qsizetype>(span.Start), static_cast<qsizetype>(span.End - span.Start)));
}

}  // namespace

TKeywordHints::TKeywordHints(TfrmEditor& editor) : FEditor(editor) {}

void TKeywordHints::Load(const std::string& configDir) {
    const QByteArray text = CurrentText(configDir, TBuiltInText::TVKHints);
    FHintSource = TTextLines::FromText(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))).ToVector();
    FTable = ParseKeywordHints(FHintSource);
}

std::optional<QString> TKeywordHints::HintFor(const QString& word) const {
    const auto index = FindKeyword(FTable.KeyWords, word.toStdString());
    if (!index) return std::nullopt;
    return QString::fromStdString(FTable.HintTexts[*index]);
}

bool TKeywordHints::ShowHint(TfileTabSheet& tab, const QPoint& globalPos) const {
    const QAction* showHint = FEditor.Action("acShowHint");
    if (showHint == nullptr || !showHint->isChecked() || !(tab.IsControlFile() || tab.IsHintFile())) return false;
    const std::optional<QString> hint = HintFor(tab.HoverWord);
    if (!hint) return false;
    QToolTip::showText(globalPos, HintMarkup(*hint, tab.Memo->width() / 2), tab.Memo, {}, HintShowTime);
    return true;
}

void TfrmEditor::LoadTVKHints() {
    FHints->Load(Main().State().ConfigDir);
    FPCRSyntax.ClearKeyWords();
    FPCRSyntax.AddKeyWords(FHints->KeyWords());
    RefreshHighlighting();
}

// A new word under the pointer hides the old hint and shows its own at once.
void TfileTabSheet::OnMouseMoveMemo(QMouseEvent* event) {
    const QString word = WordAtPoint(*this, event->position().toPoint());
    if (word == HoverWord) return;
    HoverWord = word;
    QToolTip::hideText();
    Editor().Hints().ShowHint(*this, event->globalPosition().toPoint());
}

bool TfileTabSheet::OnShowHintMemo(QHelpEvent* event) {
    HoverWord = WordAtPoint(*this, event->pos());
    if (Editor().Hints().ShowHint(*this, event->globalPos())) return true;
    QToolTip::hideText();
    return false;
}

}  // namespace velinor
