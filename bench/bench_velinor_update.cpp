// The update check against a server whose answer to the information file is
// 1 GiB, with and without its Content-Length: the window's peak memory above
// its idle state, the longest pause of its event loop, and whether the
// program's folder holds what it held before. Beside them the download of a
// new program of 1 GiB, from "Get new version" to the updater's start at
// "Install", with the same measures. The server runs on loopback in a thread
// of its own and stops by itself.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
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
#include <filesystem>
#include <future>
#include <map>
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

using bench::TMeasurement;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t AnswerBytes = std::int64_t(1) << 30;
constexpr int PieceBytes = 64 * 1024;
constexpr auto ServerDeadline = std::chrono::seconds(60);  // the server's own end, whatever the client does
constexpr auto ProgramDeadline = std::chrono::seconds(300);  // the same for the program download, read twice after it
constexpr double PeakTargetMB = 50;
constexpr double PauseTargetMs = 200;

const QString CertificateDir = UPDATE_CERTIFICATES "/";

constexpr const char* BigAnswerStart = "0.9.9 build 9\n";

// Answers on 127.0.0.1: the files named in small get their body at once;
// any other request gets AnswerBytes of a version line and blanks, a piece
// at a time as the socket takes them, so that the server holds no more than
// a few pieces. Made and run in a thread of its own, it ends when the client
// has left that answer, the answer has been sent, or the deadline has passed.
class TBigAnswerServer : public QObject {
public:
    TBigAnswerServer(bool announced, std::chrono::seconds deadline, std::map<QByteArray, QByteArray> small = {})
        : Announced(announced), Small(std::move(small)) {
        Server.setSslConfiguration(velinor::testing::UpdateServerTls(CertificateDir));
        Server.listen(QHostAddress::LocalHost);
        connect(&Server, &QTcpServer::pendingConnectionAvailable, this, [this] { Accept(); });
        QTimer::singleShot(deadline, this, [this] { Loop.quit(); });
    }
    quint16 Port() const { return Server.serverPort(); }
    void Run() { Loop.exec(); }

private:
    void Accept() {
        QTcpSocket* socket = Server.nextPendingConnection();
        if (!socket) return;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request = QByteArray()]() mutable {
            request += socket->readAll();
            if (!request.contains("\r\n\r\n")) return;
            const QByteArray name = request.split(' ').value(1).split('?').front().split('/').back();
            if (const auto found = Small.find(name); found != Small.end()) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(found->second.size()) +
                              "\r\nConnection: close\r\n\r\n" + found->second);
                socket->disconnectFromHost();
            } else if (Sent < 0) {
                Begin(socket);
            }
        });
    }
    void Begin(QTcpSocket* socket) {
        connect(socket, &QTcpSocket::disconnected, this, [this] { Loop.quit(); });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this] { Loop.quit(); });
        connect(static_cast<QSslSocket*>(socket), &QSslSocket::encryptedBytesWritten, this, [this, socket] { SendMore(socket); });
        const QByteArray length = Announced ? "Content-Length: " + QByteArray::number(AnswerBytes) + "\r\n" : "";
        socket->write("HTTP/1.1 200 OK\r\n" + length + "Connection: close\r\n\r\n" + BigAnswerStart);
        Sent = qstrlen(BigAnswerStart);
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
    const std::map<QByteArray, QByteArray> Small;
    const QByteArray Piece{PieceBytes, ' '};
    QEventLoop Loop;
    QSslServer Server;
    qint64 Sent = -1;
};

// The server in a thread of its own, listening once made.
class TServerThread {
public:
    template <typename... TArguments>
    explicit TServerThread(TArguments... arguments) {
        std::promise<quint16> listening;
        Thread.reset(QThread::create([&listening, arguments...] {
            TBigAnswerServer server(arguments...);
            listening.set_value(server.Port());
            server.Run();
        }));
        Thread->start();
        Port = listening.get_future().get();
    }
    ~TServerThread() { Thread->wait(); }
    quint16 Port = 0;

private:
    std::unique_ptr<QThread> Thread;
};

// Velinor with its update window shown, asking the local server on the port.
class TUpdateWindowUnderTest {
public:
    TUpdateWindowUnderTest(const std::filesystem::path& programDir, quint16 port) : Program(UserInterface, {}) {
        velinor::TfrmMain& main = Program.Main();
        main.MutableState().ProgramDir = programDir.string() + "/";
        main.MutableSettings().Preferences.UpdateAddress = fmt::format("https://127.0.0.1:{}/repo", port);
        Program.Tools().ShowUpdateWindow();
        Window().SetSslConfiguration(velinor::testing::UpdateClientTls(CertificateDir));
    }
    velinor::TfrmUpdate& Window() { return *Program.Tools().frmUpdate; }

private:
    velinor::TRecordingUserInterface UserInterface;
    velinor::TProgram Program;
};

