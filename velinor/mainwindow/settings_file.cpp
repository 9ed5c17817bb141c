/*
 * Loads and stores the program's settings as keys of one ini file, found through a configuration
 * directory that callers pass in. Tables pair each preference key with a member of the
 * preferences, so reading and writing walk the same lists. The start-up read first takes over an
 * older hidden file, then loads, and renames aside a file in which it recognises nothing. Every
 * writer goes through one load, change and save routine, so keys it does not touch survive. The
 * two share a locked set of files that could not be put aside: the read fills it, and the writers
 * consult it before they touch the disk.
 */
#include "velinor/mainwindow/settings_file.hpp"

#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "velinor/mainwindow/copy_plan_file.hpp"
#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/ini_file.hpp"
#include "velinor/model/debug_log.hpp"

namespace velinor {

namespace {

constexpr std::string_view GeneralSetup = "GeneralSetup";
constexpr std::string_view ColourSchema = "ColourSchema";
constexpr std::string_view CleanUpTVK = "CleanUpTVK";
constexpr std::string_view RecentDirsSection = "RecentDirs";
constexpr std::string_view WindowState = "WindowState";
constexpr std::string_view WindowPosition = "WindowPosition";
// A file holding none of these is no settings file of ours.
constexpr std::array<std::string_view, 6> SettingsSections{GeneralSetup,   ColourSchema, CleanUpTVK,
                                                           RecentDirsSection, WindowState,  WindowPosition};

using TPreferenceField = std::variant<bool TPreferences::*, std::int32_t TPreferences::*,
                                      TColor TPreferences::*, std::string TPreferences::*>;
// Ties a key of the GeneralSetup section to the member that holds its value. The member's type,
// kept in the variant, picks the ini routine, so a new preference of one of the four types needs
// just a row in a table.
struct TPreferenceKey {
    const char* Key;
    TPreferenceField Field;
};

// Always kept, in the file's order.
const std::array<TPreferenceKey, 23> GeneralKeys{{
    {"CheckForUpdate", &TPreferences::CheckForUpdate},
    {"SaveWindowsPosition", &TPreferences::SaveWindowsPosition},
    {"SaveSettings", &TPreferences::SaveSettings},
    {"ApplyScor", &TPreferences::ApplyScor},
    {"BackupRename", &TPreferences::BackupRename},
    {"ShowExclude", &TPreferences::ShowExclude},
    {"SaveExcluded", &TPreferences::SaveExcluded},
    {"LastPath", &TPreferences::LastPath},
    {"TVKPath", &TPreferences::TVKPath},
    {"DysPath", &TPreferences::DysPath},
    {"CIFAppName", &TPreferences::CIFAppName},
    {"EditorAppName", &TPreferences::EditorAppName},
    {"ExcludeColor", &TPreferences::ExcludeColor},
    {"ErrorLength", &TPreferences::ErrorLength},
    {"SaveBragg", &TPreferences::SaveBragg},
    {"ShowTVKHints", &TPreferences::ShowTVKHints},
    {"IconSize", &TPreferences::IconSize},
    {"HintSize", &TPreferences::HintSize},
    {"DoColorBackground", &TPreferences::DoColorBackground},
    {"UpdateAddress", &TPreferences::UpdateAddress},
    {"TarvikWebPage", &TPreferences::TarvikWebPage},
    {"DysnomiaWebPage", &TPreferences::DysnomiaWebPage},
    {"ProgramWebPage", &TPreferences::ProgramWebPage},
}};

// Kept only while SaveSettings is set.
const std::array<TPreferenceKey, 21> ChartKeys{{
    {"ShowTitle", &TPreferences::ShowTitle},
    {"ShowLegend", &TPreferences::ShowLegend},
    {"LeftAxisFontSize", &TPreferences::LeftAxisFontSize},
    {"LeftAxisLabelSize", &TPreferences::LeftAxisLabelSize},
    {"BottomAxisFontSize", &TPreferences::BottomAxisFontSize},
    {"BottomAxisLabelSize", &TPreferences::BottomAxisLabelSize},
    {"TitleFontSize", &TPreferences::TitleFontSize},
    {"LegendFontSize", &TPreferences::LegendFontSize},
    {"ShowBraggHL", &TPreferences::ShowBraggHL},
    {"BraggHLWidth", &TPreferences::BraggHLWidth},
    {"BraggHLColour", &TPreferences::BraggHLColour},
    {"MICShowTitle", &TPreferences::MICShowTitle},
    {"MICLeftAxisFontSize", &TPreferences::MICLeftAxisFontSize},
    {"MICLeftAxisLabelSize", &TPreferences::MICLeftAxisLabelSize},
    {"MICBottomAxisFontSize", &TPreferences::MICBottomAxisFontSize},
    {"MICBottomAxisLabelSize", &TPreferences::MICBottomAxisLabelSize},
    {"MICTitleFontSize", &TPreferences::MICTitleFontSize},
    {"MarksFontSize", &TPreferences::MarksFontSize},
    {"ShowMarks", &TPreferences::ShowMarks},
    {"ShowMarksFrame", &TPreferences::ShowMarksFrame},
    {"MarksColor", &TPreferences::MarksColor},
}};

// A missing key and a text that ColourFromText cannot turn into a colour end the same way, with
// defaultColour.
TColor ReadColour(const TIniFile& ini, std::string_view section, std::string_view key,
                  TColor defaultColour) {
    const auto value = ini.Value(section, key);
    return value ? ColourFromText(*value).value_or(defaultColour) : defaultColour;
}

// A key missing from the file takes its value from defaults, not from what preferences held before
// the call; the caller can therefore change a default, as ReadSettingsFile does for LastPath.
template <std::size_t N>
void ReadPreferences(const TIniFile& ini, const std::array<TPreferenceKey, N>& keys,
                     const TPreferences& defaults, TPreferences& preferences) {
    for (const TPreferenceKey& key : keys) {
        // The visit calls the lambda with the member pointer the row holds, and the type of that
        // member selects the branch at compile time. The last branch takes whatever is not bool,
        // integer or colour, which today is the string; a fifth type in the variant needs its own
        // branch before it.
        std::visit(
            [&](auto field) {
                using TValue = std::remove_reference_t<decltype(preferences.*field)>;
                const TValue& fallback = defaults.*field;
                if constexpr (std::is_same_v<TValue, bool>)
                    preferences.*field = ini.ReadBool(GeneralSetup, key.Key, fallback);
                else if constexpr (std::is_same_v<TValue, std::int32_t>)
                    preferences.*field = ini.ReadInteger(GeneralSetup, key.Key, fallback);
                else if constexpr (std::is_same_v<TValue, TColor>)
                    preferences.*field = ReadColour(ini, GeneralSetup, key.Key, fallback);
                else
                    preferences.*field = ini.ReadString(GeneralSetup, key.Key, fallback);
            },
            key.Field);
    }
}

// The counterpart of ReadPreferences. Its branches must name the same types, so that a value is
// written in the form the reader expects; a colour goes through ColourToText because ReadColour
// parses it back from text.
template <std::size_t N>
void WritePreferences(TIniFile& ini, const std::array<TPreferenceKey, N>& keys,
                      const TPreferences& preferences) {
    for (const TPreferenceKey& key : keys) {
        std::visit(
            [&](auto field) {
                const auto& value = preferences.*field;
                using TValue = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<TValue, bool>)
                    ini.WriteBool(GeneralSetup, key.Key, value);
                else if constexpr (std::is_same_v<TValue, std::int32_t>)
                    ini.WriteInteger(GeneralSetup, key.Key, value);
                else if constexpr (std::is_same_v<TValue, TColor>)
                    ini.WriteString(GeneralSetup, key.Key, ColourToText(value));
                else
                    ini.WriteString(GeneralSetup, key.Key, value);
            },
            key.Field);
    }
}

// Entries count from 1, so the first colour is stored as "Colour1".
std::string ColourKey(int entry) { return fmt::format("Colour{}", entry); }
std::string RecentDirKey(int slot) { return fmt::format("Dir-{}", slot); }
// The key is built from the group's mask rather than its place in the table, so reordering the
// table keeps the choices, while changing a mask loses them: a mask "*.bak" is looked up as
// "Clean_*.bak".
std::string CleanKey(const TSuppFilesGroup& group) { return "Clean_" + group.Mask; }
std::string DeleteKey(const TSuppFilesGroup& group) { return "Delete_" + group.Mask; }

// The fallback is the colour the entry already has, so the caller must pass colours that are
// filled in; an entry the file lacks stays unchanged.
void ReadPhaseColours(const TIniFile& ini, TSubColors& colours) {
    for (int entry = 1; entry <= TSubColors::EntryCount; ++entry)
        colours.Entry(entry) = ReadColour(ini, ColourSchema, ColourKey(entry), colours.Entry(entry));
}

void WritePhaseColours(TIniFile& ini, const TSubColors& colours) {
    for (int entry = 1; entry <= TSubColors::EntryCount; ++entry)
        ini.WriteString(ColourSchema, ColourKey(entry), ColourToText(colours.Entry(entry)));
}

// Goes through the groups of the table, not the keys of the file: the table must be built
// beforehand, and an empty one reads nothing. A group without stored keys is set to false,
// whatever it held.
void ReadCleanUpChoices(const TIniFile& ini, TSuppFilesGroups& table) {
    for (TSuppFilesGroup& group : table) {
        group.Clean = ini.ReadBool(CleanUpTVK, CleanKey(group), false);
        group.Delete = ini.ReadBool(CleanUpTVK, DeleteKey(group), false);
    }
}

void WriteCleanUpChoices(TIniFile& ini, const TSuppFilesGroups& table) {
    for (const TSuppFilesGroup& group : table) {
        ini.WriteBool(CleanUpTVK, CleanKey(group), group.Clean);
        ini.WriteBool(CleanUpTVK, DeleteKey(group), group.Delete);
    }
}

// Slots count from 0 in memory and from 1 in the file, so slot 0 is "Dir-1". A slot without a key
// gets the marker for an unused one.
void ReadRecentDirs(const TIniFile& ini, TRecentDirs& recentDirs) {
    for (std::size_t slot = 0; slot < recentDirs.size(); ++slot)
        recentDirs[slot] = ini.ReadString(RecentDirsSection, RecentDirKey(int(slot) + 1), EmptyRecentDir);
}

void WriteRecentDirs(TIniFile& ini, const TRecentDirs& recentDirs) {
    for (std::size_t slot = 0; slot < recentDirs.size(); ++slot)
        ini.WriteString(RecentDirsSection, RecentDirKey(int(slot) + 1), recentDirs[slot]);
}

std::filesystem::path SettingsPath(const std::filesystem::path& configDir) {
    return configDir / SettingsFileName;
}

// One known section is enough. A file in which just the splitter was saved passes too, since its
// key lies in GeneralSetup.
bool HasSettingsSection(const TIniFile& ini) {
    return std::any_of(SettingsSections.begin(), SettingsSections.end(),
                       [&](std::string_view section) { return ini.SectionExists(section); });
}

// The earlier hidden file replaces the settings file; it goes only once copied.
// One that holds no settings replaces no settings file, which would be lost.
void TakeOverOldSettingsFile(const std::filesystem::path& configDir) {
    const auto oldPath = configDir / OldSettingsFileName;
    std::error_code error;
    // With the error code overload a missing file gives false instead of throwing; that is the
    // usual case once the old file has been taken over.
    if (!std::filesystem::is_regular_file(oldPath, error)) return;
    std::ifstream file(oldPath, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.is_open() || file.bad()) return;
    // Without a settings file to protect, even an old file that holds no settings is copied;
    // ReadSettingsFile then finds no section in the copy and puts it aside like any other such
    // file, unless it is empty.
    if (!HasSettingsSection(TIniFile::FromText(text)) && std::filesystem::exists(SettingsPath(configDir), error))
        return;
    std::string failure;
    // The old file is removed only after the write succeeded. If the write fails, it stays and the
    // next read tries again.
    if (WriteFileAtomically(SettingsPath(configDir), text, failure)) std::filesystem::remove(oldPath, error);
}

// The settings files that nothing may write in this run: each could not be
// read and could not be put aside either, so writing would lose it.
class TKeptSettingsFiles {
public:
    void Keep(const std::filesystem::path& configDir, bool keep) {
        const std::lock_guard lock(mutex_);
        if (keep)
            kept_.insert(Key(configDir));
        else
            kept_.erase(Key(configDir));
    }
    bool Kept(const std::filesystem::path& configDir) const {
        const std::lock_guard lock(mutex_);
        return kept_.contains(Key(configDir));
    }

private:
    // Makes the path absolute and normal, so that "cfg/./Velinor.cfg" and "cfg/Velinor.cfg" meet
    // in one entry and a writer given the other spelling still finds the mark.
    static std::filesystem::path Key(const std::filesystem::path& configDir) {
        std::error_code error;
        return std::filesystem::absolute(SettingsPath(configDir), error).lexically_normal();
    }
    mutable std::mutex mutex_;
    std::set<std::filesystem::path> kept_;
};

// The one set the reader and the writers share for the whole run, created at the first call.
TKeptSettingsFiles& KeptSettingsFiles() {
    static TKeptSettingsFiles files;
    return files;
}

// tm_year counts from 1900 and tm_mon from 0, hence the additions: March is 2 in tm_mon and
// appears as "03". The padded fields have a fixed width, so the names sort by time for four-digit
// years.
std::string LocalStamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour, local.tm_min, local.tm_sec);
}

