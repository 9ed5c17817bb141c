/*
 * Builds matrix representations by induction and writes them as text lines. A caller turns
 * triplets into operators, takes one coset representative per arm of k, and passes both with a
 * small irrep to induced, which fills each block through product, inverse, arm, same_k and
 * value_at. The results can then go through real_form, real_pairs or turned for another basis, and
 * block_lines prints them. The list of centring vectors is shared state read by lattice_vector and
 * same_k, so it has to be set before anything that compares translations or k-vectors.
 */
#include "induced_tables.hpp"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include <fmt/format.h>

#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace induced_tables {

namespace {

// One tolerance for coordinates, phases in turns and matrix elements. Translations are read in
// single precision, where 1/3 is off by about 1e-8, so exact comparison would fail.
constexpr double same = 1e-6;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The inverse of an integer matrix of determinant +-1, by its adjugate.
Mat3<int> inverse_rotation(const Mat3<int>& m) {
    const int det = zorb_math_3d::determ_a_i(m);
    Mat3<int> a;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cyclic indices carry the cofactor's sign, so no separate factor of -1 is needed:
            // i = 0, j = 1 gives m(2,1) m(0,2) - m(2,2) m(0,1). Rows follow j and columns i, which
            // makes the transpose. Multiplying by det equals dividing by it only because det is
            // +-1.
            const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
            a(i, j) = (m(r1, c1) * m(r2, c2) - m(r1, c2) * m(r2, c1)) * det;
        }
    return a;
}

bool integral(const Vec3<double>& v) {
    for (double x : v)
        if (std::abs(x - std::round(x)) > same) return false;
    return true;
}

Matrix zero(int rows, int cols) { return Matrix(rows, cols); }

// The centring vectors of the lattice, the null vector left out.
std::vector<Vec3<double>> centring;

