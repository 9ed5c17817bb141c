#pragma once
// The keyword hints of the editor: the hint file read into keywords and
// texts, shown over the keyword under the pointer.
#include <QPoint>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "velinor/tools/keyword_hints.hpp"

namespace velinor {

class TfrmEditor;
class TfileTabSheet;

class TKeywordHints {
public:
    explicit TKeywordHints(TfrmEditor& editor);

    // The user copy in configDir when it exists, else the built-in file.
    void Load(const std::string& configDir);
    const std::vector<std::string>& HintSource() const { return FHintSource; }
    const TKeyArray& KeyWords() const { return FTable.KeyWords; }
    const TKeyArray& TVKHintTexts() const { return FTable.HintTexts; }
    // The description of the first keyword equal to the word.
    std::optional<QString> HintFor(const QString& word) const;
    // The hint of the tab's HoverWord at the pointer, when hints are on, the
    // tab shows a control file or the hint file and the word is a keyword;
    // false when nothing is shown.
    bool ShowHint(TfileTabSheet& tab, const QPoint& globalPos) const;

private:
    TfrmEditor& FEditor;
    std::vector<std::string> FHintSource;
    TKeywordHintTable FTable;
};

}  // namespace velinor
