/*
 * Tests whether the basis functions found for an irrep on a site span a space of the right size
 * that the operators at k map into itself. basis_faults gathers the functions into an orthonormal
 * Span, compares their count and rank with expected_count, then sends them through action_of and
 * image and looks for a result outside the span. dimension_fault makes a matching check over all
 * representations together. Group, k, sites and multiplicities are read from global state, which
 * must already be filled for the site under test.
 */
#include "basis_checks.hpp"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "orbilab/symmetry/propagation_vectors.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace basis_checks {

namespace {

using Point = std::array<double, 3>;

double length(const Vector& v) {
    double sum = 0;
    for (const Complex& z : v) sum += std::norm(z);
    return std::sqrt(sum);
}

// Whether x differs from a centring vector of the group held by integers.
bool lattice_vector(const Point& x) {
    // An x of whole numbers passes only if this list holds a vector that is itself integral. With
    // (1/2, 1/2, 0) in the list, x = (1.5, -0.5, 2) leaves (1, -1, 2) and passes.
    for (const auto& c : karep_proc::spg.Centring_Vectors) {
        bool integral = true;
        for (std::size_t i = 0; i < 3; ++i) {
            const double d = x[i] - c[i];
            integral = integral && std::abs(d - std::round(d)) < 1e-3;
        }
        if (integral) return true;
    }
    return false;
}

int determinant(const karep_proc::Mat3<int>& r) {
    return r(0, 0) * (r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1)) - r(0, 1) * (r(1, 0) * r(2, 2) - r(1, 2) * r(2, 0)) +
           r(0, 2) * (r(1, 0) * r(2, 1) - r(1, 1) * r(2, 0));
}

bool table_representations() {
    return karep_proc::iso_read && (karep_proc::full_irreps || karep_proc::extended_little_group);
}

// k.R differs from k by a vector of the reciprocal lattice.
bool leaves_k(int g) {
    const auto& r = karep_proc::ir[static_cast<std::size_t>(g)];
    const auto& k = symmetry_var::vk;
    orbilab::Vec3<float> image{};
    // k multiplies from the left as a row vector, so component j takes column j of the matrix;
    // taking rows would apply the transpose.
    for (std::size_t j = 0; j < 3; ++j)
        image[j] = k[0] * static_cast<float>(r(0, static_cast<int>(j))) + k[1] * static_cast<float>(r(1, static_cast<int>(j))) +
                   k[2] * static_cast<float>(r(2, static_cast<int>(j)));
    return zorb_propagation_vectors::k_equiv(image, k, karep_proc::spg);
}

// The first operator of the group held that takes a function out of the
// span (or a point off the orbit), as a text; empty when none does. The
// functions of a table's representation are those at k, which only the
// operators that leave k in place keep among themselves.
std::string span_leak(int site, const mod_symtrove::Irrep_Basis& basis, const Span& span) {
    for (int g = 0; g < karep_proc::ngk; ++g) {
        if (table_representations() && !leaves_k(g)) continue;
        const std::optional<Operator_Action> a = action_of(site, g);
        if (!a) return fmt::format("operator {} takes a point off the orbit", g + 1);
        // The span is built from these same functions and the action is linear, so testing them
        // covers every vector of the span.
        for (int n = 0; n < basis.count; ++n)
            if (!span.holds(image(*a, function_of(basis, n))))
                return fmt::format("operator {} takes function {} out of the span", g + 1, n + 1);
    }
    return {};
}

}  // namespace

// Modified Gram-Schmidt; a second pass takes out what rounding left of the
// basis vectors' directions.
Vector Span::orthogonal_part(Vector v, int passes) const {
    for (int pass = 0; pass < passes; ++pass)
        for (const Vector& e : basis_) {
            // The overlap is taken with the v already reduced by the earlier basis vectors, and
            // the conjugate belongs on e for a complex projection.
            Complex overlap = 0;
            for (std::size_t k = 0; k < v.size(); ++k) overlap += std::conj(e[k]) * v[k];
            for (std::size_t k = 0; k < v.size(); ++k) v[k] -= overlap * e[k];
        }
    return v;
}

// The tolerance is relative to the length of v, so the scale of a function does not matter; a zero
// vector counts as held.
bool Span::holds(const Vector& v) const { return length(orthogonal_part(v, 1)) <= outside_fraction * length(v); }

void Span::add(const Vector& v) {
    // Dependent vectors are dropped here, which makes the rank the number of independent functions
    // and keeps the division by l away from a vanishing remainder.
    if (length(v) == 0 || holds(v)) return;
    Vector e = orthogonal_part(v, 2);
    const double l = length(e);
    for (Complex& z : e) z /= l;
    basis_.push_back(std::move(e));
}

Vector function_of(const mod_symtrove::Irrep_Basis& basis, int n) {
    Vector v;
    for (int k = 0; k < basis.components; ++k) v.emplace_back(basis.functions(k, n));
    return v;
}

