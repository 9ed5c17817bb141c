#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "orbilab/symmetry/hall_symbols.hpp"
#include "orbilab/symmetry/lattice_centring.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "settings_reference.hpp"

// Operators in table order are worked examples of the builder; extra operator
// sets come from gemmi 0.5.7 (symops_from_hall) and the 612 settings from the
// cctbx reference expansion in tests/data/settings_reference.txt.

namespace {

using namespace zorb_crystallographic_symmetry;

struct Hall_Result {
  int system_code = 0, centric_code = 0, lattice_code = 0, num_ops = 0, num_gen = 0;
  std::vector<Mat3<int>> rots;
  std::vector<Vec3<float>> translations;
  std::string lattice_symbol;
  Vec3<float> centre{};
  std::vector<std::string> texts;
};

Hall_Result hall(const std::string& symbol) {
  Hall_Result r;
  get_so_from_hall(r.system_code, r.centric_code, r.lattice_code, r.num_ops, r.rots, r.translations, r.lattice_symbol,
                   r.centre, r.num_gen, symbol);
  for (int e = 0; e < r.num_ops; ++e)
    r.texts.push_back(get_symsymbi(r.rots[static_cast<std::size_t>(e)], r.translations[static_cast<std::size_t>(e)]));
  return r;
}

using Texts = std::vector<std::string>;

// Worked examples of the Hall-symbol builder, operators in table order.
TEST(HallSymbols, WorkedExamplesInTableOrder) {
  struct Case {
    const char* symbol;
    Texts ops;
    int centric_code;
    int num_gen;
  };
  const Case cases[] = {
      {"P 4 2", {"x,y,z", "-y,x,z", "x,-y,-z", "-x,-y,z", "y,x,-z", "y,-x,z", "-x,y,-z", "-y,-x,-z"}, 1, 2},
      {"-P 2ybc", {"x,y,z", "-x,y+1/2,-z+1/2"}, 2, 1},
      {"P 2 2 -1n", {"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z"}, 0, 2},
      {"P 31 2c (0 0 1)",
       {"x,y,z", "-y,x-y,z+1/3", "-y,-x,-z+2/3", "-x+y,-x,z+2/3", "x,x-y,-z", "-x+y,y,-z+1/3"},
       1,
       2},
  };
  for (const Case& c : cases) {
    const Hall_Result r = hall(c.symbol);
    EXPECT_FALSE(err_symm) << c.symbol << ": " << err_symm_mess;
    EXPECT_EQ(r.texts, c.ops) << c.symbol;
    EXPECT_EQ(r.num_ops, static_cast<int>(c.ops.size())) << c.symbol;
    EXPECT_EQ(r.centric_code, c.centric_code) << c.symbol;
    EXPECT_EQ(r.num_gen, c.num_gen) << c.symbol;
    EXPECT_EQ(r.lattice_code, 1) << c.symbol;
  }
}

TEST(HallSymbols, ChangeOfOriginAndCentres) {
  const Hall_Result p61 = hall("P 61 2 (0 0 -1)");
  ASSERT_EQ(p61.num_ops, 12);
  EXPECT_EQ(Texts(p61.texts.begin(), p61.texts.begin() + 3), (Texts{"x,y,z", "x-y,x,z+1/6", "-y,-x,-z+5/6"}));

  const Hall_Result p2221 = hall("P 2 2 -1n");
  EXPECT_EQ(p2221.centre, (Vec3<float>{0.25f, 0.25f, 0.25f}));

  // A centre whose translation is a centring vector is also at the origin (reference: cctbx).
  EXPECT_EQ(hall("B 2ab 2c -1ac").centric_code, 2);
  EXPECT_EQ(hall("C 2bc 2n -1ab").centric_code, 2);

  const Hall_Result fd3 = hall("F 4d 2 3 -1d");
  EXPECT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(fd3.num_ops, 24);
  EXPECT_EQ(fd3.centric_code, 0);
  EXPECT_EQ(fd3.centre, (Vec3<float>{0.125f, 0.125f, 0.125f}));
  EXPECT_EQ(fd3.lattice_code, 7);
  EXPECT_EQ(fd3.lattice_symbol, "cF");
  EXPECT_EQ(fd3.system_code, 7);
}

TEST(HallSymbols, LowerCaseIsAccepted) {
  const Hall_Result upper = hall("-P 2ybc");
  const Hall_Result lower = hall("  -p 2ybc  ");
  EXPECT_EQ(lower.texts, upper.texts);
  EXPECT_EQ(lower.centric_code, 2);
  EXPECT_EQ(lower.lattice_symbol, "mP");
  EXPECT_EQ(lower.system_code, 2);
}

// A "-1" at the origin is the centre alone: it is neither a generator nor a
// second copy of the operators (P 2 -1 has order 4, P 1 -1 order 2).
TEST(HallSymbols, InversionAtTheOriginIsNoGenerator) {
  struct Case {
    const char* symbol;
    Texts ops;
    int num_gen;
  };
  const Case cases[] = {
      {"P 1", {"x,y,z"}, 1},
      {"-P 1", {"x,y,z"}, 1},
      {"P -1", {"x,y,z"}, 0},
      {"P 1 -1", {"x,y,z"}, 1},
      {"P 2 -1", {"x,y,z", "-x,-y,z"}, 1},
      {"-P 2 -1", {"x,y,z", "-x,-y,z"}, 1},
  };
  for (const Case& c : cases) {
    const Hall_Result r = hall(c.symbol);
    EXPECT_FALSE(err_symm) << c.symbol;
    EXPECT_EQ(r.texts, c.ops) << c.symbol;
    EXPECT_EQ(r.num_gen, c.num_gen) << c.symbol;
    EXPECT_EQ(r.centric_code, std::string(c.symbol) == "P 1" ? 1 : 2) << c.symbol;
    EXPECT_EQ(r.centre, (Vec3<float>{})) << c.symbol;
  }
}

TEST(HallSymbols, CentredLatticeSetsTheModuleLattice) {
  const Hall_Result r = hall("C 2y");
  EXPECT_EQ(r.texts, (Texts{"x,y,z", "-x,y,-z"}));
  EXPECT_EQ(r.lattice_code, 4);
  EXPECT_EQ(r.lattice_symbol, "mC");
  EXPECT_EQ(lat_ch, 'C');
  EXPECT_EQ(nlat, 2);
  EXPECT_FALSE(err_symm);
}

// Shifts of six twelfths and more, and of several digits; sets from gemmi 0.5.7
// symops_from_hall and cctbx (sgtbx). The change of origin moves the centre of
// a "-" symbol too; a shift of a whole cell (2000000000 is 8 twelfths past one)
// changes nothing.
TEST(HallSymbols, ChangeOfOriginReadsWholeIntegers) {
  struct Case {
    const char* symbol;
    Texts ops;
    int centric_code;
    Vec3<float> centre;
  };
  const Case cases[] = {
      {"P 4 (0 6 0)", {"x,y,z", "-y+1/2,x+1/2,z", "-x,-y,z", "y+1/2,-x+1/2,z"}, 1, {}},
      {"P 2x (0 13 0)", {"x,y,z", "x,-y+1/6,-z"}, 1, {}},
      {"P 2 -1 (0 0 3)", {"x,y,z", "-x,-y,z"}, 0, {0.0f, 0.0f, 0.25f}},
      {"P 2 2 -1n (1 0 0)", {"x,y,z", "-x+1/6,-y,z", "x,-y,-z", "-x+1/6,y,-z"}, 0, {1.0f / 3.0f, 0.25f, 0.25f}},
      {"-P 2ybc (0 0 1)", {"x,y,z", "-x,y+1/2,-z+2/3"}, 0, {0.0f, 0.0f, 1.0f / 12.0f}},
      {"-P 1 (1 2 3)", {"x,y,z"}, 0, {1.0f / 12.0f, 1.0f / 6.0f, 0.25f}},
      {"-P 1 (-1 0 5)", {"x,y,z"}, 0, {5.0f / 12.0f, 0.0f, 5.0f / 12.0f}},
      {"-P 1 (0 6 6)", {"x,y,z"}, 2, {}},
      {"P 2 (2000000000 0 0)", {"x,y,z", "-x+1/3,-y,z"}, 1, {}},
  };
  for (const Case& c : cases) {
    const Hall_Result r = hall(c.symbol);
    EXPECT_FALSE(err_symm) << c.symbol << ": " << err_symm_mess;
    EXPECT_EQ(r.texts, c.ops) << c.symbol;
    EXPECT_EQ(r.centric_code, c.centric_code) << c.symbol;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.centre[k], c.centre[k], 1e-6f) << c.symbol;
  }
}

