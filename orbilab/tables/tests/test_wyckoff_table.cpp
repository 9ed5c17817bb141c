/*
 * Checks the global table wyckoff_info through a set of GoogleTest cases: how it is filled and
 * released, the form of its rows, their order and their content. Two helpers work as a pair on the
 * position texts: follows_grammar accepts or refuses a text as it stands, while canonical_form
 * reads more loosely and rewrites. A table text has to pass the first and come out of the second
 * unchanged. Because the table is shared by the whole program and one test releases it, the tests
 * that read rows call set_wyckoff_info themselves. The order test also reads the settings file
 * found under TABLES_DATA_DIR.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/tables/wyckoff_table.hpp"

namespace zst = zorb_symmetry_tables;

namespace {

// Adding or removing a row means changing this number together with the text totals, the family
// starts and possibly the end rows expected below.
constexpr std::size_t table_rows = 273;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// n/d with 0 < n < d, d one of 2, 3, 4, 6, 8, in lowest terms.
bool is_fraction(std::string_view s) {
  // The length test comes first so that the three indexed characters exist; it also limits both
  // numbers to a single digit.
  if (s.size() != 3 || !is_digit(s[0]) || s[1] != '/' || !is_digit(s[2])) return false;
  const int n = s[0] - '0', d = s[2] - '0';
  // 1/5 fails on its denominator, 2/4 on the common divisor 2, and 0/3 on n > 0, since zero must
  // be written "0".
  return std::string_view("23468").find(s[2]) != std::string_view::npos && n > 0 && n < d &&
         std::gcd(n, d) == 1;
}

// "0", a fraction, or one term x, -x, 2x (or y, z) optionally followed by "+" and a fraction.
bool is_component(std::string_view c) {
  if (c == "0" || is_fraction(c)) return true;
  std::size_t i = 0;
  // At most one prefix character is taken, so "-2x" is refused: after the minus the next character
  // is '2', not a letter.
  if (i < c.size() && (c[i] == '-' || c[i] == '2')) ++i;
  if (i >= c.size() || c[i] < 'x' || c[i] > 'z') return false;
  ++i;
  // Only '+' may join the constant, because a negative one is written reduced: "x+3/4", not
  // "x-1/4". A second letter, as in "x+y", fails here because "y" is no fraction.
  return i == c.size() || (c[i] == '+' && is_fraction(c.substr(i + 1)));
}

bool follows_grammar(std::string_view text) {
  int components = 0;
  std::size_t start = 0;
  while (true) {
    // find gives npos, the largest size, when no comma is left, so the minimum makes the last
    // component run to the end of the text.
    const auto end = std::min(text.find(',', start), text.size());
    // An empty component is refused too, which covers an empty text and a trailing comma.
    if (!is_component(text.substr(start, end - start))) return false;
    ++components;
    if (end == text.size()) return components == 3;
    start = end + 1;
  }
}

// Reads any sum of terms ("2x", "-y", "1/4", "-3/8") per component and writes the
// triplet back canonically: x, y, z in order, bare unit coefficients, the
// constant last, reduced into [0, 1) and to lowest terms. Empty when unreadable.
std::string canonical_form(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  for (int component = 0; component < 3; ++component) {
    const auto end = std::min(text.find(',', start), text.size());
    const auto part = text.substr(start, end - start);
    std::array<int, 3> coefficient{};
    // Constants are summed in 24ths, the least common multiple of 2, 3, 4, 6 and 8, so the
    // arithmetic stays exact in integers: 3/8 counts as 9.
    int constant24 = 0;
    std::size_t i = 0;
    while (i < part.size()) {
      const int sign = part[i] == '-' ? -1 : 1;
      if (part[i] == '-' || part[i] == '+') ++i;
      int value = 0;
      // Tells a bare letter, which has coefficient 1, from a letter with a written number in
      // front.
      bool digits = false;
      while (i < part.size() && is_digit(part[i])) { value = 10 * value + (part[i++] - '0'); digits = true; }
      if (i < part.size() && part[i] >= 'x' && part[i] <= 'z') {
        coefficient[static_cast<std::size_t>(part[i++] - 'x')] += sign * (digits ? value : 1);
      } else if (digits && i < part.size() && part[i] == '/') {
        int den = 0;
        for (++i; i < part.size() && is_digit(part[i]); ++i) den = 10 * den + (part[i] - '0');
        // The zero test must stand before the remainder, which would otherwise divide by zero. A
        // denominator such as 5 has no whole number of 24ths and makes the text unreadable.
        if (den == 0 || 24 % den != 0) return "";
        constant24 += sign * value * (24 / den);
      } else if (digits) {
        constant24 += sign * value * 24;
      } else {
        // Anything else, such as a blank, an unknown letter or a sign with nothing after it, ends
        // the reading; without this return the loop could stay on the same character for good.
        return "";
      }
    }
    std::string written;
    for (std::size_t v = 0; v < 3; ++v) {
      const int c = coefficient[v];
      if (c == 0) continue;
      // A minus joins terms by itself, while a plus is needed only after an earlier term, so
      // "-z+y" becomes "y-z".
      if (c < 0) written += '-'; else if (!written.empty()) written += '+';
      if (std::abs(c) != 1) written += std::to_string(std::abs(c));
      written += static_cast<char>('x' + v);
    }
    // In C++ the remainder keeps the sign of the dividend, so 24 is added before the second one:
    // -1/4 is -6, then 18, which is written as 3/4. Whole numbers drop out.
    const int reduced = ((constant24 % 24) + 24) % 24;
    std::string fraction = "0";
    if (reduced != 0) {
      const int g = std::gcd(reduced, 24);
      fraction = std::to_string(reduced / g) + "/" + std::to_string(24 / g);
    }
    // A zero constant is written only when the component has no letter.
    if (written.empty()) written = fraction; else if (reduced != 0) written += "+" + fraction;
    out += (component ? "," : "") + written;
    // The text has to end exactly with the third component; ending sooner makes it unreadable.
    if (end == text.size()) return component == 2 ? out : "";
    start = end + 1;
  }
  // Reached when a comma follows the third component, so a fourth one exists.
  return "";
}

// Upper case, a lattice letter then one part per direction, single blanks,
// optionally ":1" or ":R" run on, at most 12 characters.
bool is_key(std::string_view key) {
  if (key.empty() || key.size() > 12) return false;
  if (key.size() > 2 && key[key.size() - 2] == ':') {
    if (key.back() != '1' && key.back() != 'R') return false;
    // "P N N N:1" goes on as "P N N N". At least one character remains, so key[0] below can be
    // read.
    key.remove_suffix(2);
  }
  if (std::string_view("PABCFIR").find(key[0]) == std::string_view::npos) return false;
  // The length is tested again before key[1] because the suffix may have been cut: "P:1" is down
  // to "P" here.
  if (key.size() < 3 || key[1] != ' ' || key.back() == ' ' || key.find("  ") != std::string_view::npos) {
    return false;
  }
  // The colon is not in this list, so a suffix anywhere but at the end is refused, as are
  // lower-case letters.
  return key.substr(2).find_first_not_of(" 0123456789-/ABCDMN") == std::string_view::npos;
}

// Compares symbols exactly, case included, and returns the first match or nullptr. The pointer
// leads into the table's own storage, so it must not be used after a release.
const zst::Wyckoff_Info_Type* find_row(std::string_view key) {
  const auto it = std::find_if(zst::wyckoff_info.begin(), zst::wyckoff_info.end(),
                               [&](const auto& e) { return e.hm_symbol == key; });
  return it == zst::wyckoff_info.end() ? nullptr : &*it;
}

bool same_entry(const zst::Wyckoff_Info_Type& a, const zst::Wyckoff_Info_Type& b) {
  return a.hm_symbol == b.hm_symbol && a.num_positions == b.num_positions && a.positions == b.positions;
}

// HM symbol -> space-group numbers of the settings that spell it so.
std::map<std::string, std::vector<int>> settings_by_symbol() {
  // The numbers are collected in a vector, not overwritten, so that a symbol shared by several
  // settings can be noticed by the caller.
  std::map<std::string, std::vector<int>> settings;
  // If the file cannot be opened, the loop reads nothing and the map comes back empty, which the
  // caller must test for.
  std::ifstream file(TABLES_DATA_DIR "/space_group_settings.txt");
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto first = line.find(" | ");
    const auto second = line.find(" | ", first + 3);
    const auto third = line.find(" | ", second + 3);
    // Each separator is three characters long, hence the 3s. In a line such as "1 | 47 | P M M M |
    // x" the separators start at 1, 6 and 16, giving the number "47" (2 characters from 4) and the
    // symbol "P M M M" (7 from 9).
    settings[line.substr(second + 3, third - second - 3)].push_back(
        std::stoi(line.substr(first + 3, second - first - 3)));
  }
  return settings;
}

}  // namespace

TEST(WyckoffTable, FillingKeepsTheStorageAndReleasingIsHarmless) {
  zst::remove_wyckoff_info();
  // The second call meets a table that is already empty, whatever state the first one found.
  zst::remove_wyckoff_info();
  EXPECT_TRUE(zst::wyckoff_info.empty());
  zst::set_wyckoff_info();
  ASSERT_EQ(zst::wyckoff_info.size(), table_rows);
  const auto* storage = zst::wyckoff_info.data();
  // Held by value, since a reference would only compare the table with itself after the refills
  // below.
  const auto first = zst::wyckoff_info;
  zst::set_wyckoff_info();
  EXPECT_EQ(zst::wyckoff_info.data(), storage);
  // A fatal check, so that the loop does not index rows that are missing.
  ASSERT_EQ(zst::wyckoff_info.size(), table_rows);
  for (std::size_t k = 0; k < table_rows; ++k) EXPECT_TRUE(same_entry(zst::wyckoff_info[k], first[k])) << k + 1;
  zst::remove_wyckoff_info();
  EXPECT_TRUE(zst::wyckoff_info.empty());
  // Zero capacity shows that the storage itself was given up, not just the row count reset.
  EXPECT_EQ(zst::wyckoff_info.capacity(), 0u);
  zst::set_wyckoff_info();
  ASSERT_EQ(zst::wyckoff_info.size(), table_rows);
  for (std::size_t k = 0; k < table_rows; ++k) EXPECT_TRUE(same_entry(zst::wyckoff_info[k], first[k])) << k + 1;
}

// Every row: key syntax, unique keys, the table's counts, texts in the grammar
// and already canonical, constants in [0, 1), texts beyond the count empty.
TEST(WyckoffTable, EveryRowIsWellFormed) {
  zst::set_wyckoff_info();
  std::set<std::string_view> keys;
  std::size_t texts = 0, rows_without_positions = 0;
  std::vector<std::string_view> full_rows;
  for (const auto& row : zst::wyckoff_info) {
    SCOPED_TRACE(std::string(row.hm_symbol));
    EXPECT_TRUE(is_key(row.hm_symbol));
    EXPECT_TRUE(keys.insert(row.hm_symbol).second) << "repeated key";
    ASSERT_GE(row.num_positions, 0);
    // Both bounds are fatal: a negative count would turn into a huge unsigned number in the cast
    // below, and 26 is the size of the positions array.
    ASSERT_LE(row.num_positions, 26);
    const auto count = static_cast<std::size_t>(row.num_positions);
    texts += count;
    if (count == 0) ++rows_without_positions;
    if (count == 26) full_rows.push_back(row.hm_symbol);
    for (std::size_t p = 0; p < 26; ++p) {
      const auto text = row.positions[p];
      if (p >= count) {
        EXPECT_TRUE(text.empty()) << "text " << p + 1;
        continue;
      }
      EXPECT_LE(text.size(), 12u) << text;
      // Needed beside the canonical check, because canonical_form turns an empty text into an
      // empty string and the two would compare equal.
      EXPECT_TRUE(follows_grammar(text)) << text;
      EXPECT_EQ(canonical_form(text), text);
    }
  }
  EXPECT_EQ(zst::wyckoff_info.size(), table_rows);
  // The totals catch a position lost or added in a row that is still well formed by itself.
  EXPECT_EQ(texts, 1783u);
  EXPECT_EQ(rows_without_positions, 13u);
  EXPECT_EQ(full_rows, std::vector<std::string_view>{"P M M M"});
  EXPECT_EQ(zst::wyckoff_info[0].hm_symbol, "P 1");
  EXPECT_EQ(zst::wyckoff_info[table_rows - 1].hm_symbol, "I A -3 D");
}

// The checks themselves: the grammar refuses what the canonical form would rewrite.
TEST(WyckoffTable, TextChecksRefuseNonCanonicalTexts) {
  for (const char* good : {"0,0,0", "x,2x,1/4", "1/8,y,-y+1/4", "-x+1/2,x,7/8", "x,-x,1/3"}) {
    EXPECT_TRUE(follows_grammar(good)) << good;
    EXPECT_EQ(canonical_form(good), good);
  }
  for (const char* bad : {"0,0", "0,0,0,0", "x,y,z+1", "2/4,0,0", "1/5,0,0", "x+y,0,0", "x,0,-1/4",
                          "1/4+x,0,0", "x, 0,0", "X,0,0", "x,+y,0", "0,0,1"}) {
    EXPECT_FALSE(follows_grammar(bad)) << bad;
  }
  // In 24ths the constants are 6, -6 and 24, which reduce to 6, 18 and 0: 1/4, 3/4 and nothing.
  EXPECT_EQ(canonical_form("1/4+x,-y-1/4,z+1"), "x+1/4,-y+3/4,z");
  EXPECT_EQ(canonical_form("y+x,2/4,-z+y"), "x+y,1/2,y-z");
  EXPECT_EQ(canonical_form("x,q,0"), "");
}

// Every key is the symbol of exactly one setting of the settings table, and the
// rows stand in ascending space-group number with each family where it belongs.
TEST(WyckoffTable, KeysAreSettingsInNumberOrder) {
  zst::set_wyckoff_info();
  const auto settings = settings_by_symbol();
  ASSERT_FALSE(settings.empty()) << "space_group_settings.txt not found";
  int number_before = 0;
  for (const auto& row : zst::wyckoff_info) {
    const auto found = settings.find(std::string(row.hm_symbol));
    ASSERT_NE(found, settings.end()) << row.hm_symbol;
    ASSERT_EQ(found->second.size(), 1u) << row.hm_symbol;
    // Equal numbers are allowed, since several settings may belong to one space group.
    EXPECT_GE(found->second[0], number_before) << row.hm_symbol;
    number_before = found->second[0];
  }
  // The loop leaves the number of the last row here, and 230 is the highest space-group number.
  EXPECT_EQ(number_before, 230);
  // Entries are counted from 1, as in the table's header, so 1 is subtracted for the index.
  const std::pair<std::size_t, const char*> family_starts[] = {
      {1, "P 1"}, {3, "P 2"}, {28, "P 2 2 2"}, {92, "P 4"}, {173, "P 3"}, {205, "P 6"}, {232, "P 2 3"}};
  for (const auto& [entry, key] : family_starts) EXPECT_EQ(zst::wyckoff_info[entry - 1].hm_symbol, key);
}

// Expected texts: the rows given in full with the table's description, copied as given.
TEST(WyckoffTable, RowsGivenInFullAreHeldAsGiven) {
  zst::set_wyckoff_info();
  struct Case {
    const char* key;
    std::vector<std::string_view> texts;
  };
  // The order inside each list counts, as texts are compared by index: P 21/C, P 21/N and P 21/A
  // hold the same four points in different orders. The empty list of P 1 asks for a row that
  // exists but has no positions.
  const Case cases[] = {
      {"P 1", {}},
      {"P -1", {"0,0,0", "0,0,1/2", "0,1/2,0", "1/2,0,0", "1/2,1/2,0", "1/2,0,1/2", "0,1/2,1/2", "1/2,1/2,1/2"}},
      {"P 2/M", {"0,0,0", "0,1/2,0", "0,0,1/2", "1/2,0,0", "1/2,1/2,0", "0,1/2,1/2", "1/2,0,1/2",
                 "1/2,1/2,1/2", "0,y,0", "1/2,y,0", "0,y,1/2", "1/2,y,1/2", "x,0,z", "x,1/2,z"}},
      {"C 2/M", {"0,0,0", "0,1/2,0", "0,0,1/2", "0,1/2,1/2", "1/4,1/4,0", "1/4,1/4,1/2", "0,y,0", "0,y,1/2",
                 "x,0,z"}},
      {"I 2/M", {"0,0,0", "0,1/2,0", "1/2,0,0", "1/2,1/2,0", "3/4,1/4,3/4", "1/4,1/4,3/4", "0,y,0", "1/2,y,0",
                 "x,0,z"}},
      {"P 21/C", {"0,0,0", "1/2,0,0", "0,0,1/2", "1/2,0,1/2"}},
      {"P 21/N", {"0,0,0", "0,0,1/2", "1/2,0,1/2", "1/2,0,0"}},
      {"P 21/A", {"0,0,0", "1/2,0,1/2", "1/2,0,0", "0,0,1/2"}},
      {"P M M M", {"0,0,0", "1/2,0,0", "0,0,1/2", "1/2,0,1/2", "0,1/2,0", "1/2,1/2,0", "0,1/2,1/2",
                   "1/2,1/2,1/2", "x,0,0", "x,0,1/2", "x,1/2,0", "x,1/2,1/2", "0,y,0", "0,y,1/2", "1/2,y,0",
                   "1/2,y,1/2", "0,0,z", "0,1/2,z", "1/2,0,z", "1/2,1/2,z", "0,y,z", "1/2,y,z", "x,0,z",
                   "x,1/2,z", "x,y,0", "x,y,1/2"}},
      {"P N N N:1", {"0,0,0", "1/2,0,0", "0,0,1/2", "0,1/2,0", "1/4,1/4,1/4", "3/4,3/4,3/4", "x,0,0",
                     "x,0,1/2", "0,y,0", "1/2,y,0", "0,0,z", "0,1/2,z"}},
      {"P N N N", {"1/4,1/4,1/4", "3/4,1/4,1/4", "1/4,1/4,3/4", "1/4,3/4,1/4", "1/2,1/2,1/2", "0,0,0",
                   "x,1/4,1/4", "x,1/4,3/4", "1/4,y,1/4", "3/4,y,1/4", "1/4,1/4,z", "1/4,3/4,z"}},
      {"C C C A", {"0,1/4,1/4", "0,1/4,3/4", "1/4,3/4,0", "0,0,0", "x,1/4,1/4", "0,y,1/4", "0,1/4,z",
                   "1/4,0,z"}},
      {"P 4/N N C", {"1/4,1/4,1/4", "1/4,1/4,3/4", "1/4,3/4,3/4", "1/4,3/4,0", "1/4,1/4,z", "0,0,0",
                     "1/4,3/4,z", "x,x,1/4", "x,1/4,1/4", "x,3/4,1/4"}},
      {"I 41/A M D", {"0,3/4,1/8", "0,1/4,3/8", "0,0,0", "0,0,1/2", "0,1/4,z", "x,0,0", "x,x+1/4,7/8",
                      "0,y,z"}},
      {"R 3", {"0,0,z"}},
      {"R 3:R", {"x,x,x"}},
      {"R -3", {"0,0,0", "0,0,1/2", "0,0,z", "1/2,0,1/2", "1/2,0,0"}},
      {"R -3:R", {"0,0,0", "1/2,1/2,1/2", "x,x,x", "1/2,0,0", "0,1/2,1/2"}},
      {"P 6 2 2", {"0,0,0", "0,0,1/2", "1/3,2/3,0", "1/3,2/3,1/2", "0,0,z", "1/2,0,0", "1/2,0,1/2",
                   "1/3,2/3,z", "1/2,0,z", "x,0,0", "x,0,1/2", "x,-x,0", "x,-x,1/2"}},
      {"P 62 2 2", {"0,0,0", "0,0,1/2", "1/2,0,0", "1/2,0,1/2", "0,0,z", "1/2,0,z", "x,0,0", "x,0,1/2",
                    "x,2x,0", "x,2x,1/2"}},
      {"F 4 3 2", {"0,0,0", "1/2,1/2,1/2", "1/4,1/4,1/4", "0,1/4,1/4", "x,0,0", "x,x,x", "0,y,y", "1/2,y,y",
                   "x,1/4,1/4"}},
      {"F M -3 M", {"0,0,0", "1/2,1/2,1/2", "1/4,1/4,1/4", "0,1/4,1/4", "x,0,0", "x,x,x", "x,1/4,1/4",
                    "0,y,y", "1/2,y,y", "0,y,z", "x,x,z"}},
      {"F D -3 M:1", {"0,0,0", "1/2,1/2,1/2", "1/8,1/8,1/8", "5/8,5/8,5/8", "x,x,x", "x,0,0", "x,x,z",
                      "1/8,y,-y+1/4"}},
      {"F D -3 M", {"1/8,1/8,1/8", "3/8,3/8,3/8", "0,0,0", "1/2,1/2,1/2", "x,x,x", "x,1/8,1/8", "x,x,z",
                    "0,y,-y"}},
      {"I A -3 D", {"0,0,0", "1/8,1/8,1/8", "1/8,0,1/4", "3/8,0,1/4", "x,x,x", "x,0,1/4", "1/8,y,-y+1/4"}},
  };
  for (const auto& c : cases) {
    const auto* row = find_row(c.key);
    ASSERT_NE(row, nullptr) << c.key;
    // Equal counts are required before the loop, so a row with extra positions fails instead of
    // passing on its first texts.
    ASSERT_EQ(row->num_positions, static_cast<int>(c.texts.size())) << c.key;
    for (std::size_t p = 0; p < c.texts.size(); ++p) EXPECT_EQ(row->positions[p], c.texts[p]) << c.key;
  }
  const auto* p62 = find_row("P 62 2 2");
  const auto* p64 = find_row("P 64 2 2");
  // Only p64 is tested for null, because "P 62 2 2" is among the cases above and a missing row
  // would have ended the test there.
  ASSERT_NE(p64, nullptr);
  EXPECT_TRUE(p64->num_positions == p62->num_positions && p64->positions == p62->positions);
  EXPECT_EQ(p64->positions[3], "1/2,0,1/2");
  EXPECT_EQ(find_row("P M M M")->positions[25], "x,y,1/2");
}

// Settings without a row: full monoclinic symbols, other cells, unbarred cubic
// symbols, the extra ":1" rows, and any spelling that is not upper case.
TEST(WyckoffTable, OtherSettingsHaveNoRow) {
  // Without the fill the table could be empty, and every lookup below would then succeed in
  // finding nothing.
  zst::set_wyckoff_info();
  for (const char* key : {"P 1 2 1", "P 1 1 2", "A 1", "P M 3", "C 4 2 21", "P M N B:1", "p -1"}) {
    EXPECT_EQ(find_row(key), nullptr) << key;
  }
}
