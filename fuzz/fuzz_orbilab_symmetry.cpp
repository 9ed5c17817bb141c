// Feeds arbitrary bytes to the entry points of the symmetry library that take
// outside input: the first byte chooses between a space-group text (number,
// Hermann-Mauguin or Hall symbol), a list of generator texts, a list of
// operators taken as complete, and a binary space-group file. Any crash,
// sanitizer report or runaway allocation is a fault.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/symmetry/space_group_file.hpp"

using namespace zorb_crystallographic_symmetry;

namespace {

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size() && lines.size() < 400) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void build_from_operators(std::string_view text, std::string_view mode) {
    const std::vector<std::string> lines = lines_of(text);
    if (lines.empty()) return;
    const std::vector<std::string> operators(lines.begin() + 1, lines.end());
    Space_Group_Type group;
    set_spacegroup(lines.front(), group, &operators, static_cast<int>(operators.size()), mode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            Space_Group_Type group;
            set_spacegroup(text.substr(0, 40), group);
            break;
        }
        case 1: build_from_operators(text, "GEN"); break;
        case 2: build_from_operators(text, "FIX"); break;
        default: {
            std::istringstream file{std::string(text)};
            Space_Group_Type group;
            bool ok = false;
            read_bin_spacegroup(group, file, ok);
        }
    }
    return 0;
}
