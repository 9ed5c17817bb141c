// The update check against a server whose answer to the information file is
// 1 GiB, with and without its Content-Length: the window's peak memory above
// its idle state, the longest pause of its event loop, and whether the
// program's folder holds what it held before. The server runs on loopback in
// a thread of its own and stops by itself.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "scratch_folder.hpp"
#include "window_watch.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/tests/temporary_folder.hpp"
#include "velinor/mainwindow/user_interface.hpp"
#include "velinor/tools/tests/update_server_tls.hpp"
#include "velinor/tools/program.hpp"
#include "velinor/tools/tools.hpp"
#include "velinor/tools/update_window.hpp"

namespace {

using bench::ResetPeakMemory;
using bench::StatusBytes;
using bench::TPauseWatch;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t AnswerBytes = std::int64_t(1) << 30;
constexpr int PieceBytes = 64 * 1024;
constexpr auto ServerDeadline = std::chrono::seconds(60);  // the server's own end, whatever the client does
constexpr double PeakTargetMB = 50;
constexpr double PauseTargetMs = 200;

const QString CertificateDir = UPDATE_CERTIFICATES "/";

// Answers one request on 127.0.0.1 with AnswerBytes of a version line and
// blanks, a piece at a time as the socket takes them, so that the server
// holds no more than a few pieces. Made and run in a thread of its own, it
// ends when the client has gone, the answer has been sent, or the deadline
// has passed.
class TBigAnswerServer : public QObject {
public:
    explicit TBigAnswerServer(bool announced) : Announced(announced) {
        Server.setSslConfiguration(velinor::testing::UpdateServerTls(CertificateDir));
        Server.listen(QHostAddress::LocalHost);
        connect(&Server, &QTcpServer::pendingConnectionAvailable, this, [this] { Accept(); });
        QTimer::singleShot(ServerDeadline, this, [this] { Loop.quit(); });
    }
    quint16 Port() const { return Server.serverPort(); }
    void Run() { Loop.exec(); }

private:
    void Accept() {
        QTcpSocket* socket = Server.nextPendingConnection();
        if (!socket) return;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains("\r\n\r\n") && Sent < 0) Begin(socket);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this] { Loop.quit(); });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this] { Loop.quit(); });
        connect(static_cast<QSslSocket*>(socket), &QSslSocket::encryptedBytesWritten, this, [this, socket] { SendMore(socket); });
    }
    void Begin(QTcpSocket* socket) {
        const QByteArray length = Announced ? "Content-Length: " + QByteArray::number(AnswerBytes) + "\r\n" : "";
        socket->write("HTTP/1.1 200 OK\r\n" + length + "Connection: close\r\n\r\n0.9.9 build 9\n");
        Sent = 14;
        SendMore(socket);
    }
    // Bytes of the answer that the socket holds, encrypted or not yet.
    static qint64 Pending(QTcpSocket* socket) {
        return socket->bytesToWrite() + static_cast<QSslSocket*>(socket)->encryptedBytesToWrite();
    }
    void SendMore(QTcpSocket* socket) {
        if (Sent < 0) return;
        while (Pending(socket) < 4 * PieceBytes && Sent < AnswerBytes) {
            const qint64 size = std::min<qint64>(PieceBytes, AnswerBytes - Sent);
            socket->write(Piece.left(size));
            Sent += size;
        }
        if (Sent == AnswerBytes && Pending(socket) == 0) socket->disconnectFromHost();
    }

    const bool Announced;
    const QByteArray Piece{PieceBytes, ' '};
    QEventLoop Loop;
    QSslServer Server;
    qint64 Sent = -1;
};

void BM_UpdateCheckAgainstOneGibibyte(benchmark::State& state, bool announced) {
    for (auto _ : state) {
        const bench::ScratchFolder programDir("velinor_bench_update_program");
        velinor::testing::WriteText(programDir.Path() / "vnupdateinfo.txt", "0.9.4 build 1\nearlier\n");
        velinor::testing::WriteText(programDir.Path() / "Velinor-x86_64", "the program itself");
        const auto before = velinor::testing::FolderBytes(programDir.Path());

        std::promise<quint16> listening;
        const std::unique_ptr<QThread> serverThread(QThread::create([announced, &listening] {
            TBigAnswerServer server(announced);
            listening.set_value(server.Port());
            server.Run();
        }));
        serverThread->start();
        const quint16 port = listening.get_future().get();

        velinor::TRecordingUserInterface userInterface;
        velinor::TProgram program(userInterface, {});
        velinor::TfrmMain& main = program.Main();
        main.MutableState().ProgramDir = programDir.Path().string() + "/";
        main.MutableSettings().Preferences.UpdateAddress =
            fmt::format("https://127.0.0.1:{}/repo", port);
        velinor::TTools& tools = program.Tools();
        tools.ShowUpdateWindow();
        velinor::TfrmUpdate& window = *tools.frmUpdate;
        window.SetSslConfiguration(velinor::testing::UpdateClientTls(CertificateDir));
        for (int i = 0; i < 20; ++i) QApplication::processEvents();

        const std::int64_t idle = StatusBytes("VmRSS");
        if (!ResetPeakMemory()) state.SkipWithError("cannot reset the peak memory");
        TPauseWatch pauses;
        const Clock::time_point start = Clock::now();
        window.btnAction->click();
        while (!window.btnClose->isEnabled() && Clock::now() - start < ServerDeadline)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double peakMB = double(StatusBytes("VmHWM") - idle) * 1e-6;
        const bool refused = window.btnOutPut->text() == "Server message";
        const bool unchanged = velinor::testing::FolderBytes(programDir.Path()) == before;
        serverThread->wait();

        state.SetIterationTime(seconds);
        state.counters["peak_above_idle_MB"] = peakMB;
        state.counters["longest_pause_ms"] = pauses.LongestMs();
        state.counters["folder_unchanged"] = unchanged;
        state.counters["refused"] = refused;
        const bool met = refused && unchanged && peakMB <= PeakTargetMB && pauses.LongestMs() <= PauseTargetMs;
        fmt::print("{} Content-Length: peak {:.1f} MB above idle (at most {}), longest pause {:.0f} ms (at most {}), "
                   "folder {}, answer {}: target {}\n",
                   announced ? "with" : "without", peakMB, PeakTargetMB, pauses.LongestMs(), PauseTargetMs,
                   unchanged ? "unchanged" : "CHANGED", refused ? "refused" : "TAKEN", met ? "met" : "NOT met");
    }
}
BENCHMARK_CAPTURE(BM_UpdateCheckAgainstOneGibibyte, announced, true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UpdateCheckAgainstOneGibibyte, unannounced, false)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv, "velinor_bench_update_config"); }
