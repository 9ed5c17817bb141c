#include "symtrove/program/table_arms.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "orbilab/mathematics/eigen_problems.hpp"
#include "orbilab/mathematics/number_fields.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "orbilab/symmetry/propagation_vectors.hpp"
#include "symtrove/program/block_algebra.hpp"
#include "symtrove/program/irrep_input.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace mod_symtrove {

namespace {

namespace kp = karep_proc;
using orbilab::complex_dp;
using orbilab::complex_sp;
using orbilab::Vec3;

constexpr double two_pi = 6.283185307179586;
// Blocks carry five or six decimals; two arrangements differ by whole phases.
constexpr double fit_tolerance = 1e-2;
// An element below this is no link between a row and a column.
constexpr double support_tolerance = 1e-3;
// Character norms and twisted indicators are whole numbers.
constexpr double count_tolerance = 0.1;
// Below this an eigenvalue of sum (T(t) - exp(2 pi i k.t))^+ (T(t) - exp(2 pi i k.t)) is
// one of the subspace on which every translation acts as k's phase.
constexpr float null_tolerance = 1e-3f;
const complex_dp i_unit(0.0, 1.0);

std::size_t at(int index) { return static_cast<std::size_t>(index); }

bool same_k(const Vec3<float>& a, const Vec3<float>& b) { return zorb_propagation_vectors::k_equiv(a, b, kp::spg); }

Vec3<float> opposite(const Vec3<float>& q) { return {-q[0], -q[1], -q[2]}; }

// A product that differs from its operator by no lattice vector tells nothing of the arms.
bool is_null(const Vec3<float>& L) {
    return std::abs(L[0]) < 1e-3f && std::abs(L[1]) < 1e-3f && std::abs(L[2]) < 1e-3f;
}

double turns(const Vec3<float>& q, const Vec3<float>& L) {
    return static_cast<double>(q[0]) * L[0] + static_cast<double>(q[1]) * L[1] + static_cast<double>(q[2]) * L[2];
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

// The star of k as far as the block's operators reach it.
struct Star {
    std::vector<Vec3<float>> arms;  // k first
    bool minus_k_reached = false;
    int to_minus_k = -1;  // an operator that carries k onto -k
};

Star star_reached() {
    Star star;
    for (int g = 0; g < kp::ngk; ++g) {
        if (!in_block_group(g)) continue;
        const std::optional<Vec3<float>> arm = arm_of(symmetry_var::vk, g);
        if (!arm) continue;
        if (star.to_minus_k < 0 && same_k(*arm, opposite(symmetry_var::vk))) star.to_minus_k = g;
        bool known = false;
        for (const Vec3<float>& a : star.arms) known = known || same_k(a, *arm);
        if (!known) star.arms.push_back(*arm);
    }
    star.minus_k_reached = star.to_minus_k >= 0;
    return star;
}

// How many arms the star reaches, at least one.
int arms_count(const Star& star) { return std::max(1, static_cast<int>(star.arms.size())); }

// The lattice translation t of a product g1 g2 = {E|t} g3 of the block's
// operators, and the matrix D(g1) D(g2) D(g3)^+ by which a representation
// gives it.
struct Lattice_Translation {
    Vec3<float> t{};
    Complex_Matrix matrix;
};

// One product for each distinct translation: the law of the block (checked
// before) gives each the same matrix from every product.
using Translation_Products = std::vector<std::pair<Vec3<float>, std::array<int, 3>>>;

Translation_Products translation_products() {
    Translation_Products products;
    for (int g1 = 0; g1 < kp::ngk; ++g1)
        for (int g2 = 0; g2 < kp::ngk; ++g2) {
            const std::optional<Block_Product> p = block_product(g1, g2);
            if (!p || is_null(p->t) || !in_block_group(g1) || !in_block_group(g2)) continue;
            bool known = false;
            for (const auto& [t, ops] : products) {
                const Vec3<float> d{t[0] - p->t[0], t[1] - p->t[1], t[2] - p->t[2]};
                known = known || is_null(d);
            }
            if (!known) products.push_back({p->t, {g1, g2, p->g3}});
        }
    return products;
}

// One representation of the block, with what its arms are told by.
struct Representation {
    int nu = 0;
    std::vector<Complex_Matrix> d;  // one per operator
    std::vector<Lattice_Translation> translations;
    int dimension() const { return d.front().rows(); }
};

Representation representation(int nu, const Translation_Products& products) {
    Representation rep;
    rep.nu = nu;
    for (int g = 0; g < kp::ngk; ++g) rep.d.push_back(block_matrix(nu, g));
    for (const auto& [t, ops] : products)
        rep.translations.push_back(
            {t, product(product(rep.d[at(ops[0])], rep.d[at(ops[1])]), adjoint(rep.d[at(ops[2])]))});
    return rep;
}

// One way of writing a table: its basis cut into cells, each spanning the
// part of one k-vector; a cell and its partner hold opposite k-vectors.
struct Arrangement {
    std::vector<Complex_Matrix> cells;  // orthonormal columns
    std::vector<int> partner;           // -1: none
    int first = 0;                      // the cell of k
    bool table_halves = false;          // the table's own arm blocks with their halves
};

std::vector<int> row_range(int start, int size) {
    std::vector<int> rows(at(size));
    std::iota(rows.begin(), rows.end(), start);
    return rows;
}

// Columns e(upper[r]) + c e(lower[r]), normalised; c = 0 gives the
// coordinate vectors e(upper[r]).
Complex_Matrix cell(int n, const std::vector<int>& upper, const std::vector<int>& lower, complex_dp c) {
    const int size = static_cast<int>(upper.size());
    Complex_Matrix columns(n, size);
    const double scale = c == 0.0 ? 1.0 : 1.0 / std::sqrt(2.0);
    for (int r = 0; r < size; ++r) {
        columns(upper[at(r)], r) = scale;
        if (c != 0.0) columns(lower[at(r)], r) = c * scale;
    }
    return columns;
}

Complex_Matrix cell(int n, int start, int size, int offset, complex_dp c) {
    return cell(n, row_range(start, size), row_range(start + offset, size), c);
}

// Two cells e + c e' and e - c e' that are partners, at the end of a.
void add_partners(Arrangement& a, int n, const std::vector<int>& upper, const std::vector<int>& lower, complex_dp c) {
    const int first = static_cast<int>(a.cells.size());
    a.cells.push_back(cell(n, upper, lower, c));
    a.cells.push_back(cell(n, upper, lower, -c));
    a.partner.push_back(first + 1);
    a.partner.push_back(first);
}

void add_partners(Arrangement& a, int n, int start, int size, int offset, complex_dp c) {
    add_partners(a, n, row_range(start, size), row_range(start + offset, size), c);
}

// The ways a table of dimension n over `joined` k-vectors, `reached` of them
// arms of k, is written: the rows of each k-vector together (complex tables,
// and real ones whose phases are real); a real table (A -B; B A) of complex
// matrices D = A + iB whose rows run over the arms reached, each k-vector of
// D on (x, -ix) and its opposite on (x, ix); a real table written pair by
// pair of opposite k-vectors, each pair block holding k-vector q on (u, iu)
// in its halves and -q on (u, -iu); a real table of one arm block for each
// k-vector, which holds it on (u, iu) of its halves and the opposite one on
// (u, -iu), as the table's translation matrices act. Any of the cells may be
// k's.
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
    }
    if (joined % 2 == 0) {
        Arrangement pairs;
        for (int j = 0; j < joined / 2; ++j) add_partners(pairs, n, 2 * j * m, m, m, i_unit);
        list.push_back(pairs);
    }
    if (m % 2 == 0) {
        Arrangement arm_halves;
        arm_halves.table_halves = true;
        for (int j = 0; j < joined; ++j) add_partners(arm_halves, n, j * m, m / 2, m / 2, i_unit);
        list.push_back(arm_halves);
    }
    return list;
}

