#pragma once
// The program's one debug log. Entries are " [yyyy-mm-dd hh:nn:ss.zzz Debug]
// message" lines, written at once; two threads may log at the same time.
// Failures to open or write are ignored.
#include <filesystem>
#include <string_view>

namespace velinor {

// Writes one entry while logging is switched on; otherwise does nothing.
void DebugLog(std::string_view message);

// The "Write debug log" switch. Switching on without an open log opens one
// in the log folder, when one is known.
void SetDebugLogEnabled(bool enabled);
bool DebugLogEnabled();

// The configuration folder that logs are written in (created 0700 when
// missing); nothing is ever logged outside it.
void SetDebugLogFolder(const std::filesystem::path& configDir);

// Remembers configDir and opens a new "debug_<start date and time>.log" in it;
// an existing file is never replaced or followed.
void OpenDebugLog(const std::filesystem::path& configDir);
// Closes the log and forgets its folder: nothing is written until a folder
// is given again.
void CloseDebugLog();

// The file of the open log; empty when none is open.
std::filesystem::path DebugLogPath();

}  // namespace velinor
