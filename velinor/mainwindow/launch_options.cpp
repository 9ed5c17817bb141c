/*
 * Acts on the launch parameters, maintains the update info file and decides whether an update may
 * go ahead. The two line writers share one path: load the file, stop if it is missing or too
 * short, change lines in memory and write everything back atomically. One table ties file names to
 * line positions and prefixes for writing, whereas the updater check finds its digest by prefix.
 * The refusal functions return a reason as text, and an empty string means no objection.
 */
#include "velinor/mainwindow/launch_options.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <system_error>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace fs = std::filesystem;

// Line numbers count from 1 and must stay ascending without gaps, since padding a short file walks
// this table once. Velinor-x86_64_new appears twice because it gets both an MD5 and a SHA-256
// line; the last field picks the digest.
const std::vector<TDigestLine> DigestLines{
    {"Velinor.new", 2, "Win32-MD5Sum: ", false},
    {"Velinor_new", 3, "Linux32-MD5Sum: ", false},
    {"Velinor-x86_64.new", 4, "Win64-MD5Sum: ", false},
    {"Velinor-x86_64_new", 5, "Linux64-MD5Sum: ", false},
    {"Velinor-x86_64_new", 6, "Linux64-SHA256: ", true},
    {UpdaterFileName, 7, "Updater-SHA256: ", true},
};

namespace {

// Must equal the prefix of the updater's row in DigestLines, or the digest written there would not
// be found again.
constexpr std::string_view UpdaterDigestPrefix = "Updater-SHA256: ";
constexpr int VersionLines = 1;
// The version line plus the four MD5 lines. A file that ends there is accepted, and the SHA-256
// lines are added to it.
constexpr int MD5Lines = 5;

bool NamesExistingFile(const std::string& parameter) {
    std::error_code error;
    return fs::exists(parameter, error) && !fs::is_directory(parameter, error);
}

struct TUpdateInfo {
    fs::path File;
    std::vector<std::string> Lines;
    std::string Failure;  // why the file cannot be rewritten
};

// Callers must test Failure before changing Lines: a missing file leaves Lines empty, and a short
// one keeps fewer lines than required.
TUpdateInfo LoadUpdateInfo(const fs::path& programDir, int requiredLines,
                           std::string_view missingText) {
    TUpdateInfo info{programDir / UpdateInfoFileName, {}, {}};
    const TLoadedText text = LoadTextFile(info.File);
    if (!text.Found) {
        info.Failure = std::string(missingText);
        return info;
    }
    info.Lines = text.Lines.ToVector();
    if (static_cast<int>(info.Lines.size()) < requiredLines)
        info.Failure = fmt::format("Info file \"{}\" holds fewer than {} lines and was left unchanged.",
                                   info.File.string(), requiredLines);
    return info;
}

TUpdateInfoResult SaveUpdateInfo(const TUpdateInfo& info) {
    std::string text;
    for (const std::string& line : info.Lines) text += line + "\n";
    std::string failure;
    if (WriteFileAtomically(info.File, text, failure)) return {};
    return fmt::format("Info file \"{}\" could not be written: {}", info.File.string(), failure);
}

// The digest lines that a short file lacks, each with its prefix alone.
void AddMissingDigestLines(std::vector<std::string>& lines) {
    // With 5 lines present, row 6 matches size 5 and is added, then row 7 matches size 6. With 7
    // or more lines nothing is added.
    for (const TDigestLine& digest : DigestLines)
        if (static_cast<int>(lines.size()) == digest.Line - 1) lines.emplace_back(digest.Prefix);
}

// The first line with the prefix decides. A prefix with nothing after it gives the same empty
// result as no such line, and UpdaterRefusal refuses in both cases.
std::string UpdaterDigestListed(const fs::path& programDir) {
    const TLoadedText text = LoadTextFile(programDir / UpdateInfoFileName);
    for (int i = 0; i < text.Lines.Count(); ++i)
        if (text.Lines[i].starts_with(UpdaterDigestPrefix))
            return TrimBlanks(text.Lines[i].substr(UpdaterDigestPrefix.size()));
    return {};
}

// Why the updater's file may have been put there or changed by someone else.
std::string UnsafeOwnership(const fs::path& updater) {
    struct stat status {};
    // lstat looks at the name itself, so a symbolic link is refused as not regular even when its
    // target is a regular file.
    if (::lstat(updater.c_str(), &status) != 0) return "it cannot be found";
    if (!S_ISREG(status.st_mode)) return "it is not a regular file";
    if (status.st_uid != ::geteuid()) return "it is not owned by you";
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "it is writable by group or others";
    return {};
}

}  // namespace

