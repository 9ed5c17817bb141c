#include "orbilab/mathematics/echelon_forms.hpp"

#include <array>
#include <limits>
#include <string>
#include <utility>

#include "orbilab/mathematics/tolerances.hpp"

namespace zorb_math_general {

namespace {

using Wide = long long;

bool fits(Wide x) { return x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max(); }

Wide magnitude(int x) { return x < 0 ? -Wide{x} : Wide{x}; }

// The matrices every row operation acts on: the one being reduced and,
// when given, the record of the operations. An operation whose result does
// not fit in 32 bits changes nothing and answers false.
class RowOperations {
public:
    RowOperations(MatrixView<int> m, const MatrixView<int>* t) : views_{m, t ? *t : MatrixView<int>{}} {}

    void exchange(int i, int k) const {
        if (i == k) return;
        for (const auto& x : views_)
            for (int c = 0; c < x.cols(); ++c) std::swap(x(i, c), x(k, c));
    }

    bool negate(int i) const {
        return apply(i, [&](const MatrixView<int>& x, int c) { return -Wide{x(i, c)}; });
    }

    // Row k minus q times row i.
    bool subtract_multiple(int k, int q, int i) const {
        return apply(k, [&](const MatrixView<int>& x, int c) { return Wide{x(k, c)} - Wide{q} * x(i, c); });
    }

private:
    template <class NewValue>
    bool apply(int row, NewValue new_value) const {
        for (const auto& x : views_)
            for (int c = 0; c < x.cols(); ++c)
                if (!fits(new_value(x, c))) return false;
        for (const auto& x : views_)
            for (int c = 0; c < x.cols(); ++c) x(row, c) = static_cast<int>(new_value(x, c));
        return true;
    }

    std::array<MatrixView<int>, 2> views_;
};

int first_nonzero_row(MatrixView<const int> m, int from, int j) {
    int p = from;
    while (p < m.rows() && m(p, j) == 0) ++p;
    return p;
}

bool clear_below(MatrixView<const int> m, int i, int j) {
    for (int k = i + 1; k < m.rows(); ++k)
        if (m(k, j) != 0) return false;
    return true;
}

// Brings into row i the first row with the least nonzero modulus in column j.
void move_least_up(MatrixView<const int> m, const RowOperations& ops, int i, int p, int j) {
    ops.exchange(i, p);
    for (int k = p + 1; k < m.rows(); ++k)
        if (m(k, j) != 0 && magnitude(m(k, j)) < magnitude(m(i, j))) ops.exchange(i, k);
}

// One Euclidean step on column j: every row below i minus its quotient by
// the pivot times row i.
bool reduce_below(MatrixView<const int> m, const RowOperations& ops, int i, int j) {
    for (int k = i + 1; k < m.rows(); ++k) {
        const int q = m(k, j) / m(i, j);
        if (q != 0 && !ops.subtract_multiple(k, q, i)) return false;
    }
    return true;
}

// False when a row operation would overflow.
bool reduce_to_echelon(MatrixView<int> m, const MatrixView<int>* t) {
    const RowOperations ops(m, t);
    const int r = m.rows(), c = m.cols();
    int i = 0, j = 0;
    while (i < r && j < c) {
        const int p = first_nonzero_row(m, i, j);
        if (p == r) {
            ++j;
            continue;
        }
        move_least_up(m, ops, i, p, j);
        if (m(i, j) < 0 && !ops.negate(i)) return false;
        if (i < r - 1 && !reduce_below(m, ops, i, j)) return false;
        // Nonzero remainders are smaller than the pivot: the next pass
        // brings a smaller one into row i.
        if (clear_below(m, i, j)) {
            ++i;
            ++j;
        }
    }
    return true;
}

void report_overflow(std::string_view routine) {
    set_err_mathgen(std::string(" ") + std::string(routine) + ": integer overflow in a row operation");
}

Matrix<int> transposed(MatrixView<const int> a) {
    Matrix<int> t(a.cols(), a.rows());
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j) t(j, i) = a(i, j);
    return t;
}

bool off_diagonal_zero(MatrixView<const int> a) {
    for (int i = 0; i < a.rows(); ++i)
        for (int j = 0; j < a.cols(); ++j)
            if (i != j && a(i, j) != 0) return false;
    return true;
}

// Alternating row and column passes; false on overflow.
bool diagonalize(SmithForm& s) {
    if (s.d.empty()) return true;
    while (true) {
        MatrixView<int> p = s.p, q = s.q;
        if (!reduce_to_echelon(s.d, &p)) return false;
        if (off_diagonal_zero(s.d)) return true;
        Matrix<int> x = transposed(s.d);
        const bool ok = reduce_to_echelon(x, &q);
        s.d = transposed(x);
        if (!ok) return false;
        if (off_diagonal_zero(s.d)) return true;
    }
}

}  // namespace

void rowechelonformm(MatrixView<int> m) {
    if (!reduce_to_echelon(m, nullptr)) report_overflow("RowEchelonFormM");
}

void rowechelonformt(MatrixView<int> m, MatrixView<int> t) {
    if (t.rows() != m.rows()) return;
    if (!reduce_to_echelon(m, &t)) report_overflow("RowEchelonFormT");
}

SmithForm smithnormalform(MatrixView<const int> m) {
    SmithForm s{orbilab::to_matrix(m), Matrix<int>::identity(m.rows()), Matrix<int>::identity(m.cols())};
    if (!diagonalize(s)) report_overflow("SmithNormalForm");
    s.q = transposed(s.q);
    return s;
}

}  // namespace zorb_math_general
