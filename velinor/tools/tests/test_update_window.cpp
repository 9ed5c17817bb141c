#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <functional>
#include <map>
#include <optional>

#include "denied_folders.hpp"
#include "dysnomia_stub.hpp"
#include "main_window_fixture.hpp"
#include "quit_questions.hpp"
#include "return_in_dialogs.hpp"
#include "temporary_folder.hpp"
#include "update_server_tls.hpp"
#include "write_failures.hpp"
#include "velinor/tools/download.hpp"
#include "velinor/tools/dysnomia_window.hpp"
#include "velinor/tools/editor_window.hpp"
#include "velinor/tools/preferences_window.hpp"
#include "velinor/tools/tools.hpp"
#include "velinor/tools/update_window.hpp"

namespace velinor {
namespace {

using testing::ReadText;
using testing::TTemporaryFolder;
using testing::WriteText;
namespace fs = std::filesystem;

const QString CertificateDir = TEST_DATA_DIR "/update/";
constexpr int WaitMs = 5000;
constexpr std::chrono::milliseconds ShortSilence{300};

// Canned HTTP/1.1 answers over TLS on 127.0.0.1, one per file name. An
// answer is sent at once, then its trickled part one byte every 100 ms (or
// its own interval); the connection is closed after it unless the answer is
// held open, as a server that stopped answering holds it.
class TTestServer : public QObject {
public:
    struct TAnswer {
        TAnswer(QByteArray now = {}, QByteArray trickled = {}, bool heldOpen = false, int intervalMs = 100)
            : Now(std::move(now)), Trickled(std::move(trickled)), HeldOpen(heldOpen), IntervalMs(intervalMs) {}
        QByteArray Now;
        QByteArray Trickled;
        bool HeldOpen;
        int IntervalMs;
    };

    // The tests' certificate names 127.0.0.1 and localhost, no other address.
    explicit TTestServer(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost)) {
        Server.setSslConfiguration(testing::UpdateServerTls(CertificateDir));
        Server.listen(address);
        QObject::connect(&Server, &QTcpServer::pendingConnectionAvailable, this, [this] { Accept(); });
    }
    bool Listening() const { return Server.isListening(); }
    QString Base() const {
        return QString("https://%1:%2/repo").arg(Server.serverAddress().toString()).arg(Server.serverPort());
    }
    QString Address(const QString& fileName) const { return Base() + "/main/autoupdate/" + fileName + "?raw=true"; }

    void Serve(const QByteArray& fileName, const QByteArray& body, int status = 200) {
        Answers[fileName] = {Headers(status, body.size()) + body};
    }
    void ServeRaw(const QByteArray& fileName, const QByteArray& answer) { Answers[fileName] = {answer}; }
    // Sends sentFirst (nothing by default) and then nothing more.
    void Hold(const QByteArray& fileName, const QByteArray& sentFirst = {}) {
        Answers[fileName] = {sentFirst, {}, true};
    }
    // The headers at once, the body one byte every intervalMs.
    void Trickle(const QByteArray& fileName, const QByteArray& body, int intervalMs = 100) {
        Answers[fileName] = {Headers(200, body.size()), body, false, intervalMs};
    }
    static QByteArray Headers(int status, qint64 length) {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(length) +
               "\r\nConnection: close\r\n\r\n";
    }

    std::vector<QByteArray> Requests;  // the request targets, in order
    std::map<QByteArray, TAnswer> Answers;

private:
    void Accept() {
        while (QTcpSocket* socket = Server.nextPendingConnection())
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
    }
    void Answer(QTcpSocket* socket) {
        QByteArray& request = Pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) return;
        const QByteArray target = request.split(' ').value(1);
        Requests.push_back(target);
        const QByteArray name = target.split('?').front().split('/').back();
        const auto found = Answers.find(name);
        const TAnswer answer = found != Answers.end() ? found->second
                                                      : TAnswer{"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n"
                                                                "Connection: close\r\n\r\nnot found"};
        socket->write(answer.Now);
        if (!answer.Trickled.isEmpty()) return TrickleTo(socket, answer.Trickled, answer.IntervalMs);
        if (!answer.HeldOpen) socket->disconnectFromHost();
    }
    static void TrickleTo(QTcpSocket* socket, const QByteArray& bytes, int intervalMs) {
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, bytes, sent = qsizetype(0)]() mutable {
            socket->write(bytes.mid(sent++, 1));
            if (sent < bytes.size()) return;
            timer->stop();
            socket->disconnectFromHost();
        });
        timer->start(intervalMs);
    }
    QSslServer Server;
    std::map<QTcpSocket*, QByteArray> Pending;
};

QByteArray Hex(const QByteArray& data, QCryptographicHash::Algorithm algorithm) {
    return QCryptographicHash::hash(data, algorithm).toHex();
}

// Each start of the updater adds its arguments.
const QByteArray UpdaterScript =
    "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/updater-arguments.txt\"\n";
const QByteArray ProgramBody = "the new program";

QByteArray InfoFile(const QByteArray& version, const QByteArray& programBody, bool updaterDigest = true) {
    QByteArray text = version + "\nWin32-MD5Sum: 0\nLinux32-MD5Sum: 0\nWin64-MD5Sum: 0\nLinux64-MD5Sum: " +
                      Hex(programBody, QCryptographicHash::Md5) + "\nLinux64-SHA256: " +
                      Hex(programBody, QCryptographicHash::Sha256) + "\n";
    if (updaterDigest) text += "Updater-SHA256: " + Hex(UpdaterScript, QCryptographicHash::Sha256) + "\n";
    return text + "What is new: everything\n";
}

class UpdateWindow : public testing::TMainWindowFixture {
protected:
    void SetUp() override {
        TMainWindowFixture::SetUp();
        TfrmMain& main = Open();
        main.MutableState().ProgramDir = Folder.Path().string() + "/";
        Tools = std::make_unique<TTools>(main);
        main.MutableSettings().Preferences.UpdateAddress = Server.Base().toStdString();
    }
    void TearDown() override {
        Tools.reset();
        TMainWindowFixture::TearDown();
    }
    TfrmUpdate& Update(bool trusted = true) {
        Tools->ShowUpdateWindow();
        if (trusted) Tools->frmUpdate->SetSslConfiguration(testing::UpdateClientTls(CertificateDir));
        if (SilenceLimit) Tools->frmUpdate->SetSilenceLimit(*SilenceLimit);
        if (WholeLimit) Tools->frmUpdate->SetWholeLimit(*WholeLimit);
        return *Tools->frmUpdate;
    }
    // What the "Server message" button shows, in its box titled "Server Information".
    QString ServerMessage(TfrmUpdate& window) {
        if (window.btnOutPut->text() != "Server message") return {};
        QTest::mouseClick(window.btnOutPut, Qt::LeftButton);
        if (UserInterface.Calls.empty() || UserInterface.Calls.back().Detail != "Server Information") return {};
        return UserInterface.Calls.back().Text;
    }
    // Clicks the check and waits for its end.
    void Check(TfrmUpdate& window) {
        QTest::mouseClick(window.btnAction, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Busy(); }, WaitMs));
    }
    // The failed state: an empty bar and, in red, the reason above the hint.
    static void ExpectFailure(TfrmUpdate& window, const QString& failure, const QString& hint) {
        EXPECT_EQ(window.pbAction->value(), 0);
        EXPECT_GT(window.pbAction->maximum(), 0);
        EXPECT_EQ(window.lblInfo->text(), failure + "\n" + hint);
        EXPECT_EQ(window.lblInfo->styleSheet(), "color: red;");
    }
    fs::path InProgramDir(const std::string& name) const { return Folder.Path() / name; }
    std::vector<QString> Errors() const { return UserInterface.Texts(TRecordingUserInterface::TKind::Error); }

    TTemporaryFolder Folder;
    TTestServer Server;
    std::unique_ptr<TTools> Tools;
    std::optional<std::chrono::milliseconds> SilenceLimit;  // the downloader's own when empty
    std::optional<std::chrono::milliseconds> WholeLimit;    // the same
};

