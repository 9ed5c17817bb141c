#include "symtrove/program/table_arms.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "orbilab/symmetry/propagation_vectors.hpp"
#include "symtrove/program/block_algebra.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace mod_symtrove {

namespace {

namespace kp = karep_proc;
using orbilab::complex_dp;
using orbilab::Vec3;

constexpr double two_pi = 6.283185307179586;
// Blocks carry five or six decimals; two arrangements differ by whole phases.
constexpr double fit_tolerance = 1e-2;
const complex_dp i_unit(0.0, 1.0);

std::size_t at(int index) { return static_cast<std::size_t>(index); }

bool same_k(const Vec3<float>& a, const Vec3<float>& b) { return zorb_propagation_vectors::k_equiv(a, b, kp::spg); }

Vec3<float> opposite(const Vec3<float>& q) { return {-q[0], -q[1], -q[2]}; }

// A product that differs from its operator by no lattice vector tells nothing of the arms.
bool is_null(const Vec3<float>& L) {
    return std::abs(L[0]) < 1e-3f && std::abs(L[1]) < 1e-3f && std::abs(L[2]) < 1e-3f;
}

// The operator of the block whose rotation undoes that of g.
std::optional<int> inverse_of(int g) {
    for (int h = 0; h < kp::ngk; ++h)
        if (orbilab::matmul(kp::ir[at(h)], kp::ir[at(g)]) == orbilab::Mat3<int>::identity()) return h;
    return std::nullopt;
}

// The arm onto which operator g carries q: q R^-1, q a row vector.
std::optional<Vec3<float>> arm_of(const Vec3<float>& q, int g) {
    const std::optional<int> inverse = inverse_of(g);
    if (!inverse) return std::nullopt;
    return zorb_reflections_utilities::hr_r(q, kp::ir[at(*inverse)]);
}

// The distinct arms that the block's operators carry k onto, k first.
std::vector<Vec3<float>> arms_reached() {
    std::vector<Vec3<float>> arms;
    for (int g = 0; g < kp::ngk; ++g) {
        const std::optional<Vec3<float>> arm = arm_of(symmetry_var::vk, g);
        if (!arm) continue;
        bool known = false;
        for (const Vec3<float>& a : arms) known = known || same_k(a, *arm);
        if (!known) arms.push_back(*arm);
    }
    return arms;
}

// One way of writing a table: its basis cut into cells, each spanning the
// part of one k-vector; a cell and its partner hold opposite k-vectors.
struct Arrangement {
    std::vector<Complex_Matrix> cells;  // orthonormal columns
    std::vector<int> partner;           // -1: none
    int first = 0;                      // the cell of k
};

// Columns e(start + r) + c e(start + offset + r) for r < size, normalised;
// c = 0 gives coordinate vectors.
Complex_Matrix cell(int n, int start, int size, int offset, complex_dp c) {
    Complex_Matrix columns(n, size);
    const double scale = c == 0.0 ? 1.0 : 1.0 / std::sqrt(2.0);
    for (int r = 0; r < size; ++r) {
        columns(start + r, r) = scale;
        if (c != 0.0) columns(start + offset + r, r) = c * scale;
    }
    return columns;
}

// Two cells e + c e' and e - c e' that are partners, at the end of a.
void add_partners(Arrangement& a, int n, int start, int size, int offset, complex_dp c) {
    const int first = static_cast<int>(a.cells.size());
    a.cells.push_back(cell(n, start, size, offset, c));
    a.cells.push_back(cell(n, start, size, offset, -c));
    a.partner.push_back(first + 1);
    a.partner.push_back(first);
}

// The ways a table of dimension n over `joined` k-vectors, `reached` of them
// arms of k, is written, in the order they are tried: the rows of each
// k-vector together, k first (complex tables, and real ones whose phases are
// real); a real table (A -B; B A) of complex matrices D = A + iB whose rows
// run over the arms reached, each k-vector of D on (x, -ix) and its opposite
// on (x, ix), or the other way round; a real table written pair by pair of
// opposite k-vectors, each pair block holding k-vector q on (u, iu) in its
// halves and -q on (u, -iu), or the other way round. Where the block leaves
// the choice open (no translation in its products tells k from -k), the
// first that fits is taken.
std::vector<Arrangement> arrangements(int n, int joined, int reached) {
    std::vector<Arrangement> list;
    const int m = n / joined;
    Arrangement rows;
    for (int j = 0; j < joined; ++j) {
        rows.cells.push_back(cell(n, j * m, m, 0, 0.0));
        rows.partner.push_back(-1);
    }
    list.push_back(rows);
    if (n % (2 * reached) == 0) {
        const int half = n / 2;
        const int size = half / reached;
        Arrangement halves;
        for (int j = 0; j < reached; ++j) add_partners(halves, n, j * size, size, half, -i_unit);
        list.push_back(halves);
        halves.first = 1;
        list.push_back(halves);
    }
    if (joined % 2 == 0) {
        Arrangement pairs;
        for (int j = 0; j < joined / 2; ++j) add_partners(pairs, n, 2 * j * m, m, m, i_unit);
        list.push_back(pairs);
        pairs.first = 1;
        list.push_back(pairs);
    }
    return list;
}

// The cell that holds the columns of x, or none.
std::optional<int> cell_holding(const Arrangement& a, const Complex_Matrix& x) {
    for (std::size_t c = 0; c < a.cells.size(); ++c) {
        const Complex_Matrix overlap = product(adjoint(a.cells[c]), x);
        double weight = 0;
        for (int i = 0; i < overlap.rows(); ++i)
            for (int j = 0; j < overlap.cols(); ++j) weight += std::norm(overlap(i, j));
        if (weight >= x.cols() * (1 - fit_tolerance)) return static_cast<int>(c);
    }
    return std::nullopt;
}

// The k-vector of every cell, carried from k by the matrices of the block (the
// matrix of g takes the cell of q onto the cell of q R^-1) and to partners;
// none when an image lies in no cell or a cell would get two k-vectors.
std::optional<std::vector<Vec3<float>>> cell_vectors(const Arrangement& a, const std::vector<Complex_Matrix>& d) {
    std::vector<std::optional<Vec3<float>>> q(a.cells.size());
    std::vector<int> pending;
    const auto give = [&q, &pending](int c, const Vec3<float>& v) {
        if (q[at(c)]) return same_k(*q[at(c)], v);
        q[at(c)] = v;
        pending.push_back(c);
        return true;
    };
    give(a.first, symmetry_var::vk);
    while (!pending.empty()) {
        const int c = pending.back();
        pending.pop_back();
        const Vec3<float> v = *q[at(c)];
        if (a.partner[at(c)] >= 0 && !give(a.partner[at(c)], opposite(v))) return std::nullopt;
        for (int g = 0; g < kp::ngk; ++g) {
            const std::optional<int> image = cell_holding(a, product(d[at(g)], a.cells[at(c)]));
            const std::optional<Vec3<float>> arm = arm_of(v, g);
            if (!image || !arm || !give(*image, *arm)) return std::nullopt;
        }
    }
    std::vector<Vec3<float>> vectors;
    for (const auto& v : q) {
        if (!v) return std::nullopt;
        vectors.push_back(*v);
    }
    return vectors;
}

// The matrix of the lattice translation L: exp(2 pi i q.L) on the cell of q.
Complex_Matrix translation(const Arrangement& a, const std::vector<Vec3<float>>& q, const Vec3<float>& L) {
    const int n = a.cells.front().rows();
    Complex_Matrix t(n, n);
    for (std::size_t c = 0; c < a.cells.size(); ++c) {
        const double turns = q[c][0] * L[0] + q[c][1] * L[1] + q[c][2] * L[2];
        const Complex_Matrix part = product(a.cells[c], adjoint(a.cells[c]));
        const complex_dp factor = std::polar(1.0, two_pi * turns);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) t(i, j) += factor * part(i, j);
    }
    return t;
}

