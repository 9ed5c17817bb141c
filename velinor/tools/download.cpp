#include "velinor/tools/download.hpp"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>

#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/model/debug_log.hpp"

namespace velinor {

namespace {

constexpr int StatusOK = 200;

bool SameDigest(const std::string& expected, const QCryptographicHash& hash) {
    return expected.empty() || SameTextIgnoringCase(expected, hash.result().toHex().toStdString());
}

QStringList ResponseHeaders(const QNetworkReply& reply) {
    QStringList lines;
    for (const auto& [name, value] : reply.rawHeaderPairs())
        lines << QString::fromLatin1(name) + ": " + QString::fromLatin1(value);
    return lines;
}

// The address of a redirect that the toolkit did not follow, or empty. It
// follows https ones itself; one to http it refuses after taking its address
// as the reply's, one to a scheme it does not fetch with the address in the
// answer's Location.
QUrl RefusedRedirect(const QNetworkReply& reply) {
    if (reply.error() == QNetworkReply::InsecureRedirectError) return reply.url();
    const QUrl location = reply.header(QNetworkRequest::LocationHeader).toUrl();
    if (reply.error() == QNetworkReply::ProtocolUnknownError && !location.isEmpty())
        return reply.url().resolved(location);
    return {};
}

double Seconds(std::chrono::milliseconds limit) { return std::chrono::duration<double>(limit).count(); }

}  // namespace

THttpDownloader::THttpDownloader(QObject* parent)
    : QObject(parent),
      FManager(new QNetworkAccessManager(this)),
      FSsl(QSslConfiguration::defaultConfiguration()) {
    FSilence.setSingleShot(true);
    connect(&FSilence, &QTimer::timeout, this, [this] {
        Abort(QString("No answer from \"%1\" for %2 s.").arg(FURL).arg(Seconds(FSilenceLimit)));
    });
    FWhole.setSingleShot(true);
    connect(&FWhole, &QTimer::timeout, this, [this] {
        Abort(QString("No whole answer from \"%1\" within %2 s.").arg(FURL).arg(Seconds(FWholeLimit)));
    });
}

// The owner may be half destroyed already: the aborted reply must not finish into it.
THttpDownloader::~THttpDownloader() {
    if (FCommit) FCommit->wait();
    if (!FReply) return;
    FReply->disconnect(this);
    FReply->abort();
}

void THttpDownloader::SetSslConfiguration(const QSslConfiguration& configuration) { FSsl = configuration; }

void THttpDownloader::Start(const QString& url, const QString& fileName, const TExpectedDigests& digests,
                            const TAnswerBounds& bounds) {
    DebugLog("START -> THttpDownloader.Initialize - " + ToStd(url));
    FURL = url;
    FFileName = fileName;
    FDigests = digests;
    FSizeLimit = bounds.Size;
    FAnswerRefusal = bounds.Refusal;
    FAnswer.clear();
    FAbortReason.clear();
    FFailure.clear();
    FLog.clear();
    FReceived = 0;
    FTotal = -1;
    FDigestRefused = false;
    FMD5 = std::make_unique<QCryptographicHash>(QCryptographicHash::Md5);
    FSHA256 = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    emit OnStart();
    const QUrl address(url);
    if (address.scheme() != "https") return Fail("Only https addresses are fetched: " + url);
    // Locked, so that the next check can tell it from the file of a killed download.
    FFile = std::make_unique<TFileReplacement>(ToStd(fileName), TTemporaryLock::Exclusive);
    if (FFile->Failed()) return Fail("Cannot write " + fileName + ": " + ToQt(FFile->Failure()));

    QNetworkRequest request(address);
    FSsl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(FSsl);
    // https redirects, to the same host or another, are followed up to the
    // toolkit's limit; one to another scheme is refused (RefusedRedirect).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    FReply = FManager->get(request);
    FReply->setReadBufferSize(ReadBufferBytes);
    connect(FReply, &QNetworkReply::metaDataChanged, this, &THttpDownloader::ReadHeaders);
    connect(FReply, &QNetworkReply::readyRead, this, &THttpDownloader::ReadBody);
    connect(FReply, &QNetworkReply::finished, this, &THttpDownloader::Finish);
    FSilence.start(FSilenceLimit);
    if (bounds.WholeInTime) FWhole.start(FWholeLimit);
    DebugLog("END -> THttpDownloader.Initialize");
}

QString THttpDownloader::TooLarge() const {
    return QString("The answer for \"%1\" is larger than %2 bytes; nothing was saved.")
        .arg(QFileInfo(FFileName).fileName())
        .arg(*FSizeLimit);
}

// An announced size over the limit is refused before a byte of the body is written.
void THttpDownloader::ReadHeaders() {
    FSilence.start(FSilenceLimit);
    const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && Exceeds(length.toLongLong())) Abort(TooLarge());
}

