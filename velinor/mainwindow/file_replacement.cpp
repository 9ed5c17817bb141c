#include "velinor/mainwindow/file_replacement.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace velinor {

namespace fs = std::filesystem;

namespace {

constexpr int MaxLinkDepth = 40;  // as the system's own limit on links in a path

// A name of our own beside path; O_EXCL below refuses any file or link already there.
fs::path TemporaryNameBeside(const fs::path& path) {
    static std::atomic<unsigned> counter{0};
    return fmt::format("{}.tmp-{}-{}", path.string(), static_cast<long>(::getpid()), counter++);
}

int OpenNewFileBeside(const fs::path& path, fs::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryNameBeside(path);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

fs::path FileWrittenAt(const fs::path& name) {
    fs::path path = name;
    for (int depth = 0; depth <= MaxLinkDepth; ++depth) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        const fs::path next = fs::read_symlink(path, error);
        if (error) return path;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return {};
}

TNewFileBeside::TNewFileBeside(const fs::path& beside) {
    fd_ = OpenNewFileBeside(beside, path_);
    if (fd_ < 0) {
        path_.clear();
        Fail(errno);
    }
}

TNewFileBeside TNewFileBeside::Named(const fs::path& name) {
    TNewFileBeside file;
    file.fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file.fd_ < 0)
        file.Fail(errno);
    else
        file.path_ = name;
    return file;
}

TNewFileBeside::~TNewFileBeside() { Discard(); }

TNewFileBeside::TNewFileBeside(TNewFileBeside&& other) noexcept
    : path_(std::exchange(other.path_, {})), fd_(std::exchange(other.fd_, -1)), failure_(std::move(other.failure_)) {}

TNewFileBeside& TNewFileBeside::operator=(TNewFileBeside&& other) noexcept {
    if (this != &other) {
        Discard();
        path_ = std::exchange(other.path_, {});
        fd_ = std::exchange(other.fd_, -1);
        failure_ = std::move(other.failure_);
    }
    return *this;
}

bool TNewFileBeside::Write(std::string_view bytes) {
    while (!Failed() && !bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            Fail(written < 0 ? errno : EIO);
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return !Failed();
}

bool TNewFileBeside::Finish() {
    // A file system that cannot sync says EINVAL; its data are written all the same.
    if (!Failed() && ::fsync(fd_) != 0 && errno != EINVAL) Fail(errno);
    if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0) Fail(errno);
    return !Failed();
}

void TNewFileBeside::Fail(int error) {
    if (Failed()) return;
    failure_ = SystemReason(error != 0 ? error : EIO);
}

void TNewFileBeside::Discard() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

THeldLock::~THeldLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool THeldLock::Take(int fd) {
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held < 0) return false;
    if (::flock(held, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(held);
        errno = error;
        return false;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = held;
    return true;
}

TFileReplacement::TFileReplacement(const fs::path& path, TTemporaryLock lock) : target_(FileWrittenAt(path)) {
    Start();
    if (lock == TTemporaryLock::None || file_.Failed()) return;
    // The lock's own descriptor keeps it once Commit has closed the file's.
    // Between the creation and the lock lie a few microseconds in which
    // another program could take the new file for abandoned.
    if (!lock_.Take(file_.Handle())) file_.Fail(errno);
}

void TFileReplacement::Start() {
    if (target_.empty()) return file_.Fail(ELOOP);
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return file_.Fail(EISDIR);
    // The folder may let us put a new file in place of one we may not write.
    if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return file_.Fail(errno);
    file_ = TNewFileBeside(target_);
    if (file_.Failed() || !exists) return;
    // Only the superuser may give a file away; others keep their own name on it.
    (void)::fchown(file_.Handle(), old.st_uid, old.st_gid);
    if (::fchmod(file_.Handle(), old.st_mode & 07777) != 0) file_.Fail(errno);
}

bool TFileReplacement::Commit() {
    return Commit([] { return true; });
}

bool TFileReplacement::Commit(const std::function<bool()>& mayReplace) {
    const bool onDisk = file_.Finish();
    if (onDisk && !mayReplace()) {
        file_.Discard();
        return false;
    }
    if (onDisk && ::rename(file_.Path().c_str(), target_.c_str()) != 0) file_.Fail(errno);
    if (file_.Failed()) {
        file_.Discard();
        return false;
    }
    file_.Release();
    return true;
}

bool WriteFileAtomically(const fs::path& path, std::string_view text, std::string& failure) {
    TFileReplacement file(path);
    if (file.Write(text) && file.Commit()) return true;
    failure = file.Failure();
    return false;
}

std::string SystemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

std::string WithReason(std::string_view message, std::string_view reason) {
    return reason.empty() ? std::string(message) : fmt::format("{}\n{}", message, reason);
}

}  // namespace velinor
