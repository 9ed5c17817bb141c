/*
 * Builds the program's version text from the constants compiled into its header and logs the
 * call's start and its result.
 */
#include "velinor/mainwindow/program_version.hpp"

#include <fmt/format.h>

#include "velinor/model/debug_log.hpp"

namespace velinor {

std::string FileVersionInfoStr() {
    DebugLog("START -> TfrmUpdate.FileVersionInfoStr");
    // The numbers 0, 9, 4 and 1 give "0.9.4 build 1"; no part is padded with zeros.
    const std::string version = fmt::format("{}.{}.{} build {}", ProgramVersionNumbers[0], ProgramVersionNumbers[1],
                                            ProgramVersionNumbers[2], ProgramVersionNumbers[3]);
    DebugLog("END -> TfrmUpdate.FileVersionInfoStr: " + version);
    return version;
}

}  // namespace velinor
