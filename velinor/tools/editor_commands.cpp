#include "velinor/tools/editor_window.hpp"

namespace velinor {

bool TfrmEditor::GetAutState() { return false; }
void TfrmEditor::acAutoExecute() {}
void TfrmEditor::acDummyExecute() {}
void TfrmEditor::acChiRemoveExecute() {}
void TfrmEditor::BuildPhaseMenu(bool) {}
void TfrmEditor::PhaseItemClick(QAction*) {}
void TfrmEditor::tbQZClick() {}
bool TfileTabSheet::OnKeyDownMemo(QKeyEvent*) { return false; }

}  // namespace velinor
