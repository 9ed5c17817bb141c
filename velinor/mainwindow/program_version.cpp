#include "velinor/mainwindow/program_version.hpp"

#include <fmt/format.h>

#include "velinor/model/debug_log.hpp"

namespace velinor {

std::string FileVersionInfoStr() {
    DebugLog("START -> TfrmUpdate.FileVersionInfoStr");
    const std::string version = fmt::format("{}.{}.{} build {}", 0, 9, 4, 1);
    DebugLog("END -> TfrmUpdate.FileVersionInfoStr: " + version);
    return version;
}

}  // namespace velinor