// The finest partition of the rows into cells whose coordinate subspaces the
// matrices carry onto one another: the rows that a column reaches, and those
// that the columns of one cell reach, lie in one cell; the same for the
// columns that reach a row. With `halves_joined` row r and row r + n/2 of
// the two halves of a real table lie in one cell as well. Cells in the order
// of their first rows.
std::vector<std::vector<int>> coordinate_cells(const std::vector<Complex_Matrix>& d, bool halves_joined) {
    const int n = d.front().rows();
    std::vector<int> root(at(n));
    std::iota(root.begin(), root.end(), 0);
    const auto find = [&root](int i) {
        while (root[at(i)] != i) i = root[at(i)] = root[at(root[at(i)])];
        return i;
    };
    bool merged = true;
    const auto unite = [&](int a, int b) {
        a = find(a);
        b = find(b);
        if (a == b) return;
        root[at(std::max(a, b))] = std::min(a, b);
        merged = true;
    };
    if (halves_joined)
        for (int r = 0; r < n / 2; ++r) unite(r, r + n / 2);
    const auto link = [&](const Complex_Matrix& x, bool transposed) {
        std::vector<int> reached(at(n), -1);  // by the cell of the column: a row it reaches
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                const complex_dp e = transposed ? x(c, r) : x(r, c);
                if (std::abs(e) <= support_tolerance) continue;
                int& known = reached[at(find(c))];
                if (known < 0) known = r;
                unite(known, r);
            }
    };
    while (merged) {
        merged = false;
        for (const Complex_Matrix& x : d) {
            link(x, false);
            link(x, true);
        }
    }
    std::vector<std::vector<int>> cells;
    std::vector<int> cell_of_root(at(n), -1);
    for (int r = 0; r < n; ++r) {
        int& c = cell_of_root[at(find(r))];
        if (c < 0) {
            c = static_cast<int>(cells.size());
            cells.emplace_back();
        }
        cells[at(c)].push_back(r);
    }
    return cells;
}