std::optional<Operator_Action> action_of(int site, int g) {
    const symmetry_var::Site& s = symmetry_var::sites[static_cast<std::size_t>(site)];
    std::vector<Point> x;
    for (int j = 0; j < s.mult; ++j) {
        const auto& xj = s.x[static_cast<std::size_t>(j)];
        x.push_back({xj[0], xj[1], xj[2]});
    }
    const auto& r = karep_proc::ir[static_cast<std::size_t>(g)];
    const auto& t = karep_proc::t[static_cast<std::size_t>(g)];
    const auto& k = symmetry_var::vk;
    Operator_Action a;
    // With ipol 0 the vectors turn as axial ones: inversion has determinant -1, so its matrix -1
    // becomes +1 and a moment keeps its direction.
    const int sense = symmetry_var::ipol == 0 ? determinant(r) : 1;
    for (std::size_t e = 0; e < 9; ++e) a.turn[e] = sense * r.e[e];
    for (const Point& xj : x) {
        Point y{};
        for (int i = 0; i < 3; ++i) y[i] = t[i] + r(i, 0) * xj[0] + r(i, 1) * xj[1] + r(i, 2) * xj[2];
        // Looks for the listed point that equals the image y up to a lattice vector; back is the
        // shift from y to that point.
        std::size_t p = 0;
        Point back{};
        for (; p < x.size(); ++p) {
            for (std::size_t i = 0; i < 3; ++i) back[i] = x[p][i] - y[i];
            if (lattice_vector(back)) break;
        }
        if (p == x.size()) return std::nullopt;
        a.to.push_back(p);
        // Moving the vector from y to the listed point costs the phase of that shift: k = (1/4, 0,
        // 0) and back = (1, 0, 0) give exp(-i pi/2) = -i.
        a.factor.push_back(std::polar(1.0, -2 * std::numbers::pi * (k[0] * back[0] + k[1] * back[1] + k[2] * back[2])));
    }
    return a;
}

// v holds three components for each point, in the order of the site's list. Results are assigned,
// not summed, which relies on no two points sharing a target.
Vector image(const Operator_Action& a, const Vector& v) {
    Vector w(v.size());
    for (std::size_t j = 0; j < a.to.size(); ++j)
        for (std::size_t q = 0; q < 3; ++q) {
            const Complex turned =
                a.turn[3 * q] * v[3 * j] + a.turn[3 * q + 1] * v[3 * j + 1] + a.turn[3 * q + 2] * v[3 * j + 2];
            w[3 * a.to[j] + q] = a.factor[j] * turned;
        }
    return w;
}

int joined_k_vectors() {
    if (!table_representations()) return 1;
    const auto& gk = mod_symtrove::gk;
    const int arms = karep_proc::full_irreps ? std::max(gk.nstar, 1) : 1;
    // The number of arms doubles when this is false: a full irrep with a star of 4 arms that lacks
    // -k gives 8, one whose star contains it gives 4.
    const bool minus_k_joined = karep_proc::full_irreps ? gk.k_eq_minus_k || gk.minusk_in_star : gk.k_eq_minus_k;
    return minus_k_joined ? arms : 2 * arms;
}

// Functions at k alone: multiplicity 2 and dimension 8 shared among 4 k-vectors leave 16 / 4 = 4.
int expected_count(int nu) {
    const int n = symmetry_var::ia[static_cast<std::size_t>(nu)] * karep_proc::idim[static_cast<std::size_t>(nu)];
    return n / joined_k_vectors();
}

// Each k-vector contributes three components per point, so 4 points and 2 joined k-vectors require
// a sum of 24. The multiplicities carry no site index and must be those of this site.
std::string dimension_fault(int site) {
    int dimensions = 0;
    for (int nu = 0; nu < karep_proc::nreps; ++nu)
        dimensions += symmetry_var::ia[static_cast<std::size_t>(nu)] * karep_proc::idim[static_cast<std::size_t>(nu)];
    const int components = 3 * symmetry_var::sites[static_cast<std::size_t>(site)].mult * joined_k_vectors();
    if (dimensions == components) return {};
    return fmt::format("site {}: the multiplicities times the dimensions add up to {}, not {}", site + 1, dimensions,
                       components);
}

std::vector<std::string> basis_faults(int site, int nu, const mod_symtrove::Irrep_Basis& basis) {
    std::vector<std::string> faults;
    const std::string where = fmt::format("site {} irrep {} (dimension {}, {} times)", site + 1, nu + 1,
                                          karep_proc::idim[static_cast<std::size_t>(nu)],
                                          symmetry_var::ia[static_cast<std::size_t>(nu)]);
    Span span;
    for (int n = 0; n < basis.count; ++n) span.add(function_of(basis, n));
    // The count and the rank are both tested, since the right number of functions may still be
    // linearly dependent.
    if (basis.count != expected_count(nu) || span.rank() != basis.count)
        faults.push_back(fmt::format("{}: {} functions of rank {}, {} expected", where, basis.count, span.rank(),
                                     expected_count(nu)));
    const std::string leak = span_leak(site, basis, span);
    if (!leak.empty()) faults.push_back(where + ": " + leak);
    return faults;
}

}  // namespace basis_checks
