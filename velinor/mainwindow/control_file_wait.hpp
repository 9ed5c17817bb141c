#pragma once
// A control file that another program is writing (Tarvik in a run, which
// rewrites it in pieces) is read again once it has been still, instead of
// being called damaged: the read notes the file's stamp before and after,
// and a read that met the file in writing leaves the record shown alone.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "velinor/model/file_stamp.hpp"
#include "velinor/model/read_context.hpp"
#include "velinor/model/refinement.hpp"

namespace velinor {

// The times of the wait, in seconds.
struct TWaitTimes {
    double Still = 0.5;    // the file unchanged this long before it is read again
    double Longest = 3.0;  // from the first read to the last
    double Recent = 2.0;   // a damaged file modified less long ago may be in writing
};

// What one read saw of the control file.
struct TControlFileSight {
    TFileStamp Before;     // as the read began
    TFileStamp After;      // once the file was read
    bool Damaged = false;  // refused, told damaged, or holding a value that cannot be read
};

// Whether the read may have met the file while another program wrote it: the
// file changed during the read, or it is damaged and was modified less than
// times.Recent before nowNanoseconds (of SystemNanoseconds). Modification
// times that move in 2 s steps make the second test a hint only. The read
// after a wait gives the stamp that the file kept while it was still: that
// read met the file in writing only when the file changed since, and a file
// that stayed still is taken as it is, damaged or not.
bool MetWhileWritten(const TControlFileSight& sight, std::int64_t nowNanoseconds,
                     const std::optional<TFileStamp>& still = std::nullopt, const TWaitTimes& times = {});

// The control file read into a record of its own, as ReadTVK reads it first.
struct TControlFileRead {
    std::unique_ptr<TRefinement> Record = std::make_unique<TRefinement>();
    TUserMessages Messages;
    bool Read = false;         // ReadTVKControlFile's answer
    std::exception_ptr Error;  // what the reader raised, to be passed on
    TControlFileSight Sight;
};
TControlFileRead ReadControlFileAside(const TRefinementFiles& files);

// The wait after a read that met the control file in writing. Polled with the
// file's stamp and the seconds of a steady clock, it says when the file has
// been still long enough to be read again, and when the wait is over with
// the file still changing.
class TControlFileWait {
public:
    enum class TStep { Wait, ReadAgain, GiveUp };

    // seen: the stamp that the first read saw last, at now.
    TControlFileWait(const TFileStamp& seen, double now, const TWaitTimes& times = {});
    TStep Poll(const TFileStamp& stamp, double now);
    // The read made on ReadAgain met the file in writing too, and saw `seen`
    // last: Wait on, or GiveUp when the time is over.
    TStep MetAgain(const TFileStamp& seen, double now);
    // The stamp seen last: on ReadAgain, the one the file kept while it was still.
    const TFileStamp& LastSeen() const { return last_; }

private:
    TWaitTimes times_;
    double start_;
    double stillSince_;
    TFileStamp last_;
};

// The status line when the wait is over with the file still changing; the
// pages keep the refinement last read whole.
std::string BeingWrittenStatus(std::string_view fileName);

}  // namespace velinor
