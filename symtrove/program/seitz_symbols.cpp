/*
 * Builds the Seitz symbol of an operator from two texts: the translation letters come from the
 * three components of its triplet, the rotation with its axis from the rotation label. The work is
 * purely on text, with no matrices, so the result depends on the layout of both strings.
 */
#include "symtrove/program/seitz_symbols.hpp"

#include <array>
#include <cctype>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/symmetry_elements.hpp"
#include "symtrove/program/symtrove_state.hpp"

namespace mod_symtrove {

namespace {

using zorb_string_utilities::pack_string;
using zorb_string_utilities::trimmed;
using zorb_string_utilities::without_leading_blanks;

// A position past the end gives false, which stops the scan over the denominator. The cast is
// needed because isdigit is undefined for negative char values.
bool is_digit_at(std::string_view text, std::size_t pos) {
    return pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]));
}

// The component texts before the first comma, between the first and the
// last, and after the last.
std::array<std::string_view, 3> triplet_components(std::string_view triplet) {
    const std::size_t first = triplet.find(',');
    const std::size_t last = triplet.rfind(',');
    // Without a comma the whole text counts as the last component; with a single comma the middle
    // one is empty.
    if (first == std::string_view::npos) return {std::string_view{}, std::string_view{}, triplet};
    const std::string_view middle = first < last ? triplet.substr(first + 1, last - first - 1) : std::string_view{};
    return {triplet.substr(0, first), middle, triplet.substr(last + 1)};
}

// "0", or the letter of the component's fraction with its minus sign ("p",
// "-s"). The whole numerator and denominator are compared, so 1/24 is not
// taken for 1/2 nor 11/2 for 1/2.
std::string translation_entry(std::string_view component) {
    const std::size_t bar = component.find('/');
    if (bar == std::string_view::npos) return "0";
    // The digits on both sides of the bar are gathered: in "z+1/3" the bar is at 3, num_start goes
    // back to 2 and den_end on to 5, giving "1/3".
    std::size_t num_start = bar;
    while (num_start > 0 && is_digit_at(component, num_start - 1)) --num_start;
    std::size_t den_end = bar + 1;
    while (is_digit_at(component, den_end)) ++den_end;
    const std::string_view fraction = component.substr(num_start, den_end - num_start);
    for (std::size_t f = 0; f < trs.size(); ++f) {
        // Entry f of frs takes three characters and belongs to letter f of trs, so a longer
        // fraction such as 1/12 matches none.
        if (fraction != frs.substr(3 * f, 3)) continue;
        const bool negative = num_start > 0 && component[num_start - 1] == '-';
        return std::string(negative ? "-" : "") + trs[f];
    }
    return "0";
}

// "  2 ( 0, 0, z) ->  h4" gives 2_00z; "  1" gives 1.
std::string rotation_part(std::string_view rotation_label) {
    std::string rotation(without_leading_blanks(rotation_label.substr(0, rotation_label.find("->"))));
    // "2 ( 0, 0, z)" becomes "2 _ 0  0  z " and, once packed, 2_00z. A label without a parenthesis
    // skips this.
    if (const std::size_t open = rotation.find('('); open != std::string::npos) {
        rotation[open] = '_';
        if (const std::size_t close = rotation.find(')'); close != std::string::npos) rotation[close] = ' ';
        for (int n = 0; n < 2; ++n) {
            if (const std::size_t comma = rotation.find(','); comma != std::string::npos) rotation[comma] = ' ';
        }
    }
    return pack_string(rotation);
}

}  // namespace

Seitz_Texts seitz_symb(std::string_view triplet, std::string_view rotation_label) {
    const std::string_view operator_text = trimmed(triplet);
    std::string translation;
    // "-x+y,-x,z+1/3" gives 0, 0 and q, hence 00q. A negative entry adds its sign, so the text can
    // exceed three characters.
    for (const std::string_view component : triplet_components(operator_text)) translation += translation_entry(component);
    return {"{" + rotation_part(rotation_label) + "|" + translation + "}",
            std::string(without_leading_blanks(zorb_crystallographic_symmetry::symmetry_symbol_xyz(operator_text)))};
}

}  // namespace mod_symtrove
