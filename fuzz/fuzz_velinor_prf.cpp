// Decoded bytes as a .prf file of either pattern of the two-pattern fixture,
// with a reflection list so that the mark hints find rows.
#include <cstddef>
#include <cstdint>

#include "velinor/model/tests/refinement_setups.hpp"
#include "velinor/model/profile_file.hpp"
#include "velinor_fuzz_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velinor::TRefinement refinement;
    velinor::testing::SetUpTwoPatterns(refinement);
    for (velinor::TPhase& phase : refinement.Phases)
        for (int p = 0; p < 2; ++p)
            phase.GetHKL(p).Add(1, 0, 0, 2, 0, 1, 1, 20, 5, 6, 1, 2, 3, 1.5, 0.5, 0.5);
    refinement.GetPattern(1).Uni = 1;
    const velinor::TTextLines lines = velinor::FuzzedLines(data, size);
    velinor::TProfileChart chart;
    velinor::TUserMessages messages;
    velinor::ReadPRFLines(refinement, lines, {"/nonexistent", "fuzz"}, static_cast<int>(size % 2),
                          {true, {}, velinor::DefaultPhaseColours()}, chart, messages);
    return 0;
}