// P 4 -2 3 generates m-3m (48 operators, gemmi 0.5.7): the inversion among the
// products becomes the centre, and 24 representatives remain.
TEST(HallSymbols, InversionAmongTheProducts) {
  const Hall_Result cubic = hall("P 4 -2 3");
  EXPECT_FALSE(err_symm) << err_symm_mess;
  EXPECT_EQ(cubic.num_ops, 24);
  EXPECT_EQ(cubic.centric_code, 2);
  EXPECT_EQ(cubic.system_code, 7);
  const Hall_Result mono = hall("P 2 -2z");
  EXPECT_EQ(mono.texts, (Texts{"x,y,z", "-x,-y,z"}));
  EXPECT_EQ(mono.centric_code, 2);
}

TEST(HallSymbols, MalformedSymbolsFail) {
  struct Case {
    const char* symbol;
    const char* message;
  };
  const Case cases[] = {
      {"Q 1", " IBRAVL is Equal Zero"},
      {"", " IBRAVL is Equal Zero"},
      {"-", " IBRAVL is Equal Zero"},
      {"P 2  2", ""},
      {"P 21", ""},
      {"P 2\"", ""},
      {"P 2'", ""},
      {"P 5", ""},
      {"P 4'", ""},
      {"P 2 1'", ""},
      {"P 3 3\"", ""},
      {"P 2 2 2 2 2", " More than four generators in the Hall symbol: P 2 2 2 2 2"},
      {"P 2 (0 0)", " Illegal change of origin in the Hall symbol: P 2 (0 0)"},
      {"P 2 (0 x 0)", " Illegal change of origin in the Hall symbol: P 2 (0 X 0)"},
      {"P 2 (0 0 0 1)", " Illegal change of origin in the Hall symbol: P 2 (0 0 0 1)"},
      {"P 2 (0 0 1) (1 2 3)", " Illegal change of origin in the Hall symbol: P 2 (0 0 1) (1 2 3)"},
      {"P 2 (99999999999 0 0)", " Illegal change of origin in the Hall symbol: P 2 (99999999999 0 0)"},
  };
  for (const Case& c : cases) {
    latsym("I");
    const Hall_Result r = hall(c.symbol);
    EXPECT_TRUE(err_symm) << c.symbol;
    EXPECT_EQ(err_symm_mess, c.message) << c.symbol;
    EXPECT_EQ(r.num_ops, 0) << c.symbol;
    EXPECT_TRUE(r.rots.empty()) << c.symbol;
    EXPECT_EQ(lat_ch, 'I') << c.symbol;
  }
}