TEST_F(UpdateWindow, StartState) {
    TfrmUpdate& window = Update();
    EXPECT_EQ(window.windowTitle(), "Velinor update control");
    EXPECT_EQ(window.btnAction->text(), "Check for updates");
    EXPECT_EQ(window.btnOutPut->text(), "Whats new?");
    EXPECT_EQ(window.btnClose->text(), "Close");
    EXPECT_EQ(window.lblInfo->text(), "^ click \"Check for update\"");
    EXPECT_EQ(window.lblCurrentVersion->text(), "Your version: 0.9.4 build 1");
}

TEST_F(UpdateWindow, NewerVersionOffersTheDownload) {
    Server.Serve("vnupdateinfo.txt", InfoFile("0.9.5 build 2", ProgramBody));
    TfrmUpdate& window = Update();
    Check(window);
    ASSERT_EQ(Server.Requests.size(), 1u);
    EXPECT_EQ(Server.Requests[0], "/repo/main/autoupdate/vnupdateinfo.txt?raw=true");
    EXPECT_EQ(window.btnAction->text(), "Get new version");
    EXPECT_TRUE(window.btnAction->isEnabled());
    EXPECT_EQ(window.lblCurrentVersion->text(), "Your version: 0.9.4 build 1 < Server version: 0.9.5 build 2");
    EXPECT_EQ(window.lblInfo->text(), "^ click to \"Download new version\"");
    EXPECT_EQ(window.pbAction->value(), window.pbAction->maximum());
    EXPECT_GT(window.pbAction->maximum(), 0);
    EXPECT_EQ(QByteArray::fromStdString(ReadText(InProgramDir("vnupdateinfo.txt"))),
              InfoFile("0.9.5 build 2", ProgramBody));
}

TEST_F(UpdateWindow, SameVersionIsNoNewVersion) {
    Server.Serve("vnupdateinfo.txt", InfoFile("0.9.4 build 1", ProgramBody));
    TfrmUpdate& window = Update();
    Check(window);
    EXPECT_EQ(window.lblInfo->text(), "There is no new version.\n Server version: 0.9.4 build 1");
    EXPECT_FALSE(window.btnAction->isEnabled());
    EXPECT_FALSE(window.btnOutPut->isEnabled());
}

// A 200 answer that is no information file (a proxy's or a maintenance
// page, nothing at all) fails the check with its line 1 and replaces nothing.
TEST_F(UpdateWindow, AnAnswerThatIsNoInformationFileFailsAndReplacesNothing) {
    const struct {
        const char* Name;
        QByteArray Answer;
        const char* LineOne;  // as the label quotes it
    } answers[] = {
        {"one line", "<html>moved</html>\n", "<html>moved</html>"},
        {"a maintenance page",
         "<!DOCTYPE html>\r\n<html><head><title>Maintenance</title></head>\r\n"
         "<body>0.9.5 build 2 is coming</body></html>\r\n",
         "<!DOCTYPE html>"},
        {"nothing", "", ""},
    };
    const std::string earlier("0.9.3 build 1\nearlier\0\xff\n", 24);
    TfrmUpdate& window = Update();
    for (const auto& [name, answer, lineOne] : answers) {
        SCOPED_TRACE(name);
        WriteText(InProgramDir("vnupdateinfo.txt"), earlier);
        Server.Serve("vnupdateinfo.txt", answer);
        Check(window);
        EXPECT_EQ(window.btnOutPut->text(), "Server message");
        EXPECT_EQ(window.btnAction->text(), "Check for updates");
        EXPECT_TRUE(window.btnAction->isEnabled());
        const QString failure = QString("Line 1 of \"vnupdateinfo.txt\" is not a version \"%d.%d.%d build %d\": "
                                        "\"%1\"").arg(lineOne);
        EXPECT_TRUE(ServerMessage(window).contains(failure));
        ExpectFailure(window, "The check failed: " + failure, "^ click \"Check for update\"");
        EXPECT_EQ(ReadText(InProgramDir("vnupdateinfo.txt")), earlier);
        EXPECT_EQ(testing::EntriesIn(Folder.Path()), 1);
    }
}

// Each failure leaves the earlier information file as it was and says why:
// with the server's own "Not Found" for a missing file, or the plain address
// of its redirect. How a body cut short shows is the toolkit's.
TEST_F(UpdateWindow, FailedDownloadsReplaceNothing) {
    const struct {
        const char* Name;
        QByteArray Answer;
        QString Failure;  // in the label's reason
    } answers[] = {
        {"missing file", {}, "Not Found"},
        {"redirect to http", "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:1/x.txt\r\nContent-Length: 0\r\n\r\n",
         "Redirect to a non-https address refused: http://127.0.0.1:1/x.txt"},
        {"redirect to a file", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n",
         "Redirect to a non-https address refused: file:///etc/passwd"},
        {"truncated body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0.9.9 build 9\n", ""},
    };
    TfrmUpdate& window = Update();
    for (const auto& [name, answer, failure] : answers) {
        WriteText(InProgramDir("vnupdateinfo.txt"), "earlier\n");
        Server.Answers.clear();
        if (!answer.isEmpty()) Server.ServeRaw("vnupdateinfo.txt", answer);
        Check(window);
        EXPECT_EQ(window.btnOutPut->text(), "Server message") << name;
        EXPECT_TRUE(window.lblInfo->text().startsWith("The check failed: ")) << name;
        EXPECT_TRUE(window.lblInfo->text().contains(failure)) << name << ": " << window.lblInfo->text().toStdString();
        EXPECT_TRUE(window.lblInfo->text().endsWith("\n^ click \"Check for update\"")) << name;
        EXPECT_EQ(window.pbAction->value(), 0) << name;
        EXPECT_EQ(ReadText(InProgramDir("vnupdateinfo.txt")), "earlier\n") << name;
        EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), fs::directory_iterator()), 1) << name;
    }
}

// The disk fills while the body arrives: the earlier file keeps every byte,
// nothing of the download stays, and the server message says why.
TEST_F(UpdateWindow, ADownloadOnAFullDiskReplacesNothingAndSaysWhy) {
    WriteText(InProgramDir("vnupdateinfo.txt"), "earlier\n");
    Server.Serve("vnupdateinfo.txt", InfoFile("9.9.9 build 9", ProgramBody));
    TfrmUpdate& window = Update();
    {
        testing::TFileSizeLimit limit;
        ASSERT_TRUE(limit.IsSet());
        Check(window);
    }
    EXPECT_EQ(ReadText(InProgramDir("vnupdateinfo.txt")), "earlier\n");
    EXPECT_EQ(testing::EntriesIn(Folder.Path()), 1);
    EXPECT_TRUE(ServerMessage(window).contains("Not saved: File too large"));
}

