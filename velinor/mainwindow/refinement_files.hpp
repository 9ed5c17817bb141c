#pragma once
// The files of whole refinements: their sizes, the clean-up dialog's texts
// and lists, and the backup, rename and deletion of a control file with its
// supplementary files. Plain data in and out; the windows only show it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/mainwindow/cleanup_table.hpp"

namespace velinor {

class TRefinement;

// "1.5 KB", "1024 bytes", "1 MB", "5 GB": at most two decimals, no trailing
// zeros, "." as separator; a unit is taken only above its size.
std::string FormatFileSize(std::int64_t size);

// The clean-up dialog's captions for a list of control files and a mode.
struct TCleanDialogTexts {
    std::string ModeWord;   // "Delete", "Clean", "Clean ALL": the clean button's caption
    std::string Caption;    // the window's caption
    std::string FileLabel;  // "PCR file name(s) [n]: ..."
    std::string FileHint;   // every base name, uncut; empty in mode 2
};
TCleanDialogTexts CleanDialogTexts(const std::vector<std::string>& controlFiles, TCleanUpMode mode);

// The base names joined with ", "; cut to 55 characters and ", ..." when longer.
struct TControlFileNames {
    std::string Shown;
    std::string Full;
};
TControlFileNames ControlFileNamesText(const std::vector<std::string>& controlFiles);

std::string SelectedCountText(int count);       // "Number of files to delete: n"
std::string SelectedSizeText(std::int64_t size);  // "Size of selected files: ..."

// The question before control files are deleted: the names one per line,
// a name holding a blank, a control character or a double quote quoted.
std::string DeleteQuestionText(const std::vector<std::string>& controlFiles);
// The question before the selected files are deleted, with their number (the
// name of one) and their total size: "Delete 4 files (352.92 KB)? They
// cannot be recovered."
std::string CleanQuestionText(const std::vector<std::string>& names, std::int64_t size);

// The data file of each pattern of the refinement read, as its control file names it.
std::vector<std::string> PatternDataFiles(const TRefinement& refinement);

// The names (without folder) of the existing files of the groups chosen for
// the mode, for every control file in turn, each name once, in that order.
std::vector<std::string> CleanUpFileNames(const TSuppFilesGroups& table,
                                          const std::filesystem::path& workingDir,
                                          const std::vector<std::string>& controlFiles,
                                          TCleanUpMode mode,
                                          const std::vector<std::string>& dataFiles);

// The sum of the sizes of folder / name; a file that is gone counts 0.
std::int64_t TotalFileSize(const std::filesystem::path& folder, const std::vector<std::string>& names);

struct TDeletion {
    int Deleted = 0;
    std::vector<std::string> Failed;  // names that are still there
};
// Deletes folder / name for every name; a file that cannot be deleted stays.
TDeletion DeleteFiles(const std::filesystem::path& folder, const std::vector<std::string>& names);

// NewBase followed by what follows the first OldBase in FoundBase; FoundBase
// itself when OldBase does not occur in it.
std::string ReplaceBaseName(std::string_view oldBase, std::string_view foundBase, std::string_view newBase);

// One message for each character a structure file name must not hold
// ("*", "\", "/", in this order) that the name holds, with the name after
// that character became "_".
struct TCharacterReplacement {
    std::string Message;
    std::string NewName;
};
std::vector<TCharacterReplacement> ForbiddenCharacterReplacements(std::string_view name);

// Why a new base name cannot be taken (blank, "." or ".."); empty when it can.
std::string NewBaseNameRefusal(std::string_view name);
// What a backup under the control file's own base name is told.
std::string OwnNameBackupText(std::string_view controlFile);

// The copies that give a control file and its files a new base name.
struct TFileCopy {
    std::filesystem::path Source;
    std::filesystem::path Target;
};
struct TRefinementCopyPlan {
    std::vector<TFileCopy> Copies;  // in the order of the files found
    // Files named as a file of the plan but for letter case: they keep their
    // names and are not copied.
    std::vector<std::filesystem::path> TwinsLeft;
};
// Every file of the control file (all groups, in any letter case) with its
// target under newBase in the same folder. A file found in another letter
// case gets the new base name in place of the base name as it spells it, and
// keeps the rest: abc_g41.sum and ABC_G41_1.PRF of Abc_G41.pcr become
// New.sum and New_1.PRF. Of names that differ only in letter case (dsmo.sum
// and Dsmo.sum), which are one file on a case-blind disk, the plan takes the
// one the read takes, else the one that spells the base name as the control
// file does, else none. The files named after the patterns' data files
// (dataFiles), which other refinements may share, keep their names and are
// left out.
TRefinementCopyPlan PlanNewBaseName(const TSuppFilesGroups& table, const std::filesystem::path& workingDir,
                                    const std::string& controlFile, const std::string& newBase,
                                    const std::vector<std::string>& dataFiles);

// The targets that exist already and are not their own source: the files a
// backup or rename would replace.
std::vector<std::filesystem::path> ExistingTargets(const TRefinementCopyPlan& plan);
// The question before they are replaced.
std::string ReplaceQuestionText(const std::vector<std::filesystem::path>& targets);

// A file that could not be copied or removed, and why: the system's reason
// ("No space left on device", "Permission denied"), or the file of the
// refinement that the copy would have destroyed.
struct TFileFailure {
    std::filesystem::path Path;
    std::string Reason;
    bool operator==(const TFileFailure&) const = default;
};
struct TCopyOutcome {
    std::vector<std::filesystem::path> Copied;   // targets written: all of the plan or none
    std::vector<TFileFailure> Failed;            // sources that kept the plan from being carried out
    std::vector<TFileFailure> NotRestored;       // names that could not be given back after a failure
    std::vector<std::filesystem::path> Deleted;  // sources removed by a rename
    std::vector<TFileFailure> NotDeleted;        // files a finished plan could not remove
    std::string PlanFailure;  // why no plan could be written: nothing was done
    std::string Busy;         // why another running program's plan stopped this one: nothing was done
};
// One change of a file's name while a plan is carried out: 0, or the
// system's error number. By default the system's rename onto a free name,
// which fails with EEXIST rather than replace a file; a test may fail one.
using TRenameStep = std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)>;
int SystemRename(const std::filesystem::path& from, const std::filesystem::path& to);
// Told the number of each step once the plan on disk records it, before the
// step is taken; a test may stop the run there.
using TStepTaken = std::function<void(std::size_t step)>;

