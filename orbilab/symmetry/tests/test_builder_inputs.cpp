// Texts and generator lists given to set_spacegroup that name no group get
// refused through err_symm, with a message that names the input.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "built_groups.hpp"
#include "orbilab/symmetry/generator_closure.hpp"
#include "orbilab/symmetry/space_group_builder.hpp"

namespace zcs = zorb_crystallographic_symmetry;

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
TEST(BuilderInputs, GeneratorsOfAnInfiniteGroupAreRefused) {
  const std::vector<std::string> generators{"y,x-,--z", "x+1/1,y+1/2,z", "-x+0/2,-y+y+1/2555xz555555555,-z"};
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
    if (c.refused)
      EXPECT_TRUE(zcs::err_symm_mess.starts_with(" A generator translation is no multiple of 1/12: "))
          << zcs::err_symm_mess;
  }
}