// Renames the file that could not be read to the first free name of the
// stamp, so that the user keeps it; the Warning's text either way. When it
// cannot be renamed, the run must not write over it.
std::string PutUnreadFileAside(const std::filesystem::path& configDir, std::chrono::system_clock::time_point now) {
    const std::filesystem::path file = SettingsPath(configDir);
    const std::string name = fmt::format("{}{}", UnreadSettingsPrefix, LocalStamp(now));
    std::filesystem::path aside = configDir / name;
    int error = 0;
    // Only a name already taken moves the loop on, first to "-2", then to "-3". Success or another
    // error ends it, and aside then holds the last name tried, which is the one both messages
    // quote.
    for (int number = 2; (error = MoveToFreeName(file, aside)) == EEXIST; ++number)
        aside = configDir / fmt::format("{}-{}", name, number);
    const std::string unread = fmt::format(
        "The settings file \"{}\" could not be read; Velinor starts with its default settings", file.string());
    // Must follow the rename, whose result decides it: after a success the writers may create a
    // new file, after a failure they must leave the old one alone.
    KeptSettingsFiles().Keep(configDir, error != 0);
    if (error == 0) return fmt::format("{} and keeps that file as \"{}\".", unread, aside.string());
    return fmt::format("{}. It cannot be kept as \"{}\" ({}), so Velinor leaves it as it is and writes no "
                       "settings in this run.",
                       unread, aside.string(), SystemReason(error));
}

