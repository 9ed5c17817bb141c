#pragma once
// Copies of real refinement folders that show what no shared folder does: an
// element with more than 100 atoms in the cell, and a listing without the
// reflection table of its phase. The copies go into a test's own folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "velinor/mainwindow/tests/temporary_folder.hpp"
#include "velinor/model/tests/asterisk_numbers.hpp"
#include "velinor/model/tests/damaged_copies.hpp"

namespace velinor::testing {

// The real Y2O3 folder with the occupancy of atom O1 (word 7 of its line in
// Y2O3.pcr, "1.00000") written as occupancy, as wide as the one it replaces.
inline void CopyY2O3WithO1Occupancy(const std::filesystem::path& target, const std::string& occupancy) {
    const std::filesystem::path real = std::filesystem::path(REAL_DATA_DIR) / "y2o3-xray-new-layout";
    CopyFolderFiles(real, target);
    std::vector<std::string> lines = LinesWithEnds(ReadText(real / "Y2O3.pcr"));
    for (std::string& line : lines)
        if (line.starts_with("O1 ")) {
            const TWordSpan occ = WordSpans(line).at(6);
            line.replace(occ.Begin, occ.End - occ.Begin, occupancy);
        }
    std::string text;
    for (const std::string& line : lines) text += line;
    WriteText(target / "Y2O3.pcr", text);
}

// The real dsmo folder without the reflection table of its phase in dsmo.out:
// from the rule above "Pattern#  1 Phase No:   1" to the rule above the
// Bragg R-factors that follow the table.
inline void CopyDsmoWithoutReflections(const std::filesystem::path& target) {
    const std::filesystem::path real = std::filesystem::path(REAL_DATA_DIR) / "dsmo-xray";
    CopyFolderFiles(real, target);
    const std::vector<std::string> lines = LinesWithEnds(ReadText(real / "dsmo.out"));
    std::size_t table = 0;
    while (table < lines.size() && lines[table].find("Pattern#  1 Phase No:   1") == std::string::npos) ++table;
    std::size_t after = table;
    while (after < lines.size() && lines[after].find("BRAGG R-Factors and weight fractions") == std::string::npos)
        ++after;
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (i + 1 < table || i + 1 >= after) text += lines[i];
    WriteText(target / "dsmo.out", text);
}

}  // namespace velinor::testing
