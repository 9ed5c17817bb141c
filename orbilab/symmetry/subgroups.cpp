#include "orbilab/symmetry/subgroups.hpp"

#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/text_words.hpp"
#include "orbilab/mathematics/vector_matrix.hpp"
#include "orbilab/symmetry/hall_from_generators.hpp"
#include "orbilab/symmetry/operator_algebra.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

// The operator texts that the record really holds.
std::span<const std::string> held_texts(const Space_Group_Type& group) {
  const auto held = static_cast<std::size_t>(std::max(group.Multiplicity, 0));
  return std::span<const std::string>(group.Operator_Texts).first(std::min(held, group.Operator_Texts.size()));
}

bool contains(std::span<const std::string> texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Operators without centring translation: the reduced set, doubled by the
// centre of symmetry; never more than the held entries.
int primitive_count(const Space_Group_Type& group, std::size_t held) {
  const int n = group.Centric_Code == acentric ? group.Reduced_Ops : 2 * group.Reduced_Ops;
  return std::clamp(n, 0, static_cast<int>(held));
}

// No generator at all stands for the trivial group, which the identity generates.
void build_from_generators(const std::vector<std::string>& generators, std::string_view mode, Space_Group_Type& group) {
  static const std::vector<std::string> identity{"x,y,z"};
  const std::vector<std::string>& given = generators.empty() ? identity : generators;
  set_spacegroup(" ", group, &given, static_cast<int>(given.size()), mode);
}

// The search for t-subgroups: candidates are built in the next free entry of
// the store and kept when they are new groups.
class T_Subgroup_Search {
 public:
  T_Subgroup_Search(const Space_Group_Type& group, std::span<Space_Group_Type> store)
      : group_(group), store_(store), texts_(held_texts(group)), n_(primitive_count(group, texts_.size())) {}

  int n() const { return n_; }
  std::size_t count() const { return count_; }

  // The subgroup of the centring translations and the given operators, then,
  // when that one is new, the same with the centre of symmetry. False when a
  // candidate found the store full.
  bool try_generators(std::initializer_list<int> operators, bool divides_group) {
    std::vector<std::string> generators = centring_generators();
    for (const int op : operators) generators.push_back(texts_[static_cast<std::size_t>(op)]);
    const Outcome outcome = try_candidate(generators, divides_group);
    if (outcome != Outcome::stored || !has_centre()) return outcome != Outcome::no_room;
    generators.push_back(texts_[static_cast<std::size_t>(group_.Reduced_Ops)]);
    return try_candidate(generators, divides_group) != Outcome::no_room;
  }

  // Row j, column k: operator j of the group belongs to subgroup k.
  void membership(std::vector<std::vector<bool>>& table) const {
    table.assign(texts_.size(), std::vector<bool>(count_, false));
    for (std::size_t k = 0; k < count_; ++k) {
      const auto sub_texts = held_texts(store_[k]);
      for (std::size_t j = 0; j < texts_.size(); ++j) table[j][k] = contains(sub_texts, texts_[j]);
    }
  }

  // The entry after the last stored subgroup may hold a rejected candidate.
  void clear_free_entry() {
    if (count_ < store_.size()) store_[count_] = Space_Group_Type{};
  }

 private:
  enum class Outcome { stored, rejected, no_room };

  bool has_centre() const {
    return group_.Centric_Code != acentric && group_.Reduced_Ops >= 0 &&
           static_cast<std::size_t>(group_.Reduced_Ops) < texts_.size();
  }

  std::vector<std::string> centring_generators() const {
    std::vector<std::string> generators;
    for (int lattice = 1; lattice < group_.Num_Centring; ++lattice) {
      const auto op = static_cast<std::size_t>(lattice * n_);
      if (op < texts_.size()) generators.push_back(texts_[op]);
    }
    return generators;
  }

  // A candidate is kept when it was built, is new and, when asked, its reduced
  // set divides the group's.
  Outcome try_candidate(const std::vector<std::string>& generators, bool divides_group) {
    if (count_ == store_.size()) return Outcome::no_room;
    Space_Group_Type& candidate = store_[count_];
    build_from_generators(generators, "gen", candidate);
    if (candidate.Multiplicity == 0) return Outcome::rejected;
    if (divides_group && (candidate.Reduced_Ops <= 0 || n_ % candidate.Reduced_Ops != 0)) return Outcome::rejected;
    for (std::size_t k = 0; k < count_; ++k)
      if (spgr_equal(store_[k], candidate)) return Outcome::rejected;
    ++count_;
    get_hallsymb_from_gener(candidate);
    return Outcome::stored;
  }

  const Space_Group_Type& group_;
  std::span<Space_Group_Type> store_;
  std::span<const std::string> texts_;
  int n_;
  std::size_t count_ = 0;
};

}  // namespace

