#pragma once
// Test set-up of the group held and one site, as the input reader and the
// listing of the representations leave them: operators from triplets with
// their names, texts and determinants, and the points of site 0.

#include <initializer_list>
#include <sstream>
#include <string_view>
#include <vector>

#include "orbilab/mathematics/three_vectors.hpp"
#include "orbilab/mathematics/tolerances.hpp"
#include "orbilab/symmetry/operator_text.hpp"
#include "symtrove/program/symmetry_var.hpp"
#include "symtrove/program/symtrove_state.hpp"
#include "symtrove/representations/karep_tables.hpp"

namespace held_group {

using symmetry_var::Vec3;

inline void hold_operators(std::initializer_list<std::string_view> triplets) {
    int g = 0;
    for (std::string_view triplet : triplets) {
        const auto gi = static_cast<std::size_t>(g);
        zorb_crystallographic_symmetry::read_xsym(triplet, 0, karep_proc::ir[gi], &karep_proc::t[gi]);
        karep_proc::names[gi] = karep_proc::operator_name(g + 1);
        symmetry_var::symm_symb[gi] = std::string(triplet);
        symmetry_var::idet[gi] = zorb_math_3d::determ_a_i(karep_proc::ir[gi]);
        ++g;
    }
    karep_proc::ngk = g;
}

// Characters given row by row (irrep, then operator), all real.
inline void hold_real_characters(const std::vector<std::vector<float>>& rows) {
    karep_proc::nreps = static_cast<int>(rows.size());
    for (int nu = 0; nu < karep_proc::nreps; ++nu)
        for (int g = 0; g < static_cast<int>(rows[static_cast<std::size_t>(nu)].size()); ++g)
            karep_proc::chr(nu, g) = rows[static_cast<std::size_t>(nu)][static_cast<std::size_t>(g)];
}

inline void hold_site(const std::vector<Vec3<float>>& points) {
    symmetry_var::Site site;
    site.mult = static_cast<int>(points.size());
    site.x = points;
    symmetry_var::sites = {site};
    symmetry_var::nsites = 1;
}

// The state reset, the units on strings and the tolerance of the site loop
// for the life of a test.
struct Analysis {
    std::ostringstream listing;
    std::ostringstream block;
    std::ostringstream terminal;
    Analysis() {
        mod_symtrove::reset_analysis_state();
        mod_symtrove::set_units(&listing, &block, &terminal);
        zorb_math_general::set_epsg_sp(0.002f);
    }
    ~Analysis() {
        zorb_math_general::set_epsg_default();
        mod_symtrove::set_units(nullptr, nullptr, nullptr);
    }
    Analysis(const Analysis&) = delete;
    Analysis& operator=(const Analysis&) = delete;
};

inline std::vector<std::string> lines_of(const std::ostringstream& out) {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The point group 4mm at k = 0 in this order of operators, and its
// character table with the irreps A1, A2, B1, B2, E.
inline void hold_p4mm() {
    hold_operators({"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "x,-y,z", "-x,y,z", "-y,-x,z", "y,x,z"});
    hold_real_characters({{1, 1, 1, 1, 1, 1, 1, 1},
                          {1, 1, 1, 1, -1, -1, -1, -1},
                          {1, 1, -1, -1, 1, 1, -1, -1},
                          {1, 1, -1, -1, -1, -1, 1, 1},
                          {2, -2, 0, 0, 0, 0, 0, 0}});
    karep_proc::idim = {1, 1, 1, 1, 2};
}

}  // namespace held_group
