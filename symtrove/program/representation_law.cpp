#include "symtrove/program/representation_law.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <vector>

#include "orbilab/mathematics/eigen_problems.hpp"
#include "orbilab/mathematics/lu_decomposition.hpp"
#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "symtrove/program/block_algebra.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/table_arms.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace mod_symtrove {

namespace {

namespace kp = karep_proc;
using orbilab::complex_dp;
using orbilab::complex_sp;
using Translation = orbilab::Vec3<float>;

constexpr double two_pi = 6.283185307179586;
constexpr double element_tolerance = 1e-3;  // the blocks carry 4 or 5 decimals

std::size_t at(int i) { return static_cast<std::size_t>(i); }

complex_dp turns(double phase) { return std::polar(1.0, two_pi * phase); }

bool nearly_equal(const Complex_Matrix& a, const Complex_Matrix& b) {
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            if (std::abs(a(i, j) - b(i, j)) > element_tolerance) return false;
    return true;
}

bool nearly_equal(const Translation& a, const Translation& b) {
    for (std::size_t c = 0; c < 3; ++c)
        if (std::fabs(a[c] - b[c]) > element_tolerance) return false;
    return true;
}

std::string no_representation(const std::string& why) {
    return " => The representation block is no representation: " + why;
}

// k'.t in turns for the arms k' = +-k R of the rotations R held.
std::vector<double> arm_phases(const Translation& t) {
    std::vector<double> phases;
    for (int g = 0; g < kp::ngk; ++g) {
        double phase = 0;
        for (int c = 0; c < 3; ++c)
            for (int a = 0; a < 3; ++a)
                phase += static_cast<double>(symmetry_var::vk[at(a)]) * kp::ir[at(g)](a, c) * t[at(c)];
        phases.push_back(phase);
        phases.push_back(-phase);
    }
    return phases;
}

// The middle of the widest arc of the unit circle between the arms' phases,
// in turns: no eigenvalue that T(t) may have lies nearer to it than half
// that arc.
double farthest_phase(const std::vector<double>& phases) {
    std::vector<double> on_circle;
    for (const double phase : phases) on_circle.push_back(phase - std::floor(phase));
    std::sort(on_circle.begin(), on_circle.end());
    double widest = on_circle.front() + 1 - on_circle.back(), middle = on_circle.back() + widest / 2;
    for (std::size_t j = 1; j < on_circle.size(); ++j)
        if (on_circle[j] - on_circle[j - 1] > widest) {
            widest = on_circle[j] - on_circle[j - 1];
            middle = on_circle[j - 1] + widest / 2;
        }
    return middle;
}

// The eigenvalues of the unitary u, none of them at exp(2 pi i far), from
// its turned Cayley transform: with v = u exp(-2 pi i (far - 1/2)), which
// carries exp(2 pi i far) to -1, A = i (1 - v)(1 + v)^-1 is Hermitian and
// its eigenvalue a stands for the eigenvalue (1 + i a)/(1 - i a) of v.
// Nothing when 1 + v is singular.
std::optional<std::vector<complex_dp>> unitary_eigenvalues(const Complex_Matrix& u, double far) {
    const int d = u.rows();
    const complex_dp turn = turns(0.5 - far);
    orbilab::Matrix<double> real_form(2 * d, 2 * d);
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j) {
            const complex_dp z = (i == j ? 1.0 : 0.0) + turn * u(i, j);
            real_form(i, j) = real_form(d + i, d + j) = z.real();
            real_form(d + i, j) = z.imag();
            real_form(i, d + j) = -z.imag();
        }
    bool singular = false;
    const orbilab::Matrix<double> inverse_form = zorb_math_general::invert_matrix_dp(real_form, singular);
    if (singular) return std::nullopt;
    Complex_Matrix inverse(d, d), difference(d, d);
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j) {
            inverse(i, j) = {inverse_form(i, j), inverse_form(d + i, j)};
            difference(i, j) = complex_dp(0, 1) * ((i == j ? 1.0 : 0.0) - turn * u(i, j));
        }
    const Complex_Matrix a = product(difference, inverse);
    orbilab::Matrix<complex_sp> hermitian(d, d);
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j) hermitian(i, j) = complex_sp((a(i, j) + std::conj(a(j, i))) / 2.0);
    std::vector<float> values(at(d));
    zorb_math_general::diagonalize_herm(hermitian, d, values);
    zorb_math_general::init_err_mathgen();
    std::vector<complex_dp> eigenvalues;
    for (const float value : values) {
        const complex_dp ia(0, value);
        eigenvalues.push_back((1.0 + ia) / (1.0 - ia) / turn);
    }
    return eigenvalues;
}