QByteArray HopFile(int hop) { return "hop" + QByteArray::number(hop) + ".txt"; }

// Chains of https redirects on the same host, each hop to the next file
// hop1.txt, hop2.txt, …, by its whole address or relative to the last; and
// one to another host name of the same server.
TEST_F(UpdateWindow, HttpsRedirectsAreFollowed) {
    const struct {
        const char* Name;
        int Hops;
        QString Base;  // of the addresses in Location; empty: relative ones
    } chains[] = {
        {"1 hop", 1, Server.Base()},
        {"3 hops, relative, without \"Connection: close\"", 3, {}},
        {"20 hops", 20, Server.Base()},
        {"another host", 1, Server.Base().replace("127.0.0.1", "localhost")},
    };
    for (const auto& [name, hops, base] : chains) {
        SCOPED_TRACE(name);
        Server.Answers.clear();
        Server.Requests.clear();
        for (int hop = 1; hop <= hops; ++hop) {
            const QByteArray from = hop == 1 ? "vnupdateinfo.txt" : HopFile(hop - 1);
            const QByteArray to = HopFile(hop);
            const QByteArray location = base.isEmpty() ? to : base.toLatin1() + "/main/autoupdate/" + to;
            Server.ServeRaw(from, "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n" +
                                      (base.isEmpty() ? "" : "Connection: close\r\n") + "\r\n");
        }
        Server.Serve(HopFile(hops), InfoFile("1.0.0 build 0", ProgramBody));
        TfrmUpdate& window = Update();
        Check(window);
        EXPECT_EQ(window.btnAction->text(), "Get new version");
        EXPECT_EQ(Server.Requests.size(), std::size_t(hops + 1));
        EXPECT_EQ(QByteArray::fromStdString(ReadText(InProgramDir("vnupdateinfo.txt"))),
                  InfoFile("1.0.0 build 0", ProgramBody));
        window.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
    }
}

TEST_F(UpdateWindow, UnknownCertificateAuthorityFails) {
    Server.Serve("vnupdateinfo.txt", InfoFile("0.9.5 build 2", ProgramBody));
    TfrmUpdate& window = Update(false);
    Check(window);
    EXPECT_EQ(window.btnOutPut->text(), "Server message");
    EXPECT_FALSE(fs::exists(InProgramDir("vnupdateinfo.txt")));
}

TEST_F(UpdateWindow, NotConfiguredSaysSo) {
    Tools->Main().MutableSettings().Preferences.UpdateAddress = "http://127.0.0.1/insecure";
    TfrmUpdate& window = Update();
    QTest::mouseClick(window.btnAction, Qt::LeftButton);
    EXPECT_TRUE(window.lblInfo->text().startsWith("Updates are not configured"));
    EXPECT_TRUE(Server.Requests.empty());
    const QString caption = Tools->Main().windowTitle();
    window.close();
    Tools->StartUpdateCheck();
    EXPECT_EQ(Tools->Main().windowTitle(), caption);
    EXPECT_TRUE(Server.Requests.empty());
}

class UpdateInstall : public UpdateWindow {
protected:
    // Checks and gets the new version; true when "Install" is offered.
    // The file named silent gets no answer.
    bool CheckAndGet(const QByteArray& info, const QByteArray& servedProgram, const QByteArray& silent = {}) {
        Server.Serve("vnupdateinfo.txt", info);
        Server.Serve("vnupdater-x86_64", UpdaterScript);
        Server.Serve("Velinor-x86_64_new", servedProgram);
        if (!silent.isEmpty()) Server.Hold(silent);
        TfrmUpdate& window = Update();
        Check(window);
        QTest::mouseClick(window.btnAction, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Busy(); }, WaitMs));
        return window.btnClose->text() == "Install";
    }
    // Clicks "Install" and waits for the check of the files.
    void Install() {
        TfrmUpdate& window = *Tools->frmUpdate;
        QTest::mouseClick(window.btnClose, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull() || !Tools->frmUpdate->Busy(); }, WaitMs));
    }
    fs::path Arguments() const { return InProgramDir("updater-arguments.txt"); }
    // A Dysnomia run of the main window's tools that goes on for 30 s, so
    // that the quit has a question to ask.
    void StartDysnomiaRun() {
        TfrmMain& main = Tools->Main();
        main.SetToolWindows(Tools.get());
        testing::UseDysnomiaStub(main, Bin.Path(), "echo 'CYCLE 1: a'\nexec sleep 30\n");
        testing::WriteConditionFile(InProgramDir("run_dys_01.prf"));
        Tools->RunDysnomia(InProgramDir("run_dys_01.prf").string());
    }

    TTemporaryFolder Bin;
};

TEST_F(UpdateInstall, MatchingFilesAreInstalledByTheUpdater) {
    ASSERT_TRUE(CheckAndGet(InfoFile("0.9.5 build 2", ProgramBody), ProgramBody));
    EXPECT_EQ(Tools->frmUpdate->lblInfo->text(), "clik \"Install\" to make update ->");
    QTest::mouseClick(Tools->frmUpdate->btnClose, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(Arguments()) && !ReadText(Arguments()).empty(); }, WaitMs));
    const QString ownName = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    EXPECT_EQ(QString::fromStdString(ReadText(Arguments())), "-f\"" + ownName + "\"\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
}

// Install asks whether Velinor may still update itself: a folder taken out
// of the user's hands since the download (here, as by a package of Velinor
// installed over it) starts no updater and says why.
TEST_F(UpdateInstall, InstallStartsNoUpdaterOnceVelinorMayNotUpdateItself) {
    ASSERT_TRUE(CheckAndGet(InfoFile("0.9.5 build 2", ProgramBody), ProgramBody));
    Tools->Main().MutableState().InstalledBy = TInstalledBy::PackageManager;
    Install();
    const QString refusal = "Velinor was installed by the package manager: update it with the package manager.";
    EXPECT_EQ(Errors(), std::vector<QString>{refusal});
    ASSERT_FALSE(Tools->frmUpdate.isNull());
    EXPECT_EQ(Tools->frmUpdate->lblInfo->text(), refusal + "\n^ click to \"Download new version\"");
    QTest::qWait(300);
    EXPECT_FALSE(fs::exists(Arguments()));
}

TEST_F(UpdateInstall, WrongDigestIsNeitherKeptNorInstalled) {
    EXPECT_FALSE(CheckAndGet(InfoFile("0.9.5 build 2", ProgramBody), "a different program"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Errors()[0].startsWith("The downloaded program does not match the information file"));
    EXPECT_FALSE(fs::exists(InProgramDir("Velinor-x86_64_new")));
    EXPECT_EQ(Tools->frmUpdate->btnOutPut->text(), "Server message");
}

TEST_F(UpdateInstall, UpdaterWithoutPublishedDigestIsNotFetched) {
    EXPECT_FALSE(CheckAndGet(InfoFile("0.9.5 build 2", ProgramBody, false), ProgramBody));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Errors()[0].contains("Updater-SHA256:"));
    EXPECT_EQ(Server.Requests.size(), 1u);
    EXPECT_FALSE(fs::exists(InProgramDir("vnupdater-x86_64")));
}

