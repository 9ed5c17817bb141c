// Expected values: tests/data/setting_equivalence_changes.txt (the tabulated
// transformations applied with cctbx), tests/data/setting_change_reflections.txt
// (absences and multiplicities of the groups whose cell the change changes,
// from cctbx) and the documented cases of the change.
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
#include "orbilab/reflections/absences.hpp"
#include "orbilab/reflections/reflection_arithmetic.hpp"
#include "orbilab/symmetry/tabulated_setting_change.hpp"

namespace zcs = zorb_crystallographic_symmetry;
using built_groups::built;

namespace {

using Key = std::array<int, 12>;  // rotation row by row, translation in 24ths

// Rounds to the nearest 24th, so the single-precision value of 1/3 gives 8, and a value off the
// grid such as 0.3 (7.2 in 24ths) gives 7.
int in_24ths(float u) { return static_cast<int>(std::lround(24.0 * u)); }
// The % operator keeps the sign of its left side: -6 % 24 is -6, and adding 24 before the second %
// brings it to 18. The result lies in 0 to 23.
int reduced_24ths(int t) { return ((t % 24) + 24) % 24; }

// The smallest key of the operator over the centring copies of its translation.
Key key_of(const zcs::Sym_Oper_Type& op, const std::vector<std::array<int, 3>>& centring) {
  // The zero start value must not take part in the comparison: the key of the identity rotation
  // begins with 1 and would lose against it. The flag makes the first real key replace it whatever
  // its value.
  Key best{};
  bool first = true;
  for (const auto& c : centring) {
    Key key{};
    for (int i = 0; i < 9; ++i) key[i] = op.Rotation.e[i];
    // Adding the centring vector before reducing makes centring copies meet in one key. With a C
    // centring (12,12,0), a translation of (12,12,0) gives the candidates (12,12,0) and (0,0,0),
    // and an operator without translation gives the same two, so both end at (0,0,0).
    for (int i = 0; i < 3; ++i) key[9 + i] = reduced_24ths(in_24ths(op.Translation[i]) + c[i]);
    if (first || key < best) best = key;
    first = false;
  }
  return best;
}

// A set drops repeated operators and their order. With the real centring it compares groups
// whichever centring copy was stored; with the zero vector alone its size counts the operators
// that differ by more than whole cell translations.
std::set<Key> keys_of(const std::vector<zcs::Sym_Oper_Type>& ops, const std::vector<std::array<int, 3>>& centring) {
  std::set<Key> keys;
  for (const auto& op : ops) keys.insert(key_of(op, centring));
  return keys;
}

std::vector<std::array<int, 3>> centring_of(const zcs::Space_Group_Type& spg) {
  // The zero vector stands first so that the untranslated operator is a candidate in key_of.
  // Meeting it again in Centring_Vectors does no harm, because a repeated candidate leaves the
  // minimum unchanged.
  std::vector<std::array<int, 3>> out{{0, 0, 0}};
  for (const auto& c : spg.Centring_Vectors) out.push_back({in_24ths(c[0]), in_24ths(c[1]), in_24ths(c[2])});
  return out;
}

std::string trimmed(const std::string& s) {
  // Strips blanks but not tabs. Text made of blanks alone has no first position and returns empty,
  // so the substr arithmetic runs only when at least one other character exists.
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// One line of the table of changes. The operators are keys reduced by the centring of the new
// setting, whereas order is compared with the full operator list, centring copies included, so it
// can exceed the size of the set.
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
  // Multiplies before dividing, as integer division would lose the fraction: 2/3 becomes 48 / 3 =
  // 16, while 2 / 3 taken first would be 0. The denominator has to divide 24 times the numerator
  // for the result to be exact.
  return 24 * std::stoi(word.substr(0, slash)) / std::stoi(word.substr(slash + 1));
}

// Splits a line at the bars and picks columns by position. Access through at() makes a line with
// too few columns throw instead of reading past the end.
Reference_Change parse_change(const std::string& line) {
  std::vector<std::string> cols;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, '|');) cols.push_back(trimmed(part));
  Reference_Change r;
  r.number = std::stoi(cols.at(0));
  r.code = cols.at(2);
  r.text = cols.at(3);
  std::stringstream vectors(cols.at(6));
  // Centring vectors are parted by semicolons and their three components by blanks, so "1/2 1/2 0"
  // becomes (12,12,0).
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
  // Needs the complete centring list, which is why the vectors are parsed before the operators are
  // turned into keys.
  r.operators = keys_of(ops, r.centring);
  return r;
}

