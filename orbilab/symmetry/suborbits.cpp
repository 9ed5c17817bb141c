/*
 * Builds the full orbit of a position first, then splits it by walking through the points in
 * order. Each point still unnumbered starts a new sub-orbit, and the listed operators spread its
 * number to the points they reach. The numbering and the orbit use the same lattice letter and the
 * same reduction setting, so images and stored points are compared on equal terms.
 */
#include "orbilab/symmetry/suborbits.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "orbilab/mathematics/integer_arithmetic.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/orbits.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

// The first entries of op_list, one per operator at most.
std::span<const int> read_list(std::span<const int> op_list, std::size_t num_ops) {
  return op_list.first(std::min(op_list.size(), num_ops));
}

bool indexes_within(std::span<const int> list, std::size_t num_ops) {
  return std::all_of(list.begin(), list.end(),
                     [&](int op) { return op >= 0 && static_cast<std::size_t>(op) < num_ops; });
}

// Gives sub-orbit number to every unassigned point that an operator of the list
// maps the start point onto (the first such point per operator).
void assign_suborbit(std::size_t start, int number, std::span<const Sym_Oper_Type> operators,
                     std::span<const int> list, std::string_view letter, bool reduce, Suborbits& result) {
  for (const int op : list) {
    Vec3<float> image = applyso(operators[static_cast<std::size_t>(op)], result.points[start]);
    if (reduce) image = zorb_math_general::modulo_lat(image);
    for (std::size_t m = 0; m < result.points.size(); ++m) {
      // Numbered points are passed over, so a later sub-orbit never takes a point from an earlier
      // one.
      if (result.sub_orbit[m] != 0) continue;
      const Vec3<float>& p = result.points[m];
      if (lattice_trans({p[0] - image[0], p[1] - image[1], p[2] - image[2]}, letter)) {
        result.sub_orbit[m] = number;
        break;
      }
    }
  }
}

}  // namespace

Suborbits get_suborbits(const Vec3<float>& position, const Space_Group_Type& sp_group, std::span<const int> op_list,
                        bool primitive, bool no_reduction) {
  init_err_symm();
  const auto operators = held_operators(sp_group.Operators, sp_group.Multiplicity);
  const std::string_view letter = primitive ? std::string_view("P") : std::string_view(sp_group.Lattice_Letter);
  Orbit orbit;
  build_orbit(position, operators, letter, !no_reduction, orbit);
  Suborbits result{std::move(orbit.points), {}};
  result.sub_orbit.assign(result.points.size(), 0);
  if (operators.empty()) return result;

  const std::span<const int> list = read_list(op_list, operators.size());
  // The check must come before the numbering, because assign_suborbit indexes the operators
  // without testing.
  if (!indexes_within(list, operators.size())) {
    set_err_symm(" Operator number out of range in the subgroup list of " + sp_group.HM_Symbol);
    return result;
  }
  int number = 1;
  // Points are visited in stored order, so the numbers follow the first point of each sub-orbit.
  // If the list holds only the identity, each point reaches just itself and the numbers run 1, 2,
  // 3 and so on.
  for (std::size_t i = 0; i < result.points.size(); ++i) {
    if (result.sub_orbit[i] != 0) continue;
    assign_suborbit(i, number, operators, list, letter, !no_reduction, result);
    ++number;
  }
  return result;
}

}  // namespace zorb_crystallographic_symmetry
