#include "velinor/tools/editor_hints.hpp"
#include "velinor/tools/editor_window.hpp"

namespace velinor {

TKeywordHints::TKeywordHints(TfrmEditor& editor) : FEditor(editor) {}

void TfrmEditor::LoadTVKHints() {}

void TfileTabSheet::OnMouseMoveMemo(QMouseEvent*) {}

bool TfileTabSheet::OnShowHintMemo(QHelpEvent*) { return false; }

}  // namespace velinor