// The translations that the block's products hold act on each cell as its
// k-vector says: D(g1) D(g2) D(g3)^+ is T(L) up to a phase (the listing puts
// one on the matrices of an operator whose translation it reduces).
bool products_fit(const Arrangement& a, const std::vector<Vec3<float>>& q, const std::vector<Complex_Matrix>& d) {
    for (int g1 = 0; g1 < kp::ngk; ++g1)
        for (int g2 = 0; g2 < kp::ngk; ++g2) {
            const std::optional<Block_Product> p = block_product(g1, g2);
            if (!p || is_null(p->t)) continue;
            const Complex_Matrix x = product(product(d[at(g1)], d[at(g2)]), adjoint(d[at(p->g3)]));
            const Complex_Matrix t = translation(a, q, p->t);
            complex_dp phase = 0;
            for (int i = 0; i < x.rows(); ++i)
                for (int j = 0; j < x.cols(); ++j) phase += std::conj(t(i, j)) * x(i, j);
            phase /= static_cast<double>(x.rows());
            for (int i = 0; i < x.rows(); ++i)
                for (int j = 0; j < x.cols(); ++j)
                    if (std::abs(x(i, j) - phase * t(i, j)) > fit_tolerance) return false;
        }
    return true;
}

// The cells of k side by side, when the arrangement fits the block and they
// make up 1/joined of the representation.
std::optional<Complex_Matrix> part_at_k(const Arrangement& a, const std::vector<Complex_Matrix>& d, int m) {
    const std::optional<std::vector<Vec3<float>>> q = cell_vectors(a, d);
    if (!q || !products_fit(a, *q, d)) return std::nullopt;
    std::vector<int> of_k;
    int columns = 0;
    for (std::size_t c = 0; c < a.cells.size(); ++c)
        if (same_k((*q)[c], symmetry_var::vk)) {
            of_k.push_back(static_cast<int>(c));
            columns += a.cells[c].cols();
        }
    if (columns != m) return std::nullopt;
    Complex_Matrix part(a.cells.front().rows(), m);
    int column = 0;
    for (const int c : of_k)
        for (int j = 0; j < a.cells[at(c)].cols(); ++j, ++column)
            for (int i = 0; i < part.rows(); ++i) part(i, column) = a.cells[at(c)](i, j);
    return part;
}