// An empty directory has to be caught before SettingsPath is used, because joining it with the
// file name gives a relative path and the file would land in the current folder.
bool NoConfigDir(const std::filesystem::path& configDir, std::string& failure) {
    if (!configDir.empty()) return false;
    failure = "no configuration directory (neither XDG_CONFIG_HOME nor HOME is set)";
    return true;
}

// Reads the file, lets change alter it and saves it; an unreadable file is
// left alone rather than replaced by one that lost its other keys.
template <class TChange>
bool UpdateSettingsFile(const std::filesystem::path& configDir, std::string& failure,
                        TChange change) {
    // Cleared first because the text doubles as the result of Load below: anything left in it from
    // an earlier call would look like a failed load and stop the save.
    failure.clear();
    if (NoConfigDir(configDir, failure)) return false;
    if (KeptSettingsFiles().Kept(configDir)) {
        DebugLog("-> The settings file that could not be read is left as it is: nothing is written.");
        // Counts as success so that the callers do not report a failure at each save; the read has
        // already given the reason in its own text.
        return true;
    }
    TIniFile ini = TIniFile::Load(SettingsPath(configDir), failure);
    if (!failure.empty()) return false;
    // The change works on the content just loaded, so another routine's keys, such as window
    // places while the preferences are saved, go back to the file as they were.
    change(ini);
    return ini.Save(SettingsPath(configDir), failure);
}