// T(t) unitary, its eigenvalues those of arms.
bool is_translation_matrix(const Complex_Matrix& t_matrix, const std::vector<double>& phases) {
    const int d = t_matrix.rows();
    if (!nearly_equal(product(t_matrix, adjoint(t_matrix)), Complex_Matrix::identity(d))) return false;
    const auto eigenvalues = unitary_eigenvalues(t_matrix, farthest_phase(phases));
    if (!eigenvalues) return false;
    // Errors of 1e-3 in the elements move an eigenvalue by d times that at most.
    const double tolerance = element_tolerance * d;
    return std::all_of(eigenvalues->begin(), eigenvalues->end(), [&](const complex_dp& mu) {
        return std::any_of(phases.begin(), phases.end(),
                           [&](double phase) { return std::abs(mu - turns(phase)) <= tolerance; });
    });
}

// The law for one irrep over all pairs of operators.
class Irrep_Law {
public:
    Irrep_Law(int irrep, const std::vector<Block_Product>& products) : products_(products) {
        for (int g = 0; g < kp::ngk; ++g) matrices_.push_back(block_matrix(irrep, g));
    }

    // The pair (g1, g2) that breaks it first, or nothing.
    std::optional<std::pair<int, int>> broken_pair() {
        for (int g1 = 0; g1 < kp::ngk; ++g1)
            for (int g2 = 0; g2 < kp::ngk; ++g2)
                if (in_block_group(g1) && in_block_group(g2) && !holds(g1, g2)) return std::pair{g1, g2};
        return std::nullopt;
    }

private:
    bool holds(int g1, int g2) {
        const Block_Product& p = products_[at(g1 * kp::ngk + g2)];
        const Complex_Matrix& d3 = matrices_[at(p.g3)];
        const Complex_Matrix lhs = product(matrices_[at(g1)], matrices_[at(g2)]);
        const std::optional<Complex_Matrix> t_matrix = translation(p.t, lhs, d3);
        return t_matrix && nearly_equal(lhs, product(*t_matrix, d3));
    }

    // The matrix of {E|t}: known from k for the little group and for t = 0;
    // otherwise taken from the first pair that meets t, lhs = T(t) D(g3),
    // when it is one that a lattice translation can have.
    std::optional<Complex_Matrix> translation(const Translation& t, const Complex_Matrix& lhs,
                                              const Complex_Matrix& d3) {
        const int d = d3.rows();
        if (!kp::full_irreps && !kp::extended_little_group) {
            double phase = 0;
            for (std::size_t c = 0; c < 3; ++c) phase += static_cast<double>(symmetry_var::vk[c]) * t[c];
            Complex_Matrix scalar(d, d);
            for (int i = 0; i < d; ++i) scalar(i, i) = turns(phase);
            return scalar;
        }
        if (nearly_equal(t, Translation{})) return Complex_Matrix::identity(d);
        for (const auto& [known_t, known] : met_)
            if (nearly_equal(known_t, t)) return known;
        Complex_Matrix t_matrix = product(lhs, adjoint(d3));
        if (!is_translation_matrix(t_matrix, arm_phases(t))) return std::nullopt;
        met_.emplace_back(t, t_matrix);
        return t_matrix;
    }

    const std::vector<Block_Product>& products_;
    std::vector<Complex_Matrix> matrices_;
    std::vector<std::pair<Translation, Complex_Matrix>> met_;
};

constexpr double unitarity_tolerance = 1e-4;
constexpr double count_tolerance = 0.1;  // character norms and sums over the group are whole numbers

std::string not_unitary(int irrep) {
    for (int g = 0; g < kp::ngk; ++g) {
        if (!in_block_group(g)) continue;
        const Complex_Matrix d = block_matrix(irrep, g);
        const Complex_Matrix ddh = product(d, adjoint(d));
        double largest = 0;
        for (int i = 0; i < d.rows(); ++i)
            for (int j = 0; j < d.cols(); ++j) largest = std::max(largest, std::abs(ddh(i, j) - (i == j ? 1.0 : 0.0)));
        if (largest > unitarity_tolerance)
            return fmt::format(" => {} of the input is not unitary: D D^+ differs from the unit matrix by {:.5f} for "
                               "its operator {}",
                               representation_name(irrep), largest, operator_number_and_text(g));
    }
    return {};
}

// The matrices by which representation nu is told from the others and
// counted, one for each operator of the little co-group: those of the
// block for an irrep of the little group, those of its part at k on the
// operators that leave k in place for a representation of a table.
std::vector<Complex_Matrix> little_group_matrices(int nu) {
    if (table_representations()) return matrices_at_k(nu);
    std::vector<Complex_Matrix> matrices;
    for (int g = 0; g < kp::ngk; ++g) matrices.push_back(block_matrix(nu, g));
    return matrices;
}

