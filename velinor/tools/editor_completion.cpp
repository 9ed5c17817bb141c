#include "velinor/tools/editor_completion.hpp"

#include "velinor/tools/editor_window.hpp"

namespace velinor {

TCompletion::TCompletion(TfrmEditor& editor) : FEditor(editor) {}
TCompletion::~TCompletion() = default;
void TCompletion::Load(const std::string&) {}
bool TCompletion::HandleKey(TfileTabSheet&, QKeyEvent*) { return false; }
void TCompletion::ExpandPending(TfileTabSheet&) {}
QListWidget* TCompletion::List() const { return nullptr; }

void TfrmEditor::LoadAutoComplete() {}

}  // namespace velinor
