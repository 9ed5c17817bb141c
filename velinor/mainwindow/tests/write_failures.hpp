#pragma once
// Writes that fail as they do for a user, without mounting anything: a file
// that cannot grow (a full disk) and permissions checked as for an ordinary
// user even when the tests run as the superuser.
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <iterator>

namespace velinor::testing {

// While it lives, no file of this process grows beyond limit bytes: a write
// past it fails with "File too large", part-way as on a full disk.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t limit = 64) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = limit;
        set_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, handler_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    bool IsSet() const { return set_; }

private:
    rlimit saved_{};
    sighandler_t handler_{};
    bool set_ = false;
};

// While it lives, this thread may not read or write a file its mode bits
// forbid, even as the superuser: the capabilities that override them are set aside.
class TOrdinaryPermissions {
public:
    TOrdinaryPermissions() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        set_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~TOrdinaryPermissions() {
        if (set_) ::syscall(SYS_capset, &header_, saved_);
    }
    TOrdinaryPermissions(const TOrdinaryPermissions&) = delete;
    TOrdinaryPermissions& operator=(const TOrdinaryPermissions&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool set_ = false;
};

// A failed replacement leaves no file of its own behind.
inline std::ptrdiff_t EntriesIn(const std::filesystem::path& folder) {
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
}

}  // namespace velinor::testing
