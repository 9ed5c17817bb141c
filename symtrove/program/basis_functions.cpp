#include "symtrove/program/basis_functions.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <span>
#include <string>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/rank.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/mathematics/trigonometry.hpp"
#include "symtrove/program/fourier_block.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/program/table_arms.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace mod_symtrove {

using orbilab::complex_dp;
using orbilab::complex_sp;
namespace zm = zorb_math_general;
using zorb_string_utilities::fixed_field;
using zorb_string_utilities::fixed_fields;
using zorb_string_utilities::integer_field;

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr float run_tolerance = 0.002f;       // epss of the site loop
constexpr double null_projection = 0.002;     // summed modulus of a dropped projection
constexpr float same_constant = 0.001f;       // two magnitudes closer than this are one constant
constexpr int atoms_per_group = 4;            // atoms side by side in the listing of components

std::string padded(const std::string& text, std::size_t width) {
    std::string s = text.substr(0, std::min(text.size(), width));
    s.resize(width, ' ');
    return s;
}

// An element of a matrix of the irrep being projected: modulus and phase in
// turns.
struct Polar {
    float modulus;
    float turns;
};

// How an irrep is projected: the operators summed over, its matrices there
// (row, column) and the points that carry the trial vectors. The irreps of
// the little group take every operator held and the site's first point,
// whose orbit the site is. A representation of a table is projected at k:
// through its part at k, on the operators that leave k in place, from the
// first point of each orbit that those operators cut the site into.
struct Projection {
    std::vector<int> operators;
    int dimension = 0;
    std::vector<Polar> elements;  // (operator, row, column), rows and columns of `dimension`
    std::vector<int> trial_points;
    const Polar& element(std::size_t i, int r, int s) const {
        const auto d = static_cast<std::size_t>(dimension);
        return elements[(i * d + static_cast<std::size_t>(r)) * d + static_cast<std::size_t>(s)];
    }
};

std::vector<int> orbit_starts(int site, const std::vector<int>& operators) {
    const int mult = symmetry_var::sites[static_cast<std::size_t>(site)].mult;
    std::vector<bool> reached(static_cast<std::size_t>(mult), false);
    std::vector<int> starts;
    for (int p = 0; p < mult; ++p) {
        if (reached[static_cast<std::size_t>(p)]) continue;
        starts.push_back(p);
        for (const int g : operators) reached[static_cast<std::size_t>(symmetry_var::images(g, p).point)] = true;
    }
    return starts;
}

Projection projection_of(int site, int irrep) {
    Projection p;
    if (!table_representations()) {
        p.dimension = karep_proc::idim[static_cast<std::size_t>(irrep)];
        p.trial_points = {0};
        for (int g = 0; g < karep_proc::ngk; ++g) {
            p.operators.push_back(g);
            for (int r = 0; r < p.dimension; ++r)
                for (int s = 0; s < p.dimension; ++s)
                    p.elements.push_back({karep_proc::repr(r, s, irrep, g), karep_proc::repi(r, s, irrep, g)});
        }
        return p;
    }
    p.operators = operators_at_k();
    for (const orbilab::Matrix<complex_dp>& m : matrices_at_k(irrep)) {
        p.dimension = m.rows();
        for (int r = 0; r < m.rows(); ++r)
            for (int s = 0; s < m.cols(); ++s)
                p.elements.push_back({static_cast<float>(std::abs(m(r, s))),
                                      static_cast<float>(std::arg(m(r, s)) / two_pi)});
    }
    p.trial_points = orbit_starts(site, p.operators);
    return p;
}

// The projection of the unit trial vector along axis l on point `point`
// with element (r, s) of the irrep: the conjugate of the element times the
// phase factor of the returning translation, times the image of the vector,
// placed on the image point.
std::vector<complex_dp> project(const Projection& p, int point, int r, int s, int l, int components) {
    std::vector<complex_dp> basis(static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < p.operators.size(); ++i) {
        const int g = p.operators[i];
        const int j = symmetry_var::images(g, point).point;
        const Polar& e = p.element(i, r, s);
        // A zero element adds signed zeros to sums that start at +0 and so are never -0: nothing.
        if (e.modulus == 0.0f) continue;
        const float turns = e.turns + symmetry_var::images(g, point).phase;
        const zm::Cos_Sin phase = zm::cos_sin(-two_pi * static_cast<double>(turns));
        const complex_dp factor(static_cast<float>(phase.cos), static_cast<float>(phase.sin));
        for (int q = 0; q < 3; ++q) {
            const float amplitude =
                static_cast<float>(symmetry_var::ivrep[static_cast<std::size_t>(g)](q, l)) * e.modulus;
            basis[static_cast<std::size_t>(3 * j + q)] += static_cast<double>(amplitude) * factor;
        }
    }
    return basis;
}

