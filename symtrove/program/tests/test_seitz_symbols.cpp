#include <gtest/gtest.h>

#include <string>

#include "orbilab/symmetry/symmetry_elements.hpp"
#include "symtrove/program/seitz_symbols.hpp"
#include "symtrove/program/symtrove_state.hpp"

namespace {

using mod_symtrove::seitz_symb;

struct Seitz_Case {
    const char* triplet;
    const char* rotation_label;
    const char* seitz;
};

// Written by hand from the rules: rotation symbol with its axis after "_",
// one letter per translation component (p 1/2, q 1/3, r 2/3, s 1/4, t 3/4,
// u 1/6, v 5/6, w 1/8, x 3/8, y 5/8, z 7/8; 0 otherwise).
const Seitz_Case seitz_cases[] = {
    {"x,y,z", "  1            ->  h1", "{1|000}"},
    {"-x,-y,z+1/2", "  2 ( 0, 0, z) ->  h4", "{2_00z|00p}"},
    {"-x,-y,-z", " -1            -> h25", "{-1|000}"},
    {"z,x,y", " 3+ ( x, x, x) ->  h9", "{3+_xxx|000}"},
    {"-y,x,z+1/4", " 4+ ( 0, 0, z) -> h15", "{4+_00z|00s}"},
    {"-y+1/2,-x+1/2,z", "  m ( x,-x, z) -> h40", "{m_x-xz|pp0}"},
    {"x,x-y,-z", "  2 ( x,2x, 0) ->  h8", "{2_x2x0|000}"},
    {"-z,-x,y", "-3+ (-x, x,-x) -> h34", "{-3+_-xx-x|000}"},
    {"-x+y,-x,z+1/3", " 3- ( 0, 0, z) ->  h3", "{3-_00z|00q}"},
    {"x+2/3,y+3/4,z+5/6", "  1", "{1|rtv}"},
    {"x+1/8,y+3/8,z+7/8", "  1", "{1|wxz}"},
    {"x+1/6,y+5/8,z", "  1", "{1|uy0}"},
    // integer translations, and fractions the table does not hold
    {"x+1,y,z-2", "  1", "{1|000}"},
    {"x+1/12,y+5/12,z", "  1", "{1|000}"},
    {"x,y,z+1/24", "  1", "{1|000}"},
    {"x+11/2,y,z", "  1", "{1|000}"},
    // a minus sign is kept before the letter
    {"x,-y-1/4,z", "  m ( x, 0, z) -> h38", "{m_x0z|0-s0}"},
    {"-x-1/2,y-2/3,-z-7/8", "  2 ( 0, y, 0) ->  h3", "{2_0y0|-p-r-z}"},
    // a padded operator text and a label without its Kovalev part
    {"-x,-y,z+1/2                   ", "  2 ( 0, 0, z)", "{2_00z|00p}"},
};

TEST(SeitzSymbols, TableOfOperators) {
    mod_symtrove::reset_analysis_state();
    for (const Seitz_Case& c : seitz_cases) {
        EXPECT_EQ(seitz_symb(c.triplet, c.rotation_label).seitz, c.seitz) << c.triplet << " / " << c.rotation_label;
    }
}

TEST(SeitzSymbols, ElementSymbolIsThatOfTheOperatorLeftAdjusted) {
    mod_symtrove::reset_analysis_state();
    for (const Seitz_Case& c : seitz_cases) {
        const std::string element = seitz_symb(c.triplet, c.rotation_label).element_symbol;
        EXPECT_EQ(element, zorb_crystallographic_symmetry::symmetry_symbol_xyz(c.triplet)) << c.triplet;
        EXPECT_TRUE(element.empty() || element.front() != ' ') << c.triplet;
    }
    // a screw axis: its kind, screw part and location
    EXPECT_EQ(seitz_symb("-x+1/2,-y,z+1/2", "  2 ( 0, 0, z) ->  h4").element_symbol, "2 (0,0,1/2) 1/4,0,z");
}

TEST(SeitzSymbols, MalformedTextsGiveZeroEntriesWithoutFailing) {
    mod_symtrove::reset_analysis_state();
    const Seitz_Case cases[] = {
        {"", "", "{|000}"},
        {"1/2", "  1", "{1|00p}"},       // no comma: the whole text is the third component
        {"x,1/4", "  1", "{1|00s}"},      // one comma: the middle component is empty
        {"x,y,z/", "(((", "{_((|000}"},  // only the first "(" becomes "_"
    };
    for (const Seitz_Case& c : cases) {
        EXPECT_EQ(seitz_symb(c.triplet, c.rotation_label).seitz, c.seitz) << c.triplet << " / " << c.rotation_label;
    }
}

}  // namespace
