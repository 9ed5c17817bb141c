// Texts and generator lists given to set_spacegroup: what no symbol, Hall
// symbol or closable generator list is gets refused, and every spelling the
// library reads or writes still builds. Group orders come from the reference
// expansion of the settings (data/settings_reference.txt, made with cctbx by
// tools/make_symmetry_reference.py); shifted groups are checked against it by
// this test's own conjugation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "change_of_basis_reference.hpp"
#include "orbilab/symmetry/generator_closure.hpp"
#include "orbilab/symmetry/hall_from_generators.hpp"
#include "orbilab/symmetry/hall_symbols.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "settings_reference.hpp"

namespace zcs = zorb_crystallographic_symmetry;
namespace tab = zorb_symmetry_tables;
using settings_reference::Operator_Key;

namespace {

struct Bad_Input {
  std::string text;
  std::optional<std::string> mode;
  std::vector<std::string> generators;  // none: no generator list is passed
  std::string quoted;                   // what the message must name
};

zcs::Space_Group_Type build(const Bad_Input& c) {
  zcs::Space_Group_Type g;
  const bool with_list = !c.generators.empty();
  zcs::set_spacegroup(c.text, g, with_list ? &c.generators : nullptr,
                      with_list ? std::optional<int>(static_cast<int>(c.generators.size())) : std::nullopt,
                      c.mode ? std::optional<std::string_view>(*c.mode) : std::nullopt);
  return g;
}

const Bad_Input bad_inputs[] = {
    // No symbol: characters no Hall symbol holds, or HM directions without their blanks.
    {"Fm-3m", {}, {}, "Fm-3m"},
    {"P 2\u2081/c", {}, {}, "P 2\u2081/c"},
    {"P 6/m 2/m", {}, {}, "P 6/m 2/m"},
    {"P 2q", {}, {}, "P 2q"},
    {"P 2^", {}, {}, "P 2^"},
    {"P 21/", {}, {}, "P 21/"},
    {"I 41/a -3 2", {}, {}, "I 41/a -3 2"},
    {"   p 2/m 2/m 2/m", {}, {}, "p 2/m 2/m 2/m"},
    {"Q 7 z", {}, {}, "Q 7 z"},
    // Digits above 6 and "+" belong to an origin shift only.
    {"P 27", {}, {}, "P 27"},
    {"P 2+", {}, {}, "P 2+"},
    {"P 2 (0 0 9) 7", {}, {}, "P 2 (0 0 9) 7"},
    {"Fm-3m", std::string("HAL"), {}, "Fm-3m"},
    {"P 2q", std::string("hal"), {}, "P 2q"},
    // Hermann-Mauguin symbols whose directions stand where no system has them.
    {"P 4 4", std::string("HMS"), {}, "P 4 4"},
    {"P 2 2 2 2", std::string("HMS"), {}, "P 2 2 2 2"},
    {"P -3 -3", std::string("HMS"), {}, "P -3 -3"},
    {"P 21/", std::string("HMS"), {}, "P 21/"},
    {"I 41/a -3 2", std::string("HMS"), {}, "I 41/a -3 2"},
    {"P 6/m 6/m", std::string("HMS"), {}, "P 6/m 6/m"},
    // Generator translations that are no twelfths, and rotations of no finite order.
    {"", std::string("GEN"), {"x+1/7,y,z"}, "x+1/7,y,z"},
    {"", std::string("GEN"), {"-x,-y,z+1/5"}, "-x,-y,z+1/5"},
    {"", std::string("GEN"), {"x,y,z+0.1234"}, "x,y,z+0.1234"},
    {"", std::string("GEN"), {"-x,y,-z", "x+1/7,y,z"}, "x+1/7,y,z"},
    {"my group", {}, {"-x,-y,-z", "x,y,z+1/5"}, "x,y,z+1/5"},
    {"", std::string("GEN"), {"x+y,y,z"}, "x+y,y,z"},
    // Complete lists that are no group: a product missing modulo whole cells (the list holds
    // its centring translations), a translation off twelfths, an operator given twice, no identity.
    {"", std::string("FIX"), {"x,y,z", "-x,y,z+1/3"}, "-x,y,z+1/3 * -x,y,z+1/3 = x,y,z+2/3 "},
    {"", std::string("FIX"), {"x,y,z", "x+1/2,y+1/2,z", "x+1/2,y,z+1/2"}, "x+1/2,y+1/2,z * x+1/2,y,z+1/2 = x,y+1/2,z+1/2 "},
    {"", std::string("FIX"), {"x,y,z", "y,x,z", "-x,y,z"}, "y,x,z * -x,y,z = y,-x,z "},
    {"", std::string("FIX"), {"x,y,z", "x+y,y,z"}, "no crystallographic rotation: x+y,y,z"},
    {"", std::string("FIX"), {"x,y,z", "x+1/7,y,z"}, "multiple of 1/12: x+1/7,y,z"},
    {"", std::string("FIX"), {"x,y,z", "x,y,z+0.1"}, "multiple of 1/12: x,y,z+1/10"},
    {"", std::string("FIX"), {"x,y,z", "x,y,z"}, "twice (modulo whole cells): x,y,z"},
    {"", std::string("FIX"), {"x,y,z", "-x,-y,z", "-x,-y,z+1"}, "twice (modulo whole cells): -x,-y,z+1"},
    {"", std::string("FIX"), {"-x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,z"}, "no identity"},
    // Translations that no single-precision number holds with their fraction.
    {"", std::string("FIX"), {"x,y,z", "-x+100000001/2,-y,z"}, "-x+100000001/2,-y,z"},
    {"", std::string("GEN"), {"-x+33554433/2,-y,z+1/2"}, "-x+33554433/2,-y,z+1/2"},
    {"", std::string("FIX"), {"x,y,z", "-x,-y,z+99999999999999999999"}, "-x,-y,z+99999999999999999999"},
};

}  // namespace

