// Decoded bytes as a .mic file: its summary lines and its table.
#include <cstddef>
#include <cstdint>

#include "velinor/model/tests/refinement_setups.hpp"
#include "velinor/model/microstructure_file.hpp"
#include "velinor_fuzz_record.hpp"

// Hands the same decoded lines to two readers in turn, summary first and table second, over one
// two-pattern record. Neither call sits in a try block, so an exception from either stops the
// fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velinor::TRefinement refinement;
    velinor::testing::SetUpTwoPatterns(refinement);
    const velinor::TTextLines lines = velinor::FuzzedLines(data, size);
    velinor::LoadMicrostructureInfoLines({refinement, "fuzz.mic", 1, 1}, lines);
    velinor::TMicrostructureChart chart;
    velinor::LoadMicrostructureLines(refinement, lines, {1, 1}, chart);
    return 0;
}
