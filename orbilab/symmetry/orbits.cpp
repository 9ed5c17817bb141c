/*
 * Finds the symmetry images of a position and the operators that leave it in place. The operator
 * list is first cut to what the record holds, then one of two loops runs over it: build_orbit
 * collects distinct images for the orbit, moment and multiplicity functions, and stabilizer
 * collects the operators that map the position onto itself modulo whole cells. Both loops start at
 * index 1 and take operator 0 as the identity without applying it, so the list must begin with it.
 * Image comparison in build_orbit depends on the shared tolerance epss, which only the
 * multiplicity count replaces for its own duration.
 */
#include "orbilab/symmetry/orbits.hpp"

#include <algorithm>
#include <cmath>

#include "orbilab/mathematics/integer_arithmetic.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/magnetic_groups.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

constexpr float multiplicity_tolerance = 0.001f;
// Bounds the sum of the three coordinate differences, not each one: differences of 0.0002 on all
// axes add up to 0.0006 and fail.
constexpr float stabilizer_tolerance = 0.0004f;
constexpr float magnetic_stabilizer_tolerance = 0.001f;

// Sets epss for the life of the object and gives the caller's value back.
class Scoped_Epss {
 public:
  // The old value is saved in the initialiser list, before the body overwrites it.
  explicit Scoped_Epss(float value) : kept_(zorb_math_general::epss_val()) { zorb_math_general::set_epsg_sp(value); }
  ~Scoped_Epss() { zorb_math_general::set_epsg_sp(kept_); }
  Scoped_Epss(const Scoped_Epss&) = delete;
  Scoped_Epss& operator=(const Scoped_Epss&) = delete;

 private:
  float kept_;
};

bool is_copy(const Vec3<float>& a, const Vec3<float>& b, std::string_view letter) {
  return lattice_trans({a[0] - b[0], a[1] - b[1], a[2] - b[2]}, letter);
}

// The operators that also have their action on a moment.
std::span<const Sym_Oper_Type> operators_with_moment_action(const Magnetic_Space_Group_Type& mag_group) {
  const auto ops = held_operators(mag_group.Operators, mag_group.Multiplicity);
  // Cut to the shorter list, so that an index j found in the orbit is also valid in Mag_Operators.
  return ops.first(std::min(ops.size(), mag_group.Mag_Operators.size()));
}

Stabilizer stabilizer(const Vec3<float>& position, std::span<const Sym_Oper_Type> operators, float tolerance) {
  struct Entry {
    Vec3<float> shift;
    int op;
  };
  std::vector<Entry> found;
  for (std::size_t j = 1; j < operators.size(); ++j) {
    const Vec3<float> image = applyso(operators[j], position);
    Vec3<float> shift{};
    float distance = 0.0f;
    for (std::size_t i = 0; i < 3; ++i) {
      // For x = 0.5 and image -0.5 the shift is 1 and nothing remains. For x = 0.25 and image
      // -0.25 the difference 0.5 rounds to 1, leaving 0.5, so the operator is rejected.
      shift[i] = std::round(position[i] - image[i]);
      distance += std::fabs(image[i] + shift[i] - position[i]);
    }
    if (distance <= tolerance) found.push_back({shift, static_cast<int>(j)});
  }
  // Operators are found in increasing order; the listing orders them by shift first.
  std::stable_sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.shift < b.shift; });
  // The identity is put in after the sort, because an operator with a negative shift would
  // otherwise come before it.
  Stabilizer result{{0}, {Vec3<float>{}}};
  for (const Entry& e : found) {
    result.ops.push_back(e.op);
    result.shifts.push_back(e.shift);
  }
  return result;
}

int orbit_size(const Vec3<float>& position, std::span<const Sym_Oper_Type> operators, std::string_view letter) {
  // Must be a named object that outlives the build_orbit call; its destructor restores epss on
  // return.
  const Scoped_Epss tolerance(multiplicity_tolerance);
  Orbit orbit;
  build_orbit(position, operators, letter, true, orbit);
  return static_cast<int>(orbit.points.size());
}

}  // namespace

std::span<const Sym_Oper_Type> held_operators(std::span<const Sym_Oper_Type> operators, int multiplicity) {
  // A negative count is taken as zero, since the cast would turn it into a huge size.
  const auto held = multiplicity < 0 ? std::size_t{0} : static_cast<std::size_t>(multiplicity);
  return operators.first(std::min(held, operators.size()));
}