// Drops the reason of a failed load, as its callers answer with defaults and have no way to report
// it. Without a directory an empty ini gives the same defaults.
TIniFile LoadForReading(const std::filesystem::path& configDir) {
    std::string failure;
    return configDir.empty() ? TIniFile{} : TIniFile::Load(SettingsPath(configDir), failure);
}

std::string FormKey(std::string_view formName, std::string_view suffix) {
    return fmt::format("{}{}", formName, suffix);
}

}  // namespace

// A variable that is set but empty counts as not set. With HOME "/h" and no XDG_CONFIG_HOME the
// result is "/h/.config/Velinor". The directory is only named here, not created.
std::filesystem::path GetConfigDir(const TEnvironmentLookup& environment) {
    if (const std::string xdg = environment("XDG_CONFIG_HOME"); !xdg.empty())
        return std::filesystem::path(xdg) / "Velinor";
    if (const std::string home = environment("HOME"); !home.empty())
        return std::filesystem::path(home) / ".config" / "Velinor";
    return {};
}

bool ReadSettingsFile(const std::filesystem::path& configDir, std::string_view firstFolder,
                      TSettings& settings, std::string& failure, std::chrono::system_clock::time_point now) {
    failure.clear();
    TIniFile ini;
    // Without a directory nothing is touched on disk: the empty ini yields the defaults, failure
    // stays empty and the result is true.
    if (!configDir.empty()) {
        // Lifts the mark of an earlier read before this one judges the file anew; the takeover
        // must come next, since it can replace the file that is then loaded.
        KeptSettingsFiles().Keep(configDir, false);
        TakeOverOldSettingsFile(configDir);
        ini = TIniFile::Load(SettingsPath(configDir), failure);
        std::error_code error;
        const auto bytes = std::filesystem::file_size(SettingsPath(configDir), error);
        // A load that failed keeps its own reason and its file. A missing file sets error and an
        // empty one has no bytes, so neither is renamed; both simply give defaults.
        if (failure.empty() && !error && bytes > 0 && !HasSettingsSection(ini))
            failure = PutUnreadFileAside(configDir, now);
    }
    TPreferences defaults;
    defaults.LastPath = firstFolder;
    ReadPreferences(ini, GeneralKeys, defaults, settings.Preferences);
    ReadPhaseColours(ini, settings.PhaseColours);
    ReadCleanUpChoices(ini, settings.CleanUpTable);
    // SaveSettings is itself one of the general keys, so this test has to come after they are
    // read. While it is off, the chart members keep what the caller put in them.
    if (settings.Preferences.SaveSettings)
        ReadPreferences(ini, ChartKeys, defaults, settings.Preferences);
    // Runs after both tables are read, so that values edited by hand in the file are limited as
    // well, chart keys included.
    ClampToSpinBoxRanges(settings.Preferences);
    settings.WriteDebugLog = ini.ReadBool(GeneralSetup, "WriteDebugLog", false);
    ReadRecentDirs(ini, settings.RecentDirs);
    return failure.empty();
}

