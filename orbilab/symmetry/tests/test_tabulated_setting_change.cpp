// Expected values: tests/data/setting_equivalence_changes.txt (the tabulated
// transformations applied with cctbx) and the documented cases of the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "orbilab/symmetry/tabulated_setting_change.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using built_groups::built;

namespace {

using Key = std::array<int, 12>;  // rotation row by row, translation in 24ths

int in_24ths(float u) { return static_cast<int>(std::lround(24.0 * u)); }
int reduced_24ths(int t) { return ((t % 24) + 24) % 24; }

// The smallest key of the operator over the centring copies of its translation.
Key key_of(const zcs::Sym_Oper_Type& op, const std::vector<std::array<int, 3>>& centring) {
  Key best{};
  bool first = true;
  for (const auto& c : centring) {
    Key key{};
    for (int i = 0; i < 9; ++i) key[i] = op.Rotation.e[i];
    for (int i = 0; i < 3; ++i) key[9 + i] = reduced_24ths(in_24ths(op.Translation[i]) + c[i]);
    if (first || key < best) best = key;
    first = false;
  }
  return best;
}

std::set<Key> keys_of(const std::vector<zcs::Sym_Oper_Type>& ops, const std::vector<std::array<int, 3>>& centring) {
  std::set<Key> keys;
  for (const auto& op : ops) keys.insert(key_of(op, centring));
  return keys;
}

std::vector<std::array<int, 3>> centring_of(const zcs::Space_Group_Type& spg) {
  std::vector<std::array<int, 3>> out{{0, 0, 0}};
  for (const auto& c : spg.Centring_Vectors) out.push_back({in_24ths(c[0]), in_24ths(c[1]), in_24ths(c[2])});
  return out;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

struct Reference_Change {
  int number = 0;
  std::string code, text;
  std::vector<std::array<int, 3>> centring;
  std::set<Key> operators;
  std::size_t order = 0;
};

int fraction_24ths(const std::string& word) {
  const auto slash = word.find('/');
  if (slash == std::string::npos) return 24 * std::stoi(word);
  return 24 * std::stoi(word.substr(0, slash)) / std::stoi(word.substr(slash + 1));
}

Reference_Change parse_change(const std::string& line) {
  std::vector<std::string> cols;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, '|');) cols.push_back(trimmed(part));
  Reference_Change r;
  r.number = std::stoi(cols.at(0));
  r.code = cols.at(2);
  r.text = cols.at(3);
  std::stringstream vectors(cols.at(6));
  for (std::string v; std::getline(vectors, v, ';');) {
    std::istringstream words(v);
    std::array<int, 3> c{};
    for (auto& x : c) {
      std::string w;
      words >> w;
      x = fraction_24ths(w);
    }
    r.centring.push_back(c);
  }
  r.order = std::stoul(cols.at(7));
  std::istringstream triplets(cols.at(8));
  std::vector<zcs::Sym_Oper_Type> ops;
  for (std::string t; triplets >> t;) {
    zcs::Sym_Oper_Type op;
    zcs::read_xsym(t, 0, op.Rotation, &op.Translation);
    ops.push_back(op);
  }
  r.operators = keys_of(ops, r.centring);
  return r;
}

const std::vector<Reference_Change>& reference_changes() {
  static const std::vector<Reference_Change> changes = [] {
    std::vector<Reference_Change> out;
    std::ifstream file(std::string(TEST_DATA_DIR) + "/setting_equivalence_changes.txt");
    for (std::string line; std::getline(file, line);)
      if (!line.empty() && line[0] != '#') out.push_back(parse_change(line));
    return out;
  }();
  return changes;
}

struct Change_Result {
  zcs::Space_Group_Type spg;
  std::string text, inverse;
};

Change_Result changed(zcs::Space_Group_Type spg, const std::string& from, const std::string& to) {
  Change_Result r{std::move(spg), "x", "x"};
  zcs::setting_change_conv(from, to, r.spg, r.text, r.inverse);
  return r;
}

}  // namespace

TEST(TabulatedSettingChange, EveryTabulatedTransformationFromTheInternationalTables) {
  const auto& changes = reference_changes();
  ASSERT_EQ(changes.size(), 337u);
  for (const auto& ref : changes) {
    const auto r = changed(built(std::to_string(ref.number)), "IT", ref.code);
    ASSERT_FALSE(zcs::err_symm) << ref.number << " " << ref.code << ": " << zcs::err_symm_mess;
    EXPECT_EQ(trimmed(r.text), ref.text) << ref.number << " " << ref.code;
    EXPECT_EQ(r.inverse, "x,y,z") << ref.number << " " << ref.code;
    const auto keys = keys_of(r.spg.Operators, ref.centring);
    EXPECT_EQ(keys, ref.operators) << ref.number << " " << ref.code;
    EXPECT_EQ(keys_of(r.spg.Operators, {{0, 0, 0}}).size(), ref.order) << ref.number << " " << ref.code;
    EXPECT_EQ(r.spg.Operator_Texts[1], zcs::get_symsymbi(r.spg.Operators[1].Rotation, r.spg.Operators[1].Translation));
  }
}

TEST(TabulatedSettingChange, BackToTheInternationalTablesRestoresTheGroup) {
  for (const auto& ref : reference_changes()) {
    const auto original = built(std::to_string(ref.number));
    const auto there = changed(original, "IT", ref.code);
    const auto back = changed(there.spg, ref.code, "IT");
    ASSERT_FALSE(zcs::err_symm) << ref.number << " " << ref.code << ": " << zcs::err_symm_mess;
    EXPECT_EQ(trimmed(back.text), ref.text) << ref.number << " " << ref.code;
    const auto centring = centring_of(original);
    EXPECT_EQ(keys_of(back.spg.Operators, centring), keys_of(original.Operators, centring))
        << ref.number << " " << ref.code;
  }
}