// The check at Install reads the files again: the digests taken while they
// arrived do not stand for what is on disk now.
TEST_F(UpdateInstall, AFileChangedAfterTheDownloadIsRefusedAtInstall) {
    const std::string touching = "#!/bin/sh\ntouch \"$(dirname \"$0\")/updater-arguments.txt\"\n";
    for (const char* changed : {"vnupdater-x86_64", "Velinor-x86_64_new"}) {
        SCOPED_TRACE(changed);
        UserInterface.Calls.clear();
        ASSERT_TRUE(CheckAndGet(InfoFile("0.9.5 build 2", ProgramBody), ProgramBody));
        WriteText(InProgramDir(changed), touching);
        Install();
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(Errors()[0].contains("differs")) << Errors()[0].toStdString();
        QTest::qWait(100);
        EXPECT_FALSE(fs::exists(Arguments()));
        EXPECT_FALSE(QFileInfo(QString::fromStdString(InProgramDir("vnupdater-x86_64").string())).isExecutable());
        EXPECT_EQ(Tools->frmUpdate->btnClose->text(), "Close");
        Tools->frmUpdate->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
    }
}

// The first click disables the button until the files are checked; the
// second reaches nothing, so the updater starts once.
TEST_F(UpdateInstall, ASecondClickOnInstallStartsNoSecondUpdater) {
    ASSERT_TRUE(CheckAndGet(InfoFile("0.9.5 build 2", ProgramBody), ProgramBody));
    TfrmUpdate& window = *Tools->frmUpdate;
    QTest::mouseClick(window.btnClose, Qt::LeftButton);
    EXPECT_EQ(window.lblInfo->text(), "Checking the downloaded files ...");
    EXPECT_FALSE(window.btnClose->isEnabled());
    EXPECT_FALSE(window.btnAction->isEnabled());
    QTest::mouseClick(window.btnClose, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(Arguments()); }, WaitMs));
    QTest::qWait(300);
    const QString ownName = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    EXPECT_EQ(QString::fromStdString(ReadText(Arguments())), "-f\"" + ownName + "\"\n");
}

// Closing the window while the files are checked drops the install.
TEST_F(UpdateInstall, ClosingWhileTheFilesAreCheckedStartsNoUpdater) {
    ASSERT_TRUE(CheckAndGet(InfoFile("0.9.5 build 2", ProgramBody), ProgramBody));
    QTest::mouseClick(Tools->frmUpdate->btnClose, Qt::LeftButton);
    EXPECT_TRUE(Tools->frmUpdate->close());
    QTest::qWait(300);
    EXPECT_FALSE(fs::exists(Arguments()));
    EXPECT_TRUE(UserInterface.Calls.empty());
}

// Only the information file must come whole in time: the updater and the
// program, one byte every 100 ms past a whole-answer limit of 300 ms, arrive.
TEST_F(UpdateInstall, TheProgramsKeepOnlyTheSilenceLimit) {
    WholeLimit = std::chrono::milliseconds(300);
    Server.Serve("vnupdateinfo.txt", InfoFile("0.9.5 build 2", ProgramBody));
    Server.Trickle("vnupdater-x86_64", UpdaterScript);
    Server.Trickle("Velinor-x86_64_new", ProgramBody);
    TfrmUpdate& window = Update();
    Check(window);
    QTest::mouseClick(window.btnAction, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Busy(); }, 3 * WaitMs));
    EXPECT_EQ(window.btnClose->text(), "Install");
}

// Install ends Velinor: it asks what the quit asks (here the running
// Dysnomia's question) and closes the editor's tabs before the updater starts.
// After a No, or a tab whose save fails, no updater runs and the run goes on;
// after Yes to both, the updater starts and Velinor closes.
TEST_F(UpdateInstall, InstallAsksWhatTheQuitAsksBeforeTheUpdaterStarts) {
    TfrmMain& main = Tools->Main();
    StartDysnomiaRun();
    ASSERT_TRUE(Tools->frmDysnomia && Tools->frmDysnomia->Running());
    const TTemporaryFolder work;
    const fs::path kept = work.Path() / "gone" / "a.txt";
    fs::create_directories(kept.parent_path());
    WriteText(kept, "text\n");
    Tools->OpenFileInEditor(kept.string());
    Tools->Editor().ActiveTab()->Memo->insertAt("x", 0, 0);
    fs::remove_all(kept.parent_path());  // its save fails
    ASSERT_TRUE(CheckAndGet(InfoFile("0.9.5 build 2", ProgramBody), ProgramBody));
    const QString dysnomia = "Dysnomia is still running. Do you want to terminate?";
    const QString save = QString("Do you want to save changes made in the file \"%1\"?").arg(kept.c_str());
    const struct {
        const char* Name;
        std::deque<TRecordingUserInterface::TReply> Answers;
        std::vector<QString> Asked;
    } refusals[] = {
        {"No to Dysnomia", {false}, {dysnomia}},
        {"a save that fails", {true, true}, {dysnomia, save}},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.Name);
        UserInterface.Calls.clear();
        UserInterface.QuestionAnswers = refusal.Answers;
        Install();
        QTest::qWait(300);
        EXPECT_EQ(UserInterface.Texts(TRecordingUserInterface::TKind::Question), refusal.Asked);
        EXPECT_FALSE(fs::exists(Arguments()));
        ASSERT_TRUE(Tools->frmDysnomia);
        EXPECT_TRUE(Tools->frmDysnomia->Running());
        ASSERT_TRUE(Tools->frmEditor);
        EXPECT_EQ(Tools->frmEditor->TabCount(), 1);
        ASSERT_TRUE(Tools->frmUpdate);
        EXPECT_EQ(Tools->frmUpdate->btnClose->text(), "Install");
        EXPECT_TRUE(Tools->frmUpdate->btnClose->isEnabled());
    }
    UserInterface.Calls.clear();
    UserInterface.QuestionAnswers = {true, false};  // the tab's changes are dropped
    Install();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(Arguments()); }, WaitMs));
    EXPECT_EQ(UserInterface.Texts(TRecordingUserInterface::TKind::Question), (std::vector<QString>{dysnomia, save}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull() && Tools->frmDysnomia.isNull(); }, WaitMs));
    EXPECT_FALSE(main.isVisible());
}

// Install asks what the quit asks: Escape or the close button at any of its
// questions starts no updater and leaves Install offered.
TEST_F(UpdateInstall, EscapeOrTheCloseButtonAtAnyQuestionStartsNoUpdater) {
    StartDysnomiaRun();
    ASSERT_TRUE(Tools->frmDysnomia && Tools->frmDysnomia->Running());
    ASSERT_TRUE(CheckAndGet(InfoFile("0.9.5 build 2", ProgramBody), ProgramBody));
    const TTemporaryFolder work;
    testing::ExpectEveryRefusalEndsTheQuit(
        UserInterface, *Tools, work.Path(), [&] { Install(); },
        [&] { return Tools->frmDysnomia->DysThread->IsRunning(); },
        [&] {
            QTest::qWait(100);  // the updater writes its arguments at once
            EXPECT_FALSE(fs::exists(Arguments()));
            ASSERT_TRUE(Tools->frmUpdate);
            EXPECT_EQ(Tools->frmUpdate->btnClose->text(), "Install");
            EXPECT_TRUE(Tools->frmUpdate->btnClose->isEnabled());
        });
}

