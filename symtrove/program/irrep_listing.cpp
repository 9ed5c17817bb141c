/*
 * Normalises the karep_proc tables in place while it lists them, then builds further output from
 * the normalised values. treat_operators goes first: for each operator it reduces the translation,
 * stores the resulting phase shift in ph, adds it to the matrix phases and collects the distinct
 * complex phases in phase_table. The symbolic table then looks its symbols up in phase_table, and
 * the characters are summed from the corrected phases, so neither step can move ahead of
 * treat_operators. Phases are held throughout as fractions of a full turn, next to a separate
 * modulus. The flag long_output governs what is printed, not what is computed.
 */
#include "symtrove/program/irrep_listing.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/fractions.hpp"
#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/mathematics/trigonometry.hpp"
#include "orbilab/symmetry/operator_labels.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "symtrove/program/seitz_symbols.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace mod_symtrove {

namespace {

namespace kp = karep_proc;
namespace zcs = zorb_crystallographic_symmetry;
namespace zmg = zorb_math_general;
namespace zsu = zorb_string_utilities;
using symmetry_var::long_output;

constexpr double two_pi = 6.283185307179586;
// Serves both as the distance, in turns, within which two phases count as one and as the size
// above which an imaginary part earns its phase a symbol.
constexpr float phase_tolerance = 0.001f;
// Phase n of the table takes letter n; i, j and l are left out.
constexpr std::string_view phase_letters = "abcdefghkmnopqrstuvw";
// One irrep of larger dimension suppresses the whole symbolic table, because field_sizes shares a
// fixed number of columns among the elements of a row.
constexpr int max_symbolic_dimension = 5;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Appends the text to line, then blanks up to width.
void append_padded(std::string& line, std::string_view text, std::size_t width) {
    line += text;
    if (text.size() < width) line.append(width - text.size(), ' ');
}

std::string padded(std::string_view text, std::size_t width) {
    std::string s;
    append_padded(s, text, width);
    return s;
}

// Phases are points of a circle: 0.9995 and 0.0005 lie 0.001 apart.
float phase_distance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::fmin(d, 1.0f - d);
}

// The distinct complex phases of the matrices, each with its symbol: a sign
// character (blank or "-") and a name.
struct Phase_Entry {
    float phase = 0.0f;
    std::string symbol;
};
// Shared by treat_matrix, which fills it, and the symbolic table, which reads it. It outlives a
// call of write_irreps and is therefore cleared at the start of the next. The order of entry
// decides the letters and the order of the closing list.
std::vector<Phase_Entry> phase_table;

// Letter n (0-based) of the names; past the 20 letters they come round again
// with a number (a2, b2, ...).
std::string phase_name(std::size_t n) {
    const std::size_t round = n / phase_letters.size();
    return std::string(1, phase_letters[n % phase_letters.size()]) + (round ? std::to_string(round + 1) : "");
}

std::string opposite(const std::string& symbol) {
    return (symbol[0] == '-' ? " " : "-") + symbol.substr(1);
}

// Returns the first entry within the tolerance, or null when there is none. The pointer goes into
// phase_table's storage, so it must not be kept across add_phase, whose push_back may move the
// entries.
const Phase_Entry* entry_of(float phi) {
    for (const Phase_Entry& e : phase_table)
        if (phase_distance(e.phase, phi) <= phase_tolerance) return &e;
    return nullptr;
}

// Expects a phase that entry_of does not find; otherwise the table would hold it twice. The letter
// comes from the table's size, so entries with other symbols use up letters too: 0.125 becomes "
// a", 0.625 becomes "-a", and 0.375 after them becomes " c".
void add_phase(float phi) {
    std::string symbol = " " + phase_name(phase_table.size());
    if (std::fabs(phi - 0.25f) < phase_tolerance) symbol = " i";
    if (std::fabs(phi - 0.75f) < phase_tolerance) symbol = "-i";
    // A phase half a turn from a known one is its negative and takes the same name with the other
    // sign. This comes last so that it overrides the letter; for i and -i it agrees with the
    // symbols set above.
    for (const Phase_Entry& e : phase_table)
        if (std::fabs(phase_distance(e.phase, phi) - 0.5f) <= phase_tolerance) {
            symbol = opposite(e.symbol);
            break;
        }
    phase_table.push_back({phi, std::move(symbol)});
}

// One matrix element in both forms: the modulus and phase as the tables store them, and the real
// and imaginary parts derived from them.
struct Element {
    float modulus = 0.0f;
    float re = 0.0f;
    float im = 0.0f;
    float phase = 0.0f;
};