bool is_null(const std::vector<complex_dp>& v) {
    double sum = 0;
    for (const complex_dp& z : v) sum += std::abs(z);
    return sum <= null_projection;
}

bool has_imaginary_part(const std::vector<complex_dp>& v) {
    double sum = 0;
    for (const complex_dp& z : v) sum += std::abs(z.imag());
    return sum > null_projection;
}

// Whether the candidate is a complex combination of the functions held, which
// the test holds too; a failed test is reported and counts as dependent.
bool is_dependent(const std::vector<complex_sp>& candidate, zm::Complex_Dependence_Test& held) {
    const bool dependent = held.dependent(candidate);
    if (zm::err_mathgen) {
        terminal() << zm::err_mathgen_mess << '\n';
        zm::init_err_mathgen();
    }
    return dependent;
}

void keep(Irrep_Basis& basis, const std::vector<complex_sp>& candidate, bool imaginary) {
    for (int k = 0; k < basis.components; ++k) basis.functions(k, basis.count) = candidate[static_cast<std::size_t>(k)];
    basis.imaginary.push_back(imaginary);
    ++basis.count;
}

// The orbit's point tables of trans must name points of the orbit.
bool site_tables_fit(int site) {
    const int mult = symmetry_var::sites[static_cast<std::size_t>(site)].mult;
    for (int g = 0; g < karep_proc::ngk; ++g)
        for (int j = 0; j < mult; ++j)
            if (symmetry_var::images(g, j).point < 0 || symmetry_var::images(g, j).point >= mult) return false;
    return true;
}

std::span<const complex_sp> column_of(const Irrep_Basis& basis, int n, std::vector<complex_sp>& store) {
    store.resize(static_cast<std::size_t>(basis.components));
    for (int k = 0; k < basis.components; ++k) store[static_cast<std::size_t>(k)] = basis.functions(k, n);
    return store;
}

template <class Part>
std::vector<float> parts_of(std::span<const complex_sp> column, Part part) {
    std::vector<float> v;
    v.reserve(column.size());
    for (const complex_sp& z : column) v.push_back(part(z));
    return v;
}

float real_part(const complex_sp& z) { return z.real(); }
float imaginary_part(const complex_sp& z) { return z.imag(); }

// ---- Listing and control-block file ----

const std::string rule_of_pluses = "   " + std::string(113, '+');

std::string irrep_heading(int irrep, int site_irrep_count) {
    return " => Basis functions of Representation IRrep(" + integer_field(irrep + 1, 3) + ") of dimension " +
           integer_field(karep_proc::idim[static_cast<std::size_t>(irrep)], 3) + " contained" +
           integer_field(site_irrep_count, 3) + " times in GAMMA";
}

void write_entry_lines(int site) {
    listing() << '\n'
              << std::string(80, '-') << "\n\n"
              << " => Atomic components of the BASIS FUNCTIONS using PROJECTION OPERATORS: \n"
              << "                    Calculation for SITE number: " << site_number(site) << '\n'
              << "                (Only non-null functions are written) \n\n";
}

void write_coordinate_table(int site) {
    const symmetry_var::Site& s = symmetry_var::sites[static_cast<std::size_t>(site)];
    block_file() << "                 X       Y       Z           for site: " << site_number(site) << '\n';
    for (int j = 0; j < s.mult; ++j) {
        const auto& x = s.x[static_cast<std::size_t>(j)];
        block_file() << fmt::format(" -> {}: {}  : {}\n", padded(s.atom[static_cast<std::size_t>(j)], 8),
                                    fixed_fields(x, 8, 4), padded(s.symstr[static_cast<std::size_t>(j)], 60));
    }
}

// How many functions the irrep must have: its count times its dimension; for
// a representation of a table that number shared among the k-vectors it
// joins, the functions at k.
int expected_count(int irrep) {
    const int n = symmetry_var::ia[static_cast<std::size_t>(irrep)] * karep_proc::idim[static_cast<std::size_t>(irrep)];
    return n / joined_k_vectors(irrep);
}