int get_t_subgroups(const Space_Group_Type& sp_group, std::span<Space_Group_Type> subgroups,
                    std::vector<std::vector<bool>>* membership) {
  init_err_symm();
  for (Space_Group_Type& entry : subgroups) entry = Space_Group_Type{};
  T_Subgroup_Search search(sp_group, subgroups);
  const int n = search.n();
  bool room = search.try_generators({}, false);
  for (int i = 1; room && i < n; ++i) room = search.try_generators({i}, false);
  for (int i = 1; room && i < n; ++i)
    for (int j = i + 1; room && j < n; ++j) room = search.try_generators({i, j}, true);
  if (!room) {
    set_err_symm(" No room for more subgroups of " + sp_group.HM_Symbol + ": the search was stopped");
    return static_cast<int>(search.count());
  }
  search.clear_free_entry();
  if (membership != nullptr) search.membership(*membership);
  return static_cast<int>(search.count());
}

void set_intersection_spg(std::span<const Space_Group_Type> groups, Space_Group_Type& intersection) {
  init_err_symm();
  intersection = Space_Group_Type{};
  if (groups.empty()) {
    set_err_symm(" No space group given for the intersection");
    return;
  }
  std::vector<int> multiplicities;
  for (const Space_Group_Type& g : groups) multiplicities.push_back(g.Multiplicity);
  const auto reference = static_cast<std::size_t>(zorb_math_general::iminloc_i(multiplicities));

  std::vector<std::string> generators{"x,y,z"};
  const auto candidates = held_texts(groups[reference]);
  for (std::size_t t = 1; t < candidates.size(); ++t) {
    bool common = true;
    for (std::size_t g = 0; common && g < groups.size(); ++g) {
      const auto texts = held_texts(groups[g]);
      common = g == reference || (!texts.empty() && contains(texts.subspan(1), candidates[t]));
    }
    if (common) generators.push_back(candidates[t]);
  }
  build_from_generators(generators, "GEN", intersection);
}

void set_spg_mult_table(const Space_Group_Type& sp_group, orbilab::Matrix<int>& mult_table, bool full) {
  const std::size_t held = sp_group.Operators.size();
  const int size = full ? std::clamp(sp_group.Multiplicity, 0, static_cast<int>(held)) : primitive_count(sp_group, held);
  const std::string_view letter = full ? std::string_view("P") : std::string_view(sp_group.Lattice_Letter);
  const auto& ops = sp_group.Operators;
  mult_table = orbilab::Matrix<int>(size, size, -1);
  for (int i = 0; i < size; ++i) {
    for (int j = 0; j < size; ++j) {
      const Sym_Oper_Type product = ops[static_cast<std::size_t>(i)] * ops[static_cast<std::size_t>(j)];
      int k = 0;
      while (k < size && !equiv_symop(ops[static_cast<std::size_t>(k)], product, letter)) ++k;
      if (k == size) {
        set_err_symm(" Problems constructing the multiplication Table of the space group: " + sp_group.HM_Symbol);
        return;
      }
      mult_table(i, j) = k;
    }
  }
}

}  // namespace zorb_crystallographic_symmetry
