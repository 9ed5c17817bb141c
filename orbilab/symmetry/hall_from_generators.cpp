#include "orbilab/symmetry/hall_from_generators.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/axis_symbols.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/setting_recognition.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

constexpr std::size_t max_hall_generators = 4;
constexpr std::size_t max_hall_length = 40;

struct Hall_Generator {
  int Order = 0;
  char Axes = ' ';
  char Axes2 = ' ';
  std::string Tras;
};
using Generator_List = std::vector<Hall_Generator>;

struct Axis_Operator {
  Mat3<int> rotation;
  Vec3<float> translation;
  int order;  // signed rotation order of axes_rotation
};

// The axis operators of the reduced set, by decreasing absolute order and in
// their order of appearance within one order.
std::vector<Axis_Operator> axis_operators(const Space_Group_Type& spacegroup) {
  const std::size_t m = std::min(static_cast<std::size_t>(std::max(spacegroup.Reduced_Ops, 0)),
                                 spacegroup.Operators.size());
  std::vector<Axis_Operator> ops;
  for (std::size_t i = 0; i < m; ++i) {
    const Sym_Oper_Type& op = spacegroup.Operators[i];
    if (is_axis_matrix(op.Rotation)) ops.push_back({op.Rotation, op.Translation, axes_rotation(op.Rotation)});
  }
  std::stable_sort(ops.begin(), ops.end(),
                   [](const Axis_Operator& a, const Axis_Operator& b) { return std::abs(a.order) > std::abs(b.order); });
  return ops;
}

// The translation shifted by the centring vector that leaves the fewest
// twelfths, the unshifted one winning ties.
Vec3<float> shortest_centring_shift(const Vec3<float>& t, const std::vector<Vec3<int>>& centring) {
  Vec3<float> best = t;
  int best_sum = 1 << 30;
  for (const Vec3<int>& c : centring) {
    Vec3<float> shifted{};
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
      shifted[i] = t[i] + static_cast<float>(c[i]) / 12.0f;
      shifted[i] -= std::floor(shifted[i] + 0.0001f);
      sum += static_cast<int>(std::lround(12.0f * shifted[i])) % 12;
    }
    if (sum < best_sum) {
      best_sum = sum;
      best = shifted;
    }
  }
  return best;
}

class Generator_Choice {
public:
  bool append(int order, char axes, char axes2, const std::string& tras) {
    if (list_.size() == max_hall_generators) {
      failed_ = true;
      return false;
    }
    list_.push_back({order, axes, axes2, tras});
    return true;
  }
  bool failed() const { return failed_; }
  Generator_List& list() { return list_; }

private:
  Generator_List list_;
  bool failed_ = false;
};

// Which axis operators become generators, by the orders present.
void choose_generators(const std::vector<Axis_Operator>& ops, const std::vector<Vec3<int>>* shifts,
                       Generator_Choice& choice) {
  std::array<int, 7> norden{};
  for (const Axis_Operator& op : ops) ++norden[static_cast<std::size_t>(std::abs(op.order))];
  if (norden[6] >= 1) norden[3] = 0;
  const int f6 = norden[6], f4 = norden[4], f3 = norden[3], f2 = norden[2];
  for (const Axis_Operator& op : ops) {
    const int q = op.order, n = std::abs(q);
    if (norden[static_cast<std::size_t>(n)] == 0) continue;
    const Hall_Axis axis = axis_symbol(op.rotation, q);
    const char a = axis.axes;
    const Vec3<float> t = shifts ? shortest_centring_shift(op.translation, *shifts) : op.translation;
    const std::string tras = translation_symbol(t, n, a);
    const bool primed = a == '\'' || a == '"';
    bool ok = true;
    if (ops.size() == 1) {
      ok = choice.append(q, a, ' ', tras);
    } else {
      if (f6 >= 1) {
        if (n == 6 && a == 'z') ok = choice.append(q, 'z', ' ', tras);
        if (n == 2 && primed && axis.axes2 == 'z') ok = ok && choice.append(q, a, 'z', tras);
      }
      if (f4 >= 1 && ((n == 4 && a == 'z') || (n == 3 && a == '*') || (n == 2 && a == 'x')))
        ok = ok && choice.append(q, a, ' ', tras);
      if (f4 == 0 && f3 >= 1) {
        if (n == 3 && (a == 'z' || a == '*')) ok = ok && choice.append(q, a, ' ', tras);
        if (n == 2 && (a == 'x' || a == 'z' || primed)) ok = ok && choice.append(q, a, axis.axes2, tras);
      }
      if (f2 >= 1 && f6 == 0 && f4 == 0 && f3 == 0 && n == 2 && (a == 'z' || a == 'x'))
        ok = ok && choice.append(q, a, ' ', tras);
    }
    if (!ok) return;
  }
}

// Of two two-fold axes written with a prime and a double prime, the one
// perpendicular to z stays.
void drop_perpendicular_pair(Generator_List& g) {
  if (g.size() < 2) return;
  std::optional<std::size_t> prime, double_prime;
  for (std::size_t j = 0; j < g.size(); ++j) {
    if (g[j].Axes == '\'') prime = j;
    if (g[j].Axes == '"') double_prime = j;
  }
  if (!prime || !double_prime) return;
  g.erase(g.begin() + static_cast<std::ptrdiff_t>(g[*prime].Axes2 != 'z' ? *prime : *double_prime));
}

