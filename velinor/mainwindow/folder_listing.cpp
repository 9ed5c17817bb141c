/*
 * Lists a folder's control files for the main window and reads the chosen one into the refinement
 * record. ListFolder splits the path, finds the files, restores the order they had before and
 * picks the selected row. ReadFile then takes the folder and names through its request, reads into
 * a separate record and moves that into the caller's once the file proves not to be in the middle
 * of a write. The remaining functions make captions, status texts and the recent folders' order.
 * No state is kept here: the old order, the recent folders and the record belong to the caller.
 */
#include "velinor/mainwindow/folder_listing.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fmt/format.h>

#include "velinor/mainwindow/control_file_wait.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

namespace {

// Counted in characters, not bytes, so that a cut never falls inside a UTF-8 character.
constexpr std::size_t StatusFolderWidth = 40;
constexpr std::string_view ControlFileExtension = ".pcr";

// Byte offset of every UTF-8 character of s, and s.size() at the end.
std::vector<std::size_t> CharacterStarts(std::string_view s) {
    // Bytes of the form 10xxxxxx continue a character and are skipped: "Å/" gives 0, 2 and the
    // end, 3.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

struct TPathParts {
    std::string WorkingDir;
    std::string FileName;
};

// A folder given without its trailing "/" is still the folder, not a file in
// its parent.
TPathParts SplitPath(std::string_view path) {
    std::error_code error;
    if (!path.empty() && !path.ends_with('/') && std::filesystem::is_directory(path, error))
        return {std::string(path) + "/", {}};
    // Without a "/" rfind gives npos, the largest value, and adding 1 wraps to 0. For
    // "/data/a.pcr" start is 6, which gives "/data/" and "a.pcr".
    const std::size_t start = path.rfind('/') + 1;  // 0 without a folder
    return {EnsureTrailingChar('/', path.substr(0, start)), std::string(path.substr(start))};
}

// Names listed before keep their relative order and place; new ones fill the
// rest in the order they come.
void KeepEarlierOrder(std::vector<std::string>& files, const std::string& workingDir,
                      const std::vector<std::string>& oldItems) {
    // The old index is the place aimed at: files a, b, c with old items c, a become c, a, b. An
    // old item that is gone is skipped but still counts in i.
    for (std::size_t i = 0; i < oldItems.size(); ++i) {
        const auto found = std::find(files.begin(), files.end(), workingDir + oldItems[i]);
        if (found == files.end()) continue;
        std::string file = std::move(*found);
        files.erase(found);
        // With fewer files than before, the old index can lie past the end; the file then goes
        // last.
        files.insert(files.begin() + static_cast<std::ptrdiff_t>(std::min(i, files.size())),
                     std::move(file));
    }
}

bool NamesRefinementFile(std::string_view fileName) {
    static constexpr std::array<std::string_view, 6> Extensions{".pcr", ".out", ".sum",
                                                                ".vesta", ".new", ".cif"};
    const std::size_t dot = fileName.rfind('.');
    return dot != std::string_view::npos &&
           std::find(Extensions.begin(), Extensions.end(), fileName.substr(dot)) != Extensions.end();
}

int IndexOf(const std::vector<std::string>& items, std::string_view item) {
    const auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

int SelectedItem(const std::vector<std::string>& items, std::string_view selectedItem,
                 std::string_view fileName) {
    // IndexOf gives -1 for a name not in the list; the maximum with 0 turns that into the first
    // row.
    int index = 0;
    if (!selectedItem.empty()) index = std::max(index, IndexOf(items, selectedItem));
    if (NamesRefinementFile(fileName)) {
        const std::string controlFile =
            std::string(fileName.substr(0, fileName.rfind('.'))) + std::string(ControlFileExtension);
        // A file named in the path wins over selectedItem, and any file of the same run will do:
        // "a.out" selects "a.pcr" when that is listed.
        const int named = IndexOf(items, controlFile);
        if (named >= 0) index = named;
    }
    return index;
}

}  // namespace

bool IsControlFileName(std::string_view name) {
    const std::size_t size = ControlFileExtension.size();
    // The size must be greater, not equal: a file called just ".pcr" has no base name and does not
    // count.
    return name.size() > size && SameTextIgnoringCase(name.substr(name.size() - size), ControlFileExtension);
}

std::string ControlFileBaseName(std::string_view item) {
    if (IsControlFileName(item)) item.remove_suffix(ControlFileExtension.size());
    return std::string(item);
}

std::string StatusFolderText(std::string_view workingDir) {
    const std::vector<std::size_t> starts = CharacterStarts(workingDir);
    const std::size_t count = starts.size() - 1;
    if (count <= StatusFolderWidth) return std::string(workingDir);
    // Starting value for a path with fewer than two slashes; otherwise the head ends after the
    // second slash if that comes sooner.
    std::size_t head = count - 20;
    for (std::size_t i = 0, slashes = 0; i < count; ++i)
        if (workingDir[starts[i]] == '/' && ++slashes == 2) {
            head = std::min(head, i + 1);
            break;
        }
    // The end keeps at least one character when the first two folders are long.
    head = std::min(head, StatusFolderWidth - 4);
    // Head, dots and tail make 40 characters together. For 60 characters starting with "/home/",
    // the head is 6 and the tail 31. Head and tail total 37, fewer than the 41 or more present, so
    // they never overlap.
    const std::size_t tail = StatusFolderWidth - 3 - head;
    return std::string(workingDir.substr(0, starts[head])) + "..." +
           std::string(workingDir.substr(starts[count - tail]));
}

std::string FolderRefusal(std::string_view path) {
    const std::string folder = SplitPath(path).WorkingDir;
    std::error_code error;
    // A path without a folder names a file of the current one.
    const std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    // Constructing the iterator has already opened the folder, so a missing folder and one without
    // read permission are both noticed by now.
    if (!error) return {};
    return fmt::format("The folder \"{}\" cannot be opened: {}.", folder, error.message());
}

TFolderListing ListFolder(std::string_view path, const std::vector<std::string>& oldItems,
                          std::string_view selectedItem) {
    TPathParts parts = SplitPath(path);
    TFolderListing listing;
    listing.WorkingDir = std::move(parts.WorkingDir);
    listing.FileName = std::move(parts.FileName);
    DebugLog("START -> TfrmMain.LoadFiles in " + listing.WorkingDir);
    listing.StatusFolder = StatusFolderText(listing.WorkingDir);

    DebugLog("Backup lbFiles list for preserve order");
    DebugLog("Performing search");
    std::vector<std::string> files = FindFiles(listing.WorkingDir, "*.pcr", faAnyFileButHidden, false);
    listing.StatusCount = fmt::format("Number of PCR files: {}", files.size());
    DebugLog(listing.StatusCount);

    DebugLog("Re-ordering files");
    KeepEarlierOrder(files, listing.WorkingDir, oldItems);
    DebugLog("Filling up file ordered file list");
    // Cutting by length relies on each found path starting with WorkingDir exactly as written
    // here; KeepEarlierOrder compares with the same prefix.
    for (const std::string& file : files) listing.Items.push_back(file.substr(listing.WorkingDir.size()));

    // An empty list has no row to select, and Items[SelectedIndex] below would read past its end.
    if (listing.Items.empty()) return listing;
    listing.SelectedIndex = SelectedItem(listing.Items, selectedItem, listing.FileName);
    listing.CurrentFileName = ControlFileBaseName(listing.Items[listing.SelectedIndex]);
    return listing;
}

// Moves dir to the front: adding c to a, b, c gives c, a, b, and the slots behind stay as they
// are. dir must not view an entry of recentDirs, because the entries are moved before dir is
// copied.
void AddRecentDir(TRecentDirs& recentDirs, std::string_view dir) {
    const auto last = std::find(recentDirs.rbegin(), recentDirs.rend(), dir);
    // The slot that makes room: the one found, else slot 10, which drops out.
    const auto freed = last == recentDirs.rend() ? recentDirs.end() - 1 : last.base() - 1;
    std::move_backward(recentDirs.begin(), freed, freed + 1);
    recentDirs.front() = std::string(dir);
}

// Slots are numbered from 1 and keep their gaps: "/a", "-", "/b" gives 1 and 3.
std::vector<int> RecentDirMenuSlots(const TRecentDirs& recentDirs) {
    std::vector<int> slots;
    for (std::size_t i = 0; i < recentDirs.size(); ++i)
        if (!recentDirs[i].empty() && recentDirs[i] != "-") slots.push_back(static_cast<int>(i) + 1);
    return slots;
}

std::string ReadFileCaption(const TReadFileRequest& request) {
    // The caption itself carries the notice of a new version: found in the current one, it is
    // written into the next, and so survives the change of file.
    return request.CurrentCaption.find("-> new version") != std::string::npos
               ? fmt::format("{} - Velinor -> new version exists!", request.FileName)
               : request.FileName + " - Velinor";
}

TReadFileResult ReadFile(TRefinement& refinement, const TReadFileRequest& request,
                         const std::function<void()>& clearViews) {
    DebugLog("START -> TfrmMain.ReadFile -> \"" + request.FileName + "\"");
    TReadFileResult result;
    // With no current file, neither the record nor the views are touched.
    if (request.CurrentFileName.empty()) return result;
    result.Read = true;
    result.Caption = ReadFileCaption(request);

    const auto clearAll = [&] {
        DebugLog("Clean up Info and Charts");
        refinement.Clear();
        clearViews();
    };
    // Listed when the folder was read, and deleted since by another program. A name
    // that is still there but cannot be read (a broken link) is left to the reader,
    // which says why.
    if (!IsExistingName(std::filesystem::path(request.WorkingDir) / request.FileName)) {
        clearAll();
        result.Messages.Warnings.push_back(fmt::format("The control file \"{}\" no longer exists in {}.",
                                                       request.FileName, request.WorkingDir));
        DebugLog(result.Messages.Warnings.back());
        return result;
    }
    const TRefinementFiles files{request.WorkingDir, request.CurrentFileName, request.FileName};
    // Read into a record of its own, because whether the file was being written is known only
    // after the reading; until then the record shown must stay whole.
    TControlFileRead control = ReadControlFileAside(files);
    if (MetWhileWritten(control.Sight, SystemNanoseconds(), request.StillStamp)) {
        DebugLog("TfrmMain.ReadFile -> the control file is being written: the record shown stays");
        // Read and Caption are already set at this point, so a caller has to look at BeingWritten
        // before it takes the file for loaded.
        result.BeingWritten = true;
        result.ControlFileStamp = control.Sight.After;
        return result;
    }
    clearAll();
    // What the reader stored before a value it could not read stays in the record.
    refinement = std::move(*control.Record);
    result.Messages = std::move(control.Messages);
    // Rethrown only after the move above, so the caller that catches it finds the partly read
    // record in refinement.
    if (control.Error) std::rethrow_exception(control.Error);
    if (control.Read) ReadTVKRunFiles(refinement, files, result.Messages, request.Preferences);
    DebugLog("TfrmMain.ReadFile -> Structure read");

    result.HasPhasesAndPatterns = refinement.PhasesCount() > 0 && refinement.PatternsCount() > 0;
    // Phases without a pattern, or patterns without a phase, are dropped whole. The messages stay
    // in the result, where ReadFailureReason looks for the cause.
    if (!result.HasPhasesAndPatterns) {
        DebugLog("No patterns or phases!");
        refinement.Clear();
        clearViews();
    }
    return result;
}

std::string ReadFailureReason(const TReadFileResult& result, std::string_view fileName) {
    // The last warning comes first in choice, then the status text; the general sentence is used
    // when both are empty.
    if (!result.Messages.Warnings.empty()) return result.Messages.Warnings.back();
    if (!result.Messages.StatusText.empty()) return result.Messages.StatusText;
    return fmt::format("No phase or no pattern was read from \"{}\".", fileName);
}

std::string ReadFailureStatus(std::string_view reason) {
    // Only the first line is kept: "A\nB" gives "Read failed! A". Without a line break find
    // returns npos and the whole reason is taken.
    return "Read failed! " + std::string(reason.substr(0, reason.find('\n')));
}

std::string NativeXAxisCaption(const TRefinement& refinement, int currentPattern) {
    static constexpr std::array<std::string_view, 3> UnitCaptions{"x -> 2θ(°)", "x -> TOF(μs)",
                                                                  "x -> Energy(keV)"};
    // An index outside the patterns, such as -1, gets the general caption, as does a unit outside
    // the three captions.
    if (currentPattern < 0 || currentPattern >= refinement.PatternsCount()) return std::string(AnyXAxisCaption);
    const int unit = refinement.GetPattern(currentPattern).Uni;
    return std::string(unit >= 0 && unit < static_cast<int>(UnitCaptions.size()) ? UnitCaptions[unit]
                                                                                 : AnyXAxisCaption);
}

}  // namespace velinor
