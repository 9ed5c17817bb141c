#pragma once
// The groups of supplementary files that Tarvik leaves beside a control file,
// each with its mask (a caption and a settings key), its file-name templates
// and the user's clean and delete choices, and the search for the existing
// files of one control file.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

// Placeholders of a template: "$FILE$" the control file's base name,
// "$PH_NUM$" a phase number (1 to 16), "$PAT_NUM$" a pattern number (1 to 21),
// "$DATAFILE$" the base name of a pattern's data file. "*" is a wildcard.
struct TSuppFilesGroup {
    std::string Mask;
    std::vector<std::string> Templates;
    bool Clean = true;   // cleaning (modes 1 and 2) takes the group
    bool Delete = true;  // deleting a control file (mode 0) takes the group
    bool operator==(const TSuppFilesGroup&) const = default;
};
using TSuppFilesGroups = std::vector<TSuppFilesGroup>;

// Modes of the clean-up, the same numbers as the Tag of the actions.
enum TCleanUpMode : int {
    cmDeleteControlFiles = 0,  // also backup and rename
    cmCleanSelected = 1,
    cmCleanAll = 2,
};

// Appends the 32 groups, both choices set, in their fixed order.
void BuildCleanUpTable(TSuppFilesGroups& table);
// A new last group without templates; its index.
int AddSuppFilesGroup(TSuppFilesGroups& table, std::string_view mask, bool clean, bool doDelete);
// A template for the last group; its index there.
int AddSuppFilesTemplate(TSuppFilesGroups& table, std::string_view fileTemplate);

// What GetSuppFilesList looks at besides the table.
struct TSuppFilesQuery {
    std::filesystem::path WorkingDir;
    std::string FileName;  // the control file as the file list shows it: name and extension
    TCleanUpMode Mode = cmCleanSelected;
    std::vector<std::string> DataFiles;  // DatFile of every pattern of the refinement read
    bool AllGroups = false;              // every group, whatever its choices (backup, rename)
    bool DataFileWildcard = false;       // mode 2: "$DATAFILE$" becomes "*"; else nothing
    // Every name that matches a template in another letter case is taken,
    // also several of one name (backup, rename).
    bool EveryLetterCase = false;
};

// A file found for a control file. Base is how the file's name spells the
// control file's base name when it was found under another letter case;
// empty when it was found as written, or spells no base name.
struct TSuppFile {
    std::filesystem::path Path;
    std::string Base;
    bool OfDataFile = false;  // found through "$DATAFILE$": named after a pattern's data file
    bool operator==(const TSuppFile&) const = default;
};

// The existing files (WorkingDir / name) of the control file in the query's
// mode, sorted without regard to case; in mode 0 the control file itself is
// one of them. A file that the templates of another control file of
// the folder claim, one whose base name is longer and begins with this one,
// is left out: "name_*.cif" of name.pcr must not take the files of name_2.pcr.
// A name that matches only in another letter case (Tarvik on a case-blind
// disk) counts as the folder's companion files do (TFolderFiles::CaseVariants),
// several of one name none, unless the query takes every letter case;
// another control file is never taken so. A missing or unreadable folder
// gives an empty list.
std::vector<TSuppFile> FindSuppFiles(const TSuppFilesGroups& table, const TSuppFilesQuery& query);
// The paths of FindSuppFiles.
std::vector<std::filesystem::path> GetSuppFilesList(const TSuppFilesGroups& table,
                                                    const TSuppFilesQuery& query);

}  // namespace velinor