// Irreps of the full space group: every k-vector they join (the arms of
// the star, and those of -k) carries its share of the functions.
void write_expected_count(int irrep) {
    const std::string line = "    Expected number of basis functions (Dim*N_times/Nk_star): " +
                             widening_field(expected_count(irrep), 2) + "\n\n";
    block_file() << line;
    listing() << line;
}

void write_irrep_heads(int site, int irrep, const Irrep_Basis& basis) {
    const int times = symmetry_var::ia[static_cast<std::size_t>(irrep)];
    listing() << '\n'
              << rule_of_pluses << '\n'
              << irrep_heading(irrep, times) << "  -> Iso_name: "
              << padded(karep_proc::iso_names[static_cast<std::size_t>(irrep)], 10) << '\n'
              << rule_of_pluses << "\n\n";
    if (irrep == 0) write_coordinate_table(site);
    block_file() << '\n' << irrep_heading(irrep, times) << '\n';
    block_file() << "    Representation number    : " << integer_field(irrep + 1, 2)
                 << " for Site: " << site_number(site) << '\n';
    if (karep_proc::full_irreps) write_expected_count(irrep);
    block_file() << "    Number of basis functions: " << widening_field(basis.count, 2) << '\n';
}

void check_count(int irrep, const Irrep_Basis& basis) {
    const int allowed = expected_count(irrep);
    if (basis.count > allowed) {
        const std::string line = " => Warning! more basis functions than allowed! Look for linear dependencies ...\n";
        terminal() << line;
        listing() << '\n' << line;
        block_file() << line;
    } else if (basis.count < allowed) {
        const std::string line = " => Warning! less basis functions than expected ... continue ...\n";
        terminal() << line;
        listing() << '\n' << line;
        block_file() << " => Warning! less basis functions than allowed! \n";
    }
}

// One part (real or imaginary) of function n on the atoms j1..j2, in fields
// of 5: integers when that part of the whole function is integral.
std::string component_groups(const std::vector<float>& part, int j1, int j2) {
    const bool integral = zm::zbelongv(part);
    std::string text;
    for (int j = j1; j < j2; ++j) {
        text += '(';
        for (int q = 0; q < 3; ++q) {
            const float v = part[static_cast<std::size_t>(3 * j + q)];
            if (integral) zorb_string_utilities::append_integer_field(text, zm::nint(v), 5);
            else zorb_string_utilities::append_fixed_field(text, v, 5, 2);
        }
        text += ") ";
    }
    return text;
}

void write_atom_group(int site, const Irrep_Basis& basis, int j1, int j2) {
    const symmetry_var::Site& s = symmetry_var::sites[static_cast<std::size_t>(site)];
    std::string symm = "               SYMM  ";
    std::string atoms = "               Atoms:    ";
    for (int j = j1; j < j2; ++j) {
        symm += std::string(zorb_string_utilities::trimmed(s.symms[static_cast<std::size_t>(j)])) + "   ";
        atoms += "  " + padded(s.atom[static_cast<std::size_t>(j)], 8) + "        ";
    }
    listing() << symm << '\n' << atoms << '\n';
    std::vector<complex_sp> store;
    for (int n = 0; n < basis.count; ++n) {
        const std::span<const complex_sp> column = column_of(basis, n, store);
        listing() << " BsV(" << integer_field(n + 1, 3) << "," << integer_field(j1 + 1, 2) << ":"
                  << integer_field(j2, 2) << "):Re "
                  << component_groups(parts_of(column, real_part), j1, j2) << '\n';
        if (basis.imaginary[static_cast<std::size_t>(n)])
            listing() << "                Im " << component_groups(parts_of(column, imaginary_part), j1, j2) << '\n';
    }
    listing() << " \n";
}

void write_atomic_components(int site, const Irrep_Basis& basis) {
    const int mult = symmetry_var::sites[static_cast<std::size_t>(site)].mult;
    for (int j1 = 0; j1 < mult; j1 += atoms_per_group)
        write_atom_group(site, basis, j1, std::min(j1 + atoms_per_group, mult));
}