// The table is read on the first call and kept for the rest of the run, so references and pointers
// into it stay valid between tests. A file that cannot be opened gives an empty list, which the
// count in the first test detects.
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
  // Both texts start as "x" so that a test expecting an empty text proves that the change cleared
  // it. The group is a by-value copy, which leaves the caller's record available for comparison.
  Change_Result r{std::move(spg), "x", "x"};
  zcs::setting_change_conv(from, to, r.spg, r.text, r.inverse);
  return r;
}

}  // namespace

TEST(TabulatedSettingChange, EveryTabulatedTransformationFromTheInternationalTables) {
  const auto& changes = reference_changes();
  // Fixes the length of the table, so a missing file or a lost line fails here instead of
  // shortening the loop unnoticed.
  ASSERT_EQ(changes.size(), 337u);
  for (const auto& ref : changes) {
    const auto r = changed(built(std::to_string(ref.number)), "IT", ref.code);
    ASSERT_FALSE(zcs::err_symm) << ref.number << " " << ref.code << ": " << zcs::err_symm_mess;
    EXPECT_EQ(trimmed(r.text), ref.text) << ref.number << " " << ref.code;
    // Starting from IT the inverse text is the identity whatever the target code; a real inverse
    // is checked in the change from ML to KO below.
    EXPECT_EQ(r.inverse, "x,y,z") << ref.number << " " << ref.code;
    const auto keys = keys_of(r.spg.Operators, ref.centring);
    EXPECT_EQ(keys, ref.operators) << ref.number << " " << ref.code;
    // The keys here are taken without centring, so order distinct keys together with order stored
    // operators exclude both duplicates and losses. The comparison above cannot see a missing
    // centring copy.
    EXPECT_EQ(keys_of(r.spg.Operators, {{0, 0, 0}}).size(), ref.order) << ref.number << " " << ref.code;
    EXPECT_EQ(r.spg.Multiplicity, static_cast<int>(ref.order)) << ref.number << " " << ref.code;
    EXPECT_EQ(r.spg.Operators.size(), ref.order) << ref.number << " " << ref.code;
    // Operator 0 is the identity, so the text of operator 1 is the one that shows whether the
    // texts were rewritten along with the matrices.
    EXPECT_EQ(r.spg.Operator_Texts[1], zcs::get_symsymbi(r.spg.Operators[1].Rotation, r.spg.Operators[1].Translation));
  }
}

TEST(TabulatedSettingChange, BackToTheInternationalTablesRestoresTheGroup) {
  for (const auto& ref : reference_changes()) {
    const auto original = built(std::to_string(ref.number));
    const auto there = changed(original, "IT", ref.code);
    const auto back = changed(there.spg, ref.code, "IT");
    ASSERT_FALSE(zcs::err_symm) << ref.number << " " << ref.code << ": " << zcs::err_symm_mess;
    // On the way back the text still names the tabulated transformation being undone, not the one
    // that undoes it.
    EXPECT_EQ(trimmed(back.text), ref.text) << ref.number << " " << ref.code;
    // Reducing by the original centring lets the returned operators come in another order, or as
    // another centring copy, and still count as the same group.
    const auto centring = centring_of(original);
    EXPECT_EQ(keys_of(back.spg.Operators, centring), keys_of(original.Operators, centring))
        << ref.number << " " << ref.code;
  }
}

TEST(TabulatedSettingChange, BetweenTwoTabulatedSettings) {
  std::map<int, std::vector<const Reference_Change*>> by_number;
  // Stores pointers into the static table, which is not changed after it is loaded.
  for (const auto& ref : reference_changes()) by_number[ref.number].push_back(&ref);
  int checked = 0;
  for (const auto& [number, refs] : by_number)
    for (const auto* x : refs)
      for (const auto* y : refs) {
        // Two codes of one group may share a transformation; such a pair describes the same
        // setting and is left out, as is a code paired with itself.
        if (x == y || x->text == y->text) continue;
        const auto in_x = changed(built(std::to_string(number)), "IT", x->code);
        // The second change starts from the x setting, yet its result is compared with the
        // reference obtained for y directly, so reaching y through x has to give the same group.
        const auto in_y = changed(in_x.spg, x->code, y->code);
        ASSERT_FALSE(zcs::err_symm) << number << " " << x->code << " " << y->code << ": " << zcs::err_symm_mess;
        EXPECT_EQ(trimmed(in_y.text), y->text) << number << " " << x->code << " " << y->code;
        EXPECT_EQ(keys_of(in_y.spg.Operators, y->centring), y->operators) << number << " " << x->code << " " << y->code;
        ++checked;
      }
  // Guards against a sweep that passes because no pair was found.
  EXPECT_GT(checked, 100);
}