void move_to(Generator_List& g, std::size_t from, std::size_t to) {
  std::rotate(g.begin() + static_cast<std::ptrdiff_t>(from), g.begin() + static_cast<std::ptrdiff_t>(from) + 1,
              g.begin() + static_cast<std::ptrdiff_t>(to) + 1);
}

int abs_order(const Hall_Generator& g) { return std::abs(g.Order); }

// Hall's order of the generators: the highest axis first, three-folds third,
// the inversion last.
void put_in_symbol_order(Generator_List& g) {
  const auto one_or_three = [](const Hall_Generator& e) { return abs_order(e) == 1 || abs_order(e) == 3; };
  const auto unit_order = [](const Hall_Generator& e) { return abs_order(e) == 1; };
  if (g.size() == 3) {
    if (one_or_three(g[0])) move_to(g, 0, 2);
    if (one_or_three(g[1])) std::swap(g[1], g[2]);
  } else if (g.size() == 4) {
    if (unit_order(g[0])) move_to(g, 0, 3);
    if (unit_order(g[1])) move_to(g, 1, 3);
    if (unit_order(g[2])) std::swap(g[2], g[3]);
    if (abs_order(g[0]) == 3) move_to(g, 0, 2);
    if (abs_order(g[1]) == 3) std::swap(g[1], g[2]);
  }
  if (g.size() >= 2 && (abs_order(g[0]) < abs_order(g[1]) || (abs_order(g[0]) == abs_order(g[1]) && g[1].Axes == 'z')))
    std::swap(g[0], g[1]);
}

// The axis character is written only where Hall's defaults do not imply it.
bool axis_written(const Generator_List& g, std::size_t j) {
  const int n = abs_order(g[j]);
  switch (j) {
    case 0:
      return g[j].Axes != 'z';
    case 1: {
      const int n1 = abs_order(g[0]);
      return (n == 2 && (n1 == 2 || n1 == 4) && g[j].Axes != 'x') ||
             (n == 2 && (n1 == 3 || n1 == 6) && g[j].Axes != '\'') || (n != 1 && n != 2);
    }
    case 2:
      return n != 1 && n != 3;
    default:
      return false;
  }
}

std::string lattice_part(const Space_Group_Type& spacegroup, Generator_Choice& choice) {
  switch (spacegroup.Centric_Code) {
    case centre_at_origin:
      return "-" + spacegroup.Lattice_Letter;
    case acentric:
      return spacegroup.Lattice_Letter;
    case centre_off_origin:
      choice.append(-1, 'z', ' ', centre_symbol(spacegroup.Centre_At));
      return spacegroup.Lattice_Letter;
    default:
      return {};
  }
}

// The composed symbol (before its leading blank), or nothing when more than
// four generators would be needed. With shifts, each translation is first
// brought as close to the origin as those centring vectors allow.
std::optional<std::string> compose_hall(const Space_Group_Type& spacegroup, const std::vector<Vec3<int>>* shifts) {
  Generator_Choice choice;
  std::string hall = lattice_part(spacegroup, choice);
  const std::vector<Axis_Operator> ops = axis_operators(spacegroup);
  if (ops.empty())
    choice.append(1, 'z', ' ', "");
  else
    choose_generators(ops, shifts, choice);
  if (choice.failed()) return std::nullopt;
  Generator_List& g = choice.list();
  drop_perpendicular_pair(g);
  put_in_symbol_order(g);
  for (std::size_t j = 0; j < g.size(); ++j) {
    hall += ' ';
    if (g[j].Order <= 0) hall += '-';
    hall += static_cast<char>('0' + abs_order(g[j]));
    if (axis_written(g, j)) hall += g[j].Axes;
    hall += g[j].Tras;
  }
  if (!hall.empty() && hall[0] == '-') {
    const std::size_t last = hall.rfind('-');
    if (last > 0) hall.erase(last, 1);
  }
  return hall.substr(0, max_hall_length);
}

// The first composed symbol that builds the group again: as composed, then
// with each translation brought as close to the origin as the centring allows
// (a representative given with a centring translation added). Nothing when
// neither does, as for settings whose symbol needs an origin shift or axes
// that the composition does not write.
std::optional<std::string> readable_composition(const Space_Group_Type& spacegroup) {
  const auto readable = [&spacegroup](const std::optional<std::string>& hall) {
    return hall && !hall->empty() && hall_reads_back(*hall, spacegroup) ? hall : std::nullopt;
  };
  if (std::optional<std::string> hall = readable(compose_hall(spacegroup, nullptr))) return hall;
  const std::vector<Vec3<int>> centring = centring_twelfths(spacegroup);
  return centring.size() > 1 ? readable(compose_hall(spacegroup, &centring)) : std::nullopt;
}

}  // namespace

bool get_hallsymb_from_gener(Space_Group_Type& spacegroup, std::string* hall_out) {
  std::optional<std::string> hall = readable_composition(spacegroup);
  if (set_tabulated_setting(hall.value_or(std::string()), spacegroup))
    hall = spacegroup.Hall_Symbol;
  else
    spacegroup.Hall_Symbol = hall.value_or(std::string());
  if (hall_out != nullptr)
    *hall_out = !hall ? std::string() : hall->front() == '-' ? *hall : (" " + *hall).substr(0, max_hall_length);
  return hall.has_value();
}

}  // namespace zorb_crystallographic_symmetry
