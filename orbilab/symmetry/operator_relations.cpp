#include "orbilab/symmetry/operator_relations.hpp"

#include <cstdlib>
#include <vector>

#include "orbilab/mathematics/integer_arithmetic.hpp"
#include "orbilab/symmetry/exact_fraction.hpp"
#include "orbilab/symmetry/operator_text.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

using Row = std::array<Fraction, 6>;

// Tensor indices (i, j) of the six coefficients in their documented order.
constexpr std::array<std::array<int, 2>, 6> coefficient_index{{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};

// Beyond this every 6x6 minor of the equations still fits in 64 bits.
constexpr int max_rotation_coefficient = 12;

// Row c: component c of R beta R^T - beta as a linear form in the six coefficients.
std::vector<Row> invariance_equations(const Mat3<int>& rot) {
  std::vector<Row> eqs(6);
  for (int c = 0; c < 6; ++c) {
    const auto [i, j] = coefficient_index[c];
    for (int p = 0; p < 6; ++p) {
      const auto [k, l] = coefficient_index[p];
      int coef = rot(i, k) * rot(j, l);
      if (k != l) coef += rot(i, l) * rot(j, k);
      eqs[c][p] = coef - (c == p ? 1 : 0);
    }
  }
  return eqs;
}

// Reduced row echelon form in place; returns the pivot column of each non-zero row.
std::vector<int> reduce_rows(std::vector<Row>& m) {
  std::vector<int> pivots;
  std::size_t row = 0;
  for (int col = 0; col < 6 && row < m.size(); ++col) {
    std::size_t sel = row;
    while (sel < m.size() && m[sel][col].is_zero()) ++sel;
    if (sel == m.size()) continue;
    std::swap(m[row], m[sel]);
    const Fraction lead = m[row][col];
    for (auto& x : m[row]) x = x / lead;
    for (std::size_t r = 0; r < m.size(); ++r) {
      if (r == row || m[r][col].is_zero()) continue;
      const Fraction f = m[r][col];
      for (int c = 0; c < 6; ++c) m[r][c] = m[r][c] - f * m[row][c];
    }
    pivots.push_back(col);
    ++row;
  }
  m.resize(row);
  return pivots;
}

// Basis of the solutions, one vector per free coefficient (1 there, 0 at the
// other free ones), the free coefficients the lowest-numbered possible.
std::vector<Row> solution_basis(const Mat3<int>& rot, std::vector<int>& free_coefficients) {
  std::vector<Row> eqs = invariance_equations(rot);
  const std::vector<int> pivots = reduce_rows(eqs);
  std::vector<Row> basis;
  for (int f = 0; f < 6; ++f) {
    bool is_pivot = false;
    for (int p : pivots) is_pivot = is_pivot || p == f;
    if (is_pivot) continue;
    Row v{};
    v[f] = 1;
    for (std::size_t r = 0; r < pivots.size(); ++r) v[pivots[r]] = Fraction(0) - eqs[r][f];
    basis.push_back(v);
  }
  free_coefficients = reduce_rows(basis);
  return basis;
}

bool small_rotation(const Mat3<int>& rot) {
  for (int v : rot.e)
    if (std::abs(v) > max_rotation_coefficient) return false;
  return true;
}

}  // namespace

void sym_b_relations_op(const Mat3<int>& rot, std::array<int, 6>& codes, std::array<float, 6>& factors) {
  init_err_symm();
  codes.fill(-1);
  factors.fill(0.f);
  if (!small_rotation(rot)) {
    set_err_symm(" Rotation coefficients beyond 12 in the B-factor relations");
    return;
  }
  std::vector<int> free;
  const std::vector<Row> basis = solution_basis(rot, free);
  for (int k = 0; k < 6; ++k) {
    int depends = 0;
    for (std::size_t p = 0; p < basis.size(); ++p) {
      if (basis[p][k].is_zero()) continue;
      ++depends;
      codes[k] = free[p] + 1;
      factors[k] = basis[p][k].to_float();
    }
    if (depends == 0) codes[k] = k + 1;
    if (depends > 1) {
      codes[k] = -1;
      factors[k] = 0.f;
    }
  }
  for (int c : codes)
    if (c < 0) set_err_symm("Symmetry relations in B Factors are wrong!");
}

void sym_b_relations_st(std::string_view text, std::array<int, 6>& codes, std::array<float, 6>& factors) {
  Mat3<int> rot{};
  read_xsym(text, 0, rot);
  if (err_symm) {
    codes.fill(-1);
    factors.fill(0.f);
    return;
  }
  sym_b_relations_op(rot, codes, factors);
}

std::string sym_prod_st(std::string_view text_a, std::string_view text_b, bool reduce) {
  Sym_Oper_Type a, b;
  read_xsym(text_a, 0, a.Rotation, &a.Translation);
  if (err_symm) return {};
  read_xsym(text_b, 0, b.Rotation, &b.Translation);
  if (err_symm) return {};
  Sym_Oper_Type ab = a * b;
  if (reduce) ab.Translation = zorb_math_general::modulo_lat(ab.Translation);
  return get_symsymbi(ab.Rotation, ab.Translation);
}

}  // namespace zorb_crystallographic_symmetry
