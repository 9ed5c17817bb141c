#include "velinor/tools/download.hpp"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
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

}  // namespace

THttpDownloader::THttpDownloader(QObject* parent)
    : QObject(parent),
      FManager(new QNetworkAccessManager(this)),
      FSsl(QSslConfiguration::defaultConfiguration()) {
    FSilence.setSingleShot(true);
    connect(&FSilence, &QTimer::timeout, this, [this] {
        const double seconds = std::chrono::duration<double>(FSilenceLimit).count();
        Abort(QString("No answer from \"%1\" for %2 s.").arg(FURL).arg(seconds));
    });
}

// The owner may be half destroyed already: the aborted reply must not finish into it.
THttpDownloader::~THttpDownloader() {
    if (!FReply) return;
    FReply->disconnect(this);
    FReply->abort();
}

void THttpDownloader::SetSslConfiguration(const QSslConfiguration& configuration) { FSsl = configuration; }

void THttpDownloader::Start(const QString& url, const QString& fileName, const TExpectedDigests& digests,
                            std::optional<qint64> sizeLimit) {
    DebugLog("START -> THttpDownloader.Initialize - " + ToStd(url));
    FURL = url;
    FFileName = fileName;
    FDigests = digests;
    FSizeLimit = sizeLimit;
    FAbortReason.clear();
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
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    FReply = FManager->get(request);
    connect(FReply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (target.scheme() == "https") {
            emit FReply->redirectAllowed();
            return;
        }
        FLog << "Redirect to a non-https address refused: " + target.toString();
        FReply->abort();
    });
    connect(FReply, &QNetworkReply::metaDataChanged, this, &THttpDownloader::ReadHeaders);
    connect(FReply, &QNetworkReply::readyRead, this, &THttpDownloader::ReadBody);
    connect(FReply, &QNetworkReply::finished, this, &THttpDownloader::Finish);
    FSilence.start(FSilenceLimit);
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
    FMD5->addData(data);
    FSHA256->addData(data);
    FReceived += data.size();
    const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
    FTotal = length.isValid() ? length.toLongLong() : -1;
    emit OnProgress(FReceived, FTotal);
}

void THttpDownloader::Abort(const QString& reason) {
    if (!FReply) return;
    FAbortReason = reason;
    FReply->abort();  // finishes the reply at once
}

QString THttpDownloader::Refusal() const {
    if (!FAbortReason.isEmpty()) return FAbortReason;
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
    if (FReply->bytesAvailable() > 0 && FAbortReason.isEmpty()) ReadBody();
    const QVariant status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString statusText = FReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (status.isValid()) {
        FLog << "Downloaded file: " + FURL << QString("Downloaded size: %1").arg(FReceived)
             << status.toString() + " " + statusText << "" << ResponseHeaders(*FReply) << "";
    } else {
        FLog << "ERROR" << status.toString() << FReply->errorString();
    }
    QString refusal = Refusal();
    FDigestRefused = refusal.isEmpty() && !DigestsMatch();
    if (FDigestRefused) refusal = "the digest differs from the published one";
    if (refusal.isEmpty() && !FFile->Commit()) refusal = ToQt(FFile->Failure());
    const bool success = refusal.isEmpty();
    // The reasons for leaving a server say themselves that nothing was saved.
    FLog << (success ? QString("Done") : FAbortReason.isEmpty() ? "Not saved: " + refusal : refusal) << "";
    FFile.reset();
    FReply->disconnect(this);
    FReply->deleteLater();
    FReply = nullptr;
    emit OnFinish(success, FLog);
}

void THttpDownloader::Fail(const QString& text) {
    FLog << "ERROR" << text;
    FFile.reset();
    emit OnFinish(false, FLog);
}

}  // namespace velinor