TEST(BuilderInputs, BadInputsAreRefused) {
  for (const Bad_Input& c : bad_inputs) {
    const std::string where = c.text + " [" + c.mode.value_or("no mode") + "]";
    const zcs::Space_Group_Type g = build(c);
    EXPECT_TRUE(zcs::err_symm) << where;
    EXPECT_NE(zcs::err_symm_mess.find(c.quoted), std::string::npos) << where << ": " << zcs::err_symm_mess;
    EXPECT_EQ(g.Multiplicity, 0) << where;
    EXPECT_TRUE(g.Operators.empty()) << where;
  }
}

// The generator texts that a fuzzing run turned into an integer overflow of the
// closure (fuzz/corpus/fuzz_orbilab_symmetry/infinite_group): y,x,-z and
// -x,5x+y+z,-z are both of order 2, but their product is of no finite order.
// The run's texts y,x-,--z and -x+0/2,-y+y+1/2555xz555555555,-z are refused
// as texts now; y,x,-z and -x,5x+y+z,-z are what they read as.
TEST(BuilderInputs, GeneratorsOfAnInfiniteGroupAreRefused) {
  const std::vector<std::string> generators{"y,x,-z", "x+1/1,y+1/2,z", "-x,5x+y+z,-z"};
  zcs::Space_Group_Type g;
  zcs::set_spacegroup(std::string("\0\x7f\xfc.\xa2z", 6), g, &generators, 3, "GEN");
  EXPECT_TRUE(zcs::err_symm);
  EXPECT_TRUE(zcs::err_symm_mess.starts_with(" The generators make no finite group (")) << zcs::err_symm_mess;
  EXPECT_EQ(g.Multiplicity, 0);
}

// The closure both generator routes share (the International Tables list and
// the caller's) holds translations in twelfths only.
TEST(BuilderInputs, ClosureRefusesTranslationsOffTwelfths) {
  struct Case {
    zcs::Vec3<float> t;
    bool refused;
  };
  const Case cases[] = {{{0.5f, 0.0f, 1.0f / 3.0f}, false}, {{1.0f / 12.0f, 0.0f, -0.25f}, false},
                        {{1.0f / 7.0f, 0.0f, 0.0f}, true},  {{0.0f, 0.0f, 0.2f}, true},
                        {{0.0f, 0.1234f, 0.0f}, true},      {{0.0f, 0.0f, NAN}, true}};
  for (const Case& c : cases) {
    int system_code = 0, centric_code = 0, lattice_code = 0, num_gen_kept = 0, num_ops = 1;
    std::vector<zcs::Mat3<int>> rots{built_groups::rotation_of("-x,-y,z")};
    std::vector<zcs::Vec3<float>> translations{c.t};
    std::string lattice_symbol, lattice_text;
    zcs::Vec3<float> centre{};
    zcs::init_err_symm();
    zcs::get_so_from_gener(system_code, centric_code, lattice_code, num_ops, rots, translations, lattice_symbol, centre,
                           num_gen_kept, lattice_text);
    EXPECT_EQ(zcs::err_symm, c.refused) << c.t[0] << " " << c.t[1] << " " << c.t[2] << ": " << zcs::err_symm_mess;
    if (c.refused) {
      EXPECT_TRUE(zcs::err_symm_mess.starts_with(" A generator translation is no multiple of 1/12: "))
          << zcs::err_symm_mess;
    }
  }
}

