#pragma once
// The user's preferences, each field named after its settings key and holding
// its default until the settings file or the preferences window changes it;
// the colour names of the settings file; the icon sizes of bars and menus.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velinor/model/refinement.hpp"

namespace velinor {

// Colours the settings file names.
inline constexpr TColor clRed{255, 0, 0};
inline constexpr TColor clSilver{192, 192, 192};
// The hint background of the desktop, taken as the light yellow it usually is.
inline constexpr TColor clInfoBk{255, 255, 225};

// The toolkit's name of a colour ("clRed", "clInfoBk"), or "$00" followed by
// the blue, green and red bytes in hexadecimal for a colour without a name.
std::string ColourToText(TColor colour);
// Either form back; empty for any other text.
std::optional<TColor> ColourFromText(std::string_view text);

struct TPreferences {
    bool CheckForUpdate = true;
    bool SaveWindowsPosition = true;
    bool SaveSettings = true;  // the chart keys (marked C) and the debug switch are kept
    bool ApplyScor = false;
    bool ShowTitle = true;      // C
    bool MICShowTitle = true;   // C
    bool ShowLegend = true;     // C
    bool BackupRename = false;
    bool ShowExclude = true;
    bool SaveExcluded = false;
    bool ShowTVKHints = true;
    bool ShowMarks = true;       // C
    bool ShowMarksFrame = true;  // C
    bool ShowBraggHL = true;     // C
    std::int32_t BraggHLWidth = 2;  // C
    TColor BraggHLColour = clRed;   // C
    bool DoColorBackground = true;
    // Font sizes of the profile chart (C).
    std::int32_t LeftAxisFontSize = 9, LeftAxisLabelSize = 9;
    std::int32_t BottomAxisFontSize = 9, BottomAxisLabelSize = 9;
    std::int32_t TitleFontSize = 9, LegendFontSize = 9;
    // Font sizes of the microstructure chart and its marks (C).
    std::int32_t MICLeftAxisFontSize = 9, MICLeftAxisLabelSize = 9;
    std::int32_t MICBottomAxisFontSize = 9, MICBottomAxisLabelSize = 9;
    std::int32_t MICTitleFontSize = 9, MarksFontSize = 9;
    std::int32_t ErrorLength = 2;
    std::int32_t SaveBragg = 0;  // 0: all phases in one XY pair, 1: one pair per phase
    TColor ExcludeColor = clSilver;
    TColor MarksColor = clInfoBk;  // C
    std::string LastPath;  // the settings file's default is the program's directory
    std::string TVKPath;
    std::string DysPath;
    std::string CIFAppName;
    std::string EditorAppName;  // empty: the built-in editor
    std::int32_t IconSize = 16;  // 0 normal, 1 medium, 2 large; any other value acts as 0
    std::int32_t HintSize = 10;
    // Web addresses the user sets; none is built in. The update address is
    // used only when it begins with "https://".
    std::string UpdateAddress;
    std::string TarvikWebPage;
    std::string DysnomiaWebPage;
    std::string ProgramWebPage;

    bool operator==(const TPreferences&) const = default;
};

// A whole-number preference that the preferences window edits with a spin
// box, with that box's range. A value read from the settings file is brought
// into the range as the box would bring it, so that a hand-edited
// "HintSize=-5" never reaches a font.
struct TPreferenceRange {
    std::int32_t TPreferences::*Field;
    std::int32_t Minimum, Maximum;
};
extern const std::array<TPreferenceRange, 15> SpinBoxRanges;
// The entry of SpinBoxRanges for a field; the field must be one of them.
const TPreferenceRange& SpinBoxRange(std::int32_t TPreferences::*field);
void ClampToSpinBoxRanges(TPreferences& preferences);

// Sizes of tool-bar buttons and menu images for an IconSize.
struct TIconMetrics {
    int ImageWidth = 16;
    int ButtonHeight = 22;
    int ButtonWidth = 23;
    int BarThickness = 26;  // height of a bar at least as wide as high, else width
    bool operator==(const TIconMetrics&) const = default;
};
TIconMetrics IconSizeMetrics(std::int32_t iconSize);

}  // namespace velinor