bool WriteSettingsFile(const std::filesystem::path& configDir, const TSettings& settings,
                       std::string& failure) {
    return UpdateSettingsFile(configDir, failure, [&](TIniFile& ini) {
        WritePreferences(ini, GeneralKeys, settings.Preferences);
        WritePhaseColours(ini, settings.PhaseColours);
        WriteCleanUpChoices(ini, settings.CleanUpTable);
        // While SaveSettings is off, chart keys and the debug switch already in the file are
        // neither updated nor erased. The reader then ignores the chart keys but still reads the
        // debug switch.
        if (settings.Preferences.SaveSettings) {
            WritePreferences(ini, ChartKeys, settings.Preferences);
            ini.WriteBool(GeneralSetup, "WriteDebugLog", settings.WriteDebugLog);
        }
        WriteRecentDirs(ini, settings.RecentDirs);
    });
}

// Adding half of 96, with the sign of the value, before a division that cuts off rounds halves
// away from zero: 2 stored at 120 pixels per inch gives 240, plus 48 is 288, and 288 / 96 is 3.
// The product is formed in long long so that it cannot overflow an int. A resolution of zero or
// less leaves the value unscaled.
int StoredToScreenPixels(int stored, int pixelsPerInch) {
    if (pixelsPerInch <= 0) return stored;
    const long long scaled = static_cast<long long>(stored) * pixelsPerInch;
    return static_cast<int>((scaled + (scaled < 0 ? -48 : 48)) / 96);
}

