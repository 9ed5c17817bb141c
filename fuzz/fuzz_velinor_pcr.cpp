// Decoded bytes as a control file, read into a fresh record. Resolution files
// are not opened: a fuzzed name must not reach the file system.
#include <cstddef>
#include <cstdint>

#include "velinor/model/control_file.hpp"
#include "velinor/model/errors.hpp"
#include "velinor/model/refinement.hpp"
#include "velinor_fuzz_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const velinor::TTextLines lines = velinor::FuzzedLines(data, size);
    velinor::TRefinement refinement;
    velinor::TUserMessages messages;
    const velinor::TResFileReader noResFile = [](velinor::TRefinement&, int) { return false; };
    try {
        velinor::ReadPCRLines(refinement, lines, lines.Count(), "fuzz.pcr", noResFile, messages);
    } catch (const velinor::EVelinorError&) {
    }
    return 0;
}
