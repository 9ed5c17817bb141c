#pragma once
// The completion list of the editor and the expansion of the chosen template.
class QKeyEvent;

namespace velinor {

class TfrmEditor;
class TfileTabSheet;

class TCompletion {
public:
    explicit TCompletion(TfrmEditor& editor);
    // Ctrl+Space in a control-file tab opens the list; true: the key is used.
    bool HandleKey(TfileTabSheet& tab, QKeyEvent* event);
    // The step after a chosen entry changed the text.
    void ExpandPending(TfileTabSheet& tab);

private:
    TfrmEditor& FEditor;
};

}  // namespace velinor
