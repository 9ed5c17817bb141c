// Backup, rename and deletion of whole refinements from the main window.
#include <QListWidget>

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "velinor/mainwindow/clean_dialog.hpp"
#include "velinor/mainwindow/copy_plan_file.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/refinement_files.hpp"

namespace velinor {

namespace {

// Caption and Prompt each hold one {} for the name of the control file. They are filled through
// fmt::runtime, so the compiler does not check them: a wrong placeholder shows up only when the
// question is asked.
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
    // For "lab6.pcr" the proposal is "lab6-backup" for a backup and "lab6" for a rename.
    std::string newName = ControlFileBaseName(item) + question.Suffix;
    // A rename always asks. A backup asks only if the preference says so, and otherwise goes on
    // with the proposed name.
    if (rename || askForBackup) {
        const std::optional<QString> entered = ui.InputText(
            ToQt(fmt::format(fmt::runtime(question.Caption), item)),
            ToQt(fmt::format(fmt::runtime(question.Prompt), item)), ToQt(newName));
        if (!entered) return std::nullopt;
        // The box asks for the name without extension; a typed ".pcr" is that extension.
        newName = ControlFileBaseName(entered->toStdString());
    }
    // The replacements are worked out once, from the name as entered, and changing newName in the
    // loop does not alter the list. The name returned is therefore that of the last message
    // accepted, and one cancel drops the whole request.
    for (const TCharacterReplacement& replacement : ForbiddenCharacterReplacements(newName)) {
        if (!ui.OkCancel(ToQt(replacement.Message))) return std::nullopt;
        newName = replacement.NewName;
    }
    return newName;
}

// Why the refinement of item cannot take the new name now: another running
// program's plan holds its files, or a copy must not be made. Empty when it can.
std::string CopyRefusal(const std::string& folder, const std::string& item, const std::string& newName,
                        const TRefinementCopyPlan& plan, bool rename) {
    // The rest of the name after its base, dot included: ".pcr" for "lab6.pcr". The new name is
    // checked with the same extension as the old one.
    const std::string extension = item.substr(ControlFileBaseName(item).size());
    if (std::string busy = BusyPlanRefusal(folder, {item, newName + extension}); !busy.empty()) return busy;
    // The refusals are put into an otherwise empty outcome, so they are worded by the same
    // function as failures of a copy.
    TCopyOutcome refused;
    refused.Failed = CopyPlanRefusals(plan);
    return CopyFailureText(refused, rename);
}

}  // namespace

// One handler serves both actions: tag 1 means rename, any other tag backup. Every check and
// question comes before ExecuteCopyPlan, so a return before that call starts no copy.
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
    // Applies to a backup only, whose files would otherwise be their own targets.
    if (!rename && *newName == ControlFileBaseName(item)) {
        FUserInterface.Warning(ToQt(OwnNameBackupText(item)));
        return;
    }
    // Must come before the plan is made: finishing an earlier plan may change the files in the
    // folder, and the new plan and its checks have to see the result.
    FinishInterruptedPlans(FState.WorkingDir);
    // The one plan serves the refusals, the question about replacing, the copy and the closing
    // message, so what the user agrees to is what is carried out.
    const TRefinementCopyPlan plan =
        PlanNewBaseName(FSettings.CleanUpTable, FState.WorkingDir, item, *newName, PatternDataFiles(*FRefinement));
    if (const std::string refusal = CopyRefusal(FState.WorkingDir, item, *newName, plan, rename); !refusal.empty()) {
        FUserInterface.Warning(ToQt(refusal));
        return;
    }
    const std::vector<std::filesystem::path> existing = ExistingTargets(plan);
    // Asked only when some target already exists.
    if (!existing.empty() && !FUserInterface.QuestionDefaultNo(ToQt(ReplaceQuestionText(existing)))) return;
    const TCopyOutcome outcome = ExecuteCopyPlan(plan, rename);
    // Told before the folder is listed again: that finishes a plan that could
    // not give every file its name back, and says so.
    const TClosingMessage message = CopyPlanClosingMessage(plan, outcome, rename);
    if (!message.Text.empty()) {
        if (message.Warning)
            FUserInterface.Warning(ToQt(message.Text));
        else
            FUserInterface.Information(ToQt(message.Text));
    }
    // Reached after a failed copy as well, so the list is brought up to date in either case.
    ReloadFolder();
}

void TfrmMain::acDeleteFileExecute(QAction* action) {
    const auto mode = static_cast<TCleanUpMode>(TActionList::Tag(action));
    std::vector<std::string> names;
    // cmCleanAll takes every listed file whatever the selection; the other modes take the selected
    // ones.
    for (int row = 0; row < lbFiles->count(); ++row)
        if (mode == cmCleanAll || lbFiles->item(row)->isSelected())
            names.push_back(lbFiles->item(row)->text().toStdString());
    if (names.empty()) return;
    FinishInterruptedPlans(FState.WorkingDir);
    // All the names are checked together, and one refusal stops the whole request, not just the
    // file concerned.
    if (const std::string busy = BusyPlanRefusal(FState.WorkingDir, {names.begin(), names.end()}); !busy.empty()) {
        FUserInterface.Warning(ToQt(busy));
        return;
    }
    // Only the deletion of control files is confirmed here; the other modes go straight on to the
    // dialog.
    if (mode == cmDeleteControlFiles && !FUserInterface.QuestionDefaultNo(ToQt(DeleteQuestionText(names)))) return;
    TfrmClean frmClean(*this, this);
    // The dialog is given its names and mode before exec, which blocks until it is closed.
    frmClean.PrepareForRemove(names, mode);
    frmClean.exec();
}

void TfrmMain::FinishInterruptedPlans(const std::string& path) {
    std::error_code error;
    const std::filesystem::path named(path);
    // The path may name a folder or a file in it: "run/lab6.pcr" gives "run", and a bare
    // "lab6.pcr" has an empty parent, which becomes "." below. With the error code, a path that
    // cannot be examined counts as no folder instead of throwing.
    const std::filesystem::path folder = std::filesystem::is_directory(named, error) ? named : named.parent_path();
    // The velinor:: prefix is needed: without it the name would find this member function, not the
    // free one. FToldPlans is a member, so what it holds lasts from one call to the next.
    const TPlanFinishing finishing = velinor::FinishInterruptedPlans(folder.empty() ? "." : folder, FToldPlans);
    const auto paragraphs = [](const std::vector<std::string>& texts) {
        std::string text;
        for (const std::string& paragraph : texts) text += (text.empty() ? "" : "\n\n") + paragraph;
        return ToQt(text);
    };
    // One call can show both messages, first the plans finished and then those left.
    if (!finishing.Done.empty()) FUserInterface.Information(paragraphs(finishing.Done));
    if (!finishing.Left.empty()) FUserInterface.Warning(paragraphs(finishing.Left));
}

}  // namespace velinor