TEST(TabulatedSettingChange, BetweenTwoTabulatedSettings) {
  std::map<int, std::vector<const Reference_Change*>> by_number;
  for (const auto& ref : reference_changes()) by_number[ref.number].push_back(&ref);
  int checked = 0;
  for (const auto& [number, refs] : by_number)
    for (const auto* x : refs)
      for (const auto* y : refs) {
        if (x == y || x->text == y->text) continue;
        const auto in_x = changed(built(std::to_string(number)), "IT", x->code);
        const auto in_y = changed(in_x.spg, x->code, y->code);
        ASSERT_FALSE(zcs::err_symm) << number << " " << x->code << " " << y->code << ": " << zcs::err_symm_mess;
        EXPECT_EQ(trimmed(in_y.text), y->text) << number << " " << x->code << " " << y->code;
        EXPECT_EQ(keys_of(in_y.spg.Operators, y->centring), y->operators) << number << " " << x->code << " " << y->code;
        ++checked;
      }
  EXPECT_GT(checked, 100);
}

TEST(TabulatedSettingChange, InverseTextOfTheSecondTransformation) {
  // 11 KO is -z,x,-y+1/4, whose inverse is y,-z+1/4,-x.
  const auto in_ml = changed(built("11"), "IT", "ML");
  const auto in_ko = changed(in_ml.spg, "ML", "KO");
  EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(trimmed(in_ko.text), "-z,x,-y+1/4");
  EXPECT_EQ(in_ko.inverse, "y,-z+1/4,-x");
}

TEST(TabulatedSettingChange, OriginShiftMovesTheTranslations) {
  // 28 KO is x+1/4,y,z: w becomes w + s - W s.
  const auto r = changed(built("28"), "IT", "KO");
  EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  const std::set<std::string> expected{"x,y,z", "-x+1/2,-y,z", "x+1/2,-y,z", "-x,y,z"};
  EXPECT_EQ(std::set<std::string>(r.spg.Operator_Texts.begin(), r.spg.Operator_Texts.end()), expected);
}

TEST(TabulatedSettingChange, SameCodeChangesOnlyTheDescription) {
  const auto original = built("62");
  for (const auto& [from, to, description] : std::vector<std::array<std::string, 3>>{
           {"IT", "IT", "Changed from IT to IT"}, {"ko", "KO", "Changed from KO to KO"}, {"za", "za", "Changed from ZA to ZA"}}) {
    const auto r = changed(original, from, to);
    EXPECT_FALSE(zcs::err_symm);
    EXPECT_EQ(r.spg.Setting_Type, description);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.inverse, "");
    EXPECT_EQ(r.spg.Operator_Texts, original.Operator_Texts);
  }
}

TEST(TabulatedSettingChange, LowerCaseCodesActAsUpperCase) {
  const auto upper = changed(built("62"), "IT", "BC");
  const auto lower = changed(built("62"), "it", "bc");
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(lower.spg.Operator_Texts, upper.spg.Operator_Texts);
  EXPECT_EQ(lower.spg.Setting_Type, "Changed from IT to BC");
}

TEST(TabulatedSettingChange, UnknownFirstCodeOnlyReducesTheTranslations) {
  auto spg = built("4");
  spg.Operators[1].Translation = {-5.25f, 0.3f, 13.5f};
  const auto r = changed(spg, "QQ", "IT");
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.inverse, "x,y,z");
  EXPECT_EQ(r.spg.Setting_Type, "Changed from QQ to IT");
  const zcs::Vec3<float> expected{0.75f, 7.f / 24.f, 0.5f};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.spg.Operators[1].Translation[i], expected[i], 1e-6f) << i;
}

TEST(TabulatedSettingChange, FailuresLeaveTheOperatorsAlone) {
  // The group built from symbol and given the number; by hand, the 3-fold z,x,y of P 2 3 taken back
  // from the BC setting of group 5 becomes x/2-y/2-z/2,..., no integral rotation.
  struct Case {
    std::string symbol;
    int number;
    std::string from, to, message, description;
  };
  const Case cases[] = {
      {"62", 62, "  ", "IT", " Blank Option", ""},
      {"62", 62, "IT", "", " Blank Option", ""},
      {"62", 0, "IT", "ML", " Space Group Not Defined...", ""},
      {"62", 231, "IT", "ML", " Space Group Not Defined...", ""},
      {"62", 62, "IT", "QQ", "Inversion Matrix Failed", "Changed from IT to QQ"},
      {"146", 146, "IT", "ZA", " The new basis vectors are not lattice translations of the group: y,-x+y,3z",
       "Changed from IT to ZA"},
      {"166", 166, "IT", "KO", " The new basis vectors are not lattice translations of the group: -2x+y,-x-y,z",
       "Changed from IT to KO"},
      {"195", 5, "BC", "IT", " The changed rotations are not integral: z,-x+y,-x-y", "Changed from BC to IT"},
  };
  for (const auto& c : cases) {
    auto spg = built(c.symbol);
    spg.Number = c.number;
    spg.Setting_Type = "";
    const auto r = changed(spg, c.from, c.to);
    EXPECT_TRUE(zcs::err_symm) << c.number << " " << c.from << " " << c.to;
    EXPECT_EQ(zcs::err_symm_mess, c.message) << c.number << " " << c.from << " " << c.to;
    EXPECT_EQ(r.spg.Setting_Type, c.description) << c.number << " " << c.from << " " << c.to;
    EXPECT_EQ(r.spg.Operator_Texts, spg.Operator_Texts) << c.number << " " << c.from << " " << c.to;
  }
}
