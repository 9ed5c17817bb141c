#pragma once
// A pipe whose write end the programs that a test starts inherit: once the
// test has closed its own copy, the read end reaches the end of file only
// when every one of those programs is gone, however they were started.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>

namespace velinor::testing {

class THeldPipe {
public:
    THeldPipe() {
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0) return;
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
        ::fcntl(readEnd_, F_SETFD, FD_CLOEXEC);
    }
    ~THeldPipe() {
        CloseWriteEnd();
        if (readEnd_ >= 0) ::close(readEnd_);
    }
    THeldPipe(const THeldPipe&) = delete;
    THeldPipe& operator=(const THeldPipe&) = delete;

    bool IsOpen() const { return readEnd_ >= 0; }
    // Once the programs have started: from now on only they hold it.
    void CloseWriteEnd() {
        if (writeEnd_ >= 0) ::close(writeEnd_);
        writeEnd_ = -1;
    }
    // Whether the end of file comes within ms (anything written is skipped).
    bool ReachesEndWithin(int ms) {
        CloseWriteEnd();
        QElapsedTimer clock;
        clock.start();
        for (qint64 left = ms; left > 0; left = ms - clock.elapsed()) {
            pollfd wait{readEnd_, POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(left)) <= 0) continue;
            char bytes[256];
            if (::read(readEnd_, bytes, sizeof bytes) == 0) return true;
        }
        return false;
    }

    // The same while the event loop runs, for ends that its timers bring.
    bool ReachesEndWhileEventsRun(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (ReachesEndWithin(20)) return true;
        }
        return false;
    }

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
};

}  // namespace velinor::testing
