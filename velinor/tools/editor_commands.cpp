#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QStyle>

#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/tabulon_run.hpp"
#include "velinor/tools/control_file_commands.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

namespace {

TControlLines MemoLines(const QsciScintilla& memo) {
    TControlLines lines;
    for (int i = 0; i < memo.lines(); ++i) {
        QString line = memo.text(i);
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        lines.push_back(ToStd(line));
    }
    return lines;
}

QByteArray MemoBytes(const QsciScintilla& memo, const std::string& text) {
    const QString qtext = ToQt(text);
    return memo.isUtf8() ? qtext.toUtf8() : qtext.toLatin1();
}

// Only the line's text is replaced, so undo, folds and the caret elsewhere stay.
void ReplaceMemoLine(QsciScintilla& memo, const TLineChange& change) {
    const long start = memo.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, change.Line);
    const long end = memo.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, change.Line);
    const QByteArray bytes = MemoBytes(memo, change.Text);
    memo.SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, start, end);
    memo.SendScintilla(QsciScintilla::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                       bytes.constData());
}

// The line with its line end; the last line takes the line end before it.
void DeleteMemoLine(QsciScintilla& memo, int line) {
    long start = memo.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    long end = memo.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    if (line + 1 < memo.lines())
        end = memo.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line + 1);
    else if (line > 0)
        start = memo.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line - 1);
    memo.SendScintilla(QsciScintilla::SCI_DELETERANGE, start, end - start);
}

void ApplyChanges(QsciScintilla& memo, const std::vector<TLineChange>& changes) {
    memo.beginUndoAction();
    for (const TLineChange& change : changes) ReplaceMemoLine(memo, change);
    memo.endUndoAction();
}

// The command's end: the tab shows its change and the file is saved.
void Finish(TfrmEditor& editor, TfileTabSheet& tab) {
    tab.OnChangeMemo();
    if (QAction* save = editor.Action("acEditorSave")) save->trigger();
}

TfileTabSheet* ControlFileTab(const TfrmEditor& editor) {
    TfileTabSheet* tab = editor.ActiveTab();
    return tab && tab->Memo && tab->IsControlFile() ? tab : nullptr;
}

QString PhaseItemName(int number) { return QStringLiteral("miPhase_%1").arg(number); }

}  // namespace

bool TfrmEditor::GetAutState() {
    const TfileTabSheet* tab = ActiveTab();
    const bool on = tab && tab->Memo && AutState(MemoLines(*tab->Memo));
    // Images 16 and 17: a tick and a cross, told apart by their outline and not by a tint alone.
    if (QAction* aut = Action("acAuto"))
        aut->setIcon(style()->standardIcon(on ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
    return on;
}

void TfrmEditor::acAutoExecute() {
    if (TfileTabSheet* tab = ControlFileTab(*this)) {
        if (const auto change = ToggleAutChange(MemoLines(*tab->Memo))) {
            ApplyChanges(*tab->Memo, {*change});
            Finish(*this, *tab);
        }
    }
    // Triggering a checkable action flips it; the file decides what it shows.
    if (QAction* aut = Action("acAuto")) aut->setChecked(GetAutState());
}

void TfrmEditor::acDummyExecute() {
    TfileTabSheet* tab = ControlFileTab(*this);
    if (!tab) return;
    const auto changes = DummyRunChanges(MemoLines(*tab->Memo));
    if (!changes) return;
    ApplyChanges(*tab->Memo, *changes);
    Finish(*this, *tab);
    if (QAction* frontEnd = FMain.Action("acTvkgui")) frontEnd->trigger();
}

void TfrmEditor::acChiRemoveExecute() {
    TfileTabSheet* tab = ControlFileTab(*this);
    if (!tab) return;
    const std::optional<int> line = ChiLine(MemoLines(*tab->Memo));
    if (!line) return;
    DeleteMemoLine(*tab->Memo, *line);
    Finish(*this, *tab);
}

void TfrmEditor::BuildPhaseMenu(bool isControlFile) {
    // An item may be the one whose click rebuilds the menu: it goes later, but
    // loses its name at once so the look-up by name finds only the new items.
    for (QAction* item : popPhases->actions()) {
        popPhases->removeAction(item);
        item->setObjectName(QString());
        item->deleteLater();
    }
    const TfileTabSheet* tab = ActiveTab();
    if (!isControlFile || !tab || !tab->Memo) return;
    for (const TPhaseEntry& phase : PhaseList(MemoLines(*tab->Memo))) {
        const QString caption = ToQt(PhaseCaption(phase));
        auto* item = new QAction(caption, this);
        item->setObjectName(PhaseItemName(phase.Number));
        item->setShortcut(QKeySequence(QStringLiteral("Alt+%1").arg(phase.Number)));
        item->setToolTip(caption);
        item->setData(phase.Line);
        connect(item, &QAction::triggered, this, [this, item] { PhaseItemClick(item); });
        popPhases->addAction(item);
    }
}

void TfrmEditor::PhaseItemClick(QAction* item) {
    const TfileTabSheet* tab = ActiveTab();
    if (!tab || !tab->Memo || !item) return;
    // The header's index from 0 read as a line number from 1: the line above
    // the header comes first, the header second.
    const int header = item->data().toInt();
    const long docLine = std::max(0, header - 1);
    tab->Memo->SendScintilla(QsciScintilla::SCI_ENSUREVISIBLE, static_cast<unsigned long>(header));
    const long shown = tab->Memo->SendScintilla(QsciScintilla::SCI_VISIBLEFROMDOCLINE, docLine);
    tab->Memo->setFirstVisibleLine(static_cast<int>(shown));
}

void TfrmEditor::tbQZClick() {
    const TfileTabSheet* tab = ActiveTab();
    if (!tab || tab->FileName.empty()) return;
    const TProgramState& state = FMain.State();
    const TTabulonResult result = OpenTabulon(this, {state.RefinementDir, state.WorkingDir, tab->FileName});
    if (!result.Failure.empty()) FMain.UserInterface().Warning(ToQt(result.Failure));
    FMain.CheckAdditionalFiles();
    if (result.OutputFile.empty()) return;
    if (!SelectFileTab(result.OutputFile, true)) FTools.OpenFileInEditor(result.OutputFile);
}

bool TfileTabSheet::OnKeyDownMemo(QKeyEvent* event) {
    if (!IsControlFile()) return false;
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return false;
    if (event->key() < Qt::Key_1 || event->key() > Qt::Key_9) return false;
    // Consumed also without its phase: the editor would type the digit into the file.
    if (QAction* item = FEditor.findChild<QAction*>(PhaseItemName(event->key() - Qt::Key_0))) item->trigger();
    return true;
}

}  // namespace velinor