// Past 16 characters: the last component of the shift moves the two-fold by 1/6.
TEST(HallSymbols, LongSymbolsAreReadWhole) {
  const Hall_Result r = hall("P 4 2 3 (12 12 13)");
  EXPECT_FALSE(err_symm) << err_symm_mess;
  ASSERT_EQ(r.num_ops, 24);
  EXPECT_EQ(r.texts[2], "x,-y,-z+1/6");
}

// What a call leaves for the next: every symbol gives, after any other (one
// that fails on the way included), what it gives in a fresh thread; so it
// does in a second thread after the first. The failures stop in the reading
// of a token, of the change of origin, at the count of generators and in the
// closure (generators of no finite group). The module's error state and
// lattice are the process's: the threads run one after the other.
TEST(HallSymbols, NoCallLeavesItsStateToTheNext) {
  const std::vector<std::string> symbols{
      "P 1",          "-P 1",        "-P 2ybc",           "P 31 2c (0 0 1)", "P 2 2 -1n",
      "-I 4bd 2c 3",  "-F 4 2 3",    "P 4 2 3 (12 12 13)", "-P 6 2 (0 0 1)", "-P 4 2 3 -1 (1 2 3)",
      // The failing ones.
      "P 3 3\"",      "P 2 (0 0 1) (1 2 3)", "P 2 2 2 2 2",  "P 6 2 3"};
  const std::size_t failing = 4;
  const auto fields = [](const Hall_Result& r) {
    return std::make_tuple(r.system_code, r.centric_code, r.lattice_code, r.num_ops, r.num_gen, r.texts,
                           r.lattice_symbol, r.centre[0], r.centre[1], r.centre[2], err_symm,
                           std::string(err_symm_mess));
  };
  using Fields = decltype(fields(Hall_Result{}));
  const auto in_fresh_thread = [&](const std::string& symbol) {
    Fields f;
    std::thread([&] { f = fields(hall(symbol)); }).join();
    return f;
  };
  std::vector<Fields> fresh;
  for (const std::string& s : symbols) fresh.push_back(in_fresh_thread(s));
  for (std::size_t k = 0; k < symbols.size(); ++k)
    EXPECT_EQ(std::get<10>(fresh[k]), k >= symbols.size() - failing) << symbols[k] << ": " << std::get<11>(fresh[k]);

  const auto after_every_other = [&] {
    for (const std::string& before : symbols)
      for (std::size_t k = 0; k < symbols.size(); ++k) {
        hall(before);
        EXPECT_EQ(fields(hall(symbols[k])), fresh[k]) << symbols[k] << " after " << before;
      }
  };
  after_every_other();
  std::thread(after_every_other).join();
}

