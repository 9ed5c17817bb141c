#pragma once
// The keyword hints of the editor: the hint file read into keywords and
// texts, shown over the keyword under the pointer.

namespace velinor {

class TfrmEditor;

class TKeywordHints {
public:
    explicit TKeywordHints(TfrmEditor& editor);

private:
    TfrmEditor& FEditor;
};

}  // namespace velinor
