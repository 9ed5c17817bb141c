#pragma once
// The SXY file ("single X multi Y") of the profile shown: x, observed,
// calculated and difference intensity, the contribution of every phase and
// the reflection positions, one row per line, with the values as the charts
// hold them in the x and y modes shown.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "velinor/mainwindow/axis_units.hpp"
#include "velinor/model/chart_data.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

struct TSXYOptions {
    int CurrentPattern = 0;
    TXAxisState XAxisState = xasT;
    bool SaveExcluded = false;  // false: rows of points in excluded regions are left out
    int SaveBragg = 0;          // 0: one column pair of all reflections, 1: a pair per phase
    // The hint of the current pattern's button; empty when there is no button.
    std::optional<std::string> PatternHint;
};

// A real value as " 1.2345000000000000E+001": a blank or "-", 17
// significant digits, the exponent with its sign and three digits.
std::string SXYNumber(double value);

// The whole file, lines ended by "\n". Throws EVelinorError when the pattern
// has no button hint or the current pattern is not in the refinement.
std::string SXYFileText(const TProfileChart& chart, const TRefinement& refinement,
                        const TSXYOptions& options);

// The name of pattern patternIndex's SXY file (from 0) beside the control
// file currentFileName + ".pcr": currentFileName + "-Pattern_" +
// (patternIndex + 1) + ".sxy", whatever dots the base name holds.
std::string PatternSXYFileName(std::string_view currentFileName, int patternIndex);

// The file WriteSXYFile writes for fileName: ".sxy" appended to a name without extension.
std::string SXYFileName(const std::filesystem::path& fileName);

// Writes the file SXYFileName names; the old file
// is replaced only once the new one is complete. False with the reason in
// failure when anything failed.
bool WriteSXYFile(const std::filesystem::path& fileName, const TProfileChart& chart,
                  const TRefinement& refinement, const TSXYOptions& options, std::string& failure);

}  // namespace velinor