// ---- every tabulated setting against the independent reference ----

int nearest(float x) { return static_cast<int>(std::lround(x)); }
int mod24(int n) { return ((n % 24) + 24) % 24; }

// The full group in the reference's form: the reduced operators, their images
// under the centre, and every centring vector of the module lattice, sorted.
std::vector<settings_reference::Operator_Key> full_group(const Hall_Result& r) {
  std::vector<settings_reference::Operator_Key> ops;
  const int copies = r.centric_code == 1 ? 1 : 2;
  for (int e = 0; e < r.num_ops; ++e)
    for (int inv = 0; inv < copies; ++inv)
      for (int l = 0; l < nlat; ++l) {
        settings_reference::Operator_Key op{};
        const int sign = inv == 0 ? 1 : -1;
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < 3; ++j)
            op[static_cast<std::size_t>(3 * i + j)] = sign * r.rots[static_cast<std::size_t>(e)](i, j);
          const float t = sign * r.translations[static_cast<std::size_t>(e)][i] + (inv ? 2.0f * r.centre[i] : 0.0f) +
                          ltr[static_cast<std::size_t>(l)][i];
          op[static_cast<std::size_t>(9 + i)] = mod24(nearest(24.0f * t));
        }
        ops.push_back(op);
      }
  std::sort(ops.begin(), ops.end());
  return ops;
}

TEST(HallSymbols, EveryTabulatedSettingMatchesTheReference) {
  const std::vector<settings_reference::Row>& rows = settings_reference::rows();
  ASSERT_EQ(rows.size(), 612u);
  for (const settings_reference::Row& row : rows) {
    const Hall_Result r = hall(row.hall);
    ASSERT_FALSE(err_symm) << row.position << " " << row.hall << ": " << err_symm_mess;
    EXPECT_EQ(r.centric_code, row.centric_code) << row.position << " " << row.hall;
    EXPECT_EQ(nlat, row.num_centring) << row.position << " " << row.hall;
    EXPECT_EQ(r.num_ops * nlat * (r.centric_code == 1 ? 1 : 2), row.order) << row.position << " " << row.hall;
    EXPECT_TRUE(full_group(r) == row.operators) << row.position << " " << row.hall;
    EXPECT_EQ(r.texts.front(), "x,y,z") << row.position;
  }
}

}  // namespace
