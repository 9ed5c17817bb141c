#include "velinor/tools/editor_completion.hpp"
#include "velinor/tools/editor_window.hpp"

namespace velinor {

TCompletion::TCompletion(TfrmEditor& editor) : FEditor(editor) {}

bool TCompletion::HandleKey(TfileTabSheet&, QKeyEvent*) { return false; }

void TCompletion::ExpandPending(TfileTabSheet&) {}

void TfrmEditor::LoadAutoComplete() {}

}  // namespace velinor
