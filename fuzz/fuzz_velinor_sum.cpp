// Decoded bytes as a .sum file, read into a record with every section reachable.
#include <cstddef>
#include <cstdint>

#include "velinor_fuzz_record.hpp"
#include "velinor/model/summary_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velinor::TRefinement refinement;
    velinor::PrepareFuzzRecord(refinement);
    const velinor::TTextLines lines = velinor::FuzzedLines(data, size);
    velinor::ReadSUMLines(refinement, lines);
    return 0;
}
