// Numerical rank from the singular values, and whether one more vector is
// linearly dependent on a set of vectors held in a matrix or grown one vector
// at a time.
#pragma once

#include <span>
#include <vector>

#include "orbilab/mathematics/arrays.hpp"

namespace zorb_math_general {

using orbilab::complex_dp;
using orbilab::complex_sp;
using orbilab::MatrixView;

// Absolute bound on the singular values of the real and integer dependence
// tests; a complex vector no longer than it counts as null.
inline constexpr double dependence_tolerance = 1.0e-6;
// The complex test scales every vector to unit length and counts a singular
// value as zero below this fraction of the largest one, so that the rounding
// of a complex multiple held in single precision reads as dependence.
inline constexpr double relative_dependence_tolerance = 1.0e-4;

// Number of singular values strictly greater than tol; 0 when a holds a NaN
// or an infinity or the decomposition fails (err_mathgen then tells why).
int rank_sp(MatrixView<const float> a, float tol);
int rank_dp(MatrixView<const double> a, double tol);

// Whether a(0..p-1) and the vectors of the leading r x c block of b are
// together linearly dependent: the rows of the block when p == c, else its
// columns when p == r. Complex vectors count as dependent when one is a
// complex combination of the others. Clears err_mathgen on entry; answers
// true (with the flag raised) when a count is negative or exceeds its array,
// or when p fits neither orientation. Only err_mathgen tells a failed call
// from a dependent vector.
bool linear_dependentc(std::span<const complex_sp> a, int p, MatrixView<const complex_sp> b, int r, int c);
bool linear_dependentr(std::span<const float> a, int p, MatrixView<const float> b, int r, int c);
bool linear_dependenti(std::span<const int> a, int p, MatrixView<const int> b, int r, int c);

// linear_dependentc for a set of complex vectors of length p that grows one
// vector at a time: dependent(a) answers, flag included, what
// linear_dependentc(a, p, b, p, n) answers when the n columns of b are the
// vectors kept so far. Instead of decomposing the whole set for every
// candidate it grows two Cholesky factors of the Gram matrix of the kept
// vectors scaled to unit length, shifted by bounds on either side of the
// relative tolerance, in O(p·n) a candidate; one that neither factor decides
// lies near the tolerance and goes to linear_dependentc itself.
class Complex_Dependence_Test {
public:
    explicit Complex_Dependence_Test(int p);
    bool dependent(std::span<const complex_sp> a);
    // Adds a (its first p elements) to the set, which holds fewer than p vectors.
    void keep(std::span<const complex_sp> a);

private:
    // The Cholesky factor L of G - shift·I, G the Gram matrix of the kept
    // vectors, grown a row for each while G - shift·I stays positive definite.
    struct Shifted_Factor {
        double shift = 0;
        bool holds = true;
        std::vector<std::vector<complex_dp>> rows;  // row i: L(i, 0..i)
        // The square of the diagonal element of the row that a vector with
        // Gram column g and squared length would add; its other elements go
        // to row.
        double next_pivot(std::span<const complex_dp> g, double squared_length, std::vector<complex_dp>& row) const;
        void grow(std::span<const complex_dp> g, double squared_length);
    };

    // Scales a to unit length as linear_dependentc does and takes its Gram
    // column against the kept vectors, unless a is the vector last scaled;
    // false when a is no longer than dependence_tolerance.
    bool scale(std::span<const complex_sp> a);

    int p_;
    int count_ = 0;
    std::vector<complex_sp> kept_;   // the kept vectors one after the other
    std::vector<complex_dp> units_;  // the same scaled to unit length
    Shifted_Factor dependence_, independence_;
    // The vector last scaled, against the kept vectors of the time.
    std::vector<complex_sp> scaled_;
    int scaled_against_ = -1;
    bool scaled_null_ = false;
    std::vector<complex_dp> unit_, gram_, row_;
    double squared_length_ = 0;
};

}  // namespace zorb_math_general
