#pragma once
// Tarvik prints a number too wide for its field as asterisks ("*******"). These
// helpers make such a copy of a real refinement folder in a test's own folder.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace velinor::testing {

// Every file of the real folder into target.
inline void CopyFolderFiles(const std::filesystem::path& folder, const std::filesystem::path& target) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::copy_file(entry.path(), target / entry.path().filename());
}

// Asterisks in place of the occupancy uncertainty ("socc.", the last of the 16
// numbers) on every line of atom in the listing's tables of new parameters;
// the count of lines changed.
inline int PutAsterisksForOccupancyUncertainty(const std::filesystem::path& listing, const std::string& atom) {
    std::ifstream in(listing, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::string damaged;
    int changed = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
        if (fields.size() == 16 && fields[0] == atom) {
            line.replace(line.size() - fields.back().size(), fields.back().size(),
                         std::string(fields.back().size(), '*'));
            ++changed;
        }
        damaged += line + (cr ? "\r\n" : "\n");
    }
    std::ofstream(listing, std::ios::binary) << damaged;
    return changed;
}

}  // namespace velinor::testing
