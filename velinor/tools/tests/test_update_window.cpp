#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

#include <map>

#include "main_window_fixture.hpp"
#include "temporary_folder.hpp"
#include "write_failures.hpp"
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

// Canned HTTP/1.1 answers over TLS on 127.0.0.1, one per file name; each
// connection is closed after its answer.
class TTestServer : public QObject {
public:
    TTestServer() {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate::fromPath(CertificateDir + "server.pem").value(0));
        QFile key(CertificateDir + "server-key.pem");
        key.open(QIODevice::ReadOnly);
        configuration.setPrivateKey(QSslKey(&key, QSsl::Rsa));
        Server.setSslConfiguration(configuration);
        Server.listen(QHostAddress::LocalHost);
        QObject::connect(&Server, &QTcpServer::pendingConnectionAvailable, this, [this] { Accept(); });
    }
    QString Base() const { return QString("https://127.0.0.1:%1/repo").arg(Server.serverPort()); }

    void Serve(const QByteArray& fileName, const QByteArray& body, int status = 200) {
        Answers[fileName] = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                            QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    void ServeRaw(const QByteArray& fileName, const QByteArray& answer) { Answers[fileName] = answer; }

    std::vector<QByteArray> Requests;  // the request targets, in order
    std::map<QByteArray, QByteArray> Answers;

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
        const auto answer = Answers.find(name);
        socket->write(answer != Answers.end() ? answer->second
                                              : "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n"
                                                "Connection: close\r\n\r\nnot found");
        socket->disconnectFromHost();
    }
    QSslServer Server;
    std::map<QTcpSocket*, QByteArray> Pending;
};

QByteArray Hex(const QByteArray& data, QCryptographicHash::Algorithm algorithm) {
    return QCryptographicHash::hash(data, algorithm).toHex();
}

const QByteArray UpdaterScript =
    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/updater-arguments.txt\"\n";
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
        if (trusted) {
            QSslConfiguration client = QSslConfiguration::defaultConfiguration();
            client.setCaCertificates(QSslCertificate::fromPath(CertificateDir + "ca.pem"));
            Tools->frmUpdate->SetSslConfiguration(client);
        }
        return *Tools->frmUpdate;
    }
    // Clicks the check and waits until the close button is enabled again.
    void Check(TfrmUpdate& window) {
        QTest::mouseClick(window.btnAction, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.btnClose->isEnabled(); }, WaitMs));
    }
    fs::path InProgramDir(const std::string& name) const { return Folder.Path() / name; }
    std::vector<QString> Errors() const { return UserInterface.Texts(TRecordingUserInterface::TKind::Error); }

    TTemporaryFolder Folder;
    TTestServer Server;
    std::unique_ptr<TTools> Tools;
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

TEST_F(UpdateWindow, UnreadableVersionIsAFailedCheckWithItsReason) {
    Server.Serve("vnupdateinfo.txt", "<html>moved</html>\n");
    TfrmUpdate& window = Update();
    Check(window);
    EXPECT_EQ(window.btnOutPut->text(), "Server message");
    EXPECT_EQ(window.btnAction->text(), "Check for updates");
    EXPECT_TRUE(window.btnAction->isEnabled());
    QTest::mouseClick(window.btnOutPut, Qt::LeftButton);
    const auto shown = UserInterface.Texts(TRecordingUserInterface::TKind::Information);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].contains("is not a version")) << shown[0].toStdString();
}

// Each failure leaves the earlier information file as it was.
TEST_F(UpdateWindow, FailedDownloadsReplaceNothing) {
    const std::vector<std::pair<const char*, QByteArray>> answers{
        {"missing file", {}},
        {"redirect to http", "HTTP/1.1 301 Moved\r\nLocation: http://127.0.0.1:1/x.txt\r\nContent-Length: 0\r\n\r\n"},
        {"truncated body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n0.9.9 build 9\n"},
    };
    TfrmUpdate& window = Update();
    for (const auto& [name, answer] : answers) {
        WriteText(InProgramDir("vnupdateinfo.txt"), "earlier\n");
        Server.Answers.clear();
        if (!answer.isEmpty()) Server.ServeRaw("vnupdateinfo.txt", answer);
        Check(window);
        EXPECT_EQ(window.btnOutPut->text(), "Server message") << name;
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
    ASSERT_EQ(window.btnOutPut->text(), "Server message");
    QTest::mouseClick(window.btnOutPut, Qt::LeftButton);
    const auto shown = UserInterface.Texts(TRecordingUserInterface::TKind::Information);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].contains("Not saved: File too large")) << shown[0].toStdString();
}

TEST_F(UpdateWindow, HttpsRedirectIsFollowed) {
    Server.ServeRaw("vnupdateinfo.txt", "HTTP/1.1 302 Found\r\nLocation: " + Server.Base().toLatin1() +
                                            "/elsewhere.txt\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    Server.Serve("elsewhere.txt", InfoFile("1.0.0 build 0", ProgramBody));
    TfrmUpdate& window = Update();
    Check(window);
    EXPECT_EQ(window.btnAction->text(), "Get new version");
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
    bool CheckAndGet(const QByteArray& info, const QByteArray& servedProgram) {
        Server.Serve("vnupdateinfo.txt", info);
        Server.Serve("vnupdater-x86_64", UpdaterScript);
        Server.Serve("Velinor-x86_64_new", servedProgram);
        TfrmUpdate& window = Update();
        Check(window);
        QTest::mouseClick(window.btnAction, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.btnClose->isEnabled(); }, WaitMs));
        return window.btnClose->text() == "Install";
    }
    fs::path Arguments() const { return InProgramDir("updater-arguments.txt"); }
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

TEST_F(UpdateInstall, UpdaterChangedAfterTheDownloadIsNotStarted) {
    ASSERT_TRUE(CheckAndGet(InfoFile("0.9.5 build 2", ProgramBody), ProgramBody));
    WriteText(InProgramDir("vnupdater-x86_64"), "#!/bin/sh\ntouch \"$(dirname \"$0\")/updater-arguments.txt\"\n");
    QTest::mouseClick(Tools->frmUpdate->btnClose, Qt::LeftButton);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Errors()[0].contains("differs")) << Errors()[0].toStdString();
    QTest::qWait(100);
    EXPECT_FALSE(fs::exists(Arguments()));
    EXPECT_FALSE(QFileInfo(QString::fromStdString(InProgramDir("vnupdater-x86_64").string())).isExecutable());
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

TEST_F(UpdateWindow, StartUpCheckWithoutNewVersionRestoresTheCaption) {
    Server.Serve("vnupdateinfo.txt", InfoFile("0.9.4 build 1", ProgramBody));
    Update().hide();
    Tools->StartUpdateCheck();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tools->frmUpdate.isNull(); }, WaitMs));
    EXPECT_EQ(Tools->Main().windowTitle(), StartCaption());
    EXPECT_TRUE(UserInterface.Calls.empty());
}

}  // namespace
}  // namespace velinor