// While it lives, the questions show in the toolkit's boxes, and each box is
// answered Yes a while after it shows, as a user who reads it first answers it.
class TYesAfterAWhile final : public testing::TDialogWatch {
public:
    TYesAfterAWhile(TRecordingUserInterface& questions, int delayMs) : TDialogWatch(questions), delayMs_(delayMs) {}

protected:
    void Showing(QDialog& dialog) override {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            QTimer::singleShot(delayMs_, box, [box] { box->button(QMessageBox::Yes)->click(); });
    }

private:
    int delayMs_;
};

// A quit during the check at Install whose question is still open when the
// check ends: that Install asks nothing again and starts no updater, and the
// quit, answered Yes, ends Velinor.
TEST_F(UpdateInstall, AQuitDuringTheCheckAtInstallStartsNoUpdater) {
    TfrmMain& main = Tools->Main();
    StartDysnomiaRun();
    ASSERT_TRUE(Tools->frmDysnomia && Tools->frmDysnomia->Running());
    ASSERT_TRUE(CheckAndGet(InfoFile("0.9.5 build 2", ProgramBody), ProgramBody));
    QTest::mouseClick(Tools->frmUpdate->btnClose, Qt::LeftButton);
    ASSERT_EQ(Tools->frmUpdate->lblInfo->text().toStdString(), "Checking the downloaded files ...");
    {
        const TYesAfterAWhile answers(UserInterface, 500);
        EXPECT_TRUE(main.close());
    }
    QTest::qWait(300);
    EXPECT_EQ(UserInterface.Texts(TRecordingUserInterface::TKind::Question),
              std::vector<QString>{"Dysnomia is still running. Do you want to terminate?"});
    EXPECT_FALSE(fs::exists(Arguments()));
    EXPECT_FALSE(main.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull() && Tools->frmDysnomia.isNull(); }, WaitMs));
}

// The quit asks "Stop the download?" for a download that the user started: a
// No lets it go on, a Yes stops it. Each quit asks once.
TEST_F(UpdateWindow, TheQuitAsksBeforeItStopsTheUsersDownload) {
    TfrmMain& main = Tools->Main();
    main.SetToolWindows(Tools.get());
    const std::string earlier("earlier\n\0\xff", 10);
    WriteText(InProgramDir("vnupdateinfo.txt"), earlier);
    Server.Trickle("vnupdateinfo.txt", QByteArray(100, 'x'), 200);
    TfrmUpdate& window = Update();
    QTest::mouseClick(window.btnAction, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Server.Requests.empty(); }, WaitMs));
    EXPECT_FALSE(main.close());
    QTest::qWait(300);
    EXPECT_TRUE(window.Busy());
    EXPECT_EQ(UserInterface.Texts(TRecordingUserInterface::TKind::Question),
              std::vector<QString>{"Stop the download?"});
    UserInterface.QuestionAnswers.push_back(true);
    EXPECT_TRUE(main.close());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
    EXPECT_EQ(UserInterface.Texts(TRecordingUserInterface::TKind::Question),
              (std::vector<QString>{"Stop the download?", "Stop the download?"}));
    EXPECT_EQ(ReadText(InProgramDir("vnupdateinfo.txt")), earlier);
    EXPECT_EQ(testing::EntriesIn(Folder.Path()), 1);
}

// The update window closed by the user while the quit asks about a tab: the
// download was asked about already, so nothing asks again; the quit's Cancel
// leaves the download going on and its window open.
TEST_F(UpdateWindow, AWindowClosedDuringTheQuitsQuestionsIsNotAskedAgain) {
    TfrmMain& main = Tools->Main();
    main.SetToolWindows(Tools.get());
    Server.Trickle("vnupdateinfo.txt", QByteArray(100, 'x'), 200);
    TfrmUpdate& window = Update();
    QTest::mouseClick(window.btnAction, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Server.Requests.empty(); }, WaitMs));
    const TTemporaryFolder work;
    const fs::path file = work.Path() / "notes.txt";
    WriteText(file, "text\n");
    Tools->OpenFileInEditor(file.string());
    Tools->Editor().ActiveTab()->Memo->insertAt("x", 0, 0);
    const QString save = QString::fromStdString("Do you want to save changes made in the file \"" + file.string() + "\"?");
    using testing::TUserAct;
    using TShown = testing::TActInBoxes::TShown;
    {
        testing::TActInBoxes boxes(UserInterface, {TUserAct::Yes, TUserAct::Escape});
        boxes.Meanwhile = [&](const QString& text) {
            if (text == save && Tools->frmUpdate) Tools->frmUpdate->close();
        };
        EXPECT_FALSE(main.close());
        EXPECT_EQ(boxes.Shown, (std::vector<TShown>{{"Stop the download?", QMessageBox::Yes},
                                                    {save, QMessageBox::Cancel}}));
    }
    ASSERT_TRUE(Tools->frmUpdate);
    EXPECT_TRUE(Tools->frmUpdate->isVisible());
    EXPECT_TRUE(Tools->frmUpdate->Busy());
    EXPECT_EQ(Tools->frmEditor->Tab(0)->Caption(), "notes.txt*");
}

// The start-up check, whose window the user never saw, asks nothing: "Reset
// forms" and the quit end it as a failed one, and nothing of it stays.
TEST_F(UpdateWindow, TheStartUpCheckEndsSilentlyAtResetFormsAndAtTheQuit) {
    TfrmMain& main = Tools->Main();
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "Reset forms");
        Server.Hold("vnupdateinfo.txt");
        Server.Requests.clear();
        UserInterface.Calls.clear();
        Update().hide();
        Tools->StartUpdateCheck();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Server.Requests.empty(); }, WaitMs));
        if (quit) {
            main.SetToolWindows(Tools.get());
            EXPECT_TRUE(main.close());
        } else {
            Tools->ShowPreferences(0);
            Tools->frmPreferences->findChild<QPushButton*>("btnResetForms")->click();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
        EXPECT_TRUE(UserInterface.Calls.empty());
        EXPECT_EQ(main.windowTitle(), StartCaption());
        EXPECT_EQ(testing::EntriesIn(Folder.Path()), 0);
    }
}

// A Velinor that may not update itself asks the server nothing and leaves its
// folder as it was: the start-up check says nothing and opens no window, the
// check says why, and a download that a killed Velinor left there stays. (The
// window is not shown: a child of the test program cannot paint.)
TEST_F(UpdateWindow, AVelinorThatMayNotUpdateItselfAsksTheServerNothing) {
    Server.Serve("vnupdateinfo.txt", InfoFile("9.9.9 build 9", ProgramBody));
    const fs::path program = Folder.Path() / "velinor";
    fs::create_directory(program);
    WriteText(program / "vnupdateinfo.txt", "earlier\n");
    WriteText(program / "vnupdateinfo.txt.tmp-4242-0", "partial");
    const std::map<std::string, std::string> bytes = testing::FolderBytes(program);
    TfrmMain& main = Tools->Main();
    main.MutableState().ProgramDir = program.string() + "/";
    const auto expectNothingAsked = [&](const QString& refusal) {
        Tools->StartUpdateCheck();
        EXPECT_TRUE(Tools->frmUpdate.isNull());
        EXPECT_EQ(main.windowTitle(), StartCaption());
        TfrmUpdate window(main, *Tools);
        window.btnAction->click();
        QTest::qWait(200);
        EXPECT_EQ(window.lblInfo->text(), refusal);
        EXPECT_TRUE(Server.Requests.empty());
        EXPECT_TRUE(UserInterface.Calls.empty());
        EXPECT_EQ(testing::FolderBytes(program), bytes);
    };
    main.MutableState().InstalledBy = TInstalledBy::PackageManager;
    expectNothingAsked("Velinor was installed by the package manager: update it with the package manager.");
    main.MutableState().InstalledBy = TInstalledBy::User;
    EXPECT_WHERE_FOLDERS_ARE_DENIED(std::vector<fs::path>{program}, testing::WritingDenied, [&] {
        expectNothingAsked(QString::fromStdString("Velinor is installed in \"" + program.string() +
                                                  "\", which you cannot write."));
    });
    EXPECT_EQ(testing::FolderBytes(program), bytes);
}

