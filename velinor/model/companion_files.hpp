#pragma once
// Finding the files that Tarvik writes beside a control file. Run on a
// case-blind file system, Tarvik spells them with the letter case of the name
// it was given, so a folder can hold Abc.pcr beside abc.sum and abc.prf. Every
// place that looks for such a file asks TFolderFiles: the name as written
// first, else the one file whose name equals it with A to Z and a to z taken
// for the same letters.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/model/read_context.hpp"

namespace velinor {

struct TCompanionFile {
    // The file found; when none, the name wanted whose candidates are named,
    // or that is there but cannot be read, else the first name wanted, the
    // one preferred (what the reader reports as missing).
    std::filesystem::path Path;
    bool Found = false;
    // The files whose names equal the wanted one but for letter case, when
    // there are several and none of them was taken.
    std::vector<std::string> Candidates;
    // Why a wanted name that the folder holds is no file that can be read
    // ("it is a folder", "Too many levels of symbolic links"); empty otherwise.
    std::string Problem;

    // " Several files match it but for letter case, none was taken: a, b.";
    // empty without candidates. Follows the reader's "doesn't exist" text.
    std::string CandidatesText() const;
    // What the user is told of a file not found: 'File "<path>" cannot be
    // read: <why>.' for one that is there, else "File <name> doesn't exist!"
    // with the candidates.
    std::string MissingText() const;
};

// One folder, listed once: every entry but sub-folders, and among them the
// control files (".pcr" in any letter case).
class TFolderFiles {
public:
    explicit TFolderFiles(const std::filesystem::path& folder);  // a missing folder holds nothing

    const std::filesystem::path& Folder() const { return folder_; }
    const std::vector<std::string>& Names() const { return names_; }
    // The control files' names without their extension ".pcr".
    const std::vector<std::string>& ControlBases() const { return controlBases_; }
    bool Holds(std::string_view name) const;  // a regular file named exactly so

    // The names of the folder that equal `name` but for letter case (`name`
    // itself among them when it is there), sorted, without those that
    // another control file may own: on a case-sensitive disk abc.pcr and
    // ABC.pcr are two refinements, so ABC.sum is not abc's. A name belongs
    // to another control file whose base name it begins with, letter case
    // aside, when that base name is longer than controlBase, or as long and
    // the name does not begin with controlBase as written.
    std::vector<std::string> CaseVariants(std::string_view controlBase, std::string_view name) const;

    // The file of the control file controlBase: the first of names that the
    // folder holds as written; when it holds none of them, the one case
    // variant of the first name that has any. Several variants of that name
    // are all reported and none is taken. When none is taken, the first name
    // that the folder holds as something else than a file that can be read
    // (a folder, a symbolic link to nothing or to itself) is told.
    TCompanionFile Find(std::string_view controlBase, const std::vector<std::string>& names) const;
    // Find for the names controlBase followed by each of suffixes (".sum", "_1.prf", ...).
    TCompanionFile FindBeside(std::string_view controlBase, const std::vector<std::string>& suffixes) const;

private:
    std::filesystem::path folder_;
    std::vector<std::string> names_;
    std::map<std::string, bool, std::less<>> regular_;        // name: a regular file
    std::map<std::string, std::string, std::less<>> unreadable_;  // name: why it is no file to read
    std::multimap<std::string, std::string, std::less<>> byLowerName_;
    std::vector<std::string> controlBases_;

    bool OwnedByAnother(std::string_view controlBase, std::string_view name) const;
};

// The file beside the control file: files.CurrentFileName followed by the
// first of the suffixes (".sum", "_1.prf", ...) that exists, as in Find.
TCompanionFile FindCompanionFile(const TRefinementFiles& files, const std::vector<std::string>& suffixes);

}  // namespace velinor
