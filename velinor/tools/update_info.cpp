/*
 * Holds the rules by which an update is judged: what the information file says, whether its
 * version is newer than the running one, where files are fetched from and whether a download
 * matches its digests. ParseUpdateInfo turns the lines into a TUpdateInfo, whose version line goes
 * to NewVersion and whose digests reach DigestRefusal through ExpectedDigests. Failures come back
 * as values, such as an empty optional or a reason in words, which the caller can show.
 * RemoveAbandonedDownloads stands apart: it deletes files.
 */
#include "velinor/tools/update_info.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/words.hpp"

namespace velinor {

namespace {

constexpr std::string_view ProgramMD5Prefix = "Linux64-MD5Sum: ";
constexpr std::string_view ProgramSHA256Prefix = "Linux64-SHA256: ";
constexpr std::string_view UpdaterSHA256Prefix = "Updater-SHA256: ";
constexpr std::size_t ProgramMD5Line = 5;  // from 1

// Read as a signed 32-bit number first, so that 65536 and -1 are refused and not wrapped by the
// cast to 16 bits.
std::optional<std::uint16_t> VersionField(std::string_view word) {
    std::int32_t value = 0;
    if (!TextToInt32(word, value) || value < 0 || value > std::numeric_limits<std::uint16_t>::max())
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Empty both when the prefix is missing and when nothing follows it; ParseUpdateInfo takes either
// as not given. The prefix must match in letter case too.
std::string AfterPrefix(std::string_view line, std::string_view prefix) {
    if (!line.starts_with(prefix)) return {};
    return TrimBlanks(line.substr(prefix.size()));
}

// Empty text is refused on its own, because all_of is true for an empty range and a name ending in
// ".tmp--5" would pass.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// name is one of files followed by ".tmp-<digits>-<digits>", the names that
// a new file beside one of them is given.
bool IsTemporaryOfOneOf(std::string_view name, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        const std::string prefix = file + ".tmp-";
        if (!name.starts_with(prefix)) continue;
        const std::string_view numbers = name.substr(prefix.size());
        // Splits at the first dash: "12-34" gives "12" and "34", while "12-34-5" leaves "34-5",
        // which AllDigits refuses.
        const std::size_t dash = numbers.find('-');
        return dash != std::string_view::npos && AllDigits(numbers.substr(0, dash)) &&
               AllDigits(numbers.substr(dash + 1));
    }
    return false;
}

// Removes path when it is a regular file whose lock is free. The lock is held
// while the name is checked to still be that file and removed, so that a
// download that renamed it into place meanwhile loses nothing.
void RemoveWhenUnlocked(const std::filesystem::path& path) {
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting on a FIFO
    // before fstat can tell what kind of file it is.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {};
    struct stat named {};
    // LOCK_NB gives up at once when the lock is held elsewhere. Equal device and inode numbers
    // mean that the name still leads to the file this descriptor has open; that comparison has to
    // come after the lock and before unlink.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
        ::unlink(path.c_str()) == 0)
        DebugLog("Removed the abandoned download " + path.string());
    ::close(fd);
}

}  // namespace

void RemoveAbandonedDownloads(const std::filesystem::path& programDir) {
    // The finished files themselves stay: a name must go on with ".tmp-" after one of these to be
    // removed.
    const std::vector<std::string> downloaded{std::string(UpdateInfoFileName), UpdaterName(), ProgramName()};
    // With an error code a folder that cannot be opened gives an empty loop and no exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(programDir, error))
        if (IsTemporaryOfOneOf(entry.path().filename().string(), downloaded)) RemoveWhenUnlocked(entry.path());
}

std::string VersionText(const TVersion& version) {
    const auto& [major, minor, revision, build] = version.Numbers;
    return fmt::format("{}.{}.{} build {}", major, minor, revision, build);
}

std::string AdjustFileNameByOS(std::string_view name, bool addNew) {
    DebugLog(fmt::format("START -> TfrmUpdate.AdjustFileNameByOS: {}", name));
    const std::string adjusted = std::string(name) + "-x86_64" + (addNew ? "_new" : "");
    DebugLog(fmt::format("END -> TfrmUpdate.AdjustFileNameByOS: {} -> {}", name, adjusted));
    return adjusted;
}

std::string UpdaterName() { return AdjustFileNameByOS("vnupdater", false); }
std::string ProgramName() { return AdjustFileNameByOS("Velinor", true); }