TEST(TabulatedSettingChange, InverseTextOfTheSecondTransformation) {
  // 11 KO is -z,x,-y+1/4, whose inverse is y,-z+1/4,-x.
  const auto in_ml = changed(built("11"), "IT", "ML");
  const auto in_ko = changed(in_ml.spg, "ML", "KO");
  EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  EXPECT_EQ(trimmed(in_ko.text), "-z,x,-y+1/4");
  // Solving x' = -z, y' = x, z' = -y+1/4 for the old coordinates gives x = y', y = -z'+1/4, z =
  // -x'.
  EXPECT_EQ(in_ko.inverse, "y,-z+1/4,-x");
}

TEST(TabulatedSettingChange, OriginShiftMovesTheTranslations) {
  // 28 KO is x+1/4,y,z: w becomes w + s - W s.
  const auto r = changed(built("28"), "IT", "KO");
  EXPECT_FALSE(zcs::err_symm) << zcs::err_symm_mess;
  // With s = 1/4 along x, -x,-y,z has W = -1 and w = 0, giving 0 + 1/4 + 1/4 = 1/2. The mirror
  // -x+1/2,y,z gives 1/2 + 1/2 = 1, reduced to 0, and x+1/2,-y,z keeps its 1/2 because s and W s
  // cancel.
  const std::set<std::string> expected{"x,y,z", "-x+1/2,-y,z", "x+1/2,-y,z", "-x,y,z"};
  EXPECT_EQ(std::set<std::string>(r.spg.Operator_Texts.begin(), r.spg.Operator_Texts.end()), expected);
}

TEST(TabulatedSettingChange, SameCodeChangesOnlyTheDescription) {
  const auto original = built("62");
  for (const auto& [from, to, description] : std::vector<std::array<std::string, 3>>{
           {"IT", "IT", "Changed from IT to IT"}, {"ko", "KO", "Changed from KO to KO"}, {"za", "za", "Changed from ZA to ZA"}}) {
    const auto r = changed(original, from, to);
    EXPECT_FALSE(zcs::err_symm);
    // The description carries the codes in upper case even when they were given in lower case.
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
  // One component below the cell, one off the grid of 24ths and one above the cell.
  spg.Operators[1].Translation = {-5.25f, 0.3f, 13.5f};
  const auto r = changed(spg, "QQ", "IT");
  EXPECT_FALSE(zcs::err_symm);
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.inverse, "x,y,z");
  EXPECT_EQ(r.spg.Setting_Type, "Changed from QQ to IT");
  // -5.25 moves up by 6 to 0.75, 0.3 is 7.2 24ths and rounds to 7/24, and 13.5 drops 13 cells. The
  // tolerance of 1e-6 tells 7/24 (0.2917) from an unrounded 0.3.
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
  // The numbers 0 and 231 lie just outside the 230 space groups. The description column shows how
  // far a change got: blank codes and bad numbers stop before it is written, the later failures
  // after.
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
    // Cleared so that an empty description after the call means that the change did not write one.
    spg.Setting_Type = "";
    const auto r = changed(spg, c.from, c.to);
    EXPECT_TRUE(zcs::err_symm) << c.number << " " << c.from << " " << c.to;
    EXPECT_EQ(zcs::err_symm_mess, c.message) << c.number << " " << c.from << " " << c.to;
    EXPECT_EQ(r.spg.Setting_Type, c.description) << c.number << " " << c.from << " " << c.to;
    EXPECT_EQ(r.spg.Operator_Texts, spg.Operator_Texts) << c.number << " " << c.from << " " << c.to;
  }
}

