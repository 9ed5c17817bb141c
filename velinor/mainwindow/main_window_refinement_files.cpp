// Backup, rename and deletion of whole refinements from the main window.
#include <QListWidget>

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "velinor/mainwindow/clean_dialog.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/refinement_files.hpp"

namespace velinor {

namespace {

struct TNewNameQuestion {
    const char* Caption;
    const char* Prompt;
    const char* Suffix;  // after the old base name in the input box
};
constexpr TNewNameQuestion BackupQuestion{"Name for backup of structure file {}",
                                          "Give the backup name for structure file \"{}\" (without extension)",
                                          "-backup"};
constexpr TNewNameQuestion RenameQuestion{"Rename of structure file {}",
                                          "Give the new name for structure file \"{}\" (without extension)", ""};

// The new base name after the input box and the forbidden-character
// messages; empty when the user cancels one of them.
std::optional<std::string> AskNewBaseName(TUserInterface& ui, const std::string& item, bool rename,
                                          bool askForBackup) {
    const TNewNameQuestion& question = rename ? RenameQuestion : BackupQuestion;
    std::string newName = ControlFileBaseName(item) + question.Suffix;
    if (rename || askForBackup) {
        const std::optional<QString> entered = ui.InputText(
            ToQt(fmt::format(fmt::runtime(question.Caption), item)),
            ToQt(fmt::format(fmt::runtime(question.Prompt), item)), ToQt(newName));
        if (!entered) return std::nullopt;
        newName = entered->toStdString();
    }
    for (const TCharacterReplacement& replacement : ForbiddenCharacterReplacements(newName)) {
        if (!ui.OkCancel(ToQt(replacement.Message))) return std::nullopt;
        newName = replacement.NewName;
    }
    return newName;
}

std::vector<std::string> DataFiles(const TRefinement& refinement) {
    std::vector<std::string> files;
    for (const TPattern& pattern : refinement.Patterns) files.push_back(pattern.DatFile);
    return files;
}

}  // namespace

void TfrmMain::acBackUpExecute(QAction* action) {
    const bool rename = TActionList::Tag(action) == 1;
    const QListWidgetItem* selected = lbFiles->currentItem();
    if (!selected) return;
    const std::string item = selected->text().toStdString();
    const std::optional<std::string> newName =
        AskNewBaseName(FUserInterface, item, rename, FSettings.Preferences.BackupRename);
    if (!newName) return;
    if (const std::string refusal = NewBaseNameRefusal(*newName); !refusal.empty()) {
        FUserInterface.Warning(ToQt(refusal));
        return;
    }
    const TRefinementCopyPlan plan =
        PlanNewBaseName(FSettings.CleanUpTable, FState.WorkingDir, item, *newName, DataFiles(*FRefinement));
    const std::vector<std::filesystem::path> existing = ExistingTargets(plan);
    if (!existing.empty() && !FUserInterface.QuestionDefaultNo(ToQt(ReplaceQuestionText(existing)))) return;
    const TCopyOutcome outcome = ExecuteCopyPlan(plan, rename);
    ReloadFolder();
    const TClosingMessage message = CopyPlanClosingMessage(plan, outcome, rename);
    if (message.Text.empty()) return;
    if (message.Warning)
        FUserInterface.Warning(ToQt(message.Text));
    else
        FUserInterface.Information(ToQt(message.Text));
}

void TfrmMain::acDeleteFileExecute(QAction* action) {
    const auto mode = static_cast<TCleanUpMode>(TActionList::Tag(action));
    std::vector<std::string> names;
    for (int row = 0; row < lbFiles->count(); ++row)
        if (mode == cmCleanAll || lbFiles->item(row)->isSelected())
            names.push_back(lbFiles->item(row)->text().toStdString());
    if (names.empty()) return;
    if (mode == cmDeleteControlFiles && !FUserInterface.QuestionDefaultNo(ToQt(DeleteQuestionText(names)))) return;
    TfrmClean frmClean(*this, this);
    frmClean.PrepareForRemove(names, mode);
    frmClean.exec();
}

}  // namespace velinor