Element element_of(int i, int j, int r, int op) {
    const float m = kp::repr(i, j, r, op);
    const float phi = kp::repi(i, j, r, op);
    // The tables hold phases in turns, hence the factor two_pi. A modulus of 1 with phase 0.25
    // gives re = 0 and im = 1 up to rounding.
    const zmg::Cos_Sin phase = zmg::cos_sin(two_pi * static_cast<double>(phi));
    return {m, static_cast<float>(m * phase.cos), static_cast<float>(m * phase.sin), phi};
}

// ---- Operators: translations into [0,1) and the correction of the phases ----

// Brings t into [0,1) as repeated steps of 1 would, and returns the integer
// shift added; one addition gives the same single-precision result.
float reduce_component(float& t) {
    float shift = 0.0f;
    if (t < 0.0f) {
        shift = -std::floor(t);
        t += shift;
    }
    // Not an else branch: a tiny negative t such as -1e-9 rounds to exactly 1 after the step
    // above. Here it becomes 0 and the shift returns from 1 to 0, so the result stays below 1.
    if (t >= 1.0f) {
        const float down = std::floor(t);
        t -= down;
        shift -= down;
    }
    return shift;
}

// Reduces the three components of the operator's translation in place and returns shift·k, the
// phase in turns that the shift brings. With t = (-0.5, 0, 0) and k = (0.5, 0, 0) the shift is 1
// along the first axis, t becomes 0.5 and the result is 0.5, which turns an element 1 into -1.
float reduce_translation(int op) {
    orbilab::Vec3<float>& t = kp::t[at(op)];
    float ph = 0.0f;
    for (int c = 0; c < 3; ++c) ph += reduce_component(t[at(c)]) * symmetry_var::vk[at(c)];
    return ph;
}

// Adds ph to the stored phase, so it may run only once per element for a given ph. A second pass
// of write_irreps over unchanged tables does no harm: the translations are already reduced, and
// reduce_translation then gives 0.
void correct_phase(int i, int j, int r, int op) {
    float& phase = kp::repi(i, j, r, op);
    const float x = phase + 10.0f + kp::ph[at(op)];
    // floor rounds downwards, so the remainder lies in [0,1) for a negative sum as well;
    // phase_distance relies on this range.
    phase = x - std::floor(x);
}

// ---- Numeric texts of the long listing ----

std::string integer_text(float x) { return std::to_string(zmg::nint(x)); }

// The text of one element: the real part alone when the imaginary part is negligible, otherwise
// both parts, with the real part left out in the integer form when it is negligible. Values that
// are not integers get four decimals.
std::string numeric_text(const Element& e) {
    const bool re_integral = zmg::zbelongn(e.re);
    const bool re_negligible = zmg::negligibler(e.re);
    if (zmg::negligibler(e.im)) {
        const std::string text = re_integral ? integer_text(e.re) : zsu::fixed_field(e.re, 8, 4);
        return (e.re >= 0.0f ? " " : "") + zsu::pack_string(text);
    }
    const bool positive = e.im > 0.0f;
    std::string text;
    // Integer forms only when both parts are integers: 0.5i is no "i".
    if (re_integral && zmg::zbelongn(e.im)) {
        const int n = zmg::nint(e.im);
        // A positive imaginary part prints without a sign of its own, so the "+" is added here; a
        // negative one brings its "-" along.
        if (!re_negligible) text = zsu::integer_field(zmg::nint(e.re), 4) + (positive ? "+" : "");
        if (n == 1 || n == -1)
            text += positive ? " i" : "-i";
        else
            text += zsu::integer_field(n, 4) + "i";
    } else {
        text = zsu::fixed_field(e.re, 8, 4) + (positive ? "+" : " ") + zsu::fixed_field(e.im, 8, 4) + "i";
    }
    // The leading blank stands where a minus sign would, so that positive and negative elements
    // line up. With no real part written, the sign of the imaginary part decides: i gets the blank
    // and -i does not.
    const bool blank_first = positive ? (e.re >= 0.0f || re_negligible) : e.re > 0.0f;
    return (blank_first ? " " : "") + zsu::pack_string(text);
}

// The texts of a matrix row and the long listing's block of the operator they
// belong to, written at once; kept from operator to operator, so that their
// storage is made once.
struct Row_Texts {
    std::vector<std::string> elements;
    std::string block;
};

