#include "orbilab/symmetry/setting_lookup.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "orbilab/mathematics/text_words.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

namespace tab = zorb_symmetry_tables;

constexpr int highest_number = 230;
constexpr std::size_t setting_count = tab::spgr_info_entries.size();
constexpr std::size_t wyckoff_count = tab::wyckoff_info_entries.size();

// The indexes are sorted when the program is compiled: a run that builds one
// group pays for none of them. Sorting (key, row) pairs puts the first row of
// a key first, so a look-up finds the row that a scan in table order finds.
template <std::size_t N>
using Key_Index = std::array<std::pair<std::string_view, int>, N>;

template <std::size_t N, class Key_Of>
constexpr Key_Index<N> sorted_keys(Key_Of key_of) {
  Key_Index<N> index{};
  for (std::size_t i = 0; i < N; ++i) index[i] = {key_of(i), static_cast<int>(i)};
  std::sort(index.begin(), index.end());
  return index;
}

// A Hall symbol in upper case, held in place; the table's longest has 16 characters.
struct Upper_Text {
  std::array<char, 24> chars{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {chars.data(), size}; }
};

constexpr std::array<Upper_Text, setting_count> upper_halls = [] {
  std::array<Upper_Text, setting_count> upper{};
  for (std::size_t i = 0; i < setting_count; ++i) {
    const std::string_view hall = tab::spgr_info_entries[i].hall_symbol;
    if (hall.size() > upper[i].chars.size()) throw "a Hall symbol of the table is longer than Upper_Text holds";
    for (char c : hall) upper[i].chars[upper[i].size++] = zorb_string_utilities::upper_char(c);
  }
  return upper;
}();

constexpr auto by_hm =
    sorted_keys<setting_count>([](std::size_t i) { return tab::spgr_info_entries[i].hm_symbol; });
constexpr auto by_hall = sorted_keys<setting_count>(
    [](std::size_t i) { return zorb_string_utilities::trimmed(tab::spgr_info_entries[i].hall_symbol); });
constexpr auto by_upper_hall = sorted_keys<setting_count>([](std::size_t i) { return upper_halls[i].view(); });
constexpr auto wyckoff_by_hm =
    sorted_keys<wyckoff_count>([](std::size_t i) { return tab::wyckoff_info_entries[i].hm_symbol; });

// The rows in order of their number, table order within a number, and where
// the rows of each number begin: those of n are [first[n], first[n + 1]).
struct Number_Index {
  std::array<int, setting_count> rows{};
  std::array<std::size_t, highest_number + 2> first{};
};

constexpr bool is_number(int number) { return number >= 1 && number <= highest_number; }

// A counting sort: the rows of each number are counted, the counts summed
// into the starts, and each row put in the next place of its number.
constexpr Number_Index by_number = [] {
  Number_Index index;
  for (const tab::Spgr_Info_Type& e : tab::spgr_info_entries)
    if (is_number(e.number)) ++index.first[static_cast<std::size_t>(e.number) + 1];
  for (std::size_t n = 1; n < index.first.size(); ++n) index.first[n] += index.first[n - 1];
  std::array<std::size_t, highest_number + 2> next = index.first;
  for (std::size_t i = 0; i < setting_count; ++i) {
    const int number = tab::spgr_info_entries[i].number;
    if (is_number(number)) index.rows[next[static_cast<std::size_t>(number)]++] = static_cast<int>(i);
  }
  return index;
}();

template <std::size_t N>
constexpr int row_of(const Key_Index<N>& index, std::string_view key) {
  const auto it = std::lower_bound(index.begin(), index.end(), key,
                                   [](const auto& entry, std::string_view k) { return entry.first < k; });
  return it != index.end() && it->first == key ? it->second : -1;
}

constexpr std::span<const int> rows_of_number(int number) {
  if (!is_number(number)) return {};
  const auto n = static_cast<std::size_t>(number);
  return std::span<const int>(by_number.rows).subspan(by_number.first[n], by_number.first[n + 1] - by_number.first[n]);
}

constexpr std::size_t wyckoff_symbol_length = 12;

constexpr int wyckoff_row_of_names(std::string_view hm_symbol, std::string_view hall_symbol, int number) {
  const int own = row_of(wyckoff_by_hm, zorb_string_utilities::trimmed(hm_symbol.substr(
                                             0, std::min(hm_symbol.size(), wyckoff_symbol_length))));
  if (own >= 0) return own;
  for (const int entry : rows_of_number(number)) {
    const tab::Spgr_Info_Type& e = tab::spgr_info_entries[static_cast<std::size_t>(entry)];
    if (e.hall_symbol != hall_symbol) continue;
    const int row = row_of(wyckoff_by_hm, e.hm_symbol);
    if (row >= 0) return row;
  }
  return -1;
}

// The Wyckoff row of every setting, found when the program is compiled.
constexpr std::array<int, setting_count> wyckoff_rows_of_settings = [] {
  std::array<int, setting_count> rows{};
  for (std::size_t i = 0; i < setting_count; ++i) {
    const tab::Spgr_Info_Type& e = tab::spgr_info_entries[i];
    rows[i] = wyckoff_row_of_names(e.hm_symbol, e.hall_symbol, e.number);
  }
  return rows;
}();

}  // namespace

void fill_fixed_tables() {
  if (tab::spgr_info.size() != tab::spgr_info_entries.size()) tab::set_spgr_info();
  if (tab::wyckoff_info.size() != tab::wyckoff_info_entries.size()) tab::set_wyckoff_info();
}

const tab::Spgr_Info_Type& setting_row(int entry) { return tab::spgr_info_entries[static_cast<std::size_t>(entry)]; }

int setting_rows() { return static_cast<int>(setting_count); }

int setting_of_hm_symbol(std::string_view hm_symbol) { return row_of(by_hm, hm_symbol); }

int setting_of_hall_symbol(std::string_view hall) { return row_of(by_hall, zorb_string_utilities::trimmed(hall)); }

int setting_of_upper_hall_symbol(std::string_view upper_hall) { return row_of(by_upper_hall, upper_hall); }

std::span<const int> settings_of_number(int number) { return rows_of_number(number); }

int wyckoff_row_of_symbol(std::string_view hm_symbol) { return row_of(wyckoff_by_hm, hm_symbol); }

int wyckoff_row_of_setting(std::string_view hm_symbol, std::string_view hall_symbol, int number) {
  return wyckoff_row_of_names(hm_symbol, hall_symbol, number);
}

int wyckoff_row_of_setting(int entry) { return wyckoff_rows_of_settings[static_cast<std::size_t>(entry)]; }

const tab::Wyckoff_Info_Type& wyckoff_row(int row) { return tab::wyckoff_info_entries[static_cast<std::size_t>(row)]; }

}  // namespace zorb_crystallographic_symmetry