TEST_F(UpdateWindow, StartUpCheckAsksAboutANewerVersion) {
    Server.Serve("vnupdateinfo.txt", InfoFile("0.9.5 build 2", ProgramBody));
    Update().hide();
    UserInterface.QuestionAnswers.push_back(true);
    Tools->StartUpdateCheck();
    EXPECT_EQ(Tools->Main().windowTitle(), StartCaption() + " -> Checking for new version!");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !UserInterface.Calls.empty(); }, WaitMs));
    EXPECT_EQ(Tools->Main().windowTitle(), StartCaption() + " -> new version \"0.9.5 build 2\" exists!");
    ASSERT_EQ(UserInterface.Calls.size(), 1u);
    EXPECT_EQ(UserInterface.Calls[0].Text, "New version (0.9.5 build 2) exists on server. Do you want to download it now?");
    EXPECT_EQ(UserInterface.Calls[0].Detail, "New version exists");
    ASSERT_FALSE(Tools->frmUpdate.isNull());
    EXPECT_TRUE(Tools->frmUpdate->isVisible());
    EXPECT_EQ(Tools->frmUpdate->btnAction->text(), "Get new version");
}

// Help > Check for update while the start-up check runs shows that check
// under way and offers no second one; its end still takes its notice out of
// the title. The server sends one byte every 100 ms for 1.4 s.
TEST_F(UpdateWindow, TheWindowShownDuringTheStartUpCheckShowsItUnderWay) {
    Server.Trickle("vnupdateinfo.txt", "0.9.4 build 1\n");
    Update().hide();
    Tools->StartUpdateCheck();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.Requests.size() == 1; }, WaitMs));
    TfrmUpdate& window = Update();
    EXPECT_FALSE(window.btnAction->isEnabled());
    EXPECT_EQ(window.lblInfo->text().toStdString(), "Downloading the information file ...");
    QTest::mouseClick(window.btnAction, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
    EXPECT_EQ(Server.Requests.size(), 1u);
    EXPECT_EQ(Tools->Main().windowTitle().toStdString(), StartCaption().toStdString());
    EXPECT_TRUE(UserInterface.Calls.empty());
}

TEST_F(UpdateWindow, StartUpCheckWithoutNewVersionRestoresTheCaption) {
    Server.Serve("vnupdateinfo.txt", InfoFile("0.9.4 build 1", ProgramBody));
    Update().hide();
    Tools->StartUpdateCheck();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
    EXPECT_EQ(Tools->Main().windowTitle(), StartCaption());
    EXPECT_TRUE(UserInterface.Calls.empty());
}

// The title names the file read through the launch parameter, before the
// check starts, or opened while the check runs: the check's notices go
// after the title as it stands and leave that name.
TEST_F(UpdateWindow, StartUpCheckKeepsTheNameOfTheFileInTheTitle) {
    const QString file = QStringLiteral(EXAMPLES_DIR "/single.pcr");
    for (const bool newer : {true, false})
        for (const bool duringTheCheck : {false, true}) {
            SCOPED_TRACE(std::string(newer ? "newer" : "same") +
                         (duringTheCheck ? ", opened during" : ", launched with"));
            Tools.reset();
            TfrmMain& main = Open(duringTheCheck ? QStringList{} : QStringList{file});
            main.MutableState().ProgramDir = Folder.Path().string() + "/";
            Tools = std::make_unique<TTools>(main);
            main.MutableSettings().Preferences.UpdateAddress = Server.Base().toStdString();
            Server.Serve("vnupdateinfo.txt", InfoFile(newer ? "0.9.5 build 2" : "0.9.4 build 1", ProgramBody));
            Update().hide();
            UserInterface.QuestionAnswers.push_back(false);
            const std::string before = main.windowTitle().toStdString();
            Tools->StartUpdateCheck();
            EXPECT_EQ(main.windowTitle().toStdString(), before + " -> Checking for new version!");
            std::string named = before;
            if (duringTheCheck) {
                main.LoadFiles(file);
                named = main.windowTitle().toStdString();
            }
            EXPECT_NE(named.find("single"), std::string::npos) << named;
            EXPECT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
            EXPECT_EQ(main.windowTitle().toStdString(),
                      newer ? named + " -> new version \"0.9.5 build 2\" exists!" : named);
        }
}

TEST(UpdateDownloader, SilenceLimitIsThirtySecondsAndWholeLimitSixtyByDefault) {
    EXPECT_EQ(THttpDownloader().SilenceLimit(), std::chrono::seconds(30));
    EXPECT_EQ(THttpDownloader().WholeLimit(), std::chrono::seconds(60));
}

// A server that stops sending before its headers, after them or within its body.
TEST_F(UpdateWindow, ASilentServerEndsTheCheckAsFailed) {
    const std::vector<std::pair<const char*, QByteArray>> silences{
        {"never answers", {}},
        {"sends only its headers", TTestServer::Headers(200, 100)},
        {"stops within its body", TTestServer::Headers(200, 100) + "0.9.9 build"},
    };
    SilenceLimit = ShortSilence;
    TfrmUpdate& window = Update();
    for (const auto& [name, sentFirst] : silences) {
        WriteText(InProgramDir("vnupdateinfo.txt"), "earlier\n");
        Server.Hold("vnupdateinfo.txt", sentFirst);
        Check(window);
        EXPECT_TRUE(window.btnAction->isEnabled()) << name;
        EXPECT_EQ(window.btnAction->text(), "Check for updates") << name;
        // The address asked and the test's limit of 300 ms.
        const QString expected = "No answer from \"" + Server.Address("vnupdateinfo.txt") + "\" for 0.3 s.";
        ExpectFailure(window, "The check failed: " + expected, "^ click \"Check for update\"");
        // The stop was the limit's, not the user's.
        const QString message = ServerMessage(window);
        EXPECT_TRUE(message.contains(expected)) << name;
        EXPECT_FALSE(message.contains("Operation canceled")) << message.toStdString();
        EXPECT_EQ(ReadText(InProgramDir("vnupdateinfo.txt")), "earlier\n") << name;
        EXPECT_EQ(testing::EntriesIn(Folder.Path()), 1) << name;
    }
}

// One byte every 100 ms for 1.4 s is slow, not silent.
TEST_F(UpdateWindow, ASlowServerIsWaitedFor) {
    Server.Trickle("vnupdateinfo.txt", "0.9.4 build 1\n");
    SilenceLimit = ShortSilence;
    TfrmUpdate& window = Update();
    Check(window);
    EXPECT_EQ(window.lblInfo->text(), "There is no new version.\n Server version: 0.9.4 build 1");
    EXPECT_EQ(ReadText(InProgramDir("vnupdateinfo.txt")), "0.9.4 build 1\n");
}

