#include "symtrove/program/decomposition.hpp"

#include <array>
#include <cmath>
#include <complex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "symtrove/program/block_algebra.hpp"
#include "symtrove/program/representation_law.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/program/table_arms.hpp"
#include "symtrove/program/vector_representations.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace mod_symtrove {

namespace {

using Character = std::array<std::complex<double>, karep_proc::max_operators>;
using zorb_string_utilities::fixed_field;
using zorb_string_utilities::integer_field;
using zorb_string_utilities::Repeated_Fields;

constexpr double imaginary_limit = 0.0002;
const std::string single_rule(80, '-');

// Which count a warning is about: the site's representation, the permutation
// representation, or an exchange multiplet.
struct Count_Kind {
    std::string_view after_name;
    std::string_view after_mark;
};
constexpr Count_Kind gamma_count{"", ""};
constexpr Count_Kind permutation_count{"(Perm)", ""};
constexpr Count_Kind multiplet_count{"", " (In exchange Multiplets)"};

std::size_t at(int index) { return static_cast<std::size_t>(index); }

std::complex<double> irrep_character(int nu, int g) {
    return {static_cast<double>(karep_proc::chr(nu, g)), static_cast<double>(karep_proc::chi(nu, g))};
}

// The characters by which irrep nu is counted, on the operators they are
// summed over, and the divisor of the sums.
struct Counted_Irrep {
    std::vector<int> operators;
    std::vector<std::complex<double>> characters;  // one per operator
    double divisor = 1;
};

// For the irreps of the little group every operator held and their number,
// twice that number for the real form of a complex pair given in the input
// (the norm of its characters is 2): it holds both irreps of the pair and is
// counted once for both. A representation of a table is counted by its part
// at k on the operators that leave k in place, over the sum of its squared
// characters there: by
// Frobenius reciprocity a representation induced from an irrep of the little
// group occurs in a site's representation as often as that irrep occurs at
// k, and a physically irreducible one that holds two irreps there (a
// complex pair) once for both.
Counted_Irrep counted_irrep(int nu) {
    Counted_Irrep c;
    if (!table_representations()) {
        double norm = 0;
        for (int g = 0; g < karep_proc::ngk; ++g) {
            c.operators.push_back(g);
            c.characters.push_back(irrep_character(nu, g));
            norm += std::norm(c.characters.back());
        }
        const double order = static_cast<double>(karep_proc::ngk);
        c.divisor = order * irreps_stood_for(norm / order);
        return c;
    }
    c.operators = operators_at_k();
    double norm = 0;
    for (const Complex_Matrix& m : matrices_at_k(nu)) {
        c.characters.push_back(trace(m));
        norm += std::norm(c.characters.back());
    }
    c.divisor = norm;
    return c;
}

std::vector<Counted_Irrep> counted_irreps() {
    std::vector<Counted_Irrep> irreps;
    for (int nu = 0; nu < karep_proc::nreps; ++nu) irreps.push_back(counted_irrep(nu));
    return irreps;
}

// The number of times irrep c occurs in the representation of character a.
std::complex<double> multiplicity(const Character& a, const Counted_Irrep& c) {
    std::complex<double> sum{};
    for (std::size_t i = 0; i < c.operators.size(); ++i) sum += a[at(c.operators[i])] * std::conj(c.characters[i]);
    return c.divisor > 0 ? sum / c.divisor : std::complex<double>{};
}

void warn(std::string_view what, const Count_Kind& kind, double value, std::string_view tail = {}) {
    const std::string line =
        fmt::format(" => Warning! {} N_nu{}!{} ->{}{}", what, kind.after_name, kind.after_mark,
                    fixed_field(value, 8, 5), tail);
    terminal() << line << '\n';
    listing() << line << '\n';
}

// The whole number that m stands for. Characters that do not fit together
// give a count that is not whole or not real; a negative one is taken as 0.
int checked_count(std::complex<double> m, const Count_Kind& kind) {
    if (!zorb_math_general::zbelongn(static_cast<float>(m.real()))) warn("Non-integer", kind, m.real());
    if (std::abs(m.imag()) > imaginary_limit) warn("Imaginary", kind, m.imag());
    const int count = zorb_math_general::nint(m.real());
    if (count >= 0) return count;
    warn("Negative", kind, m.real(), ", taken as 0");
    return 0;
}

Character permutation_character() {
    using namespace symmetry_var;
    Character p{};
    for (int g = 0; g < karep_proc::ngk; ++g)
        p[at(g)] = {static_cast<double>(charp[at(g)]), static_cast<double>(charpi[at(g)])};
    return p;
}

Character site_character() {
    Character c = permutation_character();
    for (int g = 0; g < karep_proc::ngk; ++g) c[at(g)] *= static_cast<double>(symmetry_var::charv[at(g)]);
    return c;
}

// " 1 Irep_k( 1) + 2 Irep_k( 3)": the irreps with a count, each item
// " +", the count, its label and its number; the first "+" blanked. A count
// from 100 on (a site of many points on a star of many arms) is written in full.
std::string decomposition_text(const std::vector<int>& counts, const std::vector<std::string>& labels) {
    std::string text;
    for (int nu = 0; nu < static_cast<int>(counts.size()); ++nu)
        if (counts[at(nu)] != 0)
            text += " +" + widening_field(counts[at(nu)], 2) + labels[at(nu)] + integer_field(nu + 1, 2) + ")";
    if (text.size() > 1) text[1] = ' ';
    return text;
}

std::vector<std::string> irep_labels() { return std::vector<std::string>(at(karep_proc::nreps), " Irep_k("); }

std::vector<std::string> input_labels() {
    std::vector<std::string> labels;
    for (int nu = 0; nu < karep_proc::nreps; ++nu)
        labels.push_back(std::string(symmetry_var::ipol == 0 ? " m" : " ") +
                         std::string(zorb_string_utilities::trimmed(karep_proc::iso_names[at(nu)])) + "(");
    return labels;
}

std::string column_headings() {
    std::string row;
    for (int g = 0; g < karep_proc::ngk; ++g) row += "      G(" + integer_field(g + 1, 2) + ")";
    return row;
}

std::string character_row(const Character& c, Repeated_Fields& fields) {
    std::string row(10, ' ');
    for (int g = 0; g < karep_proc::ngk; ++g) {
        row += ' ';
        fields.append(row, static_cast<float>(c[at(g)].real()));
        fields.append(row, static_cast<float>(c[at(g)].imag()));
    }
    return row;
}

void write_character_tables(const Character& gamma) {
    std::ostream& out = listing();
    const std::string headings = column_headings();
    Repeated_Fields fields(5, 1);  // the characters take few values
    out << " -> Characters of GAMMA and IRreps:\n\n"
        << "  GAMMA   " << headings << '\n'
        << character_row(gamma, fields) << '\n';
    for (int nu = 0; nu < karep_proc::nreps; ++nu) {
        Character irrep{};
        for (int g = 0; g < karep_proc::ngk; ++g) irrep[at(g)] = irrep_character(nu, g);
        out << "\nIrep_k(" << integer_field(nu + 1, 2) << ")" << headings << '\n'
            << character_row(irrep, fields) << '\n';
    }
}

void write_closing_rule() { listing() << "  \n" << single_rule << '\n'; }

// The product of irrep nu with the axial vector, decomposed; empty when it
// holds no irrep.
std::string exchange_multiplet(const std::vector<Counted_Irrep>& irreps, int nu) {
    const Counted_Irrep& c = irreps[at(nu)];
    Character a{};
    for (std::size_t i = 0; i < c.operators.size(); ++i)
        a[at(c.operators[i])] = static_cast<double>(symmetry_var::charv[at(c.operators[i])]) * c.characters[i];
    std::vector<int> counts;
    for (const Counted_Irrep& mu : irreps) counts.push_back(checked_count(multiplicity(a, mu), multiplet_count));
    return decomposition_text(counts, irep_labels());
}

void write_exchange_multiplets(const std::vector<Counted_Irrep>& irreps) {
    std::ostream& out = listing();
    out << "\n => Exchange multiplets: \n";
    bool written = false;
    for (int nu = 0; nu < karep_proc::nreps; ++nu) {
        if (symmetry_var::ip[at(nu)] == 0) continue;
        const std::string text = exchange_multiplet(irreps, nu);
        if (text.empty()) continue;
        out << "\n    Representation Irep_k(" << integer_field(nu + 1, 2) << ") x Axial:" << text << '\n';
        written = true;
    }
    if (!written) out << "    No mixing of representations allowed for isotropic exchange   \n";
}

void write_permutation_section(const std::vector<int>& perm_counts, const std::vector<Counted_Irrep>& irreps) {
    listing() << "\n => Decomposition of the Permutational Representation:\n"
              << "\n -> GAMMA(Permutation):" << decomposition_text(perm_counts, irep_labels()) << '\n';
    if (symmetry_var::ipol == 0) write_exchange_multiplets(irreps);
    write_closing_rule();
}

// Where the irreps of the input leave some out: how many of the dimensions
// of the site's representation, its character at the identity, the counted
// irreps take up (a table's representations by their parts at k).
void write_dimensions_covered(const Character& gamma) {
    int covered = 0, dimensions = 0;
    for (int nu = 0; nu < karep_proc::nreps; ++nu) covered += symmetry_var::ia[at(nu)] * dimension_at_k(nu);
    for (int g = 0; g < karep_proc::ngk; ++g)
        if (karep_proc::ir[at(g)] == orbilab::Mat3<int>::identity())
            dimensions = zorb_math_general::nint(gamma[at(g)].real());
    listing() << fmt::format(" => The {} of the input cover {} of the {} dimensions of the site\n",
                             table_representations() ? "parts at k of the representations" : "irreps", covered,
                             dimensions);
}

std::string irreps_out_of_tables() {
    if (karep_proc::nreps < 0 || karep_proc::nreps > karep_proc::max_irreps)
        return fmt::format(" => {} irreps are held: at most {} can be analysed", karep_proc::nreps,
                           karep_proc::max_irreps);
    return {};
}

}  // namespace

