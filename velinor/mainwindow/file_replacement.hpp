#pragma once
// Replacing a user's file: the new content goes into a file of our own beside
// it, which takes the old file's place only once all of it is on disk. A full
// disk or any other failure on the way leaves the old file byte for byte as
// it was, removes the new one and gives the system's reason.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velinor {

// A file of our own beside another name, written in pieces: it is removed
// again unless Release says that it took a user's file's place. Keeps the
// system's reason for the first failure.
class TNewFileBeside {
public:
    TNewFileBeside() = default;  // no file; only a failure can be told
    explicit TNewFileBeside(const std::filesystem::path& beside);
    // A new file under exactly this name, which must be free.
    static TNewFileBeside Named(const std::filesystem::path& name);
    ~TNewFileBeside();
    TNewFileBeside(TNewFileBeside&& other) noexcept;
    TNewFileBeside& operator=(TNewFileBeside&& other) noexcept;

    // False once anything failed; nothing more is written then.
    bool Write(std::string_view bytes);
    // Flushes the file to disk and closes it; false when that failed.
    bool Finish();
    // The open file, for its permissions, owner and times; -1 once finished.
    int Handle() const { return fd_; }
    const std::filesystem::path& Path() const { return path_; }
    // The file has been moved to a name of the user's: it is no longer ours to remove.
    void Release() { path_.clear(); }
    void Discard();  // closes and removes the file

    void Fail(int error);  // keeps the system's reason for error, unless one is kept
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::string failure_;
};

// Whether the new file of a replacement holds an exclusive flock(2) lock from
// its creation until it has taken the old file's place or been removed, so
// that a later run can tell a file abandoned by a killed program from one
// that a running program is still writing.
enum class TTemporaryLock { None, Exclusive };

// An open descriptor of a locked file, closed with it; flock locks belong to
// the open file, so the lock outlives the closing of other descriptors of it.
class THeldLock {
public:
    THeldLock() = default;
    ~THeldLock();
    THeldLock(const THeldLock&) = delete;
    THeldLock& operator=(const THeldLock&) = delete;

    // Takes an exclusive lock on fd's open file through a descriptor of its
    // own, without waiting; false with errno set when that failed.
    bool Take(int fd);

private:
    int fd_ = -1;
};

// One replacement, written in pieces. A symbolic link is followed: its target
// is replaced and the link stays. The new file gets the old one's permissions
// and, where the system allows, its owner; an existing file that may not be
// written, or a folder in its place, is refused.
class TFileReplacement {
public:
    // The new file is removed unless it was committed.
    explicit TFileReplacement(const std::filesystem::path& path, TTemporaryLock lock = TTemporaryLock::None);
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // False once anything failed; nothing more is written then.
    bool Write(std::string_view bytes) { return file_.Write(bytes); }
    // Flushes the new file to disk and puts it in the old one's place. False
    // when anything on the way failed; the old file is then untouched.
    [[nodiscard]] bool Commit();
    // As Commit, with one more look once the new file is on disk: when
    // mayReplace says no, the new file is removed and the old one stays,
    // false is returned and no failure is kept.
    [[nodiscard]] bool Commit(const std::function<bool()>& mayReplace);
    bool Failed() const { return file_.Failed(); }
    // The system's reason for the first failure ("No space left on device",
    // "File too large"); empty while all went well.
    const std::string& Failure() const { return file_.Failure(); }

private:
    void Start();  // the new file, with the old one's owner and permissions

    std::filesystem::path target_;  // the file itself, links followed
    THeldLock lock_;                // released after file_ has been renamed or removed
    TNewFileBeside file_;           // the new content, until committed
};

// The file a write under path replaces or creates: path itself, or the file
// its chain of symbolic links ends at, which need not exist yet; empty for a
// chain that does not end.
std::filesystem::path FileWrittenAt(const std::filesystem::path& path);

// The whole text in one replacement; false with the system's reason in failure.
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& path, std::string_view text,
                                       std::string& failure);

// A message on a failed save with the reason on a line of its own below it.
std::string WithReason(std::string_view message, std::string_view reason);

// The system's text for an error number ("No space left on device").
std::string SystemReason(int error);

}  // namespace velinor