// Silence 300 ms, whole 1 s, a byte every 200 ms: the server is never
// silent, and the information file is still not whole in time.
TEST_F(UpdateWindow, AnInformationFileNotWholeInTimeFails) {
    const std::string earlier("earlier\n\0\xff", 10);
    WriteText(InProgramDir("vnupdateinfo.txt"), earlier);
    Server.Trickle("vnupdateinfo.txt", "0.9.4 build 1\nWhat is new: nothing\n", 200);
    SilenceLimit = ShortSilence;
    WholeLimit = std::chrono::seconds(1);
    TfrmUpdate& window = Update();
    Check(window);
    const QString expected = "No whole answer from \"" + Server.Address("vnupdateinfo.txt") + "\" within 1 s.";
    ExpectFailure(window, "The check failed: " + expected, "^ click \"Check for update\"");
    const QString message = ServerMessage(window);
    EXPECT_TRUE(message.contains(expected)) << message.toStdString();
    EXPECT_FALSE(message.contains("No answer from")) << message.toStdString();
    EXPECT_EQ(ReadText(InProgramDir("vnupdateinfo.txt")), earlier);
    EXPECT_EQ(testing::EntriesIn(Folder.Path()), 1);
}

// The close button, the title bar's close and "Reset forms" all ask before
// they stop a download that the user started, with No as the default. While
// the download goes on, its new file is locked, so that the check of another
// running program leaves it; a Yes stops it and nothing of it stays.
TEST_F(UpdateWindow, EveryCloseAsksBeforeItStopsADownload) {
    const std::vector<std::pair<const char*, std::function<void(TfrmUpdate&)>>> closes{
        {"close button", [](TfrmUpdate& window) { QTest::mouseClick(window.btnClose, Qt::LeftButton); }},
        {"title bar", [](TfrmUpdate& window) { window.close(); }},
        {"Reset forms", [this](TfrmUpdate&) {
             Tools->ShowPreferences(0);
             Tools->frmPreferences->findChild<QPushButton*>("btnResetForms")->click();
         }},
    };
    const std::string earlier("earlier\n\0\xff", 10);
    for (const auto& [name, closeWindow] : closes) {
        SCOPED_TRACE(name);
        UserInterface.Calls.clear();
        WriteText(InProgramDir("vnupdateinfo.txt"), earlier);
        Server.Trickle("vnupdateinfo.txt", QByteArray(100, 'x'), 200);
        TfrmUpdate& window = Update();
        QTest::mouseClick(window.btnAction, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Server.Requests.size() == 1; }, WaitMs));
        Server.Requests.clear();
        EXPECT_TRUE(window.btnClose->isEnabled());

        closeWindow(window);  // answered No
        QTest::qWait(300);
        ASSERT_FALSE(Tools->frmUpdate.isNull());
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.Busy());
        const auto files = testing::FolderBytes(Folder.Path());
        ASSERT_EQ(files.size(), 2u);
        const std::string temporary = std::next(files.begin())->first;
        EXPECT_TRUE(temporary.starts_with("vnupdateinfo.txt.tmp-")) << temporary;
        const int fd = ::open((Folder.Path() / temporary).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(errno, EWOULDBLOCK);
        ::close(fd);

        UserInterface.QuestionAnswers.push_back(true);
        closeWindow(window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
        EXPECT_EQ(UserInterface.Texts(TRecordingUserInterface::TKind::Question),
                  (std::vector<QString>{"Stop the download?", "Stop the download?"}));
        EXPECT_EQ(UserInterface.Calls.back().Detail, "No");  // the default button
        EXPECT_EQ(ReadText(InProgramDir("vnupdateinfo.txt")), earlier);
        EXPECT_EQ(testing::EntriesIn(Folder.Path()), 1);
    }
}

// What the stop leaves in the download's log, in place of the toolkit's "Operation canceled".
TEST(UpdateDownloader, AStopIsLoggedAsTheUsers) {
    TTestServer server;
    server.Trickle("vnupdateinfo.txt", QByteArray(100, 'x'), 200);
    TTemporaryFolder folder;
    THttpDownloader downloader;
    downloader.SetSslConfiguration(testing::UpdateClientTls(CertificateDir));
    QStringList log;
    QObject::connect(&downloader, &THttpDownloader::OnFinish, [&](bool, const QStringList& lines) { log = lines; });
    downloader.Start(server.Address("vnupdateinfo.txt"), QString::fromStdString((folder.Path() / "x").string()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests.size() == 1; }, WaitMs));
    downloader.Stop();
    EXPECT_FALSE(downloader.Running());
    EXPECT_EQ(downloader.Failure(), "The download was stopped.");
    EXPECT_TRUE(log.contains("The download was stopped.")) << log.join("|").toStdString();
    EXPECT_FALSE(log.contains("Operation canceled")) << log.join("|").toStdString();
    EXPECT_EQ(testing::EntriesIn(folder.Path()), 0);
}

// As when the program quits during the start-up check.
TEST_F(UpdateWindow, AWindowDestroyedDuringADownloadLeavesNoFile) {
    WriteText(InProgramDir("vnupdateinfo.txt"), "earlier\n");
    Server.Hold("vnupdateinfo.txt");
    QTest::mouseClick(Update().btnAction, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Server.Requests.empty(); }, WaitMs));
    ASSERT_EQ(testing::EntriesIn(Folder.Path()), 2);
    delete Tools->frmUpdate.data();
    EXPECT_EQ(ReadText(InProgramDir("vnupdateinfo.txt")), "earlier\n");
    EXPECT_EQ(testing::EntriesIn(Folder.Path()), 1);
}

TEST_F(UpdateWindow, StartUpCheckAgainstASilentServerEndsAsWithoutANetwork) {
    Server.Hold("vnupdateinfo.txt");
    SilenceLimit = ShortSilence;
    Update().hide();
    Tools->StartUpdateCheck();
    EXPECT_EQ(Tools->Main().windowTitle(), StartCaption() + " -> Checking for new version!");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
    EXPECT_EQ(Tools->Main().windowTitle(), StartCaption());
    EXPECT_TRUE(UserInterface.Calls.empty());
}

TEST_F(UpdateInstall, ASilentServerFailsTheUpdaterOrTheProgramStep) {
    SilenceLimit = ShortSilence;
    for (const QByteArray silent : {"vnupdater-x86_64", "Velinor-x86_64_new"}) {
        EXPECT_FALSE(CheckAndGet(InfoFile("0.9.5 build 2", ProgramBody), ProgramBody, silent));
        TfrmUpdate& window = *Tools->frmUpdate;
        EXPECT_EQ(window.btnAction->text(), "Get new version") << silent.data();
        EXPECT_TRUE(window.btnAction->isEnabled()) << silent.data();
        EXPECT_EQ(window.btnClose->text(), "Close") << silent.data();
        const QString expected = "No answer from \"" + Server.Address(silent) + "\" for 0.3 s.";
        ExpectFailure(window, "The download of \"" + silent + "\" failed: " + expected,
                      "^ click to \"Download new version\"");
        EXPECT_TRUE(ServerMessage(window).contains(expected)) << silent.data();
        EXPECT_FALSE(fs::exists(InProgramDir(silent.toStdString()))) << silent.data();
        EXPECT_TRUE(Errors().empty()) << silent.data();
        window.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
    }
}

const QString TooLarge = "The answer for \"vnupdateinfo.txt\" is larger than 1048576 bytes; nothing was saved.";
const QByteArray Unannounced = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";

