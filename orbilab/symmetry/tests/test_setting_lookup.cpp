// Look-ups in the settings and Wyckoff tables give the row that a scan of the
// table in its order finds first: the expected rows come from such a scan
// written here, over every key of every row, repeated keys included.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/setting_lookup.hpp"

namespace tab = zorb_symmetry_tables;
namespace sym = zorb_crystallographic_symmetry;

namespace {

template <class Rows, class Matches>
int first_row_scanned(const Rows& rows, Matches matches) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (matches(rows[i])) return static_cast<int>(i);
  return -1;
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

const auto& settings = tab::spgr_info_entries;

int scanned_hm(std::string_view hm) {
  return first_row_scanned(settings, [&](const tab::Spgr_Info_Type& e) { return e.hm_symbol == hm; });
}
int scanned_hall(std::string_view hall) {
  return first_row_scanned(settings, [&](const tab::Spgr_Info_Type& e) { return e.hall_symbol == hall; });
}
int scanned_upper_hall(std::string_view hall) {
  return first_row_scanned(settings, [&](const tab::Spgr_Info_Type& e) { return upper(e.hall_symbol) == hall; });
}

}  // namespace

TEST(SettingLookup, EverySymbolOfTheTableFindsItsFirstRow) {
  int repeated = 0;
  for (std::size_t i = 0; i < settings.size(); ++i) {
    const tab::Spgr_Info_Type& e = settings[i];
    const std::string hall(e.hall_symbol);
    SCOPED_TRACE(hall);
    EXPECT_EQ(sym::setting_of_hm_symbol(e.hm_symbol), scanned_hm(e.hm_symbol));
    EXPECT_EQ(sym::setting_of_hall_symbol(hall), scanned_hall(hall));
    EXPECT_EQ(sym::setting_of_hall_symbol(hall + "   "), scanned_hall(hall));
    EXPECT_EQ(sym::setting_of_upper_hall_symbol(upper(hall)), scanned_upper_hall(upper(hall)));
    if (scanned_upper_hall(upper(hall)) != static_cast<int>(i)) ++repeated;
  }
  // The table holds Hall symbols that differ in case only, and one symbol
  // twice: the look-ups above were held to the first of each.
  EXPECT_GT(repeated, 0);
}

TEST(SettingLookup, EveryNumberGivesItsRowsInTableOrder) {
  for (int number = 1; number <= 230; ++number) {
    std::vector<int> expected;
    for (std::size_t i = 0; i < settings.size(); ++i)
      if (settings[i].number == number) expected.push_back(static_cast<int>(i));
    const auto rows = sym::settings_of_number(number);
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.end()), expected) << "number " << number;
  }
  for (int number : {-1, 0, 231, 100000}) EXPECT_TRUE(sym::settings_of_number(number).empty()) << number;
}

TEST(SettingLookup, EveryWyckoffSymbolFindsItsRow) {
  const auto& wyckoff = tab::wyckoff_info_entries;
  for (std::size_t i = 0; i < wyckoff.size(); ++i) {
    const std::string_view hm = wyckoff[i].hm_symbol;
    EXPECT_EQ(sym::wyckoff_row_of_symbol(hm),
              first_row_scanned(wyckoff, [&](const tab::Wyckoff_Info_Type& w) { return w.hm_symbol == hm; }))
        << hm;
  }
}

// The Wyckoff row of a setting: the row of its own symbol (its first 12
// characters, blanks around them dropped), else the first row of a symbol of
// another setting of the same number and Hall symbol, scanned in table order.
TEST(SettingLookup, EverySettingFindsTheWyckoffRowOfItsNames) {
  const auto& wyckoff = tab::wyckoff_info_entries;
  auto scanned_wyckoff = [&](std::string_view hm) {
    return first_row_scanned(wyckoff, [&](const tab::Wyckoff_Info_Type& w) { return w.hm_symbol == hm; });
  };
  int by_other_names = 0;
  for (std::size_t i = 0; i < settings.size(); ++i) {
    const tab::Spgr_Info_Type& e = settings[i];
    std::string own(e.hm_symbol.substr(0, 12));
    own.erase(own.find_last_not_of(' ') + 1);
    own.erase(0, own.find_first_not_of(' '));
    int expected = scanned_wyckoff(own);
    if (expected < 0) {
      ++by_other_names;
      for (const tab::Spgr_Info_Type& other : settings)
        if (expected < 0 && other.number == e.number && other.hall_symbol == e.hall_symbol)
          expected = scanned_wyckoff(other.hm_symbol);
    }
    SCOPED_TRACE(std::string(e.hm_symbol));
    EXPECT_EQ(sym::wyckoff_row_of_setting(static_cast<int>(i)), expected);
    EXPECT_EQ(sym::wyckoff_row_of_setting(e.hm_symbol, e.hall_symbol, e.number), expected);
  }
  EXPECT_GT(by_other_names, 0);
}

TEST(SettingLookup, KeysThatNoRowHoldsFindNone) {
  for (std::string_view key : {"", " ", "P", "P 7", "p 1", "ZZZ", "P 1 ", "\x7f"}) {
    EXPECT_EQ(sym::setting_of_hm_symbol(key), -1) << key;
    EXPECT_EQ(sym::wyckoff_row_of_symbol(key), -1) << key;
  }
  for (std::string_view key : {"", "Q 1", "-P 9", "zzz"}) {
    EXPECT_EQ(sym::setting_of_hall_symbol(key), -1) << key;
    EXPECT_EQ(sym::setting_of_upper_hall_symbol(key), -1) << key;
  }
}
