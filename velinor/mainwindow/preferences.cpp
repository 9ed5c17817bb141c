/*
 * Translates colours between settings text and values, and keeps the tables of icon sizes and
 * allowed number ranges. Reading a colour tries names before numbers, and one range table serves
 * both lookup and clamping.
 */
#include "velinor/mainwindow/preferences.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/model/chart_data.hpp"

namespace velinor {

namespace {

// The library's number form: "$" and hexadecimal, or decimal; red in the low byte.
std::optional<TColor> ColourFromNumber(std::string_view text) {
    const bool hexadecimal = !text.empty() && text.front() == '$';
    if (hexadecimal) text.remove_prefix(1);
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value, hexadecimal ? 16 : 10);
    // The whole text must be a number of at most three bytes, so signs, trailing blanks and larger
    // values are refused.
    if (text.empty() || error != std::errc() || ptr != end || value > 0xFFFFFF) return std::nullopt;
    // "$00E1FFFF" gives red 255, green 255 and blue 225.
    return TColor{static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8 & 0xFF),
                  static_cast<std::uint8_t>(value >> 16)};
}

}  // namespace

std::string ColourToText(TColor colour) {
    // The library's own names, with the one system colour it does not know.
    return colour == clInfoBk ? "clInfoBk" : ColorToString(colour);
}

std::optional<TColor> ColourFromText(std::string_view text) {
    // Tested first because the library's name lookup does not know this colour.
    if (SameTextIgnoringCase(text, "clInfoBk")) return clInfoBk;
    if (const auto named = ColorFromName(text)) return named;
    return ColourFromNumber(text);
}

TIconMetrics IconSizeMetrics(std::int32_t iconSize) {
    constexpr std::array<TIconMetrics, 3> Metrics{{{16, 22, 23, 26}, {20, 24, 25, 28}, {24, 26, 27, 30}}};
    // Tested before the cast, so a negative or large value cannot index outside the table; the
    // default of 16 gives the first row.
    return iconSize == 1 || iconSize == 2 ? Metrics[static_cast<std::size_t>(iconSize)] : Metrics[0];
}

// The count must match the entries: a missing one would leave a null Field, which clamping would
// then use.
const std::array<TPreferenceRange, 15> SpinBoxRanges{{
    {&TPreferences::ErrorLength, 1, 3},
    {&TPreferences::TitleFontSize, 3, 50},
    {&TPreferences::LegendFontSize, 3, 50},
    {&TPreferences::BottomAxisLabelSize, 3, 50},
    {&TPreferences::BottomAxisFontSize, 3, 50},
    {&TPreferences::LeftAxisLabelSize, 3, 50},
    {&TPreferences::LeftAxisFontSize, 3, 50},
    {&TPreferences::BraggHLWidth, 1, 10},
    {&TPreferences::MICBottomAxisLabelSize, 3, 50},
    {&TPreferences::MICBottomAxisFontSize, 3, 50},
    {&TPreferences::MICLeftAxisLabelSize, 3, 50},
    {&TPreferences::MICLeftAxisFontSize, 3, 50},
    {&TPreferences::MICTitleFontSize, 3, 50},
    {&TPreferences::MarksFontSize, 3, 50},
    {&TPreferences::HintSize, 6, 12},
}};

// Compares member pointers, so it finds the field itself, not its current value.
const TPreferenceRange& SpinBoxRange(std::int32_t TPreferences::*field) {
    return *std::find_if(SpinBoxRanges.begin(), SpinBoxRanges.end(),
                         [field](const TPreferenceRange& range) { return range.Field == field; });
}

// An ErrorLength of 0 becomes 1 and a HintSize of 40 becomes 12. Numbers without an entry, such as
// IconSize, stay as read.
void ClampToSpinBoxRanges(TPreferences& preferences) {
    for (const TPreferenceRange& range : SpinBoxRanges)
        preferences.*range.Field = std::clamp(preferences.*range.Field, range.Minimum, range.Maximum);
}

}  // namespace velinor
