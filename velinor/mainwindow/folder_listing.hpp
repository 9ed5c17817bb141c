#pragma once
// The control files of a folder as the file list shows them, the selection
// after a (re)load, the ten recent folders, and one read of the selected
// control file. The window turns the results into its list, menus and pages.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/model/file_stamp.hpp"
#include "velinor/model/read_context.hpp"
#include "velinor/model/read_driver.hpp"

namespace velinor {

class TRefinement;

// A control file's name: one that ends in ".pcr", in any letter case.
bool IsControlFileName(std::string_view name);
// Base name of a listed control file: the name without its ".pcr" extension
// (any case), so "a.b.pcr" is "a.b" wherever it is selected from.
std::string ControlFileBaseName(std::string_view item);

// Status panel 0: the folder, shortened to 40 characters as "/first/...end/".
std::string StatusFolderText(std::string_view workingDir);

// One load of a folder (or of a file inside it).
struct TFolderListing {
    std::string WorkingDir;  // the folder, with trailing "/"
    std::string FileName;    // the file named in the path; empty for a folder
    std::string StatusFolder;  // status panel 0; its hint is WorkingDir
    std::string StatusCount;   // status panel 1: "Number of PCR files: N"
    std::vector<std::string> Items;  // the control files without folder, in display order
    int SelectedIndex = -1;          // -1 when Items is empty
    std::string CurrentFileName;     // base name of the selected item; empty when none
};

// Why the folder of path (a folder, or a file in it) cannot be listed: 'The
// folder "<folder>" cannot be opened: <the system's reason>.'; empty when it can.
std::string FolderRefusal(std::string_view path);

// Lists the folder of path: names already in oldItems keep their order and
// place, new names fill the rest in sorted order; the earlier selection stays
// selected unless path names a refinement file (.pcr .out .sum .vesta .new
// .cif), whose control file then is. Logs the steps; the window logs the end.
TFolderListing ListFolder(std::string_view path, const std::vector<std::string>& oldItems,
                          std::string_view selectedItem);

// The ten recent folders; index 0 is slot 1, the most recent; "-" or empty
// marks an unused slot.
using TRecentDirs = std::array<std::string, 10>;

// Puts dir into slot 1; a listed dir moves up instead of appearing twice, an
// unlisted one pushes slot 10 out.
void AddRecentDir(TRecentDirs& recentDirs, std::string_view dir);
// The slots (1 to 10) that the recent-folder menus show, in order.
std::vector<int> RecentDirMenuSlots(const TRecentDirs& recentDirs);

// What one read of a control file asks of the window.
struct TReadFileRequest {
    std::string WorkingDir;       // with trailing "/"
    std::string FileName;         // the list item, with extension
    std::string CurrentFileName;  // its base name; empty: nothing is read
    std::string CurrentCaption;   // the window caption before the read
    TReadPreferences Preferences;
    // The read after a wait for the control file to be still: the stamp
    // that the file kept meanwhile (MetWhileWritten).
    std::optional<TFileStamp> StillStamp = std::nullopt;
};

struct TReadFileResult {
    bool Read = false;             // false: CurrentFileName was empty, nothing changed
    std::string Caption;           // FileName + " - Velinor"; keeps the update check's new-version notice
    TUserMessages Messages;        // what the readers ask the window to show
    // True when the record has a phase and a pattern: the window builds its
    // reports, menus and viewers and logs the end; false: they stay emptied.
    bool HasPhasesAndPatterns = false;
    // The read met the control file while another program wrote it
    // (MetWhileWritten): nothing was cleared or shown, and the record stays
    // as it was. ControlFileStamp is what the read saw of the file last.
    bool BeingWritten = false;
    TFileStamp ControlFileStamp;
};

// Why a read that left the record without a phase or a pattern failed: the
// last warning it gave, else its status text, else that nothing was read.
std::string ReadFailureReason(const TReadFileResult& result, std::string_view fileName);
// The status line of a failed read: "Read failed! " and the first line of the reason.
std::string ReadFailureStatus(std::string_view reason);

// FileName + " - Velinor", keeping the update check's new-version notice.
std::string ReadFileCaption(const TReadFileRequest& request);

// Reads the control file into a record aside; unless the read met the file
// in writing, clears the record, calls clearViews (the window's memos and
// charts), puts the control file's record in its place, reads the rest of the
// refinement and calls clearViews again when it holds no phase or no
// pattern. A control file that is gone gives a warning naming it and leaves
// the record empty. Passes on the EVelinorError of a value that cannot be read.
TReadFileResult ReadFile(TRefinement& refinement, const TReadFileRequest& request,
                         const std::function<void()>& clearViews);

// Caption of xTheta, and of tbxAxis while the x axis is in its native unit,
// after the viewers are built: the x unit of pattern currentPattern.
std::string NativeXAxisCaption(const TRefinement& refinement, int currentPattern);
// The caption when no pattern says its unit.
inline constexpr std::string_view AnyXAxisCaption = "x -> 2θ(°)/TOF(μs)";

}  // namespace velinor
