#pragma once
// The completion list of the editor and the expansion of the chosen template.
#include <QMetaObject>
#include <QPointer>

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
    // The text from the start of the word at the caret to the caret.
    const std::string& CurrentString() const { return FCurrent; }
    void Close();

private:
    void Open(TfileTabSheet& tab);
    void FillCompletionList();
    void CaretMoved();
    void Choose();

    TfrmEditor& FEditor;
    TCompletionTemplates FTemplates;
    QPointer<QListWidget> FList;
    QPointer<TfileTabSheet> FTab;
    QMetaObject::Connection FCaretWatch;
    long FWordStart = 0;  // byte position in the text
    std::string FCurrent;
};

}  // namespace velinor