// The copies that must not be made, each with why: a source that is no
// file, a target that is another file of the refinement (by name, through a
// link or as the same file), another copy's target too, or a folder.
std::vector<TFileFailure> CopyPlanRefusals(const TRefinementCopyPlan& plan);
// Carries out the whole plan or none of it, even when the program is killed
// on the way: a plan naming every name the files take is written in the
// folder first and finished at the next start (copy_plan_file.hpp). Every
// file is first copied beside its target, with its permissions and
// modification time; when all copies are complete, the existing targets (and
// in a rename the sources) are moved aside and the copies put in their
// places, and only then are the moved-aside files removed. A source that
// changes on the way (a running refinement writes it), or a free target name
// that another file takes, puts every file back under its name, as does any
// other failure. Refused copies, a plan that cannot be written and another
// program's plan for these files stop it before anything is written.
TCopyOutcome ExecuteCopyPlan(const TRefinementCopyPlan& plan, bool rename,
                             const TRenameStep& renameStep = SystemRename, const TStepTaken& stepTaken = {});
// What went wrong, one paragraph each for the copies, the names that could
// not be given back and the deletions, each file with its reason; empty when
// everything was done.
std::string CopyFailureText(const TCopyOutcome& outcome, bool rename);

// The message after a backup or rename: what went wrong as a warning, else
// the twins left as they are; empty when there is nothing to tell.
struct TClosingMessage {
    std::string Text;
    bool Warning = false;
};
TClosingMessage CopyPlanClosingMessage(const TRefinementCopyPlan& plan, const TCopyOutcome& outcome, bool rename);

}  // namespace velinor