// Each cell cut into its first rows x and its last rows y, which hold
// opposite k-vectors on x - iy and x + iy. The first of the two is the one
// that tables put their k-vector on: x - iy where x and y lie in the two
// halves of the table, (A -B; B A), and x + iy in a pair block of
// consecutive rows.
Arrangement cut_cells(int n, const std::vector<std::vector<int>>& cells) {
    Arrangement a;
    for (const std::vector<int>& rows : cells) {
        const auto middle = rows.begin() + static_cast<std::ptrdiff_t>(rows.size() / 2);
        const std::vector<int> upper(rows.begin(), middle), lower(middle, rows.end());
        const bool across_halves = upper.back() < n / 2 && lower.front() >= n / 2;
        add_partners(a, n, upper, lower, across_halves ? -i_unit : i_unit);
    }
    return a;
}

// The ways a table holds its arms in whatever order they come: its
// coordinate cells, each the part of a k-vector; for a real table, each
// cell cut in two; or the rows of the table's two halves, row r with row
// r + n/2, in the cells that the matrices keep apart.
std::vector<Arrangement> cell_layouts(const std::vector<Complex_Matrix>& d) {
    const int n = d.front().rows();
    const std::vector<std::vector<int>> cells = coordinate_cells(d, false);
    Arrangement whole;
    for (const std::vector<int>& rows : cells) {
        whole.cells.push_back(cell(n, rows, {}, 0.0));
        whole.partner.push_back(-1);
    }
    std::vector<Arrangement> layouts{whole};
    if (std::all_of(cells.begin(), cells.end(), [](const std::vector<int>& rows) { return rows.size() % 2 == 0; }))
        layouts.push_back(cut_cells(n, cells));
    if (n % 2 == 0) layouts.push_back(cut_cells(n, coordinate_cells(d, true)));
    return layouts;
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

// The cell onto which the matrix of each operator carries each cell, if any:
// images[g][c].
using Cell_Images = std::vector<std::vector<std::optional<int>>>;

Cell_Images cell_images(const Arrangement& a, const std::vector<Complex_Matrix>& d) {
    Cell_Images images;
    for (const Complex_Matrix& x : d) {
        std::vector<std::optional<int>> of_operator;
        for (const Complex_Matrix& c : a.cells) of_operator.push_back(cell_holding(a, product(x, c)));
        images.push_back(of_operator);
    }
    return images;
}

// The k-vector of every cell, carried from k by the matrices of the block (the
// matrix of g takes the cell of q onto the cell of q R^-1) and to partners;
// none when an image lies in no cell or a cell would get two k-vectors.
std::optional<std::vector<Vec3<float>>> cell_vectors(const Arrangement& a, const Cell_Images& images) {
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
            if (!in_block_group(g)) continue;
            const std::optional<int> image = images[at(g)][at(c)];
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

// The translations that the block's products hold act on each cell as its
// k-vector says: D(g1) D(g2) D(g3)^+ is exp(2 pi i q.L) on the cell of q,
// with no phase left free, so that arms that differ only in the signs of
// such phases are told apart.
bool products_fit(const Arrangement& a, const std::vector<Vec3<float>>& q,
                  const std::vector<Lattice_Translation>& translations) {
    for (const Lattice_Translation& l : translations)
        for (std::size_t c = 0; c < a.cells.size(); ++c) {
            const Complex_Matrix& columns = a.cells[c];
            const Complex_Matrix image = product(l.matrix, columns);
            const complex_dp phase = std::polar(1.0, two_pi * turns(q[c], l.t));
            for (int i = 0; i < image.rows(); ++i)
                for (int j = 0; j < image.cols(); ++j)
                    if (std::abs(image(i, j) - phase * columns(i, j)) > fit_tolerance) return false;
        }
    return true;
}

// The cells of k side by side, when the arrangement fits the block and they
// make up m of its dimensions.
std::optional<Complex_Matrix> part_at_k(const Arrangement& a, const Cell_Images& images, const Representation& rep,
                                        int m) {
    const std::optional<std::vector<Vec3<float>>> q = cell_vectors(a, images);
    if (!q || !products_fit(a, *q, rep.translations)) return std::nullopt;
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

// The characters of the representation on the columns of v, for the
// operators that leave k in place.
std::vector<complex_dp> characters_on(const Complex_Matrix& v, const Representation& rep) {
    const Complex_Matrix vh = adjoint(v);
    std::vector<complex_dp> characters;
    for (const int h : table_arms.operators_at_k) characters.push_back(trace(product(product(vh, rep.d[at(h)]), v)));
    return characters;
}

bool same_characters(const std::vector<complex_dp>& a, const std::vector<complex_dp>& b) {
    for (std::size_t h = 0; h < a.size(); ++h)
        if (std::abs(a[h] - b[h]) > fit_tolerance) return false;
    return true;
}

// The part at k holds one irrep of the little group: its characters have
// the norm 1 over the operators at k. Where -k is in the star, a real form
// of a complex pair holds an irrep nu and the partner nu'' = conj(nu(m^-1 h m))
// (m carrying k onto -k), norm 2; Herring's sum of the characters of
// (m h)^2 over h is 0 for such a pair, and not for two irreps that are
// their own partners.
bool holds_an_irrep(const Star& star, const Representation& rep, const Complex_Matrix& v, int joined) {
    const std::vector<complex_dp> characters = characters_on(v, rep);
    const double order = static_cast<double>(characters.size());
    double norm = 0;
    for (const complex_dp& chi : characters) norm += std::norm(chi) / order;
    if (std::abs(norm - 1) <= count_tolerance) return true;
    if (std::abs(norm - 2) > count_tolerance || !star.minus_k_reached || joined != arms_count(star)) return false;
    const Complex_Matrix vh = adjoint(v);
    complex_dp herring = 0;
    for (const int h : table_arms.operators_at_k) {
        const Complex_Matrix mh = product(rep.d[at(star.to_minus_k)], rep.d[at(h)]);
        herring += trace(product(product(vh, product(mh, mh)), v)) / order;
    }
    return std::abs(herring) <= count_tolerance;
}

// The subspace on which every translation of the block's products acts as
// k's phase, when it has m dimensions (no other k-vector of the
// representation has the phases of k there): an orthonormal basis of it.
std::optional<Complex_Matrix> translation_part(const Representation& rep, int m) {
    if (rep.translations.empty()) return std::nullopt;
    const int n = rep.dimension();
    Complex_Matrix sum(n, n);
    for (const Lattice_Translation& l : rep.translations) {
        Complex_Matrix a = l.matrix;
        for (int i = 0; i < n; ++i) a(i, i) -= std::polar(1.0, two_pi * turns(symmetry_var::vk, l.t));
        const Complex_Matrix square = product(adjoint(a), a);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) sum(i, j) += square(i, j);
    }
    orbilab::Matrix<complex_sp> hermitian(n, n), vectors(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) hermitian(i, j) = complex_sp((sum(i, j) + std::conj(sum(j, i))) / 2.0);
    std::vector<float> values(at(n));
    zorb_math_general::diagonalize_herm(hermitian, n, values, vectors);
    zorb_math_general::init_err_mathgen();
    std::vector<int> null;
    for (int j = 0; j < n; ++j)
        if (values[at(j)] < null_tolerance) null.push_back(j);
    if (static_cast<int>(null.size()) != m) return std::nullopt;
    Complex_Matrix part(n, m);
    for (int c = 0; c < m; ++c)
        for (int i = 0; i < n; ++i) part(i, c) = complex_dp(vectors(i, null[at(c)]));
    return part;
}

// The matrices of the operators at k keep the columns of v within them, and
// those of the others carry them away from them.
bool is_part_of_an_arm(const Representation& rep, const Complex_Matrix& v) {
    const Complex_Matrix vh = adjoint(v);
    std::vector<bool> at_k(at(kp::ngk), false);
    for (const int h : table_arms.operators_at_k) at_k[at(h)] = true;
    for (int g = 0; g < kp::ngk; ++g) {
        const Complex_Matrix image = product(rep.d[at(g)], v);
        const Complex_Matrix overlap = product(vh, image);
        double weight = 0;
        for (int i = 0; i < overlap.rows(); ++i)
            for (int j = 0; j < overlap.cols(); ++j) weight += std::norm(overlap(i, j));
        const double expected = at_k[at(g)] ? v.cols() : 0.0;
        if (std::abs(weight - expected) > v.cols() * fit_tolerance) return false;
    }
    return true;
}

// One reading of a representation: its part at k, the number of k-vectors
// it is shared among, whether the part lies in the first arm block, where
// tables put k (the first cell of a layout), and whether it is read by the
// halves of the table's own arm blocks.
struct Reading {
    Complex_Matrix part;
    int joined = 0;
    bool in_first_arm_block = false;
    bool table_halves = false;
};

// Every reading of the block that fits it for one representation shared
// among `joined` k-vectors: each layout that tables are written in, and each
// of the cells that its matrices keep, with every cell taken for k's in turn;
// and the subspace on which the translations act as k's. In that order.
std::vector<Reading> readings_that_fit(const Star& star, const Representation& rep, int joined) {
    const int m = rep.dimension() / joined;
    std::vector<Reading> readings;
    const auto add_readings = [&](std::vector<Arrangement> layouts) {
        for (Arrangement& a : layouts) {
            const Cell_Images images = cell_images(a, rep.d);
            for (a.first = 0; a.first < static_cast<int>(a.cells.size()); ++a.first)
                if (const std::optional<Complex_Matrix> part = part_at_k(a, images, rep, m);
                    part && holds_an_irrep(star, rep, *part, joined))
                    readings.push_back({*part, joined, a.first == 0, a.table_halves});
        }
    };
    add_readings(arrangements(rep.dimension(), joined, arms_count(star)));
    if (const std::optional<Complex_Matrix> part = translation_part(rep, m);
        part && is_part_of_an_arm(rep, *part) && holds_an_irrep(star, rep, *part, joined))
        readings.push_back({*part, joined, false, false});
    add_readings(cell_layouts(rep.d));
    return readings;
}

// The numbers of k-vectors a representation may run over: the arms reached;
// where -k is none of them, first twice as many for a real form that joins
// the star of -k (a physically irreducible representation), then the arms
// alone for a complex irrep written as such.
std::vector<int> joined_candidates(const Star& star) {
    const int reached = arms_count(star);
    if (star.minus_k_reached) return {reached};
    return {2 * reached, reached};
}

// The part at k of representation nu and the number of k-vectors it is
// shared among; whether other readings give other irreps at k than the one
// taken; the reason for refusing the block when there is none.
struct Split {
    std::optional<Complex_Matrix> part;
    int joined = 0;
    bool by_convention = false;
    std::string refusal;
};

bool same_characters(const Representation& rep, const Reading& a, const Reading& b) {
    return same_characters(characters_on(a.part, rep), characters_on(b.part, rep));
}

// The representation tables as they stand, put back when this goes: Zak's
// method, run to name the irreps of the little group, fills them anew.
class Tables_Kept {
public:
    ~Tables_Kept() {
        kp::spg = spg_;
        kp::ngk = ngk_;
        kp::nreps = nreps_;
        kp::idim = idim_;
        kp::repr = repr_;
        kp::repi = repi_;
        kp::ph = ph_;
        kp::ir = ir_;
        kp::t = t_;
        kp::chr = chr_;
        kp::chi = chi_;
        kp::names = names_;
        kp::err_karep = err_karep_;
        kp::err_karep_mess = err_karep_mess_;
    }

private:
    zorb_crystallographic_symmetry::Space_Group_Type spg_ = kp::spg;
    int ngk_ = kp::ngk, nreps_ = kp::nreps;
    std::array<int, kp::max_irreps> idim_ = kp::idim;
    kp::Irrep_Entries repr_ = kp::repr, repi_ = kp::repi;
    std::array<float, kp::max_operators> ph_ = kp::ph;
    std::array<orbilab::Mat3<int>, kp::max_operators> ir_ = kp::ir;
    std::array<Vec3<float>, kp::max_operators> t_ = kp::t;
    kp::Character_Table chr_ = kp::chr, chi_ = kp::chi;
    std::array<std::string, kp::max_operators> names_ = kp::names;
    bool err_karep_ = kp::err_karep;
    std::string err_karep_mess_ = kp::err_karep_mess;
};

// For characters on the operators at k of the block, the number (from 1) of
// the irrep of G_k with those characters as the run without the block
// computes them, 0 where none has them. An operator (R|t) of the block has
// the character of Zak's operator (R|t') times exp(2 pi i k.(t - t')).
std::vector<int> computed_irrep_numbers(const std::vector<std::vector<complex_dp>>& characters) {
    std::vector<std::pair<orbilab::Mat3<int>, Vec3<float>>> at_k;
    for (const int h : table_arms.operators_at_k) at_k.emplace_back(kp::ir[at(h)], kp::t[at(h)]);
    std::vector<int> numbers(characters.size(), 0);
    const Tables_Kept kept;
    std::ostream unlisted(nullptr);
    karep_of_the_input(unlisted, "");
    if (kp::err_karep) return numbers;
    const auto character = [&](int r, const orbilab::Mat3<int>& rotation, const Vec3<float>& t) {
        for (int g = 0; g < kp::ngk; ++g)
            if (kp::ir[at(g)] == rotation) {
                const Vec3<float> lattice{t[0] - kp::t[at(g)][0], t[1] - kp::t[at(g)][1], t[2] - kp::t[at(g)][2]};
                return std::optional<complex_dp>(std::polar(static_cast<double>(kp::chr(r, g)),
                                                            two_pi * (kp::chi(r, g) + turns(symmetry_var::vk, lattice))));
            }
        return std::optional<complex_dp>();
    };
    for (std::size_t c = 0; c < characters.size(); ++c)
        for (int r = 0; r < kp::nreps && numbers[c] == 0; ++r) {
            bool same = true;
            for (std::size_t h = 0; h < at_k.size() && same; ++h) {
                const std::optional<complex_dp> chi = character(r, at_k[h].first, at_k[h].second);
                same = chi && std::abs(*chi - characters[c][h]) <= fit_tolerance;
            }
            if (same) numbers[c] = r + 1;
        }
    return numbers;
}

std::string complex_text(const complex_dp& z) { return fmt::format("{:.5f}{:+.5f}i", z.real(), z.imag()); }

// The refusal of a representation whose readings give other irreps at k.
// One of two rows whose readings are two conjugate irreps of one dimension
// is a real form that joins k and -k on one pair of rows, where the table's
// translation matrices hold the cosines of the phases alone: nothing tells
// which of the two is k's. The message names both.
std::string cannot_be_told(const Representation& rep, const std::vector<Reading>& candidates) {
    const std::string name = representation_name(rep.nu);
    std::vector<std::vector<complex_dp>> distinct;
    for (const Reading& r : candidates) {
        std::vector<complex_dp> chi = characters_on(r.part, rep);
        if (std::none_of(distinct.begin(), distinct.end(), [&](const auto& d) { return same_characters(d, chi); }))
            distinct.push_back(chi);
    }
    std::vector<complex_dp> conjugates;
    if (distinct.size() == 2)
        for (const complex_dp& chi : distinct[0]) conjugates.push_back(std::conj(chi));
    if (rep.dimension() != 2 || conjugates.empty() || !same_characters(conjugates, distinct[1]))
        return fmt::format(" => The part at k of {} of the input cannot be told: the rows of another arm go as k under "
                           "the block's operators and translations, with another irrep of the little group; give the "
                           "irreps of the little group in a LITTLE_GROUP block instead, or no block",
                           name);
    std::size_t h = 0;
    while (std::abs(distinct[0][h] - distinct[1][h]) <= fit_tolerance) ++h;
    std::vector<int> numbers = computed_irrep_numbers(distinct);
    if (numbers[0] > numbers[1]) {
        std::swap(numbers[0], numbers[1]);
        std::swap(distinct[0], distinct[1]);
    }
    const std::string named =
        numbers[0] > 0 && numbers[1] > 0
            ? fmt::format(", IRrep({}) or IRrep({}) of the computed route", zorb_string_utilities::integer_field(numbers[0], 2),
                          zorb_string_utilities::integer_field(numbers[1], 2))
            : std::string();
    return fmt::format(" => The part at k of {} of the input cannot be told: the table's real form of it joins k and -k "
                       "in one pair of rows, which the table's convention does not split; its part at k is one of two "
                       "conjugate irreps of the little group{}, whose characters on its operator {} are {} and {}; a "
                       "LITTLE_GROUP block, or no block, gives the analysis",
                       name, named, operator_number_and_text(table_arms.operators_at_k[h]), complex_text(distinct[0][h]),
                       complex_text(distinct[1][h]));
}

// A table puts k's part in its first arm block (the table's writer takes only
// records whose first k-vector is k itself): among the readings that fit, one
// there is taken; where those there give other irreps at k, the one by the
// halves of the table's own arm blocks, as its translation matrices act.
// Only where none lies there must all readings agree at k.
Split split_representation(const Star& star, const Representation& rep) {
    const int nu = rep.nu;
    const int n = rep.dimension();
    bool divisible = false;
    std::vector<Reading> readings, in_first_arm_block;
    for (const int joined : joined_candidates(star)) {
        if (n % joined != 0) continue;
        divisible = true;
        for (const Reading& r : readings_that_fit(star, rep, joined)) {
            readings.push_back(r);
            if (r.in_first_arm_block) in_first_arm_block.push_back(r);
        }
    }
    const std::string name = representation_name(nu);
    const int reached = arms_count(star);
    if (!divisible)
        return {std::nullopt, 0, false,
                fmt::format(" => {} of the input does not fit the star of k: its dimension {} is no multiple of the "
                            "{} arms of k that the block's operators reach{}; check the KVEC line",
                            name, n, reached, star.minus_k_reached ? "" : ", nor of twice as many with those of -k")};
    if (readings.empty())
        return {std::nullopt, 0, false,
                fmt::format(" => {} of the input does not fit k: none of its rows go as k under the block's operators "
                            "and translations; check the KVEC line, and write the rows of each arm together, those of "
                            "k first",
                            name)};
    const std::vector<Reading>& candidates = in_first_arm_block.empty() ? readings : in_first_arm_block;
    const Reading* taken = &candidates.front();
    if (!std::all_of(candidates.begin(), candidates.end(),
                     [&](const Reading& r) { return same_characters(rep, r, *taken); })) {
        const auto by_halves = std::find_if(candidates.begin(), candidates.end(),
                                            [](const Reading& r) { return r.in_first_arm_block && r.table_halves; });
        if (by_halves == candidates.end()) return {std::nullopt, 0, false, cannot_be_told(rep, candidates)};
        taken = &*by_halves;
    }
    const bool by_convention = std::any_of(readings.begin(), readings.end(),
                                           [&](const Reading& r) { return !same_characters(rep, r, *taken); });
    return {taken->part, taken->joined, by_convention, {}};
}

}  // namespace

// A failed request of the PIR table sets its flag and leaves the irreps of
// G_k to be computed: only a block read from the input is a table.
bool table_representations() { return kp::iso_read && (kp::full_irreps || kp::extended_little_group); }

int joined_k_vectors(int nu) {
    return at(nu) < table_arms.joined.size() ? table_arms.joined[at(nu)] : 1;
}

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
    const Star star = star_reached();
    const Translation_Products products = translation_products();
    for (int nu = 0; nu < kp::nreps; ++nu) {
        const Split split = split_representation(star, representation(nu, products));
        if (!split.part) {
            set_err_symtrove(split.refusal);
            return;
        }
        table_arms.joined.push_back(split.joined);
        table_arms.parts.push_back(*split.part);
        if (split.by_convention) table_arms.by_convention.push_back(nu);
    }
}

void write_table_arms_note() {
    for (const int nu : table_arms.by_convention) {
        const std::string note =
            fmt::format(" => The part at k of {} of the input was taken from its first arm block, where a table "
                        "puts k: the rows of another arm go as k as well, with another irrep of the little group; "
                        "its label stands for the irrep of its first rows",
                        representation_name(nu));
        listing() << '\n' << note << '\n';
        terminal() << note << '\n';
    }
}

std::vector<Complex_Matrix> matrices_at_k(int nu) {
    const Complex_Matrix& v = table_arms.parts[at(nu)];
    const Complex_Matrix vh = adjoint(v);
    std::vector<Complex_Matrix> matrices;
    for (const int g : table_arms.operators_at_k) matrices.push_back(product(product(vh, block_matrix(nu, g)), v));
    return matrices;
}

}  // namespace mod_symtrove
