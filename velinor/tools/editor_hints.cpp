#include "velinor/tools/editor_hints.hpp"

#include "velinor/tools/editor_window.hpp"

namespace velinor {

TKeywordHints::TKeywordHints(TfrmEditor& editor) : FEditor(editor) {}
void TKeywordHints::Load(const std::string&) {}
std::optional<QString> TKeywordHints::HintFor(const QString&) const { return std::nullopt; }
bool TKeywordHints::ShowHint(TfileTabSheet&, const QPoint&) const { return false; }

void TfrmEditor::LoadTVKHints() {}

void TfileTabSheet::OnMouseMoveMemo(QMouseEvent*) {}

bool TfileTabSheet::OnShowHintMemo(QHelpEvent*) { return false; }

}  // namespace velinor
