// Decoded bytes as a .mic file: its summary lines and its table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velinor/model/tests/refinement_setups.hpp"
#include "velinor/model/microstructure_file.hpp"
#include "velinor/model/text_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velinor::TRefinement refinement;
    velinor::testing::SetUpTwoPatterns(refinement);
    const velinor::TTextLines lines =
        velinor::DecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
    velinor::LoadMicrostructureInfoLines({refinement, "fuzz.mic", 1, 1}, lines);
    velinor::TMicrostructureChart chart;
    velinor::LoadMicrostructureLines(refinement, lines, {1, 1}, chart);
    return 0;
}
