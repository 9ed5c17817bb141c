/*
 * Appends time-stamped entries to one log file whose descriptor, path and folder sit in a single
 * process-wide state. An entry is formatted first and then written under the state's mutex; if no
 * file is open at that point, one is opened in the remembered folder. The helpers ending in Locked
 * expect the caller to hold that mutex, while the on/off switch is atomic and read without it.
 * Closing also clears the folder, so entries are dropped until a folder is set again.
 */
#include "velinor/model/debug_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <string>

#include <fmt/format.h>

namespace velinor {

namespace {

struct TDebugLogState {
    std::mutex mutex;
    // Atomic because DebugLog tests it before taking the mutex; a switched-off log costs no lock.
    std::atomic<bool> enabled{false};
    std::filesystem::path folder;  // empty: nowhere to log
    std::filesystem::path path;    // of the open log
    // -1 when no log is open, and path is then empty too.
    int fd = -1;
};

TDebugLogState& State() {
    // Built on the first call, which C++ makes safe between threads, so logging works even during
    // static initialization.
    static TDebugLogState state;
    return state;
}

struct TLocalTime {
    std::tm tm{};
    int milliseconds = 0;
};

TLocalTime Now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    TLocalTime result;
    // localtime_r fills a buffer of our own; threads get here without the mutex, so a shared
    // buffer would mix their times.
    localtime_r(&seconds, &result.tm);
    const auto sinceEpoch = now.time_since_epoch();
    result.milliseconds = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
    return result;
}

// "yyyy-mm-dd hh:nn:ss"
std::string DateTimeText(const std::tm& tm) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1,
                       tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string FileStamp(const std::tm& tm) {
    // "2024-03-05 14:07:09" becomes "2024-03-05_14_07_09".
    std::string stamp = DateTimeText(tm);
    for (char& c : stamp)
        if (c == '.' || c == ':' || c == ' ') c = '_';
    return stamp;
}

// Missing folders are made private to the user; existing ones are left as they are.
void MakeFolder(const std::filesystem::path& folder) {
    std::filesystem::path partial;
    for (const auto& part : folder) {
        // "/a/b" is tried as "/", "/a" and "/a/b". Results are ignored: a folder that exists fails
        // harmlessly, and a real failure shows when the file is opened.
        partial /= part;
        ::mkdir(partial.c_str(), 0700);
    }
}

// A new file only: an existing name, a symbolic link among them, is never
// opened; the next free variant of the name is taken instead.
int CreateNewFile(const std::filesystem::path& folder, const std::string& stamp,
                  std::filesystem::path& path) {
    constexpr int Attempts = 100;
    for (int i = 0; i < Attempts; ++i) {
        const std::string suffix = i == 0 ? "" : fmt::format("_{}", i);
        path = folder / ("debug_" + stamp + suffix + ".log");
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a taken name is worth another try, from "_1" up to "_99"; other errors end the
        // search with -1.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void CloseLocked(TDebugLogState& state) {
    if (state.fd >= 0) ::close(state.fd);
    state.fd = -1;
    state.path.clear();
}

void OpenLocked(TDebugLogState& state) {
    CloseLocked(state);
    if (state.folder.empty()) return;
    MakeFolder(state.folder);
    std::filesystem::path path;
    state.fd = CreateNewFile(state.folder, FileStamp(Now().tm), path);
    // CreateNewFile leaves the last name it tried in path even on failure, so it is kept only with
    // an open file.
    if (state.fd >= 0) state.path = path;
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // write failures are ignored
        // write may take only part of the text; the loop goes on from there.
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

void DebugLog(std::string_view message) {
    TDebugLogState& state = State();
    if (!state.enabled) return;
    // Taken before the lock, so entries of two threads can land slightly out of time order.
    const TLocalTime now = Now();
    const std::string entry =
        fmt::format(" [{}.{:03} Debug] {}\n", DateTimeText(now.tm), now.milliseconds, message);
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.fd < 0) OpenLocked(state);
    if (state.fd >= 0) WriteAll(state.fd, entry);
}

void SetDebugLogEnabled(bool enabled) { State().enabled = enabled; }

bool DebugLogEnabled() { return State().enabled; }

void SetDebugLogFolder(const std::filesystem::path& configDir) {
    TDebugLogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A log that is already open stays where it is; the new folder counts from the next opening.
    state.folder = configDir;
}

void OpenDebugLog(const std::filesystem::path& configDir) {
    TDebugLogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.folder = configDir;
    OpenLocked(state);
}

void CloseDebugLog() {
    TDebugLogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    CloseLocked(state);
    state.folder.clear();  // the log ends with the main window: no file is opened after it
}

std::filesystem::path DebugLogPath() {
    TDebugLogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.path;
}

}  // namespace velinor
