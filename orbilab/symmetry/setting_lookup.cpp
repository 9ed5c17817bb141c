#include "orbilab/symmetry/setting_lookup.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "orbilab/mathematics/text_words.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

namespace tab = zorb_symmetry_tables;

constexpr int highest_number = 230;

using Row_Map = std::unordered_map<std::string_view, int>;

std::string ascii_upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// try_emplace keeps the first row of a key, as a scan in table order finds it.
struct Setting_Index {
  std::vector<std::string> upper_halls;
  Row_Map by_hm, by_hall, by_upper_hall, wyckoff_by_hm;
  std::array<std::vector<int>, highest_number + 1> of_number;

  Setting_Index() {
    const auto& rows = tab::spgr_info_entries;
    upper_halls.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const tab::Spgr_Info_Type& e = rows[i];
      const int row = static_cast<int>(i);
      upper_halls.push_back(ascii_upper(e.hall_symbol));
      by_hm.try_emplace(e.hm_symbol, row);
      by_hall.try_emplace(zorb_string_utilities::trimmed(e.hall_symbol), row);
      by_upper_hall.try_emplace(upper_halls.back(), row);
      if (e.number >= 1 && e.number <= highest_number) of_number[static_cast<std::size_t>(e.number)].push_back(row);
    }
    const auto& wyckoff = tab::wyckoff_info_entries;
    for (std::size_t i = 0; i < wyckoff.size(); ++i) wyckoff_by_hm.try_emplace(wyckoff[i].hm_symbol, static_cast<int>(i));
  }
};

const Setting_Index& setting_index() {
  static const Setting_Index index;
  return index;
}

int row_of(const Row_Map& map, std::string_view key) {
  const auto it = map.find(key);
  return it == map.end() ? -1 : it->second;
}

}  // namespace

void fill_fixed_tables() {
  if (tab::spgr_info.size() != tab::spgr_info_entries.size()) tab::set_spgr_info();
  if (tab::wyckoff_info.size() != tab::wyckoff_info_entries.size()) tab::set_wyckoff_info();
}

const tab::Spgr_Info_Type& setting_row(int entry) { return tab::spgr_info_entries[static_cast<std::size_t>(entry)]; }

int setting_rows() { return static_cast<int>(tab::spgr_info_entries.size()); }

int setting_of_hm_symbol(std::string_view hm_symbol) { return row_of(setting_index().by_hm, hm_symbol); }

int setting_of_hall_symbol(std::string_view hall) {
  return row_of(setting_index().by_hall, zorb_string_utilities::trimmed(hall));
}

int setting_of_upper_hall_symbol(std::string_view upper_hall) {
  return row_of(setting_index().by_upper_hall, upper_hall);
}

std::span<const int> settings_of_number(int number) {
  if (number < 1 || number > highest_number) return {};
  return setting_index().of_number[static_cast<std::size_t>(number)];
}

int wyckoff_row_of_symbol(std::string_view hm_symbol) { return row_of(setting_index().wyckoff_by_hm, hm_symbol); }

const tab::Wyckoff_Info_Type& wyckoff_row(int row) {
  return tab::wyckoff_info_entries[static_cast<std::size_t>(row)];
}

}  // namespace zorb_crystallographic_symmetry
