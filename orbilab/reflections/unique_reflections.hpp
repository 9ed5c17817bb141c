#pragma once
// Unique reflections of a sin(theta)/lambda or spacing range, each once as its
// representative in the reciprocal asymmetric unit, and the text report of a
// reflection list with its structure factors.

#include <iostream>
#include <optional>
#include <span>
#include <string_view>

#include "orbilab/reflections/reflection_records.hpp"
#include "orbilab/symmetry/space_group_record.hpp"

namespace zorb_reflections_utilities {

// The optional arguments shared by the three generators.
//  keep_order:   the reflections stay in the order they were found instead of
//                ascending sin(theta)/lambda;
//  complete:     receives true when every reflection of the range fitted;
//  box:          an index box; each end is clipped to the automatic box
//                unless box_as_given, which walks the box exactly as passed.
struct Unique_Options {
  bool keep_order = false;
  bool* complete = nullptr;
  const Index_Box* box = nullptr;
  bool box_as_given = false;
};

// The two limits come in either order; a limit code starting with R or r
// declares them to be spacings d, anything else sin(theta)/lambda values.
// Without the Friedel flag an acentric group lists -h, the negative of the
// representative h, as a reflection of its own wherever no rotation carries h
// onto -h; in the order found it follows h.
// A spacing of 0 or less, a non-finite limit and a full list raise err_refl,
// which is not cleared on entry (an earlier failure stays); a bad limit gives
// no reflections.

// Resets every element of list; returns the count written (H, Mult, S).
int hkl_uni_reflect(const Unit_Cell_Type& cell,
                    const zorb_crystallographic_symmetry::Space_Group_Type& spg, bool friedel,
                    float value1, float value2, std::string_view code,
                    std::span<Reflection_Entry_Type> list, const Unique_Options& options = {});

// Writes only H, Mult and S of the entries it returns; returns their count.
int hkl_uni_reflection(const Unit_Cell_Type& cell,
                       const zorb_crystallographic_symmetry::Space_Group_Type& spg, bool friedel,
                       float value1, float value2, std::string_view code,
                       std::span<Reflection_Type> list, const Unique_Options& options = {});

// Empties list, then fills it with at most capacity reflections (other fields 0).
void hkl_uni_refllist(const Unit_Cell_Type& cell,
                      const zorb_crystallographic_symmetry::Space_Group_Type& spg, bool friedel,
                      float value1, float value2, std::string_view code, int capacity,
                      Reflection_List_Type& list, const Unique_Options& options = {});

// The list as a table of h, k, l, Mult, sin(theta)/lambda, |Fobs|, SFobs, |Fc|
// and their difference, with the index ranges of all its entries. The title
// names neutrons for the code "NUC" or "nuc", X-rays for any other code.
void write_reflist_info(const Reflection_List_Type& list, std::ostream& out = std::cout,
                        std::optional<std::string_view> radiation = std::nullopt);

}  // namespace zorb_reflections_utilities
