#include "velinor/mainwindow/control_file_wait.hpp"

#include <fmt/format.h>

#include "velinor/model/errors.hpp"
#include "velinor/model/read_driver.hpp"

namespace velinor {

bool MetWhileWritten(const TControlFileSight& sight, std::int64_t nowNanoseconds,
                     const std::optional<TFileStamp>& still, const TWaitTimes& times) {
    if (sight.Before != sight.After) return true;
    if (still) return sight.Before != *still;
    if (!sight.Damaged || !sight.After.Exists) return false;
    // A time ahead of the clock, as a file server's may be, is as recent as one behind it.
    const double age = static_cast<double>(nowNanoseconds - sight.After.Modified) * 1e-9;
    return age > -times.Recent && age < times.Recent;
}

TControlFileRead ReadControlFileAside(const TRefinementFiles& files) {
    TControlFileRead read;
    const std::filesystem::path file = files.WorkingDir / files.ControlFileName();
    read.Sight.Before = StampOf(file);
    // A file that cannot be read at all (a folder, a link that leads nowhere)
    // is no file found damaged; the reader's warnings all tell a damaged file
    // or one that it refuses.
    bool unreadable = false;
    try {
        read.Read = ReadTVKControlFile(*read.Record, files, read.Messages);
    } catch (const EUnreadableFile&) {
        read.Error = std::current_exception();
        unreadable = true;
    } catch (const std::exception&) {
        read.Error = std::current_exception();
    }
    read.Sight.After = StampOf(file);
    read.Sight.Damaged = !unreadable && (read.Error || !read.Read || !read.Messages.Warnings.empty());
    return read;
}

TControlFileWait::TControlFileWait(const TFileStamp& seen, double now, const TWaitTimes& times)
    : times_(times), start_(now), stillSince_(now), last_(seen) {}

TControlFileWait::TStep TControlFileWait::Poll(const TFileStamp& stamp, double now) {
    if (stamp != last_) {
        last_ = stamp;
        stillSince_ = now;
    }
    if (now - stillSince_ >= times_.Still) return TStep::ReadAgain;
    return now - start_ >= times_.Longest ? TStep::GiveUp : TStep::Wait;
}

TControlFileWait::TStep TControlFileWait::MetAgain(const TFileStamp& seen, double now) {
    last_ = seen;
    stillSince_ = now;
    return now - start_ >= times_.Longest ? TStep::GiveUp : TStep::Wait;
}

std::string BeingWrittenStatus(std::string_view fileName) {
    return fmt::format("The control file \"{}\" is being written (a run in progress?): F5 reads it when it is still.",
                       fileName);
}

}  // namespace velinor
