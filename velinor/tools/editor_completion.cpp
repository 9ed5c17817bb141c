/*
 * Offers template headers in a popup list below the caret and replaces the typed word with the
 * chosen template's text. HandleKey opens the list on Ctrl+Space and steers it while it is
 * visible. Each caret move re-reads the word from its remembered start FWordStart, then narrows or
 * closes the list. Choosing an entry first writes its name over the word, then ExpandPending looks
 * that name up and puts the expansion in its place. FWordStart and the caret are byte positions in
 * the memo, and the text taken from the word is cut by bytes.
 */
#include "velinor/tools/editor_completion.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

#include "velinor/mainwindow/main_window.hpp"
#include "velinor/model/text_lines.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/keyword_hints.hpp"
#include "velinor/tools/resource_texts.hpp"

namespace velinor {

namespace {

constexpr int ListWidth = 350;
// Sets both the height of the list and the step of Page Up and Page Down.
constexpr int ListLines = 6;

// Draws an entry with the runs that match the current string in bold.
class TMatchDelegate final : public QStyledItemDelegate {
public:
    TMatchDelegate(const std::string& current, QObject* parent) : QStyledItemDelegate(parent), FCurrent(current) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem panel = option;
        initStyleOption(&panel, index);
        // With the text emptied, the style paints only the background and selection; the text
        // follows below run by run.
        panel.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, widget);

        // Kept as UTF-8 because the runs give their start and length in bytes.
        const QByteArray entry = index.data().toString().toUtf8();
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &panel, widget);
        for (const TTextRun& run : MatchRuns(std::string_view(entry.constData(), static_cast<std::size_t>(entry.size())), FCurrent)) {
            QFont font = option.font;
            font.setBold(run.Bold);
            painter->setFont(font);
            const QString piece = QString::fromUtf8(entry.mid(static_cast<qsizetype>(run.Start), static_cast<qsizetype>(run.Length)));
            painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece);
            // The width is measured in the run's own font, since bold is wider; the next run
            // begins where this one ends.
            area.setLeft(area.left() + QFontMetrics(font).horizontalAdvance(piece));
        }
        painter->restore();
    }

private:
    // A reference to the string that CaretMoved rewrites, so bold runs follow the typing without a
    // new delegate. The string must outlive the list that owns this delegate.
    const std::string& FCurrent;
};

long CaretPosition(const QsciScintilla& memo) { return memo.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS); }

struct TCaretLine {
    long Start = 0;  // byte position of the line
    QByteArray Text;
    std::size_t Caret = 0;  // byte offset of the caret in the line
    std::string_view View() const { return {Text.constData(), static_cast<std::size_t>(Text.size())}; }
};

// The text includes the line's own line end.
TCaretLine LineAtCaret(const QsciScintilla& memo) {
    const long caret = CaretPosition(memo);
    const long line = memo.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, caret);
    TCaretLine result;
    result.Start = memo.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    result.Text = memo.text(static_cast<int>(line)).toUtf8();
    result.Caret = static_cast<std::size_t>(caret - result.Start);
    return result;
}

// Replacing the target does not put the caret behind the new text, so callers set it themselves
// afterwards.
void ReplaceRange(QsciScintilla& memo, long start, long end, const QByteArray& text) {
    memo.SendScintilla(QsciScintilla::SCI_SETTARGETSTART, start);
    memo.SendScintilla(QsciScintilla::SCI_SETTARGETEND, end);
    memo.SendScintilla(QsciScintilla::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
}

std::string_view LineBreakOf(const QsciScintilla& memo) {
    switch (memo.eolMode()) {
        case QsciScintilla::EolWindows: return "\r\n";
        case QsciScintilla::EolMac: return "\r";
        default: return "\n";
    }
}

// Other modifiers held along with Ctrl do not matter: Ctrl+Shift+Space counts too.
bool IsCtrlSpace(const QKeyEvent& event) {
    return event.key() == Qt::Key_Space && (event.modifiers() & Qt::ControlModifier);
}

}  // namespace

TCompletion::TCompletion(TfrmEditor& editor) : FEditor(editor) {}

// The list is a child of the memo's viewport and its handlers use this object, so it must go
// first.
TCompletion::~TCompletion() { Close(); }

// The templates are replaced as a whole; a list already open keeps its old entries until it is
// next filled.
void TCompletion::Load(const std::string& configDir) {
    const QByteArray text = CurrentText(configDir, TBuiltInText::AutoComplete);
    FTemplates = ParseCompletionTemplates(
        TTextLines::FromText(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))).ToVector());
}

QListWidget* TCompletion::List() const { return FList && FList->isVisible() ? FList.data() : nullptr; }

bool TCompletion::HandleKey(TfileTabSheet& tab, QKeyEvent* event) {
    if (IsCtrlSpace(*event)) {
        if (tab.IsControlFile()) Open(tab);
        return true;  // never typed as a blank
    }
    // Keys are taken only for the tab whose list is showing; elsewhere the arrows and Enter keep
    // their usual effect.
    if (List() == nullptr || FTab != &tab) return false;
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1
                             : event->key() == Qt::Key_PageUp ? -ListLines : ListLines;
            const int last = FList->count() - 1;
            // With 8 entries and row 4 current, Page Down gives 10, held to 7. An empty list is
            // skipped, as clamp needs an upper bound not below 0.
            if (last >= 0) FList->setCurrentRow(std::clamp(FList->currentRow() + step, 0, last));
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter: Choose(); return true;
        case Qt::Key_Escape: Close(); return true;
        default:
            // the typed key changes the word only after this handler
            QTimer::singleShot(0, FList, [this] { CaretMoved(); });
            // The editor still gets the key. The list is the timer's context, so the call is
            // dropped if the list is deleted first.
            return false;
    }
}