void THttpDownloader::ReadBody() {
    FSilence.start(FSilenceLimit);
    const QByteArray data = FReply->readAll();
    if (Exceeds(FReceived + data.size())) return Abort(TooLarge());
    // A piece that cannot be written shows at the commit.
    FFile->Write(ByteView(data));
    if (FAnswerRefusal) FAnswer += data;
    FMD5->addData(data);
    FSHA256->addData(data);
    FReceived += data.size();
    const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
    FTotal = length.isValid() ? length.toLongLong() : -1;
    emit OnProgress(FReceived, FTotal);
}

void THttpDownloader::Stop() {
    if (!FReply) return;
    DebugLog("The download was stopped.");
    Abort("The download was stopped.");
}

void THttpDownloader::Abort(const QString& reason) {
    if (!FReply) return;
    FAbortReason = reason;
    FReply->abort();  // finishes the reply at once
}

QString THttpDownloader::Refusal() const {
    if (!FAbortReason.isEmpty()) return FAbortReason;
    if (const QUrl redirect = RefusedRedirect(*FReply); !redirect.isEmpty())
        return "Redirect to a non-https address refused: " + redirect.toString();
    if (FReply->error() != QNetworkReply::NoError) return FReply->errorString();
    const int status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != StatusOK) return QString("the final status is %1, not %2").arg(status).arg(StatusOK);
    if (FTotal >= 0 && FReceived != FTotal)
        return QString("%1 of the announced %2 bytes arrived").arg(FReceived).arg(FTotal);
    return {};
}

bool THttpDownloader::DigestsMatch() const {
    return SameDigest(FDigests.MD5, *FMD5) && SameDigest(FDigests.SHA256, *FSHA256);
}

void THttpDownloader::Finish() {
    FSilence.stop();
    FWhole.stop();
    if (FReply->bytesAvailable() > 0 && FAbortReason.isEmpty()) ReadBody();
    const QVariant status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString statusText = FReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    QString refusal = Refusal();
    if (status.isValid()) {
        FLog << "Downloaded file: " + FURL << QString("Downloaded size: %1").arg(FReceived)
             << status.toString() + " " + statusText << "" << ResponseHeaders(*FReply) << "";
    } else {
        // After a stop of ours the toolkit's own text would only say "Operation canceled".
        FLog << "ERROR" << status.toString() << refusal;
    }
    FDigestRefused = refusal.isEmpty() && !DigestsMatch();
    if (FDigestRefused) refusal = "the digest differs from the published one";
    if (refusal.isEmpty() && FAnswerRefusal) refusal = FAnswerRefusal(FAnswer);
    FAnswer.clear();
    const bool refusalLogged = !status.isValid() && !FAbortReason.isEmpty();
    FReply->disconnect(this);
    FReply->deleteLater();
    FReply = nullptr;
    if (!refusal.isEmpty()) return Complete(refusal, refusalLogged);
    // The bytes go to the disk off the window's thread: for a program of a
    // gibibyte that takes longer than a pause the window may make.
    FCommit.reset(QThread::create([this] { FCommitted = FFile->Commit(); }));
    connect(FCommit.get(), &QThread::finished, this, [this] {
        FCommit->wait();
        FCommit.release()->deleteLater();
        Complete(FCommitted ? QString() : ToQt(FFile->Failure()), false);
    });
    FCommit->start();
}

void THttpDownloader::Complete(const QString& refusal, bool refusalLogged) {
    const bool success = refusal.isEmpty();
    // The reasons for leaving a server say themselves that nothing was saved.
    if (success)
        FLog << "Done";
    else if (!refusalLogged)
        FLog << (FAbortReason.isEmpty() ? "Not saved: " + refusal : refusal);
    FLog << "";
    FFailure = refusal;
    FFile.reset();
    emit OnFinish(success, FLog);
}

void THttpDownloader::Fail(const QString& text) {
    FLog << "ERROR" << text;
    FFailure = text;
    FFile.reset();
    emit OnFinish(false, FLog);
}

}  // namespace velinor