// 126 pixels at 120 per inch give 12096 / 120, that is 100.8, stored as 100. The check also keeps
// zero out of the divisor.
int ScreenToStoredPixels(int pixels, int pixelsPerInch) {
    if (pixelsPerInch <= 0) return pixels;
    return static_cast<int>(static_cast<long long>(pixels) * 96 / pixelsPerInch);
}

TFormPlacement LoadFormPlacement(const std::filesystem::path& configDir, std::string_view formName,
                                 bool saveWindowsPosition, int pixelsPerInch) {
    const TIniFile ini = LoadForReading(configDir);
    TFormPlacement placement;
    placement.Maximized = ini.ReadBool(WindowState, FormKey(formName, "_maximized"), false);
    // A maximised window comes back without place or size, even if the file holds them from an
    // earlier close.
    if (placement.Maximized || !saveWindowsPosition) return placement;
    const auto read = [&](std::string_view suffix) {
        return ini.ReadInteger(WindowPosition, FormKey(formName, suffix), 0);
    };
    // The "_x" key alone decides whether a place was stored, and "_w" likewise for the size; a
    // missing partner reads as 0. The place is used as stored, while the size is scaled to the
    // screen.
    if (ini.ValueExists(WindowPosition, FormKey(formName, "_x")))
        placement.Position = TFormPosition{read("_x"), read("_y")};
    if (ini.ValueExists(WindowPosition, FormKey(formName, "_w")))
        placement.Size = TFormSize{StoredToScreenPixels(read("_w"), pixelsPerInch),
                                   StoredToScreenPixels(read("_h"), pixelsPerInch)};
    return placement;
}

bool SaveFormPlacement(const std::filesystem::path& configDir, std::string_view formName,
                       const TFormState& state, bool saveWindowsPosition, int pixelsPerInch,
                       std::string& failure) {
    if (!saveWindowsPosition) return true;
    return UpdateSettingsFile(configDir, failure, [&](TIniFile& ini) {
        const auto write = [&](std::string_view suffix, int value) {
            ini.WriteInteger(WindowPosition, FormKey(formName, suffix), value);
        };
        write("_x", state.Position.Left);
        write("_y", state.Position.Top);
        ini.WriteBool(WindowState, FormKey(formName, "_maximized"), state.Maximized);
        // Leaves only the lambda, so the keys written above are still saved. The size stored when
        // the window was last closed unmaximised stays in the file.
        if (state.Maximized) return;
        write("_w", ScreenToStoredPixels(state.Size.Width, pixelsPerInch));
        write("_h", ScreenToStoredPixels(state.Size.Height, pixelsPerInch));
    });
}

// Works for all windows at once, as these two sections hold nothing but window keys. The splitter
// lies in GeneralSetup and keeps its place. A window that saves its placement after this call puts
// its keys back.
bool EraseFormPositions(const std::filesystem::path& configDir, std::string& failure) {
    return UpdateSettingsFile(configDir, failure, [](TIniFile& ini) {
        ini.EraseSection(WindowState);
        ini.EraseSection(WindowPosition);
    });
}

int LoadSplitterPosition(const std::filesystem::path& configDir) {
    return LoadForReading(configDir).ReadInteger(GeneralSetup, "SplitterPosition",
                                                 DefaultSplitterPosition);
}

bool SaveSplitterPosition(const std::filesystem::path& configDir, int position,
                          std::string& failure) {
    return UpdateSettingsFile(configDir, failure, [&](TIniFile& ini) {
        ini.WriteInteger(GeneralSetup, "SplitterPosition", position);
    });
}

}  // namespace velinor
