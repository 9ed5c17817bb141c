#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "symtrove/program/expression_simplification.hpp"
#include "symtrove/program/symtrove_state.hpp"

namespace {

using mod_symtrove::common_fact;
using mod_symtrove::phase_fact;
using mod_symtrove::plus_minus_sep;
using mod_symtrove::rep_char;
using Components = std::array<std::string, 3>;

struct Common_Case {
    Components components;
    std::string result;
    Components afterwards;
};

TEST(ExpressionSimplification, CommonFactTakesOutTheFactorOfEveryTerm) {
    mod_symtrove::reset_analysis_state();
    const std::vector<Common_Case> cases{
        // The worked examples (a leading blank stands for a "+" that was blanked).
        {{" r1.u-r1.v", "r1.w", "0"}, "r1.(u-v,w,0)", {"u-v", "w", "0"}},
        {{"-r2.u", "0", "r2.w"}, "r2.(-u,0,w)", {"-u", "0", "w"}},
        {{"u", "-v", "0"}, "(u,-v,0)", {"u", "-v", "0"}},
        {{" r1.u+v", "w", "0"}, "( r1.u+v,w,0)", {" r1.u+v", "w", "0"}},
        {{" r1.u-r2.v", "0", "0"}, "( r1.u-r2.v,0,0)", {" r1.u-r2.v", "0", "0"}},
        // The candidate is the name before the first "." wherever it stands.
        {{"0", "r1.u", "r1.w"}, "r1.(0,u,w)", {"0", "u", "w"}},
        // A single term with another constant, or an empty component, keeps the factor in.
        {{"r1.u", "r2.v", "0"}, "(r1.u,r2.v,0)", {"r1.u", "r2.v", "0"}},
        {{" r1.u", "", "0"}, "( r1.u,,0)", {" r1.u", "", "0"}},
        // Seven terms and eight occurrences of the factor: no table limit.
        {{" r3.u-r3.v+r3.w-r3.p+r3.q-r3.r+r3.a", "-r3.b", "0"},
         "r3.(u-v+w-p+q-r+a,-b,0)", {"u-v+w-p+q-r+a", "-b", "0"}},
        // Coefficient letters that are also the letters of constant names.
        {{"-p1.r+p1.s", "p1.t", "0"}, "p1.(-r+s,t,0)", {"-r+s", "t", "0"}},
        // A "." right after the bracket names no constant.
        {{".u", "0", "0"}, "(.u,0,0)", {".u", "0", "0"}},
        {{"0", "0", "0"}, "(0,0,0)", {"0", "0", "0"}},
        // The names beyond the first 50 constants and 36 coefficients are one symbol each.
        {{" ra.u'-ra.v", "ra.w''", "0"}, "ra.(u'-v,w'',0)", {"u'-v", "w''", "0"}},
        {{" rab.u-rab.v", "0", "-rab.T'''"}, "rab.(u-v,0,-T''')", {"u-v", "0", "-T'''"}},
        // A name is the whole of a multiplier: ra is not the start of rab.
        {{" ra.u+rab.v", "0", "0"}, "( ra.u+rab.v,0,0)", {" ra.u+rab.v", "0", "0"}},
        {{" rab.u", "-ra.v", "0"}, "( rab.u,-ra.v,0)", {" rab.u", "-ra.v", "0"}},
    };
    for (const auto& c : cases) {
        Components components = c.components;
        EXPECT_EQ(common_fact(components), c.result) << c.components[0] << "|" << c.components[1];
        EXPECT_EQ(components, c.afterwards) << c.components[0];
    }
}

TEST(ExpressionSimplification, PhaseFactJoinsEqualOrOppositeVectors) {
    mod_symtrove::reset_analysis_state();
    const std::vector<std::array<std::string, 3>> cases{
        // The worked examples.
        {"Sk(1):r1.(u,v,0)", "+ir2.(u,v,0)", "Sk(1): (r1+i.r2).(u,v,0)"},
        {"Sk(1):r1.(u,v,0)", "+ir2.(-u,-v,0)", "Sk(1): (r1-i.r2).(u,v,0)"},
        {"Sk(1):r1.(u-v,w,0)", "+ir1.(-u+v,-w,0)", "Sk(1): (r1-i.r1).(u-v,w,0)"},
        {"Sk(1):r1.(u-v,w,0)", "+ir1.(-u-v,-w,0)", "Sk(1):r1.(u-v,w,0)+ir1.(-u-v,-w,0)"},
        {"Sk(1):r1.(u,v,0)", "+ir2.(w,v,0)", "Sk(1):r1.(u,v,0)+ir2.(w,v,0)"},
        {"Sk(1):(u,v,0)", "+ir1.(u,v,0)", "Sk(1):(u,v,0)+ir1.(u,v,0)"},
        {"Sk(1):r1.(u,v,0)", "", "Sk(1):r1.(u,v,0)"},
        // Only the imaginary part carries a factor.
        {"Sk(1):(u,v,0)", "+ir1.(u,v,0)", "Sk(1):(u,v,0)+ir1.(u,v,0)"},
        {"Sk(1):r1.(u,v,0)", "+i(u,v,0)", "Sk(1):r1.(u,v,0)+i(u,v,0)"},
        // Equal vectors are tested first, so zero vectors give "+".
        {"Sk(1):r0.(0,0,0)", "+ir1.(0,0,0)", "Sk(1): (r0+i.r1).(0,0,0)"},
        // Multipliers of several digits and two-digit atom numbers.
        {"Sk(12):r0.(12u,-v,0)", "+ir1.(-12u,v,0)", "Sk(12): (r0-i.r1).(12u,-v,0)"},
        {"Sk(2):(0,0,0)", "+i(u,v,w)", "Sk(2):(0,0,0)+i(u,v,w)"},
        // Names beyond the first 50 constants and 36 coefficients.
        {"Sk(1):ra.(u',v,0)", "+irb.(u',v,0)", "Sk(1): (ra+i.rb).(u',v,0)"},
        {"Sk(3):rab.(u'',-v,0)", "+ipq.(-u'',v,0)", "Sk(3): (rab-i.pq).(u'',-v,0)"},
    };
    for (const auto& c : cases) EXPECT_EQ(phase_fact(c[0], c[1]), c[2]) << c[0] << c[1];
}

TEST(ExpressionSimplification, PhaseFactNeverReadsOutsideMalformedTexts) {
    mod_symtrove::reset_analysis_state();
    for (const char* real : {"", "i", ".i.", "i..", "..i", "(.)", "Sk(1):r1.", "::..ii"})
        for (const char* imaginary : {"", "+i", "+i.", "i.(", ".)"}) {
            const std::string joined = std::string(real) + imaginary;
            const std::string result = phase_fact(real, imaginary);
            EXPECT_LE(result.size(), joined.size() + 20) << joined;
        }
}

TEST(ExpressionSimplification, RepCharFindsEveryOccurrence) {
    mod_symtrove::reset_analysis_state();
    EXPECT_EQ(rep_char(" r1.u-r1.v", "r1"), (std::vector<int>{1, 6}));
    EXPECT_EQ(rep_char("aaaa", "aa"), (std::vector<int>{0, 1, 2}));  // overlapping ones count
    EXPECT_EQ(rep_char("r1", "r1.u"), std::vector<int>{});           // pattern longer than the text
    EXPECT_EQ(rep_char("u-v  ", "v "), std::vector<int>{2});         // trailing blanks ignored
    EXPECT_EQ(rep_char("abc  ", "  "), (std::vector<int>{0, 1, 2, 3}));  // blank pattern: every position
    EXPECT_EQ(rep_char("", "r1"), std::vector<int>{});
}

TEST(ExpressionSimplification, PlusMinusSepGivesTheSignPositions) {
    mod_symtrove::reset_analysis_state();
    EXPECT_EQ(plus_minus_sep("-u+r0.v-2w"), (std::vector<int>{0, 2, 7}));
    EXPECT_EQ(plus_minus_sep(" r1.u"), std::vector<int>{});
    EXPECT_EQ(plus_minus_sep(""), std::vector<int>{});
}

}  // namespace