// Twenty blanks, then a blank, the text and a blank per element, 19 of these
// items to a line.
void append_row_lines(Row_Texts& row) {
    constexpr std::size_t items_per_line = 19;
    std::string& block = row.block;
    block.append(20, ' ');
    // The twenty blanks count as the first item, so the first line has room for 18 more, that is
    // six elements of three items. A break can fall within an element: the blank before the
    // thirteenth ends the second line and its text opens the third.
    std::size_t items = 1;
    const auto put = [&](std::string_view item) {
        if (items++ % items_per_line == 0) block += '\n';
        block += item;
    };
    for (const std::string& e : row.elements) {
        put(" ");
        put(zsu::trimmed(e));
        put(" ");
    }
    block += '\n';
}

// ---- Heading ----

void write_heading() {
    struct Count_Texts {
        std::string_view operators, irreps;
    };
    // extended_little_group is tested first and so prevails if full_irreps is set as well.
    const Count_Texts texts =
        kp::extended_little_group
            ? Count_Texts{" => Number of elements of G_(k,-k): ",
                          " => Number of physically irreducible representations of G_(k,-k): "}
        : kp::full_irreps ? Count_Texts{" => Number of elements of G: ",
                                        " => Number of full physically irreducible representations of G: "}
                          : Count_Texts{" => Number of elements of G_k: ",
                                        " => Number of irreducible representations of G_k: "};
    std::string dims = " => Dimensions of Ir(reps): ";
    for (int r = 0; r < kp::nreps; ++r) dims += zsu::integer_field(kp::idim[at(r)], 3);
    listing() << "\n ---------------------------------------------------------- \n"
              << texts.operators << zsu::integer_field(kp::ngk, 4) << '\n'
              << texts.irreps << zsu::integer_field(kp::nreps, 4) << '\n'
              << dims << '\n';
    if (long_output)
        listing() << "\n => Symmetry elements of G_k and irreps:\n"
                     "    Symmetry elements reduced to the standard form (positive translations < 1) \n"
                     "    The matrices of IRreps have been multiplied by the appropriate phase factor\n\n";
}

// ---- Operators and their matrices ----

struct Operator_Labels {
    std::string seitz;
    std::string itsym;
};

void append_operator_line(std::string& block, int op, const std::string& symcod, const Operator_Labels& labels) {
    block += " -> ";
    append_padded(block, kp::names[at(op)], 10);
    block += ":  ";
    append_padded(block, symmetry_var::symm_symb[at(op)], 25);
    block += ": ";
    append_padded(block, symcod, 30);
    block.append("  Int. symbol: ").append(zsu::trimmed(labels.itsym));
    block.append("\n    Phase factor for correcting input data:");
    zsu::append_fixed_field(block, kp::ph[at(op)], 8, 4);
    block += '\n';
}

// Corrects the phases of irrep r at operator op, names its complex phases and
// writes its matrix in the long listing's block.
void treat_matrix(int r, int op, Row_Texts& row) {
    // Correction and phase collection run whether or not the long listing is wanted, since the
    // symbolic table and the characters depend on them; only the text is conditional.
    if (long_output) {
        row.block.append("    Matrix of IRrep(").append(zsu::integer_field(r + 1, 2)).append("):  ");
        row.block.append(zsu::trimmed(kp::iso_names[at(r)])) += '\n';
    }
    const int d = kp::idim[at(r)];
    for (int i = 0; i < d; ++i) {
        row.elements.clear();
        for (int j = 0; j < d; ++j) {
            // Must precede element_of, which reads the phase back from the table: the text and the
            // collected phase are then those of the reduced operator.
            correct_phase(i, j, r, op);
            const Element e = element_of(i, j, r, op);
            // Elements that are real within the tolerance get no entry, because the symbolic table
            // prints them as numbers. The lookup keeps each phase to a single entry.
            if (std::fabs(e.im) > phase_tolerance && !entry_of(e.phase)) add_phase(e.phase);
            row.elements.push_back(numeric_text(e));
        }
        if (long_output) append_row_lines(row);
    }
}

// Returns one label pair per operator, in table order, for the column header of the symbolic
// table.
std::vector<Operator_Labels> treat_operators() {
    std::vector<Operator_Labels> labels;
    Row_Texts row;
    for (int op = 0; op < kp::ngk; ++op) {
        // Comes first in the loop: the operator text below is made from the reduced translation,
        // and treat_matrix needs this operator's ph.
        kp::ph[at(op)] = reduce_translation(op);
        symmetry_var::symm_symb[at(op)] = zcs::get_symsymbi(kp::ir[at(op)], kp::t[at(op)]);
        const std::string symcod = zcs::get_symkov(kp::ir[at(op)]);
        const Seitz_Texts seitz = seitz_symb(symmetry_var::symm_symb[at(op)], symcod);
        labels.push_back({seitz.seitz, seitz.element_symbol});
        row.block.clear();
        if (long_output) append_operator_line(row.block, op, symcod, labels.back());
        for (int r = 0; r < kp::nreps; ++r) treat_matrix(r, op, row);
        // Without long_output the block is still empty here and nothing is added to the listing.
        listing() << row.block;
    }
    return labels;
}