Complex_Matrix leading_rows(int n, int m) { return cell(n, 0, m, 0, 0.0); }

Complex_Matrix split_representation(int nu, int joined, int reached) {
    const int n = kp::idim[at(nu)];
    std::vector<Complex_Matrix> d;
    for (int g = 0; g < kp::ngk; ++g) d.push_back(block_matrix(nu, g));
    if (n % joined == 0)
        for (const Arrangement& a : arrangements(n, joined, reached))
            if (const std::optional<Complex_Matrix> part = part_at_k(a, d, n / joined)) return *part;
    const int m = std::clamp(n / joined, 1, n);
    const std::string line = fmt::format(
        " => Warning! IRrep({}) of the input runs over its{} k-vectors in no known arrangement: its first{} rows "
        "are taken for k",
        zorb_string_utilities::integer_field(nu + 1, 2), zorb_string_utilities::integer_field(joined, 2),
        zorb_string_utilities::integer_field(m, 2));
    terminal() << line << '\n';
    listing() << line << '\n';
    return leading_rows(n, m);
}

}  // namespace

// A failed request of the PIR table sets its flag and leaves the irreps of
// G_k to be computed: only a block read from the input is a table.
bool table_representations() { return kp::iso_read && (kp::full_irreps || kp::extended_little_group); }

int joined_k_vectors() { return table_arms.joined; }

const std::vector<int>& operators_at_k() { return table_arms.operators_at_k; }

std::string table_not_split() {
    if (!table_representations() || static_cast<int>(table_arms.parts.size()) == kp::nreps) return {};
    return " => The representations of the table were not split over their k-vectors";
}

void split_table_arms() {
    table_arms = {};
    if (!table_representations()) return;
    for (int g = 0; g < kp::ngk; ++g)
        if (same_k(zorb_reflections_utilities::hr_r(symmetry_var::vk, kp::ir[at(g)]), symmetry_var::vk))
            table_arms.operators_at_k.push_back(g);
    const std::vector<Vec3<float>> arms = arms_reached();
    bool minus_k_reached = false;
    for (const Vec3<float>& a : arms) minus_k_reached = minus_k_reached || same_k(a, opposite(symmetry_var::vk));
    const int reached = std::max(1, static_cast<int>(arms.size()));
    table_arms.joined = minus_k_reached ? reached : 2 * reached;
    for (int nu = 0; nu < kp::nreps; ++nu)
        table_arms.parts.push_back(split_representation(nu, table_arms.joined, reached));
}

std::vector<Complex_Matrix> matrices_at_k(int nu) {
    const Complex_Matrix& v = table_arms.parts[at(nu)];
    const Complex_Matrix vh = adjoint(v);
    std::vector<Complex_Matrix> matrices;
    for (const int g : table_arms.operators_at_k) matrices.push_back(product(product(vh, block_matrix(nu, g)), v));
    return matrices;
}

}  // namespace mod_symtrove
