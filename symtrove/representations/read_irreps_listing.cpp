#include "symtrove/representations/read_irreps_listing.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include <fmt/format.h>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "symtrove/representations/coset_representatives.hpp"

namespace karep_proc {

namespace {

using zorb_string_utilities::cut_to;
using zorb_string_utilities::trimmed;

constexpr std::array<std::string_view, 3> block_keywords{"LITTLE_GROUP", "FULL_GROUP_IR", "EXTENDED_LITTLE_GROUP"};

std::string_view title_of_block() {
    if (full_irreps) return "    LIST OF READ GROUP OPERATORS AND PHYSICALLY IRREPS";
    if (extended_little_group) return "  EXTENDED LITTLE GROUP OPERATORS AND PHYSICALLY IRREPS";
    return "    LIST  OF  READ  LITTLE GROUP  OPERATORS AND IRREPS";
}

// The header that the input reader read: the last line whose first word, in
// any letter case, is a header word. An earlier block's labels would name
// the irreps of another.
std::optional<std::size_t> keyword_line(std::span<const std::string> lines) {
    for (std::size_t i = lines.size(); i-- > 0;) {
        const std::string_view line = lines[i];
        if (is_block_header(zorb_string_utilities::u_case(line.substr(0, line.find(' '))))) return i;
    }
    return std::nullopt;
}

// The text strictly between the first "(" (or the line's start) and the first
// ")", blank when the ")" is missing or comes first.
std::string label_of(std::string_view line) {
    const std::size_t open = line.find('(');
    const std::size_t start = open == std::string_view::npos ? 0 : open + 1;
    const std::size_t close = line.find(')');
    if (close == std::string_view::npos || close < start) return {};
    return std::string(cut_to(line.substr(start, close - start), 10));
}

// Echoes the lines of the block one after the other, and says so when the
// counts promise more lines than there are.
class Block_Echo {
public:
    Block_Echo(std::ostream& lun, std::span<const std::string> lines, std::size_t keyword)
        : lun_(lun), lines_(lines), next_(keyword + 1) {}

    std::optional<std::string_view> next() {
        if (next_ >= lines_.size()) {
            lun_ << fmt::format(" => The block is shorter than its counts: the input ends at line {}\n",
                                lines_.size());
            return std::nullopt;
        }
        const std::string_view line = lines_[next_++];
        lun_ << trimmed(line) << '\n';
        return line;
    }

private:
    std::ostream& lun_;
    std::span<const std::string> lines_;
    std::size_t next_;
};

void echo_block(std::ostream& lun, std::span<const std::string> lines, std::size_t keyword) {
    Block_Echo echo(lun, lines, keyword);
    for (int o = 0; o < ngk; ++o) {
        if (!echo.next()) return;
        for (int r = 0; r < nreps; ++r) {
            const std::optional<std::string_view> line = echo.next();
            if (!line) return;
            if (o == 0) iso_names[static_cast<std::size_t>(r)] = label_of(*line);
            if (has_phase_lines[static_cast<std::size_t>(r)] && !echo.next()) return;
        }
    }
}

}  // namespace

bool is_block_header(std::string_view word) {
    return std::find(block_keywords.begin(), block_keywords.end(), word) != block_keywords.end();
}

void write_read_irreps(std::ostream& lun, const Vec3<float>& k, std::string_view label, std::string_view symbol,
                       std::span<const std::string> lines) {
    get_generatorsk(lun, symbol, /*gen_list=*/false);
    const std::string hyphens = "  " + std::string(54, '-');
    lun << fmt::format("\n{0}\n{1}\n{0}\n\n", hyphens, title_of_block());
    lun << " => The conventional k-vector is: (" << zorb_string_utilities::fixed_fields(k, 9, 5)
        << " )  with label: " << trimmed(label) << "\n\n";

    const std::optional<std::size_t> keyword = keyword_line(lines);
    if (!keyword) return;
    lun << trimmed(lines[*keyword]) << '\n';
    if (ngk > max_operators || nreps > max_irreps) {
        set_err_karep(fmt::format(" => {} operators and {} irreps are more than the tables hold ({} and {})", ngk,
                                  nreps, max_operators, max_irreps));
        return;
    }
    echo_block(lun, lines, *keyword);
}

}  // namespace karep_proc
