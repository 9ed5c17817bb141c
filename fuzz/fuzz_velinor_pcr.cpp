// Decoded bytes as a control file, read into a fresh record. Resolution files
// are not opened: a fuzzed name must not reach the file system.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "velinor/model/control_file.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor/model/text_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const velinor::TTextLines lines =
        velinor::DecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
    velinor::TRefinement refinement;
    velinor::TUserMessages messages;
    const velinor::TResFileReader noResFile = [](velinor::TRefinement&, int) { return false; };
    try {
        velinor::ReadPCRLines(refinement, lines, lines.Count(), "fuzz.pcr", noResFile, messages);
    } catch (const velinor::EVelinorError&) {
    }
    return 0;
}