bool state_fits(int site) {
    if (site < 0 || site >= static_cast<int>(symmetry_var::sites.size())) {
        set_err_symtrove(fmt::format(" => Basis functions asked for site {}, which was not read", site + 1));
        return false;
    }
    const symmetry_var::Site& s = symmetry_var::sites[static_cast<std::size_t>(site)];
    const auto holds = [&s](std::size_t n) { return n >= static_cast<std::size_t>(s.mult); };
    const bool points_held = holds(s.x.size()) && holds(s.atom.size()) && holds(s.symms.size()) && holds(s.symstr.size());
    if (s.mult < 1 || s.mult > symmetry_var::max_points || !points_held || karep_proc::ngk < 0 ||
        karep_proc::ngk > symmetry_var::max_operators || karep_proc::nreps > karep_proc::max_irreps ||
        !site_tables_fit(site)) {
        set_err_symtrove(fmt::format(" => The tables of site {} do not fit its orbit: no basis functions", site + 1));
        return false;
    }
    if (const std::string reason = table_not_split(); !reason.empty()) {
        set_err_symtrove(reason);
        return false;
    }
    return true;
}

}  // namespace

Irrep_Basis project_basis_functions(int site, int irrep) {
    Irrep_Basis basis;
    basis.components = 3 * symmetry_var::sites[static_cast<std::size_t>(site)].mult;
    basis.functions = orbilab::Matrix<complex_sp>(basis.components, basis.components);
    const Projection p = projection_of(site, irrep);
    zm::Complex_Dependence_Test held(basis.components);
    for (const int point : p.trial_points)
        for (int r = 0; r < p.dimension; ++r)
            for (int s = 0; s < p.dimension; ++s)
                for (int l = 0; l < 3; ++l) {
                    const std::vector<complex_dp> projected = project(p, point, r, s, l, basis.components);
                    if (is_null(projected)) continue;
                    const std::vector<complex_sp> candidate(projected.begin(), projected.end());
                    if (basis.count > 0 && is_dependent(candidate, held)) continue;
                    keep(basis, candidate, has_imaginary_part(projected));
                    held.keep(candidate);
                }
    return basis;
}

void scale_basis_functions(Irrep_Basis& basis) {
    for (int n = 0; n < basis.count; ++n) {
        float largest_real = 0, largest_modulus = 0;
        for (int k = 0; k < basis.components; ++k) {
            largest_real = std::max(largest_real, std::abs(basis.functions(k, n).real()));
            largest_modulus = std::max(largest_modulus, std::abs(basis.functions(k, n)));
        }
        // Real parts at the level of rounding would blow the function up.
        const bool real_parts_vanish = largest_real <= run_tolerance * largest_modulus;
        const float factor = 1.0f / (real_parts_vanish ? largest_modulus : largest_real);
        for (int k = 0; k < basis.components; ++k) basis.functions(k, n) *= factor;
    }
}

void collect_real_constants(Irrep_Basis& basis) {
    basis.realnum.clear();
    const auto add = [&basis](float v) {
        if (zm::zbelongn(v)) return;
        const float magnitude = std::abs(v);
        const bool known = std::any_of(basis.realnum.begin(), basis.realnum.end(),
                                       [magnitude](float c) { return std::abs(magnitude - c) < same_constant; });
        if (!known) basis.realnum.push_back(magnitude);
    };
    for (int n = 0; n < basis.count; ++n) {
        for (int k = 0; k < basis.components; ++k) add(basis.functions(k, n).real());
        for (int k = 0; k < basis.components; ++k) add(basis.functions(k, n).imag());
    }
}

void projection_operators(int site) {
    write_entry_lines(site);
    zm::set_epsg_sp(run_tolerance);
    if (!state_fits(site)) return;
    for (int irrep = 0; irrep < karep_proc::nreps; ++irrep) {
        if (symmetry_var::ia[static_cast<std::size_t>(irrep)] <= 0) continue;
        zm::init_err_mathgen();
        Irrep_Basis basis = project_basis_functions(site, irrep);
        scale_basis_functions(basis);
        collect_real_constants(basis);
        write_irrep_heads(site, irrep, basis);
        check_count(irrep, basis);
        write_atomic_components(site, basis);
        fourier_coefficients(site, basis.functions, basis.count, basis.realnum);
        if (err_symtrove) return;
    }
    listing() << std::string(80, '-') << '\n';
}

}  // namespace mod_symtrove