void TCompletion::Open(TfileTabSheet& tab) {
    Close();
    QsciScintilla& memo = *tab.Memo;
    const TCaretLine line = LineAtCaret(memo);
    const TWordSpan word = WordSpanAtCaret(line.View(), line.Caret, IsPCRWordBreak);
    // Only the part left of the caret filters: with the line at 200, the word at offset 2 and the
    // caret at 5, FWordStart is 202 and FCurrent holds three bytes.
    const std::size_t start = word.Empty() ? line.Caret : std::min(word.Start, line.Caret);
    FWordStart = line.Start + static_cast<long>(start);
    FCurrent = std::string(line.View().substr(start, line.Caret - start));
    FTab = &tab;

    FList = new QListWidget(memo.viewport());
    // Keyboard focus stays in the memo, so typing goes on while the list is open.
    FList->setFocusPolicy(Qt::NoFocus);
    FList->setItemDelegate(new TMatchDelegate(FCurrent, FList));
    FList->setUniformItemSizes(true);
    QObject::connect(FList, &QListWidget::itemDoubleClicked, FList, [this] { Choose(); });
    FillCompletionList();
    const long caret = CaretPosition(memo);
    const int x = static_cast<int>(memo.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, caret));
    const int y = static_cast<int>(memo.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, caret) +
                                   memo.SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL));
    // An empty list has no row to measure and gives -1; the font height then stands in.
    const int rowHeight = std::max(FList->sizeHintForRow(0), FList->fontMetrics().height());
    FList->setGeometry(x, y, ListWidth, rowHeight * ListLines + 2 * FList->frameWidth());
    FList->show();
    FCaretWatch = QObject::connect(&memo, &QsciScintilla::cursorPositionChanged, FList, [this] { CaretMoved(); });
}

// The list goes before FCurrent is cleared, because its delegate refers to that string.
void TCompletion::Close() {
    QObject::disconnect(FCaretWatch);
    delete FList.data();
    FTab = nullptr;
    FCurrent.clear();
}

void TCompletion::FillCompletionList() {
    FList->clear();
    for (const std::string& header : FilterHeaders(FTemplates.Headers, FCurrent))
        FList->addItem(QString::fromStdString(header));
    // The first match is preselected, so Enter takes it at once; without matches Enter just closes
    // the list.
    FList->setCurrentRow(FList->count() > 0 ? 0 : -1);
}

// Typing narrows the list; a caret that leaves the word closes it.
void TCompletion::CaretMoved() {
    if (!FTab) return Close();
    const TCaretLine line = LineAtCaret(*FTab->Memo);
    const long caret = line.Start + static_cast<long>(line.Caret);
    const TWordSpan word = WordSpanAtCaret(line.View(), line.Caret, IsPCRWordBreak);
    // A caret right at the start still counts, so erasing the whole word keeps the list open.
    const bool inWord = caret == FWordStart || (line.Start + static_cast<long>(word.Start) == FWordStart && !word.Empty());
    // This also guards the cut below: a start before the current line would give a negative
    // offset.
    if (caret < FWordStart || FWordStart < line.Start || !inWord) return Close();
    FCurrent = std::string(line.View().substr(static_cast<std::size_t>(FWordStart - line.Start),
                                              static_cast<std::size_t>(caret - FWordStart)));
    FillCompletionList();
}

// The chosen entry's name replaces the word, and that change expands it.
void TCompletion::Choose() {
    if (!FTab || !FList || FList->currentItem() == nullptr) return Close();
    TfileTabSheet& tab = *FTab;
    const QByteArray name = QByteArray::fromStdString(TemplateName(FList->currentItem()->text().toStdString()));
    const TCaretLine line = LineAtCaret(*tab.Memo);
    const TWordSpan word = WordSpanAtCaret(line.View(), line.Caret, IsPCRWordBreak);
    // The rest of the word right of the caret is replaced too: for a word from 200 to 204 with the
    // caret at 202, the end is 204.
    const long end = std::max(line.Start + static_cast<long>(word.End), CaretPosition(*tab.Memo));
    const long start = FWordStart;
    // Close deletes the list and resets FTab, so the name, the range and the tab are taken
    // beforehand.
    Close();
    if (name.isEmpty()) return;  // a header without a blank names nothing; the typed word stays
    FEditor.CompletionPending = false;
    ReplaceRange(*tab.Memo, start, end, name);
    tab.Memo->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(start + name.size()));
    FEditor.CompletionPending = true;
    ExpandPending(tab);
}

void TCompletion::ExpandPending(TfileTabSheet& tab) {
    // Lowered first, so every early return leaves it down and the replacement below runs without
    // it.
    FEditor.CompletionPending = false;
    QsciScintilla& memo = *tab.Memo;
    const TCaretLine line = LineAtCaret(memo);
    const TWordSpan word = WordSpanAtCaret(line.View(), line.Caret, IsPCRWordBreak);
    if (word.Empty() || word.Start >= line.Caret) return;
    const TTemplate* entry = FindTemplate(FTemplates, line.View().substr(word.Start, line.Caret - word.Start));
    // Text that names no template stays as typed.
    if (entry == nullptr) return;
    const TExpansion expansion = ExpandTemplate(*entry, LineBreakOf(memo));
    const long start = line.Start + static_cast<long>(word.Start);
    ReplaceRange(memo, start, line.Start + static_cast<long>(line.Caret), QByteArray::fromStdString(expansion.Text));
    // The expansion's caret is an offset from its start: start 120 and offset 7 put the caret at
    // 127.
    memo.SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(start) + expansion.Caret);
}

void TfrmEditor::LoadAutoComplete() { FCompletion->Load(Main().State().ConfigDir); }

}  // namespace velinor