void HandleLaunchParameters(const std::vector<std::string>& parameters,
                            const TLaunchHandlers& handlers) {
    using THandler = std::function<void()> TLaunchHandlers::*;
    // The null handler makes "-sessions" a listed option without an action; the test in the loop
    // below keeps it from being called.
    static constexpr std::array<std::pair<std::string_view, THandler>, 4> Options{{
        {"-update", &TLaunchHandlers::DoJustUpdated},
        {"-sessions", nullptr},
        {"-md5", &TLaunchHandlers::DoMD5Sum},
        {"-version", &TLaunchHandlers::DoVersion},
    }};
    if (parameters.empty()) DebugLog("No parameters passed to the launcher.");
    for (const std::string& parameter : parameters) {
        DebugLog(fmt::format("Launch parameter \"{}\" loading", parameter));
        // An existing file takes precedence over an option of the same spelling and ends the
        // processing. For "-md5 a.pcr b.pcr" with both files present, DoMD5Sum runs, a.pcr is
        // loaded and b.pcr is never looked at.
        if (NamesExistingFile(parameter)) {
            DebugLog(fmt::format("Sending file \"{}\" to loading procedure.", parameter));
            std::error_code error;
            handlers.LoadFiles(AbsoluteLaunchPath(parameter, fs::current_path(error)));
            return;
        }
        for (const auto& [option, handler] : Options)
            if (parameter == option && handler) (handlers.*handler)();
    }
}

// Joins a relative parameter to the start folder and drops empty and "." parts: "./a//b.pcr" from
// "/home/u" becomes "/home/u/a/b.pcr". Parts named ".." stay, because removing them as text could
// name another file when a symbolic link precedes them.
std::string AbsoluteLaunchPath(std::string_view parameter, const fs::path& startFolder) {
    const std::string joined =
        parameter.starts_with('/') ? std::string(parameter) : startFolder.string() + "/" + std::string(parameter);
    std::string path;
    for (std::size_t start = 0; start <= joined.size();) {
        const std::size_t end = std::min(joined.find('/', start), joined.size());
        const std::string_view part = std::string_view(joined).substr(start, end - start);
        if (!part.empty() && part != ".") (path += '/') += part;
        // After the last part end equals the length, so start passes it and the loop stops.
        start = end + 1;
    }
    return path.empty() ? "/" : path;
}

TUpdateInfoResult WriteVersionLine(const fs::path& programDir, std::string_view versionText) {
    TUpdateInfo info = LoadUpdateInfo(
        programDir, VersionLines,
        "Info file \"" + EnsureTrailingChar('/', programDir.string()) + std::string(UpdateInfoFileName) +
            "\" doesn't exist.");
    if (!info.Failure.empty()) return info.Failure;
    // The first line exists, because a file with fewer than VersionLines lines has already
    // returned a failure.
    info.Lines.front() = std::string(versionText);
    return SaveUpdateInfo(info);
}

TUpdateInfoResult WriteDigestLines(const fs::path& programDir,
                                   const std::map<std::string, TFileDigests, std::less<>>& digests) {
    TUpdateInfo info = LoadUpdateInfo(programDir, MD5Lines,
                                      fmt::format("Info file \"{}\" doesn't exist.", UpdateInfoFileName));
    if (!info.Failure.empty()) return info.Failure;
    AddMissingDigestLines(info.Lines);
    for (const TDigestLine& line : DigestLines) {
        const auto found = digests.find(line.FileName);
        // A file without a new digest keeps its present line, or the bare prefix just added.
        if (found == digests.end()) continue;
        const std::string& digest = line.Sha256 ? found->second.SHA256 : found->second.MD5;
        info.Lines[line.Line - 1] = std::string(line.Prefix) + digest;
    }
    return SaveUpdateInfo(info);
}

std::string SelfUpdateRefusal(TInstalledBy installedBy, const fs::path& programDir) {
    if (installedBy == TInstalledBy::PackageManager)
        return "Velinor was installed by the package manager: update it with the package manager.";
    // Writing a file into a folder takes both rights.
    if (::access(programDir.c_str(), W_OK | X_OK) == 0) return {};
    // Trailing slashes go for the message only, but a lone "/" stays.
    std::string folder = programDir.string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return fmt::format("Velinor is installed in \"{}\", which you cannot write.", folder);
}

std::string UpdaterRefusal(const fs::path& programDir, std::string_view updaterSha256) {
    const fs::path updater = programDir / UpdaterFileName;
    // The digest is compared only once the file's type, owner and permissions raise no objection,
    // so the first failing test supplies the reason.
    std::string reason = UnsafeOwnership(updater);
    if (reason.empty()) {
        const std::string listed = UpdaterDigestListed(programDir);
        if (listed.empty())
            reason = fmt::format("\"{}\" lists no updater digest", UpdateInfoFileName);
        else if (!SameTextIgnoringCase(listed, updaterSha256))
            reason = fmt::format("its SHA-256 digest differs from the one in \"{}\"", UpdateInfoFileName);
    }
    if (reason.empty()) return {};
    return fmt::format("The updater \"{}\" was not run: {}.", updater.string(), reason);
}

}  // namespace velinor
