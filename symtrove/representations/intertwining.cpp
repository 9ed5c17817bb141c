/*
 * Finds the matrix U that links an irrep D of a subgroup to its conjugate D^g, by solving U D^g(h)
 * = D(h) U over the generators h as a homogeneous linear system in the entries of U. unitrn checks
 * its arguments, builds the system from the tables, reduces it in place with gausz, reads one null
 * vector with getout and raises U to the power index. getout relies on gausz having run first,
 * since it needs both the reduced matrix and its pivot columns. Failures go to set_err_karep, and
 * U is then left unfilled in the result.
 */
#include "symtrove/representations/intertwining.hpp"

#include <cmath>
#include <string>

#include "symtrove/representations/seitz_utilities.hpp"

namespace karep_proc {

namespace {

using orbilab::complex_sp;
using Complex_Matrix = orbilab::Matrix<complex_sp>;

// Absolute threshold: real and imaginary parts below it become exact zeros, and a first row of U
// shorter than it is not normalised.
constexpr float negligible = 1.0e-6f;
// A pivot of a row scaled to 1 must stand above what single precision leaves
// of a zero: the products of phases that make the system carry some 1e-6.
constexpr double least_pivot = 1.0e-4;
// An entry of U^p below this fraction of its largest entry is rounding noise.
constexpr float reference_fraction = 1.0e-3f;

float chopped(float x) { return std::fabs(x) < negligible ? 0.0f : x; }
// Each part is tested by itself, so (1, 3e-7) becomes (1, 0).
complex_sp chopped(complex_sp z) { return {chopped(z.real()), chopped(z.imag())}; }
float modulus(complex_sp z) { return std::sqrt(z.real() * z.real() + z.imag() * z.imag()); }

// Entry (a, b) of irrep irep on element e, its phase taken as given.
complex_sp table_entry(const Zak_Tables& tables, int a, int b, int irep, int e, int iset, float phase) {
    return chopped(complex_of(tables.rep1(a, b, irep, e, iset), phase));
}

// The sums accumulate in z, so this relies on a newly built Matrix holding zeros.
Complex_Matrix product(const Complex_Matrix& x, const Complex_Matrix& y) {
    Complex_Matrix z(x.rows(), y.cols());
    for (int i = 0; i < x.rows(); ++i)
        for (int j = 0; j < y.cols(); ++j)
            for (int c = 0; c < x.cols(); ++c) z(i, j) += x(i, c) * y(c, j);
    return z;
}

// The equations U D^g(h) - D(h) U = 0 for the generators h of H, one row per
// generator and entry; variable a d + b is U(a, b).
Complex_Matrix intertwining_system(int ngen, int d, int irep, std::span<const int> IGB,
                                   const Conjugation_Tables& conj, int iset, const Zak_Tables& tables) {
    const int d2 = d * d;
    Complex_Matrix system(ngen * d2, d2);
    for (int l = 0; l < ngen; ++l) {
        // Entry 0 of IGB is skipped: the generators stand at 1 to ngen.
        const int e = IGB[static_cast<std::size_t>(l + 1)];
        // D^g(e) is read as the matrix of element j with the phase x added to each of its entries.
        const int j = conj.ICSB[1][static_cast<std::size_t>(e)];
        const float x = conj.EX[1][static_cast<std::size_t>(e)];
        for (int alpha = 0; alpha < d; ++alpha)
            for (int beta = 0; beta < d; ++beta) {
                // With d = 2, generator l = 1 and entry (1, 0) give row 1*4 + 1*2 + 0 = 6.
                const int row = l * d2 + alpha * d + beta;
                for (int c = 0; c < d; ++c) {
                    // Phases wrap at 24. fmod keeps the sign of its argument, so 24 is added
                    // first: phase 2 with x = -5 gives 21, not -3.
                    const float conjugate_phase = std::fmod(tables.rep2(c, beta, irep, j, iset) + 24.0f + x, 24.0f);
                    // Both terms must accumulate, because they meet in column alpha d + beta. For
                    // d = 2 and entry (1, 0), the first term fills columns 2 and 3 and the second
                    // columns 0 and 2.
                    system(row, alpha * d + c) += table_entry(tables, c, beta, irep, j, iset, conjugate_phase);
                    system(row, c * d + beta) -=
                        table_entry(tables, alpha, c, irep, e, iset, tables.rep2(alpha, c, irep, e, iset));
                }
            }
    }
    return system;
}

// Returns the text of the first fault found, or an empty string when the arguments fit the tables.
std::string check_arguments(int ngen, int ndim, int irep, std::span<const int> IGB, const Conjugation_Tables& conj,
                            int iset, int index) {
    if (ndim < 1 || ndim > max_extended_dimension)
        return "an irrep of dimension " + std::to_string(ndim) + " cannot be extended (at most 3)";
    // IGB needs ngen + 1 entries, as its entry 0 is not a generator: 3 generators need 4 entries.
    if (ngen < 0 || ngen > zak_max_generators || static_cast<int>(IGB.size()) <= ngen)
        return "the subgroup has " + std::to_string(ngen) + " generators (at most 5)";
    if (index < 2 || index > max_index) return "index " + std::to_string(index) + " is not 2 or 3";
    if (irep < 0 || irep >= zak_max_irreps || iset < 0 || iset >= Zak_Tables::sets)
        return "irrep " + std::to_string(irep + 1) + " of set " + std::to_string(iset + 1) + " is outside the tables";
    for (int l = 1; l <= ngen; ++l) {
        const int e = IGB[static_cast<std::size_t>(l)];
        // The order of the tests matters: e must be known to be in range before ICSB is read at e.
        if (e < 0 || e >= max_subgroup_elements || conj.ICSB[1][static_cast<std::size_t>(e)] < 0 ||
            conj.ICSB[1][static_cast<std::size_t>(e)] >= max_subgroup_elements)
            return "generator " + std::to_string(l) + " is outside the subgroup";
    }
    return {};
}

}  // namespace

// Takes the first entry, row by row, that stands clear of rounding noise, rather than the largest,
// so that rounding cannot switch the choice between entries of nearly equal modulus. irow and icol
// are left untouched when it returns false.
bool reference_entry(const Complex_Matrix& power, int& irow, int& icol) {
    float largest = 0.0f;
    for (int a = 0; a < power.rows(); ++a)
        for (int b = 0; b < power.cols(); ++b) largest = std::max(largest, modulus(power(a, b)));
    if (largest == 0.0f) return false;
    for (int a = 0; a < power.rows(); ++a)
        for (int b = 0; b < power.cols(); ++b)
            if (modulus(power(a, b)) >= reference_fraction * largest) {
                irow = a;
                icol = b;
                return true;
            }
    return false;
}

// A solution is fixed only up to a factor. getout sets its length, and the phase of U^index at the
// reference entry is returned beside U.
Intertwining_Matrix unitrn(int ngen, int ndim, int irep, std::span<const int> IGB, const Conjugation_Tables& conj,
                           int iset, int index, const Zak_Tables& tables) {
    init_err_karep();
    Intertwining_Matrix result;
    if (const std::string fault = check_arguments(ngen, ndim, irep, IGB, conj, iset, index); !fault.empty()) {
        set_err_karep("Intertwining matrix: " + fault);
        return result;
    }
    Complex_Matrix system = intertwining_system(ngen, ndim, irep, IGB, conj, iset, tables);
    const std::vector<int> ipiv = gausz(system);
    const Complex_Matrix u = getout(system, ipiv, ndim);
    Complex_Matrix power = u;
    // power starts as U, so index 2 takes one product and index 3 takes two.
    for (int k = 2; k <= index; ++k) power = product(power, u);
    // When every column has a pivot, getout returns a zero U; its power is zero too, and that is
    // how a missing solution is detected here.
    if (!reference_entry(power, result.irow, result.icol)) {
        set_err_karep("Intertwining matrix: the conjugate of irrep " + std::to_string(irep + 1) +
                      " is not equivalent to it (no non-zero solution)");
        return result;
    }
    result.phase = decmpl(power(result.irow, result.icol)).phase;
    for (int a = 0; a < ndim; ++a)
        for (int b = 0; b < ndim; ++b)
            result.U[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = decmpl(u(a, b));
    return result;
}

namespace {

// 1 / largest modulus of each row, or 1 for a zero row.
std::vector<double> row_scales(const Complex_Matrix& a) {
    std::vector<double> scale(static_cast<std::size_t>(a.rows()), 1.0);
    for (int i = 0; i < a.rows(); ++i) {
        double largest = 0.0;
        for (int j = 0; j < a.cols(); ++j) largest = std::max(largest, static_cast<double>(modulus(a(i, j))));
        if (largest > 0.0) scale[static_cast<std::size_t>(i)] = 1.0 / largest;
    }
    return scale;
}

// The row from `first` on with the strictly largest scaled modulus in column
// k (the first of equals), or -1 when none reaches least_pivot.
int pivot_row(const Complex_Matrix& a, const std::vector<double>& scale, int first, int k) {
    double best = 0.0;
    int row = -1;
    for (int i = first; i < a.rows(); ++i) {
        const double v = static_cast<double>(modulus(a(i, k))) * scale[static_cast<std::size_t>(i)];
        if (v > best) {
            best = v;
            row = i;
        }
    }
    return best < least_pivot ? -1 : row;
}

// Scales the pivot row so that its pivot is 1, then subtracts multiples of it from the rows below.
void eliminate_below(Complex_Matrix& a, int pivot, int k) {
    const complex_sp p = a(pivot, k);
    const float squared = p.real() * p.real() + p.imag() * p.imag();
    const complex_sp reciprocal = std::conj(p) / squared;
    for (int j = k; j < a.cols(); ++j) a(pivot, j) *= reciprocal;
    // j runs down to k so that the multiplier a(i, k) is overwritten last.
    for (int i = pivot + 1; i < a.rows(); ++i)
        for (int j = a.cols() - 1; j >= k; --j) a(i, j) = chopped(a(i, j) - a(i, k) * a(pivot, j));
}

// Clears the entries above each pivot, updating the free columns.
void back_substitute(Complex_Matrix& a, const std::vector<int>& ipiv) {
    std::vector<bool> is_pivot(static_cast<std::size_t>(a.cols()), false);
    for (int c : ipiv) is_pivot[static_cast<std::size_t>(c)] = true;
    for (int r = static_cast<int>(ipiv.size()) - 1; r >= 1; --r) {
        const int c = ipiv[static_cast<std::size_t>(r)];
        for (int j = c + 1; j < a.cols(); ++j) {
            // Later pivot columns are already zero in row r, cleared when the rows below it were
            // handled, so only free columns change.
            if (is_pivot[static_cast<std::size_t>(j)]) continue;
            for (int i = r - 1; i >= 0; --i) a(i, j) = chopped(a(i, j) - a(i, c) * a(r, j));
        }
        // Cleared only now, because a(i, c) was the multiplier for the free columns above.
        for (int i = 0; i < r; ++i) a(i, c) = complex_sp{};
    }
}

}  // namespace

// Reduces a in place and returns the pivot columns in ascending order: row i has its pivot in
// column ipiv[i]. A column left out of the list is a free variable.
std::vector<int> gausz(Complex_Matrix& a) {
    std::vector<double> scale = row_scales(a);
    std::vector<int> ipiv;
    for (int k = 0; k < a.cols(); ++k) {
        const int rank = static_cast<int>(ipiv.size());
        if (rank == a.rows()) continue;
        const int row = pivot_row(a, scale, rank, k);
        if (row < 0) continue;
        ipiv.push_back(k);
        if (row != rank) {
            for (int j = k; j < a.cols(); ++j) std::swap(a(row, j), a(rank, j));
            // The scales come from the rows as they were on entry and are not recomputed, so each
            // must move with its row.
            std::swap(scale[static_cast<std::size_t>(row)], scale[static_cast<std::size_t>(rank)]);
        }
        eliminate_below(a, rank, k);
    }
    if (ipiv.size() >= 2) back_substitute(a, ipiv);
    return ipiv;
}

// Reads a solution from the reduced system by setting the first free variable to -1 and any other
// to 0, so each pivot variable equals its row's entry in the free column. With n = 4 and pivots 0,
// 1, 3, x is (a(0,2), a(1,2), -1, a(2,2)).
Complex_Matrix getout(const Complex_Matrix& a, const std::vector<int>& ipiv, int nd) {
    const int n = a.cols();
    std::vector<complex_sp> x(static_cast<std::size_t>(n));
    std::vector<bool> is_pivot(static_cast<std::size_t>(n), false);
    for (int c : ipiv) is_pivot[static_cast<std::size_t>(c)] = true;
    int free = 0;
    while (free < n && is_pivot[static_cast<std::size_t>(free)]) ++free;
    if (free < n) {
        x[static_cast<std::size_t>(free)] = -1.0f;
        for (std::size_t i = 0; i < ipiv.size(); ++i)
            x[static_cast<std::size_t>(ipiv[i])] = a(static_cast<int>(i), free);
    }
    // The first nd entries of x are the first row of U. Between unitary irreps U is a multiple of
    // a unitary matrix, so giving one row unit length does so for all.
    float length = 0.0f;
    for (int i = 0; i < nd && i < n; ++i) {
        const complex_sp z = x[static_cast<std::size_t>(i)];
        length += z.real() * z.real() + z.imag() * z.imag();
    }
    length = std::sqrt(length);
    const float factor = length >= negligible ? 1.0f / length : 1.0f;
    Complex_Matrix u(nd, nd);
    for (int r = 0; r < nd; ++r)
        for (int c = 0; c < nd && r * nd + c < n; ++c) u(r, c) = factor * x[static_cast<std::size_t>(r * nd + c)];
    return u;
}

}  // namespace karep_proc
