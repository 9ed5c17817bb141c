#include "orbilab/symmetry/wyckoff_report.hpp"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "orbilab/mathematics/sorting.hpp"
#include "orbilab/symmetry/report_columns.hpp"

namespace zorb_crystallographic_symmetry {

namespace {

using report_columns::put_field;

constexpr std::string_view site_letters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t orbit_text_width = 40;
constexpr std::size_t orbit_columns[] = {29, 49, 69};

// The orbit points three to a line; the first line carries the multiplicity
// and the site letter.
void write_site(const Wyckoff_Site_Type& site, char letter, std::ostream& out) {
  std::size_t held = report_columns::held(site.Num_Orbit, site.Orbit.size());
  for (std::size_t j = 0; j < held; j += 3) {
    std::string line = j == 0 ? fmt::format("    {:3d}       {}", site.Multiplicity, letter) : std::string();
    for (std::size_t k = 0; k < 3; ++k) {
      std::string_view point = j + k < held ? std::string_view(site.Orbit[j + k]) : std::string_view();
      put_field(line, orbit_columns[k], point, orbit_text_width);
    }
    out << line << '\n';
  }
  out << " \n";
}

// Listing order of the positions: the list order, or ascending orbit size.
std::vector<int> listing_order(const Wyckoff_List_Type& list, int count, bool sort) {
  std::vector<int> order(static_cast<std::size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  if (!sort) return order;
  std::vector<int> keys(order.size());
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = list.Positions[i].Num_Orbit;
  zorb_math_general::sort_i(keys, count, order);
  return order;
}

}  // namespace

void write_wyckoff(const Wyckoff_List_Type& list, std::string_view symbol, std::ostream& out, bool sort) {
  int count = std::clamp(list.Num_Positions, 0, max_wyckoff_positions);
  if (count == 0) return;
  std::vector<int> order = listing_order(list, count, sort);
  out << "\n => Special Wyckoff Positions for " << zorb_string_utilities::trimmed(symbol) << "\n \n"
      << "    Multp     Site        Representative Coordinates (centring translations excluded)\n";
  // The position listed last is a: the letters run backwards up the table.
  for (int i = count - 1; i >= 0; --i) {
    auto p = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
    write_site(list.Positions[p], site_letters[static_cast<std::size_t>(i)], out);
  }
}

}  // namespace zorb_crystallographic_symmetry
