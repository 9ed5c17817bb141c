#pragma once
// Helpers shared by the tests of the coset representatives, the little group,
// the karep driver and the listing of given irreps.

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "orbilab/symmetry/operator_text.hpp"
#include "symtrove/representations/karep_tables.hpp"
#include "symtrove/representations/seitz_utilities.hpp"

namespace karep_test {

using karep_proc::Operator_List;
using karep_proc::Seitz_Matrix;

// The Seitz matrix of a coordinate triplet such as "-y,x,z+1/4".
inline Seitz_Matrix seitz(std::string_view triplet) {
    orbilab::Mat3<int> r{};
    orbilab::Vec3<float> t{};
    zorb_crystallographic_symmetry::read_xsym(triplet, 0, r, &t);
    return karep_proc::seitz_of(r, t);
}

inline Operator_List seitz_list(const std::vector<std::string_view>& triplets) {
    Operator_List list;
    for (std::string_view s : triplets) list.push_back(seitz(s));
    return list;
}

inline bool has_rotation(const Operator_List& list, const Seitz_Matrix& s) {
    return std::any_of(list.begin(), list.end(), [&](const Seitz_Matrix& e) { return karep_proc::same_rotation(e, s); });
}

// Distinct rotations, and every product's rotation in the list.
inline bool is_group_by_rotation(const Operator_List& list) {
    for (std::size_t a = 0; a < list.size(); ++a)
        for (std::size_t b = 0; b < list.size(); ++b) {
            if (a != b && karep_proc::same_rotation(list[a], list[b])) return false;
            if (!has_rotation(list, karep_proc::matmult(list[a], list[b]))) return false;
        }
    return true;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of text from the first one that begins with start.
inline std::vector<std::string> lines_from(const std::string& text, std::string_view start) {
    std::vector<std::string> lines = lines_of(text);
    const auto first = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
    return {first, lines.end()};
}

}  // namespace karep_test
