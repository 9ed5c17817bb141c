#pragma once
// Building a complete space group (set_spacegroup) from a space-group number
// ("14", "227:1"), a Hermann-Mauguin symbol ("P 21/c"), a Hall symbol
// ("-P 2ybc"), generator texts or a complete list of operators, and the second
// half that expands the reduced operators and labels the record.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_crystallographic_symmetry {

// Capacity of the reduced operator list that a route's builder fills.
inline constexpr int max_reduced_ops = 384;

// How the operators are built: Hermann-Mauguin symbol, Hall symbol,
// International Tables generators, caller's generators, caller's full list.
enum class Build_Route { HMS, HAL, ITC, GEN, FIX };

// Resets sp_group and fills it. A number names its standard setting (origin
// choice 2, hexagonal axes); the suffix ":1" names origin choice 1 and ":R"
// rhombohedral axes where the table holds them, any other suffix is ignored.
// A text that is both a symbol and a Hall symbol ("P 2") is read as the
// symbol. A Hall symbol is read whole, however long ("-P 2ybc (0 0 1)"), and
// names a setting only when it is that setting's symbol. The Wyckoff
// positions are those of the setting, whichever of its names built it. mode
// (first three characters, any case: "HMS", "ITC", "HAL", "FIX", "GEN")
// forces a route; without it the text picks the route. gen holds operator texts, num_gen how many of them to use (both
// needed by GEN and FIX). force_hall builds a tabulated Hermann-Mauguin symbol
// through the setting's Hall symbol. Failures go through err_symm.
void set_spacegroup(std::string_view spg_text, Space_Group_Type& sp_group,
                    const std::vector<std::string>* gen = nullptr,
                    std::optional<int> num_gen = std::nullopt,
                    std::optional<std::string_view> mode = std::nullopt,
                    bool force_hall = false);

// The texts of the record that set_spacegroup resets are held here until the
// new group's texts are written over them, so that building group after
// group into one record allocates less; what they say is never read.
struct Text_Storage {
  std::vector<std::string> operator_texts;
  std::array<std::vector<std::string>, max_wyckoff_positions> orbits;
};

// Second half of set_spacegroup: rots and translations hold the route's
// reduced set (identity first; no inversion-related operators, no centring
// translations; Reduced_Ops entries are read) and sp_group its labels,
// lattice and centric code; entry is the 0-based settings-table row, or -1
// for a group that is not tabulated. Expands the operators, writes their
// texts, classifies an untabulated group, names a group built from
// generators and attaches the Wyckoff positions; the texts are written over
// those storage holds.
void complete_spacegroup(Space_Group_Type& sp_group, std::span<const Mat3<int>> rots,
                         std::span<const Vec3<float>> translations, Build_Route route, int entry,
                         Text_Storage& storage);

}  // namespace zorb_crystallographic_symmetry