void BM_UpdateCheckAgainstOneGibibyte(benchmark::State& state, bool announced) {
    for (auto _ : state) {
        const bench::ScratchFolder programDir("velinor_bench_update_program");
        velinor::testing::WriteText(programDir.Path() / "vnupdateinfo.txt", "0.9.4 build 1\nearlier\n");
        velinor::testing::WriteText(programDir.Path() / "Velinor-x86_64", "the program itself");
        const auto before = velinor::testing::FolderBytes(programDir.Path());

        TServerThread server(announced, ServerDeadline);
        TUpdateWindowUnderTest shown(programDir.Path(), server.Port);
        velinor::TfrmUpdate& window = shown.Window();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();

        TMeasurement measured(state);
        const Clock::time_point deadline = Clock::now() + ServerDeadline;
        window.btnAction->click();
        while (window.Busy() && Clock::now() < deadline) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        measured.End();
        const bool refused = window.btnOutPut->text() == "Server message";
        const bool unchanged = velinor::testing::FolderBytes(programDir.Path()) == before;

        state.counters["folder_unchanged"] = unchanged;
        state.counters["refused"] = refused;
        const bool met = refused && unchanged && measured.WithinTargets(PeakTargetMB, PauseTargetMs);
        fmt::print("{} Content-Length: peak {:.1f} MB above idle (at most {}), longest pause {:.0f} ms (at most {}), "
                   "folder {}, answer {}: target {}\n",
                   announced ? "with" : "without", measured.PeakAboveIdleMB(), PeakTargetMB, measured.LongestPauseMs(),
                   PauseTargetMs, unchanged ? "unchanged" : "CHANGED", refused ? "refused" : "TAKEN",
                   met ? "met" : "NOT met");
    }
}
BENCHMARK_CAPTURE(BM_UpdateCheckAgainstOneGibibyte, announced, true)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UpdateCheckAgainstOneGibibyte, unannounced, false)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

QByteArray Hex(QCryptographicHash& hash) { return hash.result().toHex(); }

// The information file of a newer version whose program is the big answer.
QByteArray InfoFileForTheBigProgram(const QByteArray& updater) {
    QCryptographicHash md5(QCryptographicHash::Md5);
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    for (QCryptographicHash* hash : {&md5, &sha256}) hash->addData(QByteArrayView(BigAnswerStart));
    const QByteArray piece(PieceBytes, ' ');
    for (std::int64_t done = qstrlen(BigAnswerStart); done < AnswerBytes; done += PieceBytes) {
        const QByteArrayView part = QByteArrayView(piece).first(std::min<std::int64_t>(PieceBytes, AnswerBytes - done));
        md5.addData(part);
        sha256.addData(part);
    }
    return "0.9.9 build 9\nWin32-MD5Sum: 0\nLinux32-MD5Sum: 0\nWin64-MD5Sum: 0\nLinux64-MD5Sum: " + Hex(md5) +
           "\nLinux64-SHA256: " + Hex(sha256) + "\nUpdater-SHA256: " +
           QCryptographicHash::hash(updater, QCryptographicHash::Sha256).toHex() + "\n";
}

// From "Get new version" to the updater's start: the updater and a program of
// 1 GiB are fetched, the program is read again at the end of its download and
// once more at "Install", and the updater, a stub, leaves a mark.
void BM_ProgramDownloadOfOneGibibyte(benchmark::State& state) {
    const QByteArray updater = "#!/bin/sh\ntouch \"$(dirname \"$0\")/updater-ran\"\n";
    const QByteArray info = InfoFileForTheBigProgram(updater);
    for (auto _ : state) {
        const bench::ScratchFolder programDir("velinor_bench_update_program");
        TServerThread server(true, ProgramDeadline,
                             std::map<QByteArray, QByteArray>{{"vnupdateinfo.txt", info}, {"vnupdater-x86_64", updater}});

        TUpdateWindowUnderTest shown(programDir.Path(), server.Port);
        velinor::TfrmUpdate& window = shown.Window();
        const Clock::time_point deadline = Clock::now() + ProgramDeadline;
        const auto waitFor = [&](const auto& done) {
            while (!done() && Clock::now() < deadline) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        };
        window.btnAction->click();
        waitFor([&] { return !window.Busy(); });
        if (window.btnAction->text() != "Get new version") state.SkipWithError("the check found no newer version");
        for (int i = 0; i < 20; ++i) QApplication::processEvents();

        TMeasurement measured(state);
        window.btnAction->click();
        waitFor([&] { return !window.Busy(); });
        const bool offered = window.btnClose->text() == "Install";
        if (offered) window.btnClose->click();
        const std::filesystem::path mark = programDir.Path() / "updater-ran";
        waitFor([&] { return !offered || std::filesystem::exists(mark); });
        measured.End();
        const bool installed = std::filesystem::exists(mark);

        state.counters["installed"] = installed;
        const bool met = installed && measured.WithinTargets(PeakTargetMB, PauseTargetMs);
        fmt::print("program of 1 GiB: peak {:.1f} MB above idle (at most {}), longest pause {:.0f} ms (at most {}), "
                   "updater {}: target {}\n",
                   measured.PeakAboveIdleMB(), PeakTargetMB, measured.LongestPauseMs(), PauseTargetMs,
                   installed ? "started" : "NOT STARTED", met ? "met" : "NOT met");
    }
}
BENCHMARK(BM_ProgramDownloadOfOneGibibyte)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv, "velinor_bench_update_config"); }