namespace {

namespace zru = zorb_reflections_utilities;

// What cctbx gives for one reflection: absent, multiplicity with Friedel pairs
// equivalent and without.
struct Reflection_Token {
  bool absent = false;
  int friedel = 0, anomalous = 0;
};

// Points counts the lattice points of a cell, the zero vector included, and order the operators of
// a cell with their centring copies.
struct Reference_Lattice {
  std::string letter;
  int points = 0, order = 0;
};

// One change with its expected results on both sides: "after" belongs to the new cell, "it" to the
// group once changed back. Both token lists follow the index order of triple_of.
struct Reflection_Reference {
  int number = 0;
  std::string code;
  bool centric = false;
  Reference_Lattice after, it;
  std::vector<Reflection_Token> after_tokens, it_tokens;
};

// Indices from -3 to 3 make 7 * 7 * 7 = 343 triples, the token count that expect_reflections
// demands; the limit, that count and the data file have to change together.
constexpr int reflection_limit = 3;

// Reads i as a three-digit number in base 7 with the last index running fastest: 0 is -3,-3,-3,
// 171 is 0,0,0 and 172 is 0,0,1.
zcs::Vec3<int> triple_of(std::size_t i) {
  const int n = 2 * reflection_limit + 1;
  const int k = static_cast<int>(i);
  return {k / (n * n) - reflection_limit, k / n % n - reflection_limit, k % n - reflection_limit};
}

std::vector<Reflection_Token> parse_tokens(const std::string& text) {
  std::vector<Reflection_Token> out;
  std::istringstream words(text);
  for (std::string w; words >> w;) {
    const auto comma = w.find(',');
    // The first character is a flag, with 'a' for absent, and the two numbers follow directly:
    // "a4,2" reads as absent, 4 and 2.
    out.push_back({w[0] == 'a', std::stoi(w.substr(1, comma - 1)), std::stoi(w.substr(comma + 1))});
  }
  return out;
}

Reference_Lattice parse_lattice(const std::string& text) {
  Reference_Lattice l;
  std::istringstream words(text);
  words >> l.letter >> l.points >> l.order;
  return l;
}

const std::vector<Reflection_Reference>& reflection_references() {
  // Loaded once like the table of changes; the count of 81 in the test below guards against a file
  // that did not open.
  static const std::vector<Reflection_Reference> refs = [] {
    std::vector<Reflection_Reference> out;
    std::ifstream file(std::string(TEST_DATA_DIR) + "/setting_change_reflections.txt");
    for (std::string line; std::getline(file, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::vector<std::string> cols;
      std::stringstream in(line);
      for (std::string part; std::getline(in, part, '|');) cols.push_back(trimmed(part));
      out.push_back({std::stoi(cols.at(0)), cols.at(2), cols.at(4) == "1", parse_lattice(cols.at(5)),
                     parse_lattice(cols.at(6)), parse_tokens(cols.at(7)), parse_tokens(cols.at(8))});
    }
    return out;
  }();
  return refs;
}

bool same_in_cell(const zcs::Sym_Oper_Type& a, const zcs::Mat3<int>& rotation, const zcs::Vec3<float>& translation) {
  // Compares translations modulo whole cells: 0.75 and -0.25 are 18 and -6, whose difference of 24
  // reduces to 0.
  for (int i = 0; i < 3; ++i)
    if (reduced_24ths(in_24ths(a.Translation[i]) - in_24ths(translation[i])) != 0) return false;
  return a.Rotation == rotation;
}

// The layout of a built record: Reduced_Ops operators of distinct rotations,
// their inversion partners (-R, 2c - t) when the group is centric, then for
// each further centring vector v the operators so far with t + v.
void expect_record_layout(const zcs::Space_Group_Type& g, bool centric, const std::string& where) {
  const auto r = static_cast<std::size_t>(g.Reduced_Ops);
  const std::size_t m = centric ? 2 * r : r;
  // Stops this check before the loops below index operators that a short list does not hold.
  ASSERT_EQ(g.Operators.size(), m * g.Centring_Vectors.size()) << where;
  EXPECT_EQ(g.Centric_Code != zcs::acentric, centric) << where;
  EXPECT_EQ(g.Operators[0].Rotation, zcs::Mat3<int>::identity()) << where;
  for (std::size_t k = 0; k < r; ++k) {
    zcs::Mat3<int> minus = g.Operators[k].Rotation;
    for (int& e : minus.e) e = -e;
    for (std::size_t j = 0; j < k; ++j) {
      EXPECT_NE(g.Operators[j].Rotation, g.Operators[k].Rotation) << where << " " << k;
      // In a centric group -R belongs to the inversion partner of R, so finding it among the
      // reduced operators would mean that the partner was counted twice.
      EXPECT_FALSE(centric && g.Operators[j].Rotation == minus) << where << " " << k;
    }
    if (!centric) continue;
    zcs::Vec3<float> t{};
    // Inversion through c sends x to 2c - x, so R x + t becomes -R x + (2c - t). With the centre
    // at 1/4 and t = 0 the partner carries 1/2.
    for (int i = 0; i < 3; ++i) t[i] = 2 * g.Centre_At[i] - g.Operators[k].Translation[i];
    EXPECT_TRUE(same_in_cell(g.Operators[r + k], minus, t)) << where << " inversion partner " << k;
  }
  for (std::size_t l = 1; l < g.Centring_Vectors.size(); ++l)
    for (std::size_t k = 0; k < m; ++k) {
      zcs::Vec3<float> t{};
      for (int i = 0; i < 3; ++i) t[i] = g.Operators[k].Translation[i] + g.Centring_Vectors[l][i];
      // Block l starts at m * l and repeats the first m operators in the same order, so position k
      // in it pairs with operator k.
      EXPECT_TRUE(same_in_cell(g.Operators[m * l + k], g.Operators[k].Rotation, t)) << where << " centring " << l;
    }
}

// The record against cctbx: its lattice, one operator per coset of the cell's
// translations, and the absences and multiplicities that the reflection
// functions compute from it (without Friedel pairs only for the acentric
// groups).
void expect_reflections(const zcs::Space_Group_Type& g, const Reference_Lattice& lattice, bool centric,
                        const std::vector<Reflection_Token>& tokens, const std::string& where) {
  EXPECT_EQ(g.Lattice_Letter, lattice.letter) << where;
  EXPECT_EQ(g.Num_Centring, lattice.points) << where;
  EXPECT_EQ(static_cast<int>(g.Centring_Vectors.size()), lattice.points) << where;
  EXPECT_EQ(g.Multiplicity, lattice.order) << where;
  EXPECT_EQ(g.Operators.size(), static_cast<std::size_t>(lattice.order)) << where;
  EXPECT_EQ(keys_of(g.Operators, {{0, 0, 0}}).size(), static_cast<std::size_t>(lattice.order)) << where;
  ASSERT_EQ(tokens.size(), 343u) << where;
  expect_record_layout(g, centric, where);
  const zru::Operator_Absences absences(g);
  const zru::Multiplicity_Counter with_friedel(g, true);
  std::vector<std::string> disagreements;
  // Gathers disagreements instead of reporting them singly, since a wrong record could fail at
  // hundreds of reflections.
  const auto check = [&disagreements](bool agree, const zcs::Vec3<int>& h, const char* what) {
    if (!agree)
      disagreements.push_back(std::string(what) + " of " + std::to_string(h[0]) + "," + std::to_string(h[1]) +
                              "," + std::to_string(h[2]));
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const zcs::Vec3<int> h = triple_of(i);
    const Reflection_Token& t = tokens[i];
    // The free function and the prepared object must both agree with the reference; the
    // multiplicities with Friedel pairs are checked in the same double way.
    check(zru::hkl_absenti(h, g) == t.absent && absences.absent(h) == t.absent, h, "absence");
    // This holds in one direction only: a reflection absent through the lattice must be absent,
    // but screw axes and glide planes cause absences that the lattice does not.
    check(t.absent || !zru::hkl_lat_absent(h, g.Centring_Vectors, g.Num_Centring), h, "lattice absence");
    // The origin 0,0,0 takes part in the absence checks but not in the multiplicities.
    if (h == zcs::Vec3<int>{}) continue;
    check(zru::hkl_multi(h, g, true) == t.friedel && with_friedel(h) == t.friedel, h, "multiplicity");
    check(centric || zru::hkl_multi(h, g, false) == t.anomalous, h, "multiplicity without Friedel pairs");
  }
  disagreements.resize(std::min<std::size_t>(disagreements.size(), 5));
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list. The resize above can shorten the list but not lengthen it.
  EXPECT_TRUE(disagreements.empty()) << where << ": " << disagreements.front() << " ...";
}

}  // namespace

// The 81 changes to the primitive cells of the centred groups, and back.
TEST(TabulatedSettingChange, CellChangingRecordGivesTheReflectionsOfTheNewCell) {
  const auto& refs = reflection_references();
  ASSERT_EQ(refs.size(), 81u);
  for (const auto& ref : refs) {
    const std::string where = std::to_string(ref.number) + " " + ref.code;
    const auto there = changed(built(std::to_string(ref.number)), "IT", ref.code);
    ASSERT_FALSE(zcs::err_symm) << where << ": " << zcs::err_symm_mess;
    expect_reflections(there.spg, ref.after, ref.centric, ref.after_tokens, where);
    // Starts from the changed record and compares with the IT tokens, so the lattice letter,
    // centring vectors and operator layout must have been rebuilt for both cells.
    const auto back = changed(there.spg, ref.code, "IT");
    ASSERT_FALSE(zcs::err_symm) << where << " back: " << zcs::err_symm_mess;
    expect_reflections(back.spg, ref.it, ref.centric, ref.it_tokens, where + " back");
  }
}