void build_orbit(const Vec3<float>& position, std::span<const Sym_Oper_Type> operators, std::string_view letter,
                 bool reduce, Orbit& orbit) {
  orbit.points.clear();
  orbit.op_of_point.clear();
  // At least one place is needed, as the position is stored even when there are no operators.
  orbit.points.reserve(std::max<std::size_t>(operators.size(), 1));
  orbit.op_of_point.reserve(std::max<std::size_t>(operators.size(), 1));
  orbit.points.push_back(position);
  orbit.op_of_point.push_back(0);
  for (std::size_t j = 1; j < operators.size(); ++j) {
    Vec3<float> image = applyso(operators[j], position);
    if (reduce) image = zorb_math_general::modulo_lat(image);
    // The comparison runs over all points kept so far, so the lowest operator index producing a
    // point is the one recorded.
    const bool known = std::any_of(orbit.points.begin(), orbit.points.end(),
                                   [&](const Vec3<float>& p) { return is_copy(p, image, letter); });
    if (known) continue;
    orbit.points.push_back(image);
    orbit.op_of_point.push_back(static_cast<int>(j));
  }
}

Orbit get_orbit(const Vec3<float>& position, const Space_Group_Type& sp_group, Orbit_Options options) {
  Orbit orbit;
  build_orbit(position, held_operators(sp_group.Operators, sp_group.Multiplicity),
              options.group_lattice ? std::string_view(sp_group.Lattice_Letter) : std::string_view("P"),
              !options.no_reduction, orbit);
  // Runs once the orbit is complete and includes the position itself: 0.75 becomes -0.25 and 0.5
  // becomes -0.5. One cell at most is subtracted, so an unreduced 2.7 becomes 1.7.
  if (options.half_shift)
    for (Vec3<float>& p : orbit.points)
      for (float& c : p)
        if (c >= 0.5f) c -= 1.0f;
  return orbit;
}

Orbit get_morbit_pos(const Vec3<float>& position, const Magnetic_Space_Group_Type& mag_group) {
  Orbit orbit;
  build_orbit(position, held_operators(mag_group.Operators, mag_group.Multiplicity), "P", true, orbit);
  return orbit;
}

Magnetic_Orbit get_morbit_mom(const Vec3<float>& position, const Vec3<float>& moment,
                              const Magnetic_Space_Group_Type& mag_group) {
  Orbit orbit;
  build_orbit(position, operators_with_moment_action(mag_group), "P", true, orbit);
  Magnetic_Orbit result{std::move(orbit.points), {}, std::move(orbit.op_of_point)};
  result.moments.reserve(result.points.size());
  result.moments.push_back(moment);
  for (std::size_t k = 1; k < result.op_of_point.size(); ++k) {
    const auto j = static_cast<std::size_t>(result.op_of_point[k]);
    // The translation is left empty because a moment is a vector: only the rotation part may act
    // on it.
    result.moments.push_back(applyso(Sym_Oper_Type{mag_group.Mag_Operators[j].Rotation, {}}, moment));
  }
  return result;
}

Stabilizer get_stabilizerc(const Vec3<float>& position, const Space_Group_Type& sp_group) {
  return stabilizer(position, held_operators(sp_group.Operators, sp_group.Multiplicity), stabilizer_tolerance);
}

Stabilizer get_stabilizerm(const Vec3<float>& position, const Magnetic_Space_Group_Type& mag_group) {
  return stabilizer(position, held_operators(mag_group.Operators, mag_group.Multiplicity),
                    magnetic_stabilizer_tolerance);
}

int get_multip_pos_crys(const Vec3<float>& position, const Space_Group_Type& sp_group) {
  // Points differing by a centring vector were counted as one, so the count is multiplied back: 4
  // distinct points with Num_Centring 2 give 8 in the cell.
  return orbit_size(position, held_operators(sp_group.Operators, sp_group.Multiplicity), sp_group.Lattice_Letter) *
         sp_group.Num_Centring;
}

int get_multip_pos_mag(const Vec3<float>& position, const Magnetic_Space_Group_Type& mag_group) {
  return orbit_size(position, held_operators(mag_group.Operators, mag_group.Multiplicity), mag_group.Lattice_Type) * mag_group.Num_Centring;
}

float get_occ_site(const Vec3<float>& position, const Space_Group_Type& sp_group) {
  if (sp_group.Multiplicity <= 0) return 0.0f;  // no group built: nothing to divide by
  // Both counts are converted first, as integer division would turn 4 / 8 into 0 instead of 0.5.
  return static_cast<float>(get_multip_pos_crys(position, sp_group)) / static_cast<float>(sp_group.Multiplicity);
}

}  // namespace zorb_crystallographic_symmetry