// ---- Symbolic table ----

bool symbolic_table_fits() {
    for (int r = 0; r < kp::nreps; ++r)
        if (kp::idim[at(r)] > max_symbolic_dimension) return false;
    return true;
}

void write_symbolic_introduction() {
    const std::string equals = "    " + std::string(77, '=');
    listing() << "\n\n"
              << equals << '\n'
              << "    Writing of Irreps matrices in symbolic form:  Module:Phase (fractions of 2pi)\n"
                 "    Numeric values of symbols a,b,c,d, ... are given at the end of the table     \n"
              << equals << '\n'
              << "   \n"
                 "   In this section the translations associated to Seitz symbols are simplified as\n";
    std::string fractions(6, ' ');
    std::string letters(6, ' ');
    // frs is read in pieces of three characters, piece f standing for trs[f]. Both lines use five
    // columns per entry, so each letter falls below its fraction.
    for (std::size_t f = 0; f < trs.size(); ++f) {
        fractions += std::string(frs.substr(3 * f, 3)) + "  ";
        letters += fmt::format("{:>3}  ", trs[f]);
    }
    listing() << fractions << '\n'
              << letters << '\n'
              << "   \n"
                 "   The rotational part of Seitz symbols contains information about the orientation as \n"
                 "   defined in Kovalev. The international symbols may be truncated (for format reasons) in\n"
                 "   the table below. The complete international symbols can be found in the previous list.\n";
    // In the long listing write_heading has already given these two remarks.
    if (!long_output)
        listing() << "   Symmetry elements are reduced to the standard form (positive translations < 1) \n"
                     "   The matrices of IRreps have been multiplied by the appropriate phase factor\n\n";
}

void write_column_header(const std::vector<Operator_Labels>& labels) {
    std::string dashes;
    // Runs to ngk inclusive: the extra stretch of dashes covers the column of irrep names.
    for (int op = 0; op <= kp::ngk; ++op) dashes += std::string(25, '-');
    std::string itsym = "    v                  ";
    std::string seitz = "    v     ";
    std::string numbers = "    v      ";
    for (int op = 0; op < kp::ngk; ++op) {
        // Cut before padding, since append_padded would let a longer symbol push the later columns
        // to the right. Each operator takes 26 columns; in the numbers line these are 16 + 2 + 8
        // characters.
        append_padded(itsym, zsu::cut_to(labels[at(op)].itsym, 26), 26);
        seitz += fmt::format("{:>26}", labels[at(op)].seitz);
        numbers += "           Symm(" + zsu::integer_field(op + 1, 2) + ")       ";
    }
    listing() << dashes << "\n  Ireps                 Symmetry operators ->\n"
              << itsym << '\n'
              << seitz << '\n'
              << numbers << '\n'
              << dashes << '\n';
}

struct Field_Sizes {
    int width;   // characters of an element's field
    int number;  // characters of an integer or a symbol alone
};

// Shares an operator's column among the d elements of a row; d must not be 0. For d = 2, nc is 11,
// the width 12 and the number field 6; two fields and the two blanks that symbolic_row adds make 2
// * 12 + 2 = 26, the width of a header column. For d = 3 it is 3 * 8 + 2 = 26 again.
Field_Sizes field_sizes(int d) {
    const int nc = 23 / d;
    return {nc + 1, nc / 2 + 1};
}

// A complex element: its phase's symbol, after its modulus unless that is an integer.
std::string complex_symbolic_text(const Element& e, const Field_Sizes& f) {
    const Phase_Entry* entry = entry_of(e.phase);
    const std::string symbol = entry ? entry->symbol : fmt::format("{:.3f}", e.phase);
    if (zmg::zbelongn(e.modulus)) return fmt::format("{:>{}}", symbol, f.number);
    return zsu::fixed_field(e.modulus, 4, 1) + ":" + symbol;
}

// The element's text appended to the row, then blanks up to the field's width;
// real elements, most of them, are appended in place.
void append_symbolic_field(std::string& row, const Element& e, const Field_Sizes& f) {
    const std::size_t start = row.size();
    // The imaginary part, not the phase, decides the form, so an element with phase 0.5 is printed
    // as a negative real number.
    if (!zmg::negligibler(e.im))
        row += complex_symbolic_text(e, f);
    else if (zmg::zbelongn(e.re))
        zsu::append_integer_field(row, zmg::nint(e.re), f.number);
    else
        zsu::append_fixed_field(row, e.re, 6, 3);
    const std::size_t written = row.size() - start;
    if (written < at(f.width)) row.append(at(f.width) - written, ' ');
}