// Answers over 1 MiB, their size announced or not, sent whole or held open
// past the bound: the silence limit is the downloader's own 30 s, so that only
// the size can end the held ones in time.
TEST_F(UpdateWindow, AnInformationFileOverOneMebibyteIsRefused) {
    const QByteArray over(1'048'577, 'x');
    const std::vector<std::pair<const char*, TTestServer::TAnswer>> answers{
        {"announced", {TTestServer::Headers(200, over.size()) + over}},
        {"announced, no body sent", {TTestServer::Headers(200, qint64(1) << 30), {}, true}},
        {"announced, a body begun", {TTestServer::Headers(200, qint64(1) << 30) + "0.9.9 build 9\n", {}, true}},
        {"unannounced", {Unannounced + over}},
        {"unannounced, held open past the bound", {Unannounced + over, {}, true}},
    };
    const std::string earlier("earlier\n\0\xff", 10);
    TfrmUpdate& window = Update();
    for (const auto& [name, answer] : answers) {
        WriteText(InProgramDir("vnupdateinfo.txt"), earlier);
        Server.Answers["vnupdateinfo.txt"] = answer;
        Check(window);
        EXPECT_EQ(window.btnAction->text(), "Check for updates") << name;
        EXPECT_TRUE(ServerMessage(window).contains(TooLarge)) << name;
        EXPECT_EQ(ReadText(InProgramDir("vnupdateinfo.txt")), earlier) << name;
        EXPECT_EQ(testing::EntriesIn(Folder.Path()), 1) << name;
    }
}

// What holds for the first answer holds for each hop of a redirect: the
// page a redirect carries is not kept, the size bound and the silence limit
// count on, and each host shows a certificate that names it (127.0.0.2, to
// which the second server listens, is not named by the tests' certificate).
TEST_F(UpdateWindow, EachHopOfARedirectIsCheckedAsTheFirstAnswer) {
    TTestServer unnamed(QHostAddress("127.0.0.2"));
    ASSERT_TRUE(unnamed.Listening());
    const QByteArray info = InfoFile("1.0.0 build 0", ProgramBody);
    unnamed.Serve("vnupdateinfo.txt", info);
    const QByteArray page = "<html><body>Moved to hop1.txt</body></html>\n";
    const QByteArray toHop1 = "HTTP/1.1 302 Found\r\nLocation: hop1.txt\r\nContent-Type: text/html\r\n"
                              "Content-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page;
    const struct {
        const char* Name;
        QByteArray First;   // the answer for vnupdateinfo.txt
        TTestServer::TAnswer Hop1;
        QString Failure;    // in the server message; empty: the check succeeds
    } cases[] = {
        {"a redirect's page", toHop1, {TTestServer::Headers(200, info.size()) + info}, {}},
        {"over 1 MiB after it", toHop1, {Unannounced + QByteArray(1'048'577, 'x')}, TooLarge},
        {"silence after it", toHop1, {{}, {}, true},
         "No answer from \"" + Server.Address("vnupdateinfo.txt") + "\" for 0.3 s."},
        {"a host the certificate does not name",
         "HTTP/1.1 302 Found\r\nLocation: " + unnamed.Address("vnupdateinfo.txt").toLatin1() +
             "\r\nContent-Length: 0\r\n\r\n",
         {}, "The host name did not match any of the valid hosts for this certificate"},
    };
    const std::string earlier("earlier\n\0\xff", 10);
    SilenceLimit = ShortSilence;
    for (const auto& [name, first, hop1, failure] : cases) {
        SCOPED_TRACE(name);
        WriteText(InProgramDir("vnupdateinfo.txt"), earlier);
        Server.Answers.clear();
        Server.ServeRaw("vnupdateinfo.txt", first);
        Server.Answers["hop1.txt"] = hop1;
        TfrmUpdate& window = Update();
        Check(window);
        if (failure.isEmpty()) {
            EXPECT_EQ(window.btnAction->text(), "Get new version");
            EXPECT_EQ(QByteArray::fromStdString(ReadText(InProgramDir("vnupdateinfo.txt"))), info);
        } else {
            EXPECT_EQ(window.btnAction->text(), "Check for updates");
            const QString message = ServerMessage(window);
            EXPECT_TRUE(message.contains(failure)) << message.toStdString();
            EXPECT_EQ(ReadText(InProgramDir("vnupdateinfo.txt")), earlier);
        }
        EXPECT_EQ(testing::EntriesIn(Folder.Path()), 1);
        window.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
    }
}

TEST_F(UpdateWindow, AnInformationFileOfOneMebibyteIsTaken) {
    QByteArray body = "0.9.4 build 1\n";
    body += QByteArray(1'048'576 - body.size() - 1, 'x') + "\n";
    const std::vector<std::pair<const char*, QByteArray>> answers{
        {"announced", TTestServer::Headers(200, body.size()) + body}, {"unannounced", Unannounced + body}};
    for (const auto& [name, answer] : answers) {
        // The no-newer state disables the check: each case has a fresh window.
        TfrmUpdate& window = Update();
        Server.ServeRaw("vnupdateinfo.txt", answer);
        Check(window);
        EXPECT_EQ(window.lblInfo->text(), "There is no new version.\n Server version: 0.9.4 build 1") << name;
        EXPECT_TRUE(QByteArray::fromStdString(ReadText(InProgramDir("vnupdateinfo.txt"))) == body) << name;
        window.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
    }
}

// Holds an exclusive flock lock on a file in a child process until destroyed,
// as another running Velinor holds its download's new file.
class TLockingChild {
public:
    explicit TLockingChild(const fs::path& path) {
        if (::pipe2(Ready, O_CLOEXEC) != 0 || ::pipe2(Release, O_CLOEXEC) != 0) return;
        Child = ::fork();
        if (Child == 0) {
            // The child's copy of the write end would keep its read from ending.
            ::close(Release[1]);
            const int fd = ::open(path.c_str(), O_RDONLY);
            char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'L' : 'F';
            (void)!::write(Ready[1], &byte, 1);
            while (::read(Release[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        char byte = 0;
        Locked = Child > 0 && ::read(Ready[0], &byte, 1) == 1 && byte == 'L';
    }
    ~TLockingChild() {
        ::close(Release[1]);
        if (Child > 0) ::waitpid(Child, nullptr, 0);
        for (int fd : {Ready[0], Ready[1], Release[0]}) ::close(fd);
    }
    bool Locked = false;

private:
    int Ready[2]{-1, -1};
    int Release[2]{-1, -1};
    pid_t Child = -1;
};

// What a killed download left goes at the next check; the new file of another
// running program, and a file of another name, stay.
TEST_F(UpdateWindow, ACheckRemovesOnlyTheTemporariesThatNoProgramHolds) {
    const fs::path abandoned = InProgramDir("vnupdateinfo.txt.tmp-4242-0");
    const fs::path held = InProgramDir("Velinor-x86_64_new.tmp-4343-1");
    const fs::path unrelated = InProgramDir("x.tmp-1-0");
    for (const fs::path& path : {abandoned, held, unrelated}) WriteText(path, "partial");
    TLockingChild child(held);
    ASSERT_TRUE(child.Locked);
    Server.Serve("vnupdateinfo.txt", InfoFile("0.9.4 build 1", ProgramBody));
    Check(Update());
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(unrelated));
}

}  // namespace
}  // namespace velinor
