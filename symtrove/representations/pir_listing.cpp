/*
 * Lists the irrep records of one group and recognises such lines again later. The free parameters
 * of k are set to three marker values, and component_text turns each resulting number back into
 * the letter form it came from. The writer and is_listing_line share the same text constants, so a
 * change of wording reaches both, but a change of line layout must be checked against the
 * recogniser.
 */
#include "symtrove/representations/pir_listing.hpp"

#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "symtrove/representations/pir_lookup.hpp"
#include "symtrove/representations/pir_tables.hpp"

namespace pir_data_module {

namespace {

// Single-precision values held in doubles, chosen so that each letter form
// below is told apart from the others and from every simple fraction.
constexpr K_Parameters listing_parameters{static_cast<double>(0.111f), static_cast<double>(0.413f),
                                          static_cast<double>(0.371f)};

// One number a component can take at listing_parameters, and the text shown for it.
struct Letter_Form {
    double value;
    std::string_view text;
};
// The values follow from a = 0.111, b = 0.413 and g = 0.371, for example 1-b = 0.587 and 2a =
// 0.222. They must be changed together with listing_parameters; a form not in this table is
// printed as a fraction.
constexpr std::array<Letter_Form, 11> letter_forms{{{0.111, "a"},
                                                    {-0.111, "-a"},
                                                    {0.413, "b"},
                                                    {-0.413, "-b"},
                                                    {0.371, "g"},
                                                    {-0.371, "-g"},
                                                    {1.111, "1+a"},
                                                    {0.889, "1-a"},
                                                    {0.587, "1-b"},
                                                    {0.222, "2a"},
                                                    {-0.222, "-2a"}}};

// The texts of the listing's own lines, blanks in front left out.
constexpr std::size_t rule_width = 107;
constexpr std::string_view heading =
    "Labels of Full Physically Irreducible Representations and Kvectors for Space Group: ";
constexpr std::string_view record_mark = "Irrep#";
constexpr std::string_view zone_warning =
    "=> Warning ! to get the proper result for a vector inside the Brillouin Zone";
constexpr std::string_view fraction_warning =
    "The provided values for a,b,g components of the k-vector should not be simple fractions";

std::string component_text(double v) {
    // The tolerance absorbs single-precision rounding and is far smaller than the gaps between the
    // forms. A component of 0.5 matches none and goes on to the fraction text.
    for (const Letter_Form& form : letter_forms)
        if (std::fabs(v - form.value) < 1e-4) return std::string(form.text);
    std::string text = zorb_string_utilities::get_fraction_2dig(static_cast<float>(v));
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    return text;
}

void write_heading(std::ostream& unit, int s) {
    const std::string stars = " " + std::string(rule_width, '*') + " ";
    unit << '\n' << stars << '\n';
    unit << ' ' << heading << spg_group[static_cast<std::size_t>(s - 1)] << fmt::format("     Number:{:4d}", s) << '\n';
    unit << stars << "\n\n";
}

void write_record_line(std::ostream& unit, int running, const Pir_Record& record) {
    // A k of the form (a, 2a, 0) evaluates to about (0.111, 0.222, 0), so its first two components
    // print as a and 2a.
    const Vec3<double> kv = first_kvector_at(record, listing_parameters);
    unit << fmt::format(" {}{:5d}: {:<8} Dimension: {:2d} k-vector:  [{},{},{}]", record_mark, running, record.irsymbol,
                        record.irdimension, component_text(kv[0]), component_text(kv[1]), component_text(kv[2]))
         << '\n';
}

}  // namespace

void get_irreps_pir_database(std::string_view symbol, std::ostream& unit) {
    init_err_pir();
    // data_read is set only after a successful read, so a later call tries again after a failure
    // and otherwise reuses the table.
    if (!data_read) {
        if (!pir_data_read(pir_directory_from_environment())) return;
        data_read = true;
    }
    Space_Group_Type group;
    const std::optional<int> s = pir_group_number(symbol, group);
    if (!s) return;
    // Writing starts only after the table and the group are known, so the early returns leave unit
    // untouched.
    write_heading(unit, *s);
    const Record_Range range = spg_point(*s);
    for (int n = range.first; n <= range.last; ++n) write_record_line(unit, n - range.first + 1, pir_record(n));
    unit << "\n " << zone_warning << "\n    " << fraction_warning << "\n\n";
}

bool is_listing_line(std::string_view line) {
    // Blanks must go first, since the constants are stored without them. A rule needs exactly 107
    // stars, so a user's star line of another length is not taken for one. Headings and record
    // lines vary after their opening words and are matched by prefix, the warnings in full; an
    // empty line matches nothing.
    line = zorb_string_utilities::trimmed(zorb_string_utilities::without_leading_blanks(line));
    const bool rule = line.size() == rule_width && line.find_first_not_of('*') == std::string_view::npos;
    return rule || line.starts_with(heading) || line.starts_with(record_mark) || line == zone_warning ||
           line == fraction_warning;
}

}  // namespace pir_data_module