namespace {

const settings_reference::Row& reference_of_hall(const std::string& hall) {
  const auto& rows = settings_reference::rows();
  return *std::find_if(rows.begin(), rows.end(), [&hall](const settings_reference::Row& r) { return r.hall == hall; });
}

// The operators with the origin moved by v (twelfths): t becomes t + v - R v.
std::vector<Operator_Key> shifted(std::vector<Operator_Key> keys, const zcs::Vec3<int>& v) {
  for (Operator_Key& k : keys)
    for (std::size_t i = 0; i < 3; ++i) {
      int rv = 0;
      for (std::size_t j = 0; j < 3; ++j) rv += k[3 * i + j] * v[j];
      k[9 + i] = ((k[9 + i] + 2 * (v[i] - rv)) % 24 + 24) % 24;
    }
  std::sort(keys.begin(), keys.end());
  return keys;
}

zcs::Space_Group_Type built(const std::string& text, const std::string& where, std::vector<std::string>& failures) {
  zcs::Space_Group_Type g;
  zcs::set_spacegroup(text, g);
  if (zcs::err_symm) failures.push_back(where + " '" + text + "': " + zcs::err_symm_mess);
  return g;
}

void expect_order(const zcs::Space_Group_Type& g, int order, const std::string& where,
                  std::vector<std::string>& failures) {
  if (!zcs::err_symm && g.Multiplicity != order)
    failures.push_back(where + ": order " + std::to_string(g.Multiplicity) + " vs " + std::to_string(order));
}

}  // namespace

// The table's own spellings are swept by the settings sweep; here the spellings
// the library writes: the printed symbol of each setting ("P 1 21/c 1",
// "R -3 m:R") and the Hall symbol it composes from the operators, which the
// builder must hand to the Hall reader (symbols that reader cannot read are
// the composer's matter, not the route's).
TEST(BuilderInputs, PrintedAndComposedSymbolsBuild) {
  tab::set_spgr_info();
  std::vector<std::string> failures;
  for (const settings_reference::Row& ref : settings_reference::rows()) {
    const std::string where = "p " + std::to_string(ref.position) + " " + ref.hall;
    zcs::Space_Group_Type g;
    zcs::set_spacegroup(std::string(tab::spgr_info[static_cast<std::size_t>(ref.position - 1)].hm_symbol), g);
    expect_order(built(g.HM_Symbol, where + " printed", failures), ref.order, where + " printed", failures);

    g = built(ref.hall, where + " Hall", failures);
    std::string composed;
    zcs::get_hallsymb_from_gener(g, &composed);
    if (!zcs::is_hall_text(composed)) failures.push_back(where + ": composed '" + composed + "' is no Hall text");
    int system_code = 0, centric_code = 0, lattice_code = 0, num_ops = 0, num_gen = 0;
    std::vector<zcs::Mat3<int>> rots;
    std::vector<zcs::Vec3<float>> translations;
    std::string lattice_symbol;
    zcs::Vec3<float> centre{};
    zcs::get_so_from_hall(system_code, centric_code, lattice_code, num_ops, rots, translations, lattice_symbol, centre,
                          num_gen, composed);
    if (zcs::err_symm) continue;
    expect_order(built(composed, where + " composed", failures), ref.order, where + " composed", failures);
  }
  for (const std::string& f : failures) ADD_FAILURE() << f;
}

// Hall symbols that are not in the table: an origin shift in twelfths moves
// every generator, so the group is the tabulated one conjugated by the shift.
TEST(BuilderInputs, UntabulatedHallSymbolsBuild) {
  struct Case {
    const char* symbol;
    const char* tabulated;
    zcs::Vec3<int> shift;
  };
  const Case cases[] = {{"P 2yb (0 0 3)", "P 2yb", {0, 0, 3}},           {"P 2 2 (1 1 1)", "P 2 2", {1, 1, 1}},
                        {"p 2ac 2ab (0 -2 6)", "P 2ac 2ab", {0, -2, 6}}, {"I 4 2 (0 1 0)", "I 4 2", {0, 1, 0}},
                        {"P 4 2 3 (1 2 3)", "P 4 2 3", {1, 2, 3}},       {"R 3 2\" (0 0 4)", "R 3 2\"", {0, 0, 4}},
                        {"P 2yb (0 0 9)", "P 2yb", {0, 0, 9}},           {"P 2 2 (+1 7 -8)", "P 2 2", {1, 7, -8}}};
  for (const Case& c : cases) {
    zcs::Space_Group_Type g;
    zcs::set_spacegroup(c.symbol, g);
    ASSERT_FALSE(zcs::err_symm) << c.symbol << ": " << zcs::err_symm_mess;
    const settings_reference::Row& ref = reference_of_hall(c.tabulated);
    EXPECT_EQ(g.Multiplicity, ref.order) << c.symbol;
    EXPECT_EQ(change_of_basis_reference::operator_keys(g.Operators), shifted(ref.operators, c.shift)) << c.symbol;
  }
}