// Row i of irrep r for all operators side by side; a text wider than its
// field is written whole and moves the rest of the row to the right.
std::string symbolic_row(int r, int i, const Field_Sizes& f) {
    const int d = kp::idim[at(r)];
    std::string row;
    row.reserve(at(kp::ngk) * (at(d) * at(f.width) + 2));
    for (int op = 0; op < kp::ngk; ++op) {
        for (int j = 0; j < d; ++j) append_symbolic_field(row, element_of(i, j, r, op), f);
        row += "  ";
    }
    return row;
}

void write_symbolic_irrep(int r) {
    const Field_Sizes f = field_sizes(kp::idim[at(r)]);
    const std::string number = zsu::integer_field(r + 1, 2);
    // Both forms of the prefix are 13 characters wide (2 + 1 + 10 or 9 + 2 + 2) as long as the
    // name fits in ten; the later rows start with 13 blanks to match.
    const std::string first_prefix =
        kp::iso_read ? number + " " + padded(kp::iso_names[at(r)], 10) : "   IRrep(" + number + "):";
    listing() << "\n\n" << first_prefix << zsu::trimmed(symbolic_row(r, 0, f)) << '\n';
    for (int i = 1; i < kp::idim[at(r)]; ++i)
        listing() << std::string(13, ' ') << zsu::trimmed(symbolic_row(r, i, f)) << '\n';
}

std::string fraction_of_phase(float phase) {
    std::string text = zsu::get_fraction_2dig(phase);
    if (text.starts_with('+')) text.erase(0, 1);
    return text;
}

void write_phase_factors() {
    const std::string dashes = " " + std::string(62, '-');
    listing() << " \n \n"
              << dashes << "\n List of constants and phase factors defined in the above table\n"
              << dashes << "\n \n"
              << " The propagation vector is k=(" << zsu::fixed_field(symmetry_var::vk[0], 8, 5) << ","
              << zsu::fixed_field(symmetry_var::vk[1], 8, 5) << "," << zsu::fixed_field(symmetry_var::vk[2], 8, 5)
              << ")\n";
    // Entries come in the order in which treat_matrix met the phases, operator by operator, and
    // each one is listed even if its symbol is only the opposite of another's.
    for (const Phase_Entry& e : phase_table) {
        const double angle = two_pi * static_cast<double>(e.phase);
        listing() << "  Phase factor: " << e.symbol << " = exp{2.pi.i." << zsu::fixed_field(e.phase, 8, 5) << "} = ("
                  << zsu::fixed_field(std::cos(angle), 8, 5) << "," << zsu::fixed_field(std::sin(angle), 8, 5)
                  << ")     Exponent(fraction 2pi) = " << fraction_of_phase(e.phase) << '\n';
    }
}

// When the table is left out, the list of phase factors goes with it, since that list only
// explains the table's symbols.
void write_symbolic_table(const std::vector<Operator_Labels>& labels) {
    if (!symbolic_table_fits()) {
        listing() << "    Writing of Irreps matrices in symbolic form skiped: Dimensions equal or higher than 6\n";
        return;
    }
    write_symbolic_introduction();
    write_column_header(labels);
    for (int r = 0; r < kp::nreps; ++r) write_symbolic_irrep(r);
    write_phase_factors();
}

// ---- Determinants and characters ----

void compute_determinants_and_characters() {
    for (int op = 0; op < kp::ngk; ++op) {
        symmetry_var::idet[at(op)] = zorb_math_3d::determ_a_i(kp::ir[at(op)]);
        for (int r = 0; r < kp::nreps; ++r) {
            float re = 0.0f;
            float im = 0.0f;
            for (int i = 0; i < kp::idim[at(r)]; ++i) {
                const double m = kp::repr(i, i, r, op);
                const zmg::Cos_Sin phase = zmg::cos_sin(two_pi * static_cast<double>(kp::repi(i, i, r, op)));
                re += static_cast<float>(m * phase.cos);
                im += static_cast<float>(m * phase.sin);
            }
            kp::chr(at(r), at(op)) = re;
            kp::chi(at(r), at(op)) = im;
        }
    }
}

}  // namespace

void write_irreps() {
    // Entries left from an earlier call would otherwise shift the letters and appear among the
    // phase factors of this table.
    phase_table.clear();
    write_heading();
    const std::vector<Operator_Labels> labels = treat_operators();
    write_symbolic_table(labels);
    compute_determinants_and_characters();
}

}  // namespace mod_symtrove
