#pragma once
// The update check's information file, versions and digests: what the update
// window needs to decide, without a widget or a network connection.
#include <array>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/mainwindow/launch_options.hpp"
#include "velinor/mainwindow/program_version.hpp"

namespace velinor {

// Major, minor, revision and build, compared field by field in that order.
struct TVersion {
    std::array<std::uint16_t, 4> Numbers{};
    auto operator<=>(const TVersion&) const = default;
};

// The numbers behind FileVersionInfoStr().
inline constexpr TVersion OwnVersion{ProgramVersionNumbers};

// "%d.%d.%d build %d".
std::string VersionText(const TVersion& version);
// "vnupdater" → "vnupdater-x86_64"; with addNew "Velinor" → "Velinor-x86_64_new"; logged.
std::string AdjustFileNameByOS(std::string_view name, bool addNew);
// The two downloaded programs: "vnupdater-x86_64" and "Velinor-x86_64_new".
std::string UpdaterName();
std::string ProgramName();

// The largest information file taken from the server, in bytes.
inline constexpr std::int64_t UpdateInfoSizeLimit = 1 << 20;

// Removes from programDir the temporaries that downloads killed on the way
// left: regular files named after a downloaded file and ".tmp-<digits>-<digits>"
// whose lock can be taken without waiting. A locked one is being written by
// a running program and stays.
void RemoveAbandonedDownloads(const std::filesystem::path& programDir);

// Words 1 and 2 split at ".", word 3 at blank and ".", the last word at blank;
// empty when any of them is not a number from 0 to 65535.
std::optional<TVersion> ParseVersion(std::string_view text);

enum class TVersionCheck { Newer, NotNewer, Unreadable };
// Compares the server's version text with OwnVersion; logged.
TVersionCheck NewVersion(std::string_view serverText);

// What the information file says: line 1 the version, line 5 the MD5 digest of
// the 64-bit Linux build, after line 5 optional SHA-256 lines.
struct TUpdateInfo {
    std::string VersionLine;
    std::string ProgramMD5;      // after "Linux64-MD5Sum: "
    std::string ProgramSHA256;   // after "Linux64-SHA256: ", empty when not given
    std::string UpdaterSHA256;   // after "Updater-SHA256: ", empty when not given
};
TUpdateInfo ParseUpdateInfo(const std::vector<std::string>& lines);

// The base address of the update files: the setting when it begins with
// "https://" (a "/" added when missing), else empty.
std::string UpdateBaseAddress(std::string_view setting);
// base + "main/autoupdate/" + fileName + "?raw=true".
std::string UpdateFileAddress(std::string_view base, std::string_view fileName);

enum class TDownloadedFile { Program, Updater };
// The digests the information file gives for a file, by algorithm; the
// program needs its MD5 line, the updater its SHA-256 line.
struct TExpectedDigests {
    std::string MD5;
    std::string SHA256;
    bool Empty() const { return MD5.empty() && SHA256.empty(); }
};
TExpectedDigests ExpectedDigests(const TUpdateInfo& info, TDownloadedFile file);

// Empty when actual matches every digest that info gives for the file
// (letter case aside); else why the file must not be used.
std::string DigestRefusal(const TUpdateInfo& info, TDownloadedFile file,
                          const std::optional<TFileDigests>& actual);

}  // namespace velinor
