#include "velinor/tools/editor_window.hpp"

#include <QTabWidget>

#include <Qsci/qsciscintilla.h>

#include "velinor/tools/editor_completion.hpp"
#include "velinor/tools/editor_hints.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

TfileTabSheet::TfileTabSheet(TfrmEditor& editor) : FEditor(editor) {
    Memo = new QsciScintilla(this);
    editor.Page()->addTab(this, QString());
}

TfileTabSheet::~TfileTabSheet() = default;

QString TfileTabSheet::Caption() const {
    const int index = FEditor.Page()->indexOf(this);
    return index < 0 ? QString() : FEditor.Page()->tabText(index);
}

void TfileTabSheet::SetCaption(const QString& caption) {
    FEditor.Page()->setTabText(FEditor.Page()->indexOf(this), caption);
}

bool TfileTabSheet::IsControlFile() const { return false; }
bool TfileTabSheet::IsHintFile() const { return false; }
bool TfileTabSheet::OpenFileInEditor(const std::string&) { return false; }
void TfileTabSheet::ShowTextInEditor(const QString& caption, const QStringList&) { SetCaption(caption); }
void TfileTabSheet::UpdateStatusLine() {}
void TfileTabSheet::ConfirmSave() {}
bool TfileTabSheet::WriteEncoded() { return false; }
bool TfileTabSheet::SaveFile() { return false; }
bool TfileTabSheet::SaveFileAs(const std::string&) { return false; }
void TfileTabSheet::OnChangeMemo() {}
bool TfileTabSheet::eventFilter(QObject* watched, QEvent* event) { return QWidget::eventFilter(watched, event); }

TfrmEditor::TfrmEditor(TfrmMain& main, TTools& tools)
    : FMain(main), FTools(tools), FHints(std::make_unique<TKeywordHints>(*this)),
      FCompletion(std::make_unique<TCompletion>(*this)) {
    FPage = new QTabWidget(this);
    setCentralWidget(FPage);
}

TfrmEditor::~TfrmEditor() = default;

int TfrmEditor::TabCount() const { return FPage->count(); }
TfileTabSheet* TfrmEditor::Tab(int index) const { return qobject_cast<TfileTabSheet*>(FPage->widget(index)); }
TfileTabSheet* TfrmEditor::ActiveTab() const { return qobject_cast<TfileTabSheet*>(FPage->currentWidget()); }
QAction* TfrmEditor::Action(std::string_view name) const {
    const auto found = FActions.find(name);
    return found == FActions.end() ? nullptr : found->second;
}
QString TfrmEditor::StatusText(int) const { return {}; }
TfileTabSheet* TfrmEditor::NewTab() { return new TfileTabSheet(*this); }
bool TfrmEditor::SelectFileTab(const std::string&, bool) { return false; }
void TfrmEditor::UpdateEditorState() {}
void TfrmEditor::ApplyIconSize() {}
void TfrmEditor::ShowInFront() {
    show();
    raise();
    activateWindow();
}
void TfrmEditor::RefreshHighlighting() {}
void TfrmEditor::closeEvent(QCloseEvent* event) { QMainWindow::closeEvent(event); }

TfrmEditor& TTools::Editor() {
    if (!frmEditor) frmEditor = new TfrmEditor(FMain, *this);
    return *frmEditor;
}

void TTools::OpenFileInEditor(const std::string& path) {
    Editor().NewTab()->OpenFileInEditor(path);
    Editor().ShowInFront();
}

void TTools::ShowTextInEditor(const QString& caption, const QStringList& lines) {
    Editor().NewTab()->ShowTextInEditor(caption, lines);
    Editor().ShowInFront();
}

void TTools::NewEditorTab() { OpenFileInEditor({}); }
void TTools::OpenInEditor(const std::vector<std::string>&, bool) {}
void TTools::BringEditorToFront() {
    if (frmEditor) frmEditor->ShowInFront();
}
void TTools::ApplyIconSizeToEditor() {
    if (frmEditor) frmEditor->ApplyIconSize();
}

}  // namespace velinor
