#pragma once
// The command-line parameters of Velinor and the maintenance steps they ask
// for: the update information file's version and digest lines, and the check
// that the updater named after an update may be run.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velinor {

// What the window does for each launch option.
struct TLaunchHandlers {
    std::function<void(const std::string& file)> LoadFiles;
    std::function<void()> DoJustUpdated;  // "-update"
    std::function<void()> DoMD5Sum;       // "-md5"
    std::function<void()> DoVersion;      // "-version"
};

// Handles the parameters in order and logs each: the first existing file is
// loaded, by its absolute path (AbsoluteLaunchPath from the current folder), and
// ends the handling; the options run their handler; "-sessions", folders and
// other texts do nothing.
void HandleLaunchParameters(const std::vector<std::string>& parameters,
                            const TLaunchHandlers& handlers);

// A file named on the command line as the settings keep its folder: a relative
// path gets startFolder in front, and "." parts and doubled "/" go. ".." parts
// stay, as does every link: after a link, ".." leads where the link's target
// says, not where the text seems to.
std::string AbsoluteLaunchPath(std::string_view parameter, const std::filesystem::path& startFolder);

inline constexpr std::string_view UpdateInfoFileName = "vnupdateinfo.txt";
inline constexpr std::string_view UpdaterFileName = "vnupdater-x86_64";

// The release files whose digests the update information file lists.
struct TDigestLine {
    std::string_view FileName;  // in the program's folder
    int Line;                   // from 1
    std::string_view Prefix;
    bool Sha256;                // false: MD5
};
extern const std::vector<TDigestLine> DigestLines;

struct TFileDigests {
    std::string MD5;     // 32 lower-case hexadecimal digits
    std::string SHA256;  // 64 lower-case hexadecimal digits
};

// The result of rewriting the update information file: empty when it was
// written, else the text of the warning box.
using TUpdateInfoResult = std::string;

// "-version": line 1 := versionText.
TUpdateInfoResult WriteVersionLine(const std::filesystem::path& programDir,
                                   std::string_view versionText);
// "-md5": every line of DigestLines whose file is in digests (by file name)
// gets its prefix and digest; lines 1 to 5 must exist, the SHA-256 lines are
// added when missing. The file is replaced only when completely written.
TUpdateInfoResult WriteDigestLines(const std::filesystem::path& programDir,
                                   const std::map<std::string, TFileDigests, std::less<>>& digests);

// Who put Velinor where it runs from.
enum class TInstalledBy { User, PackageManager };

// Velinor keeps its update files (the information file, the updater, the new
// program) in its own folder and replaces itself there. Why it may not, or
// empty where it may: the package manager owns the files of a packaged
// Velinor, whoever runs it, and the user may not be able to write the folder.
std::string SelfUpdateRefusal(TInstalledBy installedBy, const std::filesystem::path& programDir);

// "-update": the updater programDir + UpdaterFileName is run only when it is a
// regular file owned by the user, not writable by group or others, whose
// SHA-256 digest equals the "Updater-SHA256: " line of the update information
// file. Empty when it may run, else why not.
std::string UpdaterRefusal(const std::filesystem::path& programDir, std::string_view updaterSha256);

}  // namespace velinor