// Every matrix of the block real.
bool has_real_matrices(int irrep) {
    for (int g = 0; g < kp::ngk; ++g) {
        const Complex_Matrix d = block_matrix(irrep, g);
        for (int i = 0; i < d.rows(); ++i)
            for (int j = 0; j < d.cols(); ++j)
                if (std::abs(d(i, j).imag()) > unitarity_tolerance) return false;
    }
    return true;
}

// The real form of a complex pair nu + conj(nu): real matrices, and the sum
// of the characters of the squares, (1/ngk) sum chi(g^2), is 0 for the pair
// where it is 2 for two real irreps. A table's part at k of norm 2 has
// passed the same test of the squares, with Herring's sum, when its arms
// were split; real matrices then tell the pair from two irreps of a
// complex table that are not each other's partners.
bool is_real_form_of_a_pair(int irrep) {
    if (!has_real_matrices(irrep)) return false;
    if (table_representations()) return true;
    complex_dp squares = 0;
    for (const Complex_Matrix& d : little_group_matrices(irrep)) squares += trace(product(d, d));
    return std::abs(squares) / kp::ngk <= count_tolerance;
}

std::vector<complex_dp> characters(int irrep) {
    std::vector<complex_dp> chi;
    for (const Complex_Matrix& d : little_group_matrices(irrep)) chi.push_back(trace(d));
    return chi;
}

// (1/order) sum over the operators g of the little co-group of |chi(g)|^2.
double character_norm(int nu) {
    const std::vector<complex_dp> chi = characters(nu);
    double norm = 0;
    for (const complex_dp& c : chi) norm += std::norm(c);
    return chi.empty() ? 0 : norm / static_cast<double>(chi.size());
}

std::string reducible(int irrep) {
    const double norm = character_norm(irrep);
    if (std::abs(norm - 1) <= count_tolerance) return {};
    if (irreps_stood_for(norm) == 2 && is_real_form_of_a_pair(irrep)) return {};
    return fmt::format(" => {} of the input is reducible: the norm of its characters over the little co-group is "
                       "{:.3f}, where an irrep has 1 (2 the real form of a complex pair)",
                       representation_name(irrep), norm);
}

std::string repeated(int irrep) {
    const std::vector<complex_dp> chi = characters(irrep);
    for (int earlier = 0; earlier < irrep; ++earlier) {
        const std::vector<complex_dp> other = characters(earlier);
        bool same = true;
        for (std::size_t g = 0; g < chi.size(); ++g) same = same && std::abs(chi[g] - other[g]) <= count_tolerance;
        if (same)
            return fmt::format(" => {} of the input is {} again: their characters are the same",
                               representation_name(irrep), representation_name(earlier));
    }
    return {};
}

}  // namespace

std::string unitarity_fault() {
    for (int irrep = 0; irrep < kp::nreps; ++irrep)
        if (std::string why = not_unitary(irrep); !why.empty()) return why;
    return {};
}

std::string irrep_set_fault() {
    // The matrices were found unitary before the law was tested.
    for (int irrep = 0; irrep < kp::nreps; ++irrep) {
        std::string why = reducible(irrep);
        if (why.empty()) why = repeated(irrep);
        if (!why.empty()) return why;
    }
    return {};
}

int irreps_stood_for(double norm) { return std::abs(norm - 2) <= count_tolerance ? 2 : 1; }

int little_co_group_order() {
    return table_representations() ? static_cast<int>(operators_at_k().size()) : kp::ngk;
}

int dimension_at_k(int nu) { return kp::idim[at(nu)] / joined_k_vectors(nu); }

double squared_dimensions_held() {
    double sum = 0;
    for (int nu = 0; nu < kp::nreps; ++nu) {
        const double d = dimension_at_k(nu);
        sum += d * d / irreps_stood_for(character_norm(nu));
    }
    return sum;
}

bool irreps_left_out() { return kp::iso_read && squared_dimensions_held() < little_co_group_order() - count_tolerance; }

std::string multiplication_law_fault() {
    std::vector<Block_Product> products;
    for (int g1 = 0; g1 < kp::ngk; ++g1)
        for (int g2 = 0; g2 < kp::ngk; ++g2) {
            const std::optional<Block_Product> p = block_product(g1, g2);
            if (!p)
                return no_representation(fmt::format("the product of its operators {} and {} is none of its operators",
                                                     operator_number_and_text(g1), operator_number_and_text(g2)));
            products.push_back(*p);
        }
    for (int irrep = 0; irrep < kp::nreps; ++irrep)
        if (const auto pair = Irrep_Law(irrep, products).broken_pair())
            return no_representation(fmt::format("irrep {} breaks the multiplication law for its operators {} and {}",
                                                 irrep + 1, operator_number_and_text(pair->first), operator_number_and_text(pair->second)));
    return {};
}

}  // namespace mod_symtrove
