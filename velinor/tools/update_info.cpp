#include "velinor/tools/update_info.hpp"

#include <fmt/format.h>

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

std::optional<std::uint16_t> VersionField(std::string_view word) {
    std::int32_t value = 0;
    if (!TextToInt32(word, value) || value < 0 || value > std::numeric_limits<std::uint16_t>::max())
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::string AfterPrefix(std::string_view line, std::string_view prefix) {
    if (!line.starts_with(prefix)) return {};
    return TrimBlanks(line.substr(prefix.size()));
}

}  // namespace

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

std::optional<TVersion> ParseVersion(std::string_view text) {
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
    const bool newer = *server > OwnVersion;
    DebugLog(newer ? "A new version on server" : "No new version on server");
    return newer ? TVersionCheck::Newer : TVersionCheck::NotNewer;
}

TUpdateInfo ParseUpdateInfo(const std::vector<std::string>& lines) {
    TUpdateInfo info;
    if (!lines.empty()) info.VersionLine = TrimBlanks(lines.front());
    if (lines.size() >= ProgramMD5Line) info.ProgramMD5 = AfterPrefix(lines[ProgramMD5Line - 1], ProgramMD5Prefix);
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

TExpectedDigests ExpectedDigests(const TUpdateInfo& info, TDownloadedFile file) {
    if (file == TDownloadedFile::Updater) return {{}, info.UpdaterSHA256};
    return {info.ProgramMD5, info.ProgramSHA256};
}

std::string DigestRefusal(const TUpdateInfo& info, TDownloadedFile file,
                          const std::optional<TFileDigests>& actual) {
    const TExpectedDigests expected = ExpectedDigests(info, file);
    const bool updater = file == TDownloadedFile::Updater;
    const std::string_view required = updater ? UpdaterSHA256Prefix : ProgramMD5Prefix;
    if ((updater ? expected.SHA256 : expected.MD5).empty())
        return fmt::format("\"{}\" gives no \"{}\" line", UpdateInfoFileName, TrimBlanks(required));
    if (!actual) return "the downloaded file cannot be read";
    const bool md5Differs = !expected.MD5.empty() && !SameTextIgnoringCase(expected.MD5, actual->MD5);
    const bool sha256Differs =
        !expected.SHA256.empty() && !SameTextIgnoringCase(expected.SHA256, actual->SHA256);
    if (md5Differs || sha256Differs)
        return fmt::format("its digest differs from the one in \"{}\"", UpdateInfoFileName);
    return {};
}

}  // namespace velinor
