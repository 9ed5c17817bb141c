/*
 * Builds complex matrices from the modulus and phase tables of the representations, supplies the
 * matrix arithmetic on them, and finds the held operator that a product of two others amounts to.
 * The tables are read afresh from shared state at each call and never written, so they must be
 * filled beforehand. Indices count from 0 and are not range-checked here; only the message texts
 * add 1.
 */
#include "symtrove/program/block_algebra.hpp"

#include <complex>
#include <cstddef>
#include <string>
#include <string_view>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/space_group_record.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace mod_symtrove {

namespace {

namespace kp = karep_proc;

constexpr double two_pi = 6.283185307179586;

std::size_t at(int index) { return static_cast<std::size_t>(index); }

zorb_crystallographic_symmetry::Sym_Oper_Type operator_held(int g) { return {kp::ir[at(g)], kp::t[at(g)]}; }

}  // namespace

Complex_Matrix block_matrix(int nu, int g) {
    const int n = kp::idim[at(nu)];
    Complex_Matrix d(n, n);
    // Phases are in turns, not radians: factor 1 with phase 0.25 gives i.
    for (int r = 0; r < n; ++r)
        for (int s = 0; s < n; ++s)
            d(r, s) = static_cast<double>(kp::repr(r, s, nu, g)) *
                      std::polar(1.0, two_pi * static_cast<double>(kp::repi(r, s, nu, g)));
    return d;
}

Complex_Matrix product(const Complex_Matrix& a, const Complex_Matrix& b) {
    Complex_Matrix c(a.rows(), b.cols());
    // The sums build up in c, which must start at zero; a.cols() must equal b.rows().
    for (int i = 0; i < a.rows(); ++i)
        for (int k = 0; k < a.cols(); ++k)
            if (a(i, k) != 0.0)
                for (int j = 0; j < b.cols(); ++j) c(i, j) += a(i, k) * b(k, j);
    return c;
}

Complex_Matrix adjoint(const Complex_Matrix& a) {
    Complex_Matrix h(a.cols(), a.rows());
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j) h(j, i) = std::conj(a(i, j));
    return h;
}

orbilab::complex_dp trace(const Complex_Matrix& a) {
    orbilab::complex_dp sum = 0;
    for (int r = 0; r < a.rows(); ++r) sum += a(r, r);
    return sum;
}

// Only factors are tested, since a phase means nothing where the factor is zero; one nonzero
// element in one representation is enough.
bool in_block_group(int g) {
    if (!kp::iso_read || !kp::extended_little_group) return true;
    for (int nu = 0; nu < kp::nreps; ++nu) {
        const int n = kp::idim[at(nu)];
        for (int r = 0; r < n; ++r)
            for (int s = 0; s < n; ++s)
                if (kp::repr(r, s, nu, g) != 0.0f) return true;
    }
    return false;
}

std::string representation_name(int nu) {
    const std::string_view label = zorb_string_utilities::trimmed(kp::iso_names[at(nu)]);
    const std::string number = "IRrep(" + zorb_string_utilities::integer_field(nu + 1, 2) + ")";
    return label.empty() ? number : number + " (" + std::string(label) + ")";
}

std::string operator_number_and_text(int g) {
    return std::to_string(g + 1) + " (" + std::string(zorb_string_utilities::trimmed(symmetry_var::symm_symb[at(g)])) +
           ")";
}

std::optional<Block_Product> block_product(int g1, int g2) {
    const auto g1g2 = operator_held(g1) * operator_held(g2);
    for (int g3 = 0; g3 < kp::ngk; ++g3) {
        if (kp::ir[at(g3)] != g1g2.Rotation) continue;
        orbilab::Vec3<float> t{};
        // {E|t} acts after g3 and leaves its translation unrotated, so plain subtraction gives t:
        // (0,0,1) for the product and (0,0,0) for g3 give t = (0,0,1).
        for (std::size_t c = 0; c < 3; ++c) t[c] = g1g2.Translation[c] - kp::t[at(g3)][c];
        if (zorb_crystallographic_symmetry::lattice_trans(t, kp::spg.Lattice_Letter)) return Block_Product{g3, t};
    }
    return std::nullopt;
}

}  // namespace mod_symtrove
