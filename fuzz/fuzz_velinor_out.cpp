// Decoded bytes as a .out file, read into a record with every section reachable.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velinor_fuzz_record.hpp"
#include "velinor/model/output_listing.hpp"
#include "velinor/model/text_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velinor::TRefinement refinement;
    velinor::PrepareFuzzRecord(refinement);
    const velinor::TTextLines lines =
        velinor::DecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
    velinor::ReadOUTLines(refinement, lines);
    return 0;
}