std::optional<TVersion> ParseVersion(std::string_view text) {
    // "1.2.3 build 4" gives 1, 2, 3 and 4. The third word is also split at the blank, since "."
    // alone would leave "3 build 4".
    const std::array<std::string, 4> words{ExtractWord(1, text, "."), ExtractWord(2, text, "."),
                                           ExtractWord(3, text, " ."), LastWord(text, Blank)};
    TVersion version;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::optional<std::uint16_t> field = VersionField(words[i]);
        if (!field) return std::nullopt;
        version.Numbers[i] = *field;
    }
    return version;
}

TVersionCheck NewVersion(std::string_view serverText) {
    const std::optional<TVersion> server = ParseVersion(serverText);
    if (!server) {
        DebugLog(fmt::format("Server version \"{}\" is not a version", serverText));
        return TVersionCheck::Unreadable;
    }
    // The first number that differs decides: 1.10.0 is newer than 1.9.9, because 10 against 9
    // settles it before the third number is looked at.
    const bool newer = *server > OwnVersion;
    DebugLog(newer ? "A new version on server" : "No new version on server");
    return newer ? TVersionCheck::Newer : TVersionCheck::NotNewer;
}

TUpdateInfo ParseUpdateInfo(const std::vector<std::string>& lines) {
    TUpdateInfo info;
    if (!lines.empty()) info.VersionLine = TrimBlanks(lines.front());
    if (lines.size() >= ProgramMD5Line) info.ProgramMD5 = AfterPrefix(lines[ProgramMD5Line - 1], ProgramMD5Prefix);
    // Starts at index 5, the sixth line. The first line that gives a digest wins and later ones
    // are ignored; the two lines may come in either order.
    for (std::size_t i = ProgramMD5Line; i < lines.size(); ++i) {
        if (info.ProgramSHA256.empty()) info.ProgramSHA256 = AfterPrefix(lines[i], ProgramSHA256Prefix);
        if (info.UpdaterSHA256.empty()) info.UpdaterSHA256 = AfterPrefix(lines[i], UpdaterSHA256Prefix);
    }
    return info;
}

std::string UpdateBaseAddress(std::string_view setting) {
    const std::string address = TrimBlanks(setting);
    constexpr std::string_view Secure = "https://";
    if (address.size() <= Secure.size() || !SameTextIgnoringCase(address.substr(0, Secure.size()), Secure))
        return {};
    return EnsureTrailingChar('/', address);
}

std::string UpdateFileAddress(std::string_view base, std::string_view fileName) {
    return fmt::format("{}main/autoupdate/{}?raw=true", base, fileName);
}

// The updater gets no MD5 value, since TUpdateInfo has none for it. The program's SHA-256 may be
// empty, and DigestRefusal then leaves it out of the comparison.
TExpectedDigests ExpectedDigests(const TUpdateInfo& info, TDownloadedFile file) {
    if (file == TDownloadedFile::Updater) return {{}, info.UpdaterSHA256};
    return {info.ProgramMD5, info.ProgramSHA256};
}

// A missing required line is reported before an unreadable file, and digests are compared only
// when both are there.
std::string DigestRefusal(const TUpdateInfo& info, TDownloadedFile file,
                          const std::optional<TFileDigests>& actual) {
    const TExpectedDigests expected = ExpectedDigests(info, file);
    const bool updater = file == TDownloadedFile::Updater;
    const std::string_view required = updater ? UpdaterSHA256Prefix : ProgramMD5Prefix;
    if ((updater ? expected.SHA256 : expected.MD5).empty())
        return fmt::format("\"{}\" gives no \"{}\" line", UpdateInfoFileName, TrimBlanks(required));
    if (!actual) return "the downloaded file cannot be read";
    // An optional digest that is given must match too: a program with the right MD5 but another
    // SHA-256 is refused.
    const bool md5Differs = !expected.MD5.empty() && !SameTextIgnoringCase(expected.MD5, actual->MD5);
    const bool sha256Differs =
        !expected.SHA256.empty() && !SameTextIgnoringCase(expected.SHA256, actual->SHA256);
    if (md5Differs || sha256Differs)
        return fmt::format("its digest differs from the one in \"{}\"", UpdateInfoFileName);
    return {};
}

}  // namespace velinor
