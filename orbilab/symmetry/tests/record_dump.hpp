#pragma once
// Every field of a space-group record as text, and the records of every
// tabulated setting, so that two versions of the builder can be compared
// field for field.

#include <cstdint>
#include <string>
#include <string_view>

#include "orbilab/symmetry/space_group_record.hpp"

namespace record_dump {

// The fields in their order, operators with their rotations, translations and
// texts, the Wyckoff sites with their orbits, then the module's error state,
// lattice and hexagonal-axes flag as the call left them. Reals are written
// with nine digits, enough to tell any two single-precision values apart.
std::string record_text(const zorb_crystallographic_symmetry::Space_Group_Type& g);

// The two routes that build every tabulated setting.
enum class Route { hall, symbol };
std::string_view route_name(Route route);

// The record of the setting at position p (1-based) built by the route: from
// its Hall symbol with mode "HAL", or from its Hermann-Mauguin symbol with
// mode "HMS"; headed by a line naming both.
std::string setting_text(int position, Route route);
// The same, built into g, which may hold an earlier group's record.
std::string setting_text(int position, Route route, zorb_crystallographic_symmetry::Space_Group_Type& g);

// 64-bit FNV-1a of a text: a short fingerprint of a dump.
std::uint64_t fingerprint(std::string_view text);

}  // namespace record_dump