double dot(const Vec3<double>& a, const Vec3<double>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

bool lattice_vector(const Vec3<double>& t) {
    // One centring vector at most is subtracted, so the list must hold every centring vector up to
    // whole numbers, sums included. With (1/2,1/2,1/2) set, (0.5,0.5,1.5) leaves (0,0,1) and
    // passes.
    if (integral(t)) return true;
    for (const Vec3<double>& c : centring)
        if (integral({t[0] - c[0], t[1] - c[1], t[2] - c[2]})) return true;
    return false;
}

namespace {

// A whole number without decimals, any other with six.
std::string number_text(double x) {
    // Going through int also prints a tiny negative such as -1e-9 as 0, without a sign. The
    // leading space separates the numbers on a line.
    if (std::abs(x - std::round(x)) < same) return fmt::format(" {}", static_cast<int>(std::round(x)));
    return fmt::format(" {:.6f}", x);
}

// U D U^+ for each matrix D.
std::vector<Matrix> conjugated(const std::vector<Matrix>& d, const Matrix& u) {
    const int n = u.rows();
    std::vector<Matrix> result;
    for (const Matrix& g : d) {
        Matrix r = zero(n, n);
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                for (int c = 0; c < n; ++c)
                    for (int e = 0; e < n; ++e) r(a, e) += u(a, b) * g(b, c) * std::conj(u(e, c));
        result.push_back(r);
    }
    return result;
}

}  // namespace

Operator operator_of(const std::string& triplet) {
    Operator op;
    Vec3<float> t{};
    zorb_crystallographic_symmetry::read_xsym(triplet, 0, op.r, &t);
    // The reader gives single precision; the sums of products and phases are carried in double
    // from here on.
    for (std::size_t i = 0; i < 3; ++i) op.t[i] = t[i];
    return op;
}

std::string triplet_of(const Operator& op) {
    Vec3<float> t{};
    // Brings each component into one cell, -0.25 to 0.75. Adding the tolerance before floor keeps
    // -1e-9 near 0 instead of sending it to almost 1.
    for (std::size_t i = 0; i < 3; ++i) t[i] = static_cast<float>(op.t[i] - std::floor(op.t[i] + same));
    return zorb_crystallographic_symmetry::get_symsymbi(op.r, t);
}

Operator product(const Operator& a, const Operator& b) {
    Operator c;
    c.r = orbilab::matmul(a.r, b.r);
    // From a(b x) = Ra Rb x + Ra tb + ta. The translation is not reduced to one cell, because
    // value_at needs the whole lattice part for its phase.
    for (int i = 0; i < 3; ++i)
        c.t[at(i)] = a.r(i, 0) * b.t[0] + a.r(i, 1) * b.t[1] + a.r(i, 2) * b.t[2] + a.t[at(i)];
    return c;
}

Operator inverse(const Operator& a) {
    Operator b;
    b.r = inverse_rotation(a.r);
    // Solving y = R x + t for x gives R^-1 y - R^-1 t, so the new translation needs the inverse
    // rotation computed first.
    for (int i = 0; i < 3; ++i) b.t[at(i)] = -(b.r(i, 0) * a.t[0] + b.r(i, 1) * a.t[1] + b.r(i, 2) * a.t[2]);
    return b;
}

Vec3<double> arm(const Vec3<double>& q, const Operator& op) {
    // With the row vector multiplied by R^-1, the product of the new arm with R x equals q.x, so a
    // plane wave is carried along with its points.
    const Mat3<int> r = inverse_rotation(op.r);
    Vec3<double> p{};
    for (int j = 0; j < 3; ++j) p[at(j)] = q[0] * r(0, j) + q[1] * r(1, j) + q[2] * r(2, j);
    return p;
}

// Replaces the whole list, which stays in force for later calls; an empty vector brings back the
// primitive lattice.
void set_centring_vectors(const std::vector<Vec3<double>>& vectors) { centring = vectors; }

// q - p is a vector of the reciprocal lattice of the centred lattice: whole
// numbers, and a whole number of turns on every centring vector.
bool same_k(const Vec3<double>& q, const Vec3<double>& p) {
    const Vec3<double> d{q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    if (!integral(d)) return false;
    // With the centring vector (1/2,1/2,0), a difference (1,0,0) gives half a turn and is refused,
    // while (1,1,0) gives a whole turn and is accepted.
    for (const Vec3<double>& c : centring)
        if (std::abs(dot(d, c) - std::round(dot(d, c))) > same) return false;
    return true;
}

Matrix value_at(const Small_Irrep& nu, const Vec3<double>& k, const Operator& x) {
    for (std::size_t h = 0; h < nu.operators.size(); ++h) {
        if (!(nu.operators[h].r == x.r)) continue;
        // Since (E|L) only adds L to the translation of h, L is the plain difference. At k =
        // (1/2,0,0), L = (1,0,0) gives the phase -1.
        const Vec3<double> L{x.t[0] - nu.operators[h].t[0], x.t[1] - nu.operators[h].t[1],
                             x.t[2] - nu.operators[h].t[2]};
        // Same rotation but a non-lattice difference means that x is not in the group nu was given
        // for, and the phase below would have no meaning.
        if (!lattice_vector(L)) throw std::runtime_error("an element of G_k off the lattice of its operator");
        Matrix m = nu.matrices[h];
        const Complex phase = std::polar(1.0, 2 * std::numbers::pi * (k[0] * L[0] + k[1] * L[1] + k[2] * L[2]));
        for (int r = 0; r < m.rows(); ++r)
            for (int s = 0; s < m.cols(); ++s) m(r, s) *= phase;
        return m;
    }
    throw std::runtime_error("no operator of G_k with that rotation");
}

bool tells_from_k(const std::vector<Operator>& operators, const Vec3<double>& k, const Vec3<double>& q) {
    for (const Operator& g : operators)
        if (same_k(arm(k, g), k) != same_k(arm(q, g), q)) return true;
    // The products g1 g2 show which lattice translations the operators generate. A screw axis
    // applied twice can give L = (0,0,1); with q - k = (0,0,1/2) the phase is half a turn, so the
    // arms are told apart.
    for (const Operator& g1 : operators)
        for (const Operator& g2 : operators) {
            const Operator g = product(g1, g2);
            for (const Operator& g3 : operators) {
                if (g3.r != g.r) continue;
                double phase = 0;  // (q - k).L for the lattice vector L = t - t3
                for (std::size_t c = 0; c < 3; ++c) phase += (q[c] - k[c]) * (g.t[c] - g3.t[c]);
                if (std::abs(phase - std::round(phase)) > same) return true;
            }
        }
    return false;
}

std::vector<Operator> coset_representatives(const std::vector<Operator>& operators, const Vec3<double>& k) {
    std::vector<Operator> cosets;
    for (const Operator& g : operators) {
        bool known = false;
        // Arms are compared modulo the reciprocal lattice, and the first operator reaching an arm
        // is kept. With the identity first in the list, arm 0 is k itself.
        for (const Operator& s : cosets) known = known || same_k(arm(k, s), arm(k, g));
        if (!known) cosets.push_back(g);
    }
    return cosets;
}

std::vector<Matrix> induced(const Small_Irrep& nu, const Vec3<double>& k, const std::vector<Operator>& operators,
                            const std::vector<Operator>& cosets) {
    const int d = nu.matrices.front().rows();
    const int arms = static_cast<int>(cosets.size());
    std::vector<Matrix> result;
    for (const Operator& g : operators) {
        Matrix m = zero(d * arms, d * arms);
        for (int i = 0; i < arms; ++i)
            for (int j = 0; j < arms; ++j) {
                // x carries k to arm j by s_j, on by g, and back by s_i^-1. It leaves k in place
                // only when g takes arm j to arm i; otherwise the block stays zero. If g swaps two
                // arms, blocks (0,1) and (1,0) are filled.
                const Operator x = product(inverse(cosets[at(i)]), product(g, cosets[at(j)]));
                if (!same_k(arm(k, x), k)) continue;
                const Matrix v = value_at(nu, k, x);
                // Indices run over arms first, then over rows of nu: for d = 2, i = 1, j = 0 the
                // block takes rows 2 to 3 and columns 0 to 1.
                for (int r = 0; r < d; ++r)
                    for (int s = 0; s < d; ++s) m(i * d + r, j * d + s) = v(r, s);
            }
        result.push_back(m);
    }
    return result;
}

std::vector<Matrix> real_form(const std::vector<Matrix>& d) {
    std::vector<Matrix> result;
    for (const Matrix& m : d) {
        const int n = m.rows();
        Matrix r = zero(2 * n, 2 * n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // Acts on real parts followed by imaginary parts: (A + iB)(x + iy) = (Ax - By) +
                // i(Bx + Ay). The 1 x 1 matrix i becomes (0 -1; 1 0).
                r(i, j) = r(n + i, n + j) = m(i, j).real();
                r(n + i, j) = m(i, j).imag();
                r(i, n + j) = -m(i, j).imag();
            }
        result.push_back(r);
    }
    return result;
}

std::vector<Matrix> conjugate(const std::vector<Matrix>& d) {
    std::vector<Matrix> result = d;
    for (Matrix& m : result)
        for (int i = 0; i < m.rows(); ++i)
            for (int j = 0; j < m.cols(); ++j) m(i, j) = std::conj(m(i, j));
    return result;
}

std::vector<Matrix> real_pairs(const std::vector<Matrix>& d, int m) {
    // n must be a multiple of 2m, with the arms in pairs q, -q, or U is not unitary. For m = 1,
    // diag(i, -i) becomes the real matrix (0 1; -1 0).
    const int n = d.front().rows();
    // Column 2jm + r of U (arm q) is (e_u + i e_v) / sqrt 2, column (2j+1)m + r (arm -q) is (e_u - i e_v) / sqrt 2.
    Matrix u = zero(n, n);
    const double h = 1 / std::sqrt(2.0);
    for (int j = 0; j < n / (2 * m); ++j)
        for (int r = 0; r < m; ++r) {
            const int row_u = 2 * j * m + r, row_v = 2 * j * m + m + r;
            u(row_u, 2 * j * m + r) = h;
            u(row_v, 2 * j * m + r) = Complex(0, h);
            u(row_u, 2 * j * m + m + r) = h;
            u(row_v, 2 * j * m + m + r) = Complex(0, -h);
        }
    return conjugated(d, u);
}

std::vector<Matrix> turned(const std::vector<Matrix>& d) {
    const int n = d.front().rows();
    // The sum of the squares 1 to n. For n = 2 it is 5 and H is (0.6 -0.8; -0.8 -0.6). H is real,
    // symmetric and its own inverse, so characters stay the same and real matrices stay real.
    const double norm = n * (n + 1) * (2 * n + 1) / 6.0;  // |v|^2
    Matrix h = zero(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) h(i, j) = (i == j ? 1.0 : 0.0) - 2.0 * (i + 1) * (j + 1) / norm;
    return conjugated(d, h);
}

double largest_imaginary_part(const std::vector<Matrix>& d) {
    double largest = 0;
    for (const Matrix& m : d)
        for (int i = 0; i < m.rows(); ++i)
            for (int j = 0; j < m.cols(); ++j) largest = std::max(largest, std::abs(m(i, j).imag()));
    return largest;
}

std::vector<std::string> block_lines(const std::string& header_word, const std::vector<Operator>& operators,
                                     const std::vector<Table_Representation>& representations) {
    std::vector<bool> complex;
    std::string header = fmt::format("{} {} {}", header_word, operators.size(), representations.size());
    for (const Table_Representation& rep : representations) {
        // Decided once over all operators, so a representation with a single complex matrix gets
        // phase lines for every operator, in agreement with its negative dimension in the header.
        complex.push_back(largest_imaginary_part(rep.matrices) > same);
        const int n = rep.matrices.front().rows();
        header += fmt::format(" {}", complex.back() ? -n : n);
    }
    std::vector<std::string> lines{header};
    for (std::size_t g = 0; g < operators.size(); ++g) {
        lines.push_back("SG_SYMM: " + triplet_of(operators[g]));
        for (std::size_t nu = 0; nu < representations.size(); ++nu) {
            // Matrices are taken by the operator's position, so each representation must list them
            // in the order of operators.
            const Matrix& m = representations[nu].matrices[g];
            const std::string label = fmt::format("IRREPR#{}({}):", nu + 1, representations[nu].label);
            std::string factors = label, phases = label;
            for (int r = 0; r < m.rows(); ++r)
                for (int s = 0; s < m.cols(); ++s) {
                    const Complex z = m(r, s);
                    if (!complex[nu]) {
                        factors += number_text(z.real());
                        continue;
                    }
                    // The angle of a vanishing element is only rounding noise, so it is written as
                    // 0. Negative angles move up by a turn: -i has -0.25 and is written as 0.75.
                    double turns = std::abs(z) < same ? 0 : std::arg(z) / (2 * std::numbers::pi);
                    if (turns < 0) turns += 1;
                    factors += number_text(std::abs(z));
                    phases += number_text(turns);
                }
            lines.push_back(factors);
            if (complex[nu]) lines.push_back(phases);
        }
    }
    return lines;
}

}  // namespace induced_tables