void decomp() {
    using namespace symmetry_var;
    for (const std::string& reason : {group_out_of_tables(), irreps_out_of_tables(), table_not_split()})
        if (!reason.empty()) {
            set_err_symtrove(reason);
            return;
        }
    const std::vector<Counted_Irrep> irreps = counted_irreps();
    const Character gamma = site_character();
    const Character perm = permutation_character();
    std::vector<int> gamma_counts;
    std::vector<int> perm_counts;
    for (int nu = 0; nu < karep_proc::nreps; ++nu) {
        ia[at(nu)] = checked_count(multiplicity(gamma, irreps[at(nu)]), gamma_count);
        ip[at(nu)] = checked_count(multiplicity(perm, irreps[at(nu)]), permutation_count);
        gamma_counts.push_back(ia[at(nu)]);
        perm_counts.push_back(ip[at(nu)]);
    }

    std::ostream& out = listing();
    out << "\n => Decomposition of the Magnetic/Mechanic representation:\n\n";
    if (long_output) write_character_tables(gamma);
    out << '\n'
        << (ipol == 0 ? " -> GAMMA(Magnetic):" : " -> GAMMA(Mechanic):")
        << decomposition_text(gamma_counts, karep_proc::iso_read ? input_labels() : irep_labels()) << '\n';
    if (irreps_left_out()) write_dimensions_covered(gamma);
    write_closing_rule();
    if (long_output) write_permutation_section(perm_counts, irreps);
}

}  // namespace mod_symtrove
