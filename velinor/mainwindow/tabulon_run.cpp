#include "velinor/mainwindow/tabulon_run.hpp"

#include <QCloseEvent>
#include <QEventLoop>
#include <QProcess>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <memory>
#include <fmt/format.h>
#include <system_error>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/process_runner.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/refinement_files.hpp"
#include "velinor/mainwindow/tabulon_files.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/file_utilities.hpp"

namespace velinor {

namespace {

enum class TRunEnd { Finished, TimedOut, Cancelled, TooMuchOutput };

struct TConsoleRun {
    TRunEnd End = TRunEnd::Finished;
    TOutputTail Tail;  // for the failure text
};

// The run's modal dialog with its Cancel, shown until the run has ended.
// Cancel, Escape and its close button only ask for the stop, which may take
// a while (a program that ignores SIGTERM, the rest of an fsync): the dialog
// stays meanwhile, so that no window behind it is closed, and nothing is
// started in one, while the run's event loop turns on the caller's stack.
class TTabulonProgress : public QProgressDialog {
public:
    TTabulonProgress(QWidget* parent, const TTabulonRequest& request)
        : QProgressDialog(
              QString::fromStdString(fmt::format("Tabulon is working on {}", JustFileName(request.QvlFile))),
              "Cancel", 0, 0, parent) {
        setWindowTitle("Tabulon");
        setWindowModality(Qt::ApplicationModal);
        setAutoClose(false);
        setAutoReset(false);
        // The dialog's own answer to its Cancel hides it.
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    }
    void reject() override { emit canceled(); }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        emit canceled();
    }
};

// Writes the output into results and answers every prompt while the process
// runs; its group is stopped after TimeoutMs without output, when the user
// cancels, or once more than OutputLimit bytes came. The window stays responsive.
TConsoleRun FollowConsole(QProcess& process, TProcessGroup& group, QProgressDialog& progress,
                          const TTabulonRequest& request, TFileReplacement& results) {
    TConsoleRun run;
    TTabulonConsole console;
    std::int64_t bytes = 0;
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(request.TimeoutMs);

    const auto stop = [&](TRunEnd end) {
        if (run.End != TRunEnd::Finished) return;
        run.End = end;
        group.Stop();
    };
    // What comes after a stop is read and dropped.
    const auto take = [&](const QByteArray& chunk) {
        if (run.End != TRunEnd::Finished) return;
        bytes += chunk.size();
        if (bytes > request.OutputLimit) return stop(TRunEnd::TooMuchOutput);
        results.Write(ByteView(chunk));
        run.Tail.Add(ByteView(chunk));
        const int prompts = console.Add(ByteView(chunk));
        for (int i = 0; i < prompts && process.state() == QProcess::Running; ++i)
            process.write(TabulonAnswer.data(), static_cast<qint64>(TabulonAnswer.size()));
    };
    QObject::connect(&process, &QProcess::readyRead, &loop, [&] {
        silence.start();
        take(process.readAll());
    });
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] { stop(TRunEnd::TimedOut); });
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] { stop(TRunEnd::Cancelled); });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);

    silence.start();
    progress.show();
    if (process.state() != QProcess::NotRunning) loop.exec();
    take(process.readAll());
    return run;
}

enum class TCommit { Done, Failed, Cancelled };

// The results take the earlier ones' place off the window's thread, which
// answers meanwhile: their fsync, for a large output, takes longer than a
// pause the window may make. A Cancel before they are on disk keeps the
// earlier results.
TCommit CommitResults(TFileReplacement& results, QProgressDialog& progress) {
    std::atomic<bool> cancelled{false};
    bool committed = false;
    QEventLoop loop;
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&cancelled] { cancelled = true; });
    const std::unique_ptr<QThread> commit(
        QThread::create([&] { committed = results.Commit([&cancelled] { return !cancelled; }); }));
    QObject::connect(commit.get(), &QThread::finished, &loop, &QEventLoop::quit);
    commit->start();
    loop.exec();
    commit->wait();
    if (committed) return TCommit::Done;
    return results.Failed() ? TCommit::Failed : TCommit::Cancelled;
}

std::string WriteFailure(const std::string& file, const std::string& reason) {
    return fmt::format("Unable to write the Tabulon results to \"{}\": {}", file, reason);
}

void DeleteTabulonLog(const std::string& workingDir) {
    std::error_code error;
    std::filesystem::remove(workingDir + "tabulon.log", error);
}

std::string StopFailure(TRunEnd end, const TTabulonRequest& request) {
    switch (end) {
        case TRunEnd::TimedOut:
            return fmt::format("Tabulon wrote nothing for {:g} s and was stopped; no results were saved.",
                               request.TimeoutMs / 1000.0);
        case TRunEnd::Cancelled: return "The Tabulon run was cancelled; no results were saved.";
        case TRunEnd::TooMuchOutput:
            return fmt::format("Tabulon wrote more than {} and was stopped; no results were saved.",
                               FormatFileSize(request.OutputLimit));
        case TRunEnd::Finished: break;
    }
    return {};
}

// A run that ended by itself but not with status 0: its output may be partial.
std::string FailedRunText(const std::string& program, const std::string& failure, const std::string& tail) {
    std::string text = fmt::format("Tabulon \"{}\" {}; no results were saved.", program, failure);
    if (!tail.empty()) text += "\nIts last output:\n" + tail;
    return text;
}

TTabulonResult RunTabulon(QWidget* parent, const TTabulonRequest& request) {
    const TProgramLaunch launch = TabulonLaunch(request.RefinementDir, request.QvlFile);
    const std::string outputFile = TabulonOutputFileName(request.QvlFile);
    // Results that could not be kept are not worth a run.
    TFileReplacement results(outputFile);
    if (results.Failed()) return {{}, WriteFailure(outputFile, results.Failure())};
    QProcess process;
    TProcessGroup group(process);
    PrepareProcess(process, launch);
    process.setProcessChannelMode(QProcess::MergedChannels);
    group.Start();
    if (!process.waitForStarted())
        return {{}, fmt::format("Unable to start Tabulon \"{}\": {}", launch.Program,
                                process.errorString().toStdString())};
    TTabulonProgress progress(parent, request);
    const TConsoleRun run = FollowConsole(process, group, progress, request, results);
    if (run.End != TRunEnd::Finished) return {{}, StopFailure(run.End, request)};
    if (const std::string failure = EndFailure(ProgramEnd(process)); !failure.empty())
        return {{}, FailedRunText(launch.Program, failure, run.Tail.Text())};
    switch (CommitResults(results, progress)) {
        case TCommit::Failed: return {{}, WriteFailure(outputFile, results.Failure())};
        case TCommit::Cancelled: return {{}, StopFailure(TRunEnd::Cancelled, request)};
        case TCommit::Done: break;
    }
    DeleteTabulonLog(request.WorkingDir);
    return {outputFile, {}};
}

}  // namespace

TTabulonResult OpenTabulon(QWidget* parent, const TTabulonRequest& request) {
    DebugLog("START -> OpenTabulon");
    TTabulonResult result = RunTabulon(parent, request);
    if (!result.Failure.empty()) DebugLog("OpenTabulon -> " + result.Failure);
    DebugLog("END -> OpenTabulon");
    return result;
}

}  // namespace velinor
