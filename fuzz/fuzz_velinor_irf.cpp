// Decoded bytes as a .irf file, read for a 2θ pattern and for the second
// block of a time-of-flight pattern. A value that is not a number raises.
#include <cstddef>
#include <cstdint>

#include "velinor/model/tests/refinement_setups.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/resolution_files.hpp"
#include "velinor_fuzz_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velinor::TRefinement refinement;
    velinor::testing::SetUpTwoPatterns(refinement);
    refinement.GetPattern(1).Uni = 1;
    const velinor::TTextLines lines = velinor::FuzzedLines(data, size);
    for (int pattern = 0; pattern < 2; ++pattern) {
        try {
            velinor::ReadResFileLines(refinement, pattern, lines);
        } catch (const velinor::EVelinorError&) {
        }
    }
    return 0;
}
