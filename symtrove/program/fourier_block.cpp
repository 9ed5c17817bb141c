/*
 * Writes each atom's Fourier coefficient twice: as a symbolic sum in the listing, and as numeric
 * SYMM, BASR and BASI lines in the control-block file. The arguments are checked in full before
 * the first write, and the later steps rely on that check instead of repeating it. For each atom
 * the real and then the imaginary parts of all basis functions pass through the same routine,
 * which returns both the numeric line and a vector text. The two vector texts are then joined,
 * shortened where a common factor allows, and given a phase form if they reduce to one complex
 * factor. Constants are known only by their place in realnum, so names and values must keep the
 * same order throughout.
 */
#include "symtrove/program/fourier_block.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "symtrove/program/expression_simplification.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"

namespace mod_symtrove {

namespace {

using orbilab::complex_sp;
using orbilab::Matrix;
using zorb_math_general::nint;
using zorb_math_general::zbelongn;
using zorb_string_utilities::append_fixed_field;
using zorb_string_utilities::append_integer_field;
using zorb_string_utilities::fixed_field;
using zorb_string_utilities::fixed_fields;
using zorb_string_utilities::integer_field;
using zorb_string_utilities::pack_string;
using zorb_string_utilities::trimmed;

using Parts = std::array<float, 3>;
using Components = std::array<std::string, 3>;

constexpr float negligible_part = 0.001f;  // below this a part gives no term
// Matches the spacing by which realnum's values are told apart; with a tighter value here, a part
// merged into a nearby constant could find no name.
constexpr float same_constant = 0.001f;    // a part names the constant this close to its magnitude
constexpr int zeros_per_line = 9;
constexpr int constants_per_line = 10;
constexpr float turns_per_radian = 0.15915494f;

// The first constant whose value lies within same_constant of the magnitude.
std::optional<std::size_t> constant_of(float part, std::span<const float> realnum) {
    // The sign is ignored here because term_of writes it in front of the name.
    for (std::size_t c = 0; c < realnum.size(); ++c)
        if (std::fabs(std::fabs(part) - realnum[c]) < same_constant) return c;
    return std::nullopt;
}

// Constant c of the first m with that name.
std::optional<std::size_t> constant_named(std::string_view name, std::size_t m) {
    for (std::size_t c = 0; c < m; ++c)
        if (constant_name(c) == name) return c;
    return std::nullopt;
}

Parts parts_at(const Matrix<complex_sp>& basisf, int atom, int n, bool imaginary) {
    Parts p{};
    for (int q = 0; q < 3; ++q) {
        // Three rows per atom: axis 2 of atom 1 is row 5.
        const complex_sp v = basisf(3 * atom + q, n);
        p[static_cast<std::size_t>(q)] = imaginary ? v.imag() : v.real();
    }
    return p;
}

// The term of one part of basis function n: a whole number gives its
// multiplier (none for 1, no term for 0, so a part that only rounds to zero
// adds nothing), any other value the name of its constant.
std::string term_of(float part, std::size_t n, std::span<const float> realnum) {
    // The tests here run in the same order and with the same limits as in hand_over_fault; change
    // both together.
    if (std::fabs(part) <= negligible_part) return {};
    std::string term(1, part > 0 ? '+' : '-');
    if (zbelongn(part)) {
        const int whole = std::abs(nint(part));
        // Reached by a part such as 0.0015, which is above negligible_part but whole within a
        // tolerance of 0.002.
        if (whole == 0) return {};
        if (whole != 1) term += std::to_string(whole);
    } else {
        // The optional is dereferenced unchecked: hand_over_fault has already refused any part
        // that gets here without a constant. With 0.5 as the first constant, -0.5 gives "-r0." and
        // the coefficient symbol.
        term += constant_name(*constant_of(part, realnum)) + ".";
    }
    return term + coefficient_symbol(n);
}

// A group of the BASR or BASI line with the blank that separates it from the next.
void append_line_group(std::string& line, const Parts& p) {
    // One part that is not whole puts all three into the wide format, so a group takes either 9 or
    // 24 characters before its blank.
    const bool integral = zorb_math_general::zbelongv(p);
    for (const float part : p) {
        if (integral) append_integer_field(line, nint(part), 3);
        else append_fixed_field(line, part, 8, 4);
    }
    line += ' ';
}

struct Part_Text {
    std::string line;     // the BASR or BASI line
    std::string vector;   // the simplified vector text; empty when no term was written
};

// Goes through the functions once, adding each one's numbers to the line and its terms to the
// three axis sums. Parts 1 and -0.5 on one axis, with r0 = 0.5, give "+u-r0.v".
Part_Text part_text(const Matrix<complex_sp>& basisf, int atom, int count, std::span<const float> realnum,
                    bool imaginary) {
    Part_Text result{imaginary ? "BASI " : "BASR ", {}};
    // 25 is three fields of 8 characters and the separating blank.
    result.line.reserve(result.line.size() + 25 * static_cast<std::size_t>(std::max(count, 0)));
    Components symb;
    bool any_term = false;
    for (int n = 0; n < count; ++n) {
        const Parts p = parts_at(basisf, atom, n, imaginary);
        append_line_group(result.line, p);
        for (std::size_t c = 0; c < 3; ++c) {
            const std::string term = term_of(p[c], static_cast<std::size_t>(n), realnum);
            symb[c] += term;
            any_term = any_term || !term.empty();
        }
    }
    result.line = std::string(trimmed(result.line));
    // The numeric line is still complete here, zeros included; the empty vector tells fourier_text
    // that this part is zero.
    if (!any_term) return result;
    for (auto& s : symb) {
        // An axis without terms needs "0" to keep its place between the commas, and common_fact
        // accepts "0" beside any factor.
        if (s.empty()) s = "0";
        else if (s.front() == '+') s.front() = ' ';
    }
    result.vector = common_fact(symb);
    return result;
}

// A complex factor (F1+i.F2).(X) also as the modulus-free vector and its phase.
void append_phase(std::string& text, std::span<const float> realnum) {
    // Only the factored form of phase_fact holds this mark; other texts are left as they are.
    const std::size_t close = text.find(").(");
    if (close == std::string::npos) return;
    // A view into text, so it must not be read once text is extended below.
    const std::string_view f2_name = constant_name_before(text, close);
    // Keeps the unsigned subtraction on the next line from wrapping around.
    if (close < f2_name.size() + 3) return;
    const std::size_t sign = close - f2_name.size() - 3;  // the sign of "+i." or "-i." before F2
    const auto f1 = constant_named(constant_name_before(text, sign), realnum.size());
    const auto f2 = constant_named(f2_name, realnum.size());
    if (!f1 || !f2) return;
    const float x = realnum[*f1];
    const float y = text[sign] == '-' ? -realnum[*f2] : realnum[*f2];
    // For (r0+i.r1) with r0 = 0.5 and r1 = 0.866025 the angle is pi/3, so phi is 0.1666667; with
    // "-i." it is negative, and its sign is written apart from the magnitude.
    const float phi = std::atan2(y, x) * turns_per_radian;
    // close + 2 skips ")." and so copies the vector with its opening bracket.
    text += " = " + text.substr(close + 2);
    text += fmt::format(" . exp{{{}2.pi.i.{}}}", phi >= 0 ? ' ' : '-', fixed_field(std::fabs(phi), 10, 7));
}


// The character after the first mark, inserted there unless it stands there already.
void ensure_after_first(std::string& text, char mark, char insertion) {
    const std::size_t p = text.find(mark);
    if (p != std::string::npos && (p + 1 == text.size() || text[p + 1] != insertion)) text.insert(p + 1, 1, insertion);
}

// The finished text of Sk(j) from the texts of its real and imaginary parts.
std::string fourier_text(int atom, const Part_Text& real, const Part_Text& imaginary,
                         std::span<const float> realnum) {
    // A zero real part is spelled out so that the label is always followed by a vector, while a
    // zero imaginary part is left out altogether.
    const std::string real_part =
        pack_string("Sk(" + integer_field(atom + 1, 2) + "): " + (real.vector.empty() ? "(0,0,0)" : real.vector));
    const std::string imaginary_part = imaginary.vector.empty() ? "" : pack_string("+i" + imaginary.vector);
    std::string text = phase_fact(real_part, imaginary_part);
    // phase_fact sets these two marks only when it factors; a merely joined
    // "Sk(1):(u,0,0)+i(v,0,0)" becomes "Sk(1): (u,0,0)+i.(v,0,0)" here.
    ensure_after_first(text, ':', ' ');
    ensure_after_first(text, 'i', '.');
    append_phase(text, realnum);
    return text;
}

void write_block_head(char lattice, int points, int count) {
    std::ostream& out = block_file();
    out << "\n ----- Block-of-lines for PCR start just below this line\n";
    out << lattice << " -1" << std::string(27, ' ') << "<--Space group symbol for hkl generation\n";
    out << "! Nsym   Cen  Laue Ireps N_Bas \n";
    for (const int number : {points, 1, 1, -1, count}) out << integer_field(number, 6);
    out << '\n';
    out << "! Real(0)-Imaginary(1) indicator for Ci\n";
    // The line ends after every ninth zero and after the last one, so 10 functions give lines of 9
    // and 1, and 9 give a single line.
    for (int n = 0; n < count; ++n) out << "  0" << ((n + 1) % zeros_per_line == 0 || n + 1 == count ? "\n" : "");
    // The loop writes nothing for no functions, yet the indicator line must still be ended.
    if (count == 0) out << '\n';
}

void write_listing_head() {
    listing() << "\n ----- The Fourier coefficients are LINEAR COMBINATIONS of Basis Functions:"
                 " coefficients u,v,w,p,q ....(may be complex!)\n"
                 "       \n"
                 "       The general expressions of the Fourier coefficients Sk(j) of the atoms non-related \n"
                 "       by lattice translations are the following:\n";
}

// The same padded SYMM text goes to both outputs, but the atom's name and position go to the
// listing alone.
void write_atom_head(const symmetry_var::Site& site, int atom) {
    const auto j = static_cast<std::size_t>(atom);
    const std::string symm = fmt::format("SYMM {:<60}", site.symms[j]);
    block_file() << symm << '\n';
    const auto& x = site.x[j];
    listing() << fmt::format("\n       {}   Atom: {:<8}{}\n", symm, site.atom[j], fixed_fields(x, 8, 4));
}

void write_constants(std::span<const float> realnum) {
    if (realnum.empty()) return;
    std::ostream& out = listing();
    out << "\n\n        Values of real constants r0,r1,...\n" << std::string(10, ' ');
    for (std::size_t c = 0; c < realnum.size(); ++c) {
        out << "    " << constant_name(c) << " = " << fixed_field(realnum[c], 10, 6);
        if ((c + 1) % constants_per_line == 0 || c + 1 == realnum.size()) out << '\n';
    }
    if (!symmetry_var::long_output) return;
    out << "\n"
           "        To simplify the expressions of the Fourier vector coefficients Sk(j),"
           " check combinations of values by pairs \n"
           "        Usually these real constants are related to k-vector,"
           " they can constitute real and/or imaginary parts of exp{+/-2.pi.i.K.T },\n"
           "        being T the translation associated to a symmetry operator\n"
           "        In many simple cases r0=cos(2.pi.k.t) and r1=sin(2.pi.k.t), etc ...\n"
           "        Look for common factors and conjugation operations to further simplify the expressions \n";
}

// Why the arguments cannot be written, or empty when they can.
std::string hand_over_fault(int site, const Matrix<complex_sp>& basisf, int count, std::span<const float> realnum) {
    // The range test comes before sites is indexed, and the size tests before basisf is read, so
    // the order of these checks matters.
    if (site < 0 || static_cast<std::size_t>(site) >= symmetry_var::sites.size())
        return fmt::format(" => No site number {} for the Fourier coefficients", site + 1);
    const int points = symmetry_var::sites[static_cast<std::size_t>(site)].mult;
    if (count < 0) return fmt::format(" => {} basis functions for the Fourier coefficients", count);
    if (basisf.rows() < 3 * points || basisf.cols() < count)
        return fmt::format(" => The basis functions hold {} components and {} functions; site {} needs {} and {}",
                           basisf.rows(), basisf.cols(), site + 1, 3 * points, count);
    // Looks at every part that will be printed, real and imaginary, so that a missing constant is
    // found before any output rather than halfway through the block.
    for (int k = 0; k < 3 * points; ++k)
        for (int n = 0; n < count; ++n)
            for (float part : {basisf(k, n).real(), basisf(k, n).imag()})
                if (std::fabs(part) > negligible_part && !zbelongn(part) && !constant_of(part, realnum))
                    return fmt::format(" => No real constant for the value {:.6f} of basis function {}", part,
                                       n + 1);
    return {};
}

}  // namespace

void fourier_coefficients(int site, const Matrix<complex_sp>& basisf, int count, std::span<const float> realnum) {
    // Must stay ahead of the two heads, or a refused call would leave a started block in the file.
    if (const std::string fault = hand_over_fault(site, basisf, count, realnum); !fault.empty()) {
        set_err_symtrove(fault);
        return;
    }
    const auto& s = symmetry_var::sites[static_cast<std::size_t>(site)];
    write_listing_head();
    write_block_head(lat_type, s.mult, count);
    for (int j = 0; j < s.mult; ++j) {
        write_atom_head(s, j);
        const Part_Text real = part_text(basisf, j, count, realnum, false);
        // Written before the imaginary part is built, which puts the lines of each atom in the
        // order SYMM, BASR, BASI.
        block_file() << real.line << '\n';
        const Part_Text imaginary = part_text(basisf, j, count, realnum, true);
        block_file() << imaginary.line << '\n';
        listing() << "       " << fourier_text(j, real, imaginary, realnum) << '\n';
    }
    write_constants(realnum);
    block_file() << " ----- End-of-block of lines for PCR \n";
}

}  // namespace mod_symtrove
