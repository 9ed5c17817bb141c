// Decoded bytes as the .sub file of the nuclear and of the magnetic phase,
// drawn over a short profile. A value that is not a number raises.
#include <cstddef>
#include <cstdint>

#include "velinor/model/tests/refinement_setups.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/resolution_files.hpp"
#include "velinor_fuzz_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velinor::TRefinement refinement;
    velinor::testing::SetUpTwoPatterns(refinement);
    refinement.GetPattern(0).AddExcluded(0, 3);
    velinor::TProfileChart chart;
    for (int i = 0; i < 5; ++i) {
        chart.sRawCalc.Add(i, 10.0 * i);
        chart.sRawBGR.Add(i, 2.0);
    }
    for (int phase = 0; phase < 2; ++phase) {
        try {
            // Each read takes its lines.
            velinor::ReadSubLines(refinement, velinor::FuzzedLines(data, size), phase, 0,
                                  velinor::DefaultPhaseColours(), chart);
        } catch (const velinor::EVelinorError&) {
        }
    }
    return 0;
}
