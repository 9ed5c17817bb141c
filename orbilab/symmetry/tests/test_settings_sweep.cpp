// Every tabulated setting built by its Hall symbol and by its Hermann-Mauguin
// symbol, against settings_reference.txt (made by
// tools/make_symmetry_reference.py with an independent crystallographic
// library from each row's Hall symbol).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orbilab/symmetry/space_group_builder.hpp"
#include "orbilab/tables/symmetry_tables.hpp"
#include "settings_reference.hpp"

namespace zcs = zorb_crystallographic_symmetry;
namespace tab = zorb_symmetry_tables;

namespace {

using Reference_Row = settings_reference::Row;

const std::vector<Reference_Row>& reference() { return settings_reference::rows(); }

// Point-group names that the reference takes from the orientation of the axes.
bool same_up_to_orientation(const std::string& a, const std::string& b) {
  // The inner sets have no order, so {a, b} is found whichever side the reference's name is on:
  // "32" against "312" matches just as "312" against "32" does. The three names mm2, m2m and 2mm
  // need three pairs, because a lookup holds two names at most.
  static const std::set<std::set<std::string>> pairs{{"m2m", "2mm"}, {"mm2", "m2m"}, {"mm2", "2mm"},
                                                     {"312", "32"},  {"-4m2", "-42m"}, {"-6m2", "-62m"}};
  // Two equal names collapse into a set of one element, which is not in the table, so the answer
  // is false. The caller therefore tests for equality first.
  return pairs.count({a, b}) > 0;
}

// Only mismatches fail a test. The orientation notes are printed by sweep and otherwise ignored.
struct Sweep_Report {
  std::vector<std::string> mismatches;
  std::vector<std::string> orientation_notes;
};

// Appends one line for each field that differs and goes on to the next, so a single run shows
// everything wrong with a setting. The position counts from 1, hence the index position - 1 into
// spgr_info, which has to be filled by then.
void compare_with_reference(const zcs::Space_Group_Type& g, const Reference_Row& ref, const std::string& route,
                            Sweep_Report& report) {
  std::string where = "p " + std::to_string(ref.position) + " " +
                      std::string(tab::spgr_info[static_cast<std::size_t>(ref.position - 1)].hm_symbol) + " [" +
                      route + "]: ";
  auto differs = [&](const std::string& what, const auto& ours, const auto& theirs) {
    std::ostringstream m;
    m << where << what << " " << ours << " vs reference " << theirs;
    report.mismatches.push_back(m.str());
  };
  // The error flag belongs to the namespace, not to g, so this has to run before another setting
  // is built. A failed build gives one line, without a comparison of its fields.
  if (zcs::err_symm) {
    report.mismatches.push_back(where + "error '" + zcs::err_symm_mess + "'");
    return;
  }
  if (g.Number != ref.number) differs("number", g.Number, ref.number);
  if (g.Multiplicity != ref.order) differs("order", g.Multiplicity, ref.order);
  if (g.Num_Centring != ref.num_centring) differs("centring", g.Num_Centring, ref.num_centring);
  if (g.Centric_Code != ref.centric_code) differs("centric code", g.Centric_Code, ref.centric_code);
  if (g.Laue_Class != ref.laue_class) differs("laue class", g.Laue_Class, ref.laue_class);
  if (g.Point_Group != ref.point_group) {
    // A different name passes as a note only if it is one of the listed orientation pairs; any
    // other difference counts as a mismatch.
    if (same_up_to_orientation(g.Point_Group, ref.point_group))
      report.orientation_notes.push_back(where + "point group " + g.Point_Group + " vs " + ref.point_group);
    else
      differs("point group", g.Point_Group, ref.point_group);
  }
  // Only Operators goes into the keys, so a difference in Operator_Texts does not show here.
  if (settings_reference::operator_keys(g.Operators) != ref.operators) report.mismatches.push_back(where + "operators differ");
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// Runs one route over all reference rows: build fills a record, which is compared at once, while
// err_symm still speaks for it. Each row gets a fresh record, so nothing carries over from the row
// before. The caller has to check the mismatches returned; sweep itself expects nothing.
Sweep_Report sweep(const std::string& route, auto build) {
  Sweep_Report report;
  for (const Reference_Row& ref : reference()) {
    zcs::Space_Group_Type g;
    build(ref, g);
    compare_with_reference(g, ref, route, report);
  }
  for (const std::string& note : report.orientation_notes) std::cout << "note: " << note << "\n";
  return report;
}

std::string hm_symbol_of(const Reference_Row& ref) {
  // Filling the table on each call lets the build lambdas ask for a symbol without any setup in
  // their tests.
  tab::set_spgr_info();
  return std::string(tab::spgr_info[static_cast<std::size_t>(ref.position - 1)].hm_symbol);
}

}  // namespace

// The other tests pick a table entry by position alone, so they mean something only while entry
// position - 1 and the reference row describe the same setting. Number and Hall symbol are
// compared to establish that; a wrong row count stops the test before the loop.
TEST(SettingsSweep, ReferenceHoldsEveryTabulatedSetting) {
  tab::set_spgr_info();
  ASSERT_EQ(reference().size(), 612u);
  for (const Reference_Row& ref : reference()) {
    const tab::Spgr_Info_Type& e = tab::spgr_info[static_cast<std::size_t>(ref.position - 1)];
    EXPECT_EQ(e.number, ref.number) << ref.position;
    EXPECT_EQ(e.hall_symbol, ref.hall) << ref.position;
  }
}

TEST(SettingsSweep, HallRouteMatchesReference) {
  Sweep_Report report = sweep("Hall", [](const Reference_Row& ref, zcs::Space_Group_Type& g) {
    // The symbol comes from the reference row, not from the table. The null pointer and nullopt
    // take the places of an operator list and its length, which this route does not use.
    zcs::set_spacegroup(ref.hall, g, nullptr, std::nullopt, "HAL");
  });
  EXPECT_TRUE(report.mismatches.empty()) << report.mismatches.size() << " mismatches\n" << joined(report.mismatches);
}

TEST(SettingsSweep, SymbolRouteMatchesReference) {
  Sweep_Report report = sweep("symbol", [](const Reference_Row& ref, zcs::Space_Group_Type& g) {
    zcs::set_spacegroup(hm_symbol_of(ref), g);
  });
  EXPECT_TRUE(report.mismatches.empty()) << report.mismatches.size() << " mismatches\n" << joined(report.mismatches);
}

// Mode "HMS" too builds every setting as the reference has it, the seven
// whose symbols the symbol builder reads as other groups from their Hall symbols.
TEST(SettingsSweep, SymbolModeMatchesReference) {
  Sweep_Report report = sweep("HMS", [](const Reference_Row& ref, zcs::Space_Group_Type& g) {
    zcs::set_spacegroup(hm_symbol_of(ref), g, nullptr, std::nullopt, "HMS");
  });
  EXPECT_TRUE(report.mismatches.empty()) << report.mismatches.size() << " mismatches\n" << joined(report.mismatches);
}

// Multiplicity = Num_Centring x Num_Orbit for each special position attached.
TEST(SettingsSweep, WyckoffMultiplicitiesMatchReference) {
  std::vector<std::string> mismatches;
  int with_positions = 0;
  int without_row = 0;
  for (const Reference_Row& ref : reference()) {
    zcs::Space_Group_Type g;
    zcs::set_spacegroup(ref.hall, g, nullptr, std::nullopt, "HAL");
    // A setting built without positions is no mismatch: it is counted if the reference lists some,
    // and the count is only printed.
    if (g.Wyckoff.Num_Positions == 0) {
      if (!ref.wyckoff.empty()) ++without_row;
      continue;
    }
    ++with_positions;
    std::vector<int> ours;
    for (int l = 0; l < g.Wyckoff.Num_Positions; ++l)
      ours.push_back(g.Wyckoff.Positions[static_cast<std::size_t>(l)].Multiplicity);
    // The vectors are compared element by element, so the order of the positions has to agree as
    // well as their multiplicities.
    if (ours != ref.wyckoff) {
      std::ostringstream m;
      m << "p " << ref.position << " " << ref.hall << ":";
      for (int v : ours) m << " " << v;
      m << " vs reference";
      for (int v : ref.wyckoff) m << " " << v;
      mismatches.push_back(m.str());
    }
  }
  std::cout << "note: " << with_positions << " settings with Wyckoff positions, " << without_row
            << " settings with special positions in the reference but no Wyckoff row\n";
  EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " mismatches\n" << joined(mismatches);
}
