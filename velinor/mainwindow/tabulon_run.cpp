#include "velinor/mainwindow/tabulon_run.hpp"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>

#include <filesystem>
#include <fmt/format.h>
#include <system_error>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/mainwindow/process_runner.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/mainwindow/tabulon_files.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/file_utilities.hpp"

namespace velinor {

namespace {

enum class TRunEnd { Finished, TimedOut, Cancelled };

struct TConsoleRun {
    TRunEnd End = TRunEnd::Finished;
    std::string Output;
};

// Answers every prompt while the process runs; its group is stopped after
// timeoutMs without output or when the user cancels. The window stays responsive.
TConsoleRun FollowConsole(QProcess& process, TProcessGroup& group, QWidget* parent, const std::string& qvlFile,
                          int timeoutMs) {
    TConsoleRun run;
    TTabulonConsole console;
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(timeoutMs);

    QProgressDialog progress(QString::fromStdString(fmt::format("Tabulon is working on {}", JustFileName(qvlFile))),
                             "Cancel", 0, 0, parent);
    progress.setWindowTitle("Tabulon");
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    const auto stop = [&](TRunEnd end) {
        if (run.End != TRunEnd::Finished) return;
        run.End = end;
        group.Stop();
    };
    QObject::connect(&process, &QProcess::readyRead, &loop, [&] {
        silence.start();
        const QByteArray chunk = process.readAll();
        const int prompts = console.Add(ByteView(chunk));
        for (int i = 0; i < prompts && process.state() == QProcess::Running; ++i)
            process.write(TabulonAnswer.data(), static_cast<qint64>(TabulonAnswer.size()));
    });
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] { stop(TRunEnd::TimedOut); });
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] { stop(TRunEnd::Cancelled); });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);

    silence.start();
    progress.show();
    if (process.state() != QProcess::NotRunning) loop.exec();
    const QByteArray rest = process.readAll();
    console.Add(ByteView(rest));
    run.Output = console.Output();
    return run;
}

std::string SaveOutput(const std::string& file, const std::string& output) {
    std::string failure;
    if (WriteFileAtomically(file, output, failure)) return {};
    return fmt::format("Unable to write the Tabulon results to \"{}\": {}", file, failure);
}

void DeleteTabulonLog(const std::string& workingDir) {
    std::error_code error;
    std::filesystem::remove(workingDir + "tabulon.log", error);
}

std::string StopFailure(TRunEnd end, int timeoutMs) {
    switch (end) {
        case TRunEnd::TimedOut:
            return fmt::format("Tabulon wrote nothing for {:g} s and was stopped; no results were saved.",
                               timeoutMs / 1000.0);
        case TRunEnd::Cancelled: return "The Tabulon run was cancelled; no results were saved.";
        case TRunEnd::Finished: break;
    }
    return {};
}

// A run that ended by itself but not with status 0: its output may be partial.
std::string FailedRunText(const std::string& program, const std::string& failure, const std::string& output) {
    std::string text = fmt::format("Tabulon \"{}\" {}; no results were saved.", program, failure);
    if (const std::string tail = OutputTail(output); !tail.empty()) text += "\nIts last output:\n" + tail;
    return text;
}

TTabulonResult RunTabulon(QWidget* parent, const TTabulonRequest& request) {
    const TProgramLaunch launch = TabulonLaunch(request.RefinementDir, request.QvlFile);
    QProcess process;
    TProcessGroup group(process);
    PrepareProcess(process, launch);
    process.setProcessChannelMode(QProcess::MergedChannels);
    group.Start();
    if (!process.waitForStarted())
        return {{}, fmt::format("Unable to start Tabulon \"{}\": {}", launch.Program,
                                process.errorString().toStdString())};
    const TConsoleRun run = FollowConsole(process, group, parent, request.QvlFile, request.TimeoutMs);
    if (run.End != TRunEnd::Finished) return {{}, StopFailure(run.End, request.TimeoutMs)};
    if (const std::string failure = EndFailure(ProgramEnd(process)); !failure.empty())
        return {{}, FailedRunText(launch.Program, failure, run.Output)};
    const std::string outputFile = TabulonOutputFileName(request.QvlFile);
    if (std::string failure = SaveOutput(outputFile, run.Output); !failure.empty()) return {{}, failure};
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
