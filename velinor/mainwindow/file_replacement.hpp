#pragma once
// Replacing a user's file: the new content goes into a file of our own beside
// it, which takes the old file's place only once all of it is on disk. A full
// disk or any other failure on the way leaves the old file byte for byte as
// it was, removes the new one and gives the system's reason.
#include <filesystem>
#include <string>
#include <string_view>

namespace velinor {

// One replacement, written in pieces. A symbolic link is followed: its target
// is replaced and the link stays. The new file gets the old one's permissions
// and, where the system allows, its owner; an existing file that may not be
// written, or a folder in its place, is refused.
class TFileReplacement {
public:
    explicit TFileReplacement(const std::filesystem::path& path);
    // Removes the new file unless it was committed.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // False once anything failed; nothing more is written then.
    bool Write(std::string_view bytes);
    // Flushes the new file to disk and puts it in the old one's place. False
    // when anything on the way failed; the old file is then untouched.
    [[nodiscard]] bool Commit();
    bool Failed() const { return !failure_.empty(); }
    // The system's reason for the first failure ("No space left on device",
    // "File too large"); empty while all went well.
    const std::string& Failure() const { return failure_; }

private:
    void Start();  // the new file, with the old one's owner and permissions
    void Fail(int error);
    void Discard();

    std::filesystem::path target_;     // the file itself, links followed
    std::filesystem::path temporary_;  // the new file beside it, until committed
    int fd_ = -1;
    std::string failure_;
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

}  // namespace velinor
