#pragma once
// The settings file "Velinor.cfg" of the configuration directory: the
// preferences, the phase colours, the clean-up choices, the debug switch, the
// recent folders, the splitter and every window's place and size. Each routine
// reads the file itself, and one that writes replaces the whole file at once.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "velinor/mainwindow/cleanup_table.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/mainwindow/preferences.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

inline constexpr std::string_view SettingsFileName = "Velinor.cfg";
// The earlier, hidden name, taken over by the first read unless it holds
// none of the sections and a settings file is there.
inline constexpr std::string_view OldSettingsFileName = ".Velinor.cfg";

// XDG_CONFIG_HOME, else HOME followed by ".config", then "Velinor"; empty when
// neither variable is set.
std::filesystem::path GetConfigDir(const TEnvironmentLookup& environment);

inline constexpr int DefaultSplitterPosition = 165;
inline constexpr std::string_view EmptyRecentDir = "-";

// Everything ReadSettingsFile fills and WriteSettingsFile stores.
struct TSettings {
    TPreferences Preferences;
    TSubColors PhaseColours = DefaultPhaseColours();
    TSuppFilesGroups CleanUpTable;  // built before the file is read
    bool WriteDebugLog = false;     // the checked state of acDebug
    TRecentDirs RecentDirs;         // EmptyRecentDir marks an unused slot
};

// A file that holds none of the settings' sections is put aside at start
// under this name, the local time of the start and, while that is taken,
// "-2", "-3" ...
inline constexpr std::string_view UnreadSettingsPrefix = "Velinor.cfg.unread-";

// Missing keys keep their defaults ("LastPath": firstFolder; the phase colours
// and the chart keys of a file with SaveSettings 0: what settings holds). A
// missing file is no failure; an unreadable one leaves the defaults and gives
// false with the reason. A non-empty file without any of the sections is
// renamed aside (never over another file), and the reason says so; when it
// cannot be, the reason says why, and until the next read the writers below
// leave the file as it is and answer true.
[[nodiscard]] bool ReadSettingsFile(const std::filesystem::path& configDir,
                                    std::string_view firstFolder, TSettings& settings,
                                    std::string& failure,
                                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
// Keeps the window keys and the splitter already in the file.
[[nodiscard]] bool WriteSettingsFile(const std::filesystem::path& configDir,
                                     const TSettings& settings, std::string& failure);

// Widths and heights are stored in units of a 96-pixels-per-inch screen.
int StoredToScreenPixels(int stored, int pixelsPerInch);  // rounded
int ScreenToStoredPixels(int pixels, int pixelsPerInch);  // the fraction cut off

struct TFormPosition {
    int Left = 0, Top = 0;
    bool operator==(const TFormPosition&) const = default;
};
struct TFormSize {
    int Width = 0, Height = 0;  // screen pixels
    bool operator==(const TFormSize&) const = default;
};

// What a window restores when it is created: always its maximised state; its
// stored place and size only when it was not maximised, saveWindowsPosition
// is set and they were stored.
struct TFormPlacement {
    bool Maximized = false;
    std::optional<TFormPosition> Position;
    std::optional<TFormSize> Size;
    bool operator==(const TFormPlacement&) const = default;
};
TFormPlacement LoadFormPlacement(const std::filesystem::path& configDir, std::string_view formName,
                                 bool saveWindowsPosition, int pixelsPerInch);

// A window as it closes.
struct TFormState {
    TFormPosition Position;
    TFormSize Size;
    bool Maximized = false;
};
// Nothing while saveWindowsPosition is off; the size only of a window that is
// not maximised.
[[nodiscard]] bool SaveFormPlacement(const std::filesystem::path& configDir,
                                     std::string_view formName, const TFormState& state,
                                     bool saveWindowsPosition, int pixelsPerInch,
                                     std::string& failure);
// The part of ResetFormPositions after the windows are closed: the stored
// states and places are forgotten, so windows open where they were designed.
[[nodiscard]] bool EraseFormPositions(const std::filesystem::path& configDir,
                                      std::string& failure);

int LoadSplitterPosition(const std::filesystem::path& configDir);
// Whatever SaveWindowsPosition says.
[[nodiscard]] bool SaveSplitterPosition(const std::filesystem::path& configDir, int position,
                                        std::string& failure);

}  // namespace velinor
