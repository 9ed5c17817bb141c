#pragma once
// The completion list of the editor and the expansion of the chosen template.
#include <string>

#include "velinor/tools/completion_templates.hpp"

class QKeyEvent;
class QListWidget;

namespace velinor {

class TfrmEditor;
class TfileTabSheet;

class TCompletion {
public:
    explicit TCompletion(TfrmEditor& editor);
    ~TCompletion();
    TCompletion(const TCompletion&) = delete;
    TCompletion& operator=(const TCompletion&) = delete;

    // The user copy in configDir when it exists, else the built-in file.
    void Load(const std::string& configDir);
    const TCompletionTemplates& Templates() const { return FTemplates; }
    const std::vector<std::string>& TemplateHeaders() const { return FTemplates.Headers; }

    // Ctrl+Space in a control-file tab opens the list; while it is open the
    // keys that move in, choose from or close it. True: the key is used.
    bool HandleKey(TfileTabSheet& tab, QKeyEvent* event);
    // The step after a chosen entry changed the text.
    void ExpandPending(TfileTabSheet& tab);

    // The list while it is open, else null.
    QListWidget* List() const;

private:
    TfrmEditor& FEditor;
    TCompletionTemplates FTemplates;
};

}  // namespace velinor
