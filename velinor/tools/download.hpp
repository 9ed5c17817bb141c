#pragma once
// One file fetched over HTTPS into place: the body goes to a temporary file
// beside the target, which replaces the target only after a final status 200,
// a complete body and, when the caller gives them, matching digests and an
// answer of the kind the caller expects. A server that sends nothing for the
// silence limit, more than the caller's size limit, or an answer the caller
// wants whole in time but not whole within the whole-answer limit, is left
// and the target stays as it was.
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/tools/update_info.hpp"

class QCryptographicHash;
class QNetworkAccessManager;
class QThread;

namespace velinor {

// What bounds one download besides the silence limit.
struct TAnswerBounds {
    std::optional<qint64> Size;  // an answer of more bytes fails
    bool WholeInTime = false;    // the answer must be whole within the whole-answer limit
    // Given, it sees the whole answer before it may replace the target, and
    // says why it must not (empty when it may); the answer is then held in
    // memory, so Size should bound it.
    std::function<QString(const QByteArray& answer)> Refusal;
};

class THttpDownloader : public QObject {
    Q_OBJECT
public:
    explicit THttpDownloader(QObject* parent = nullptr);
    ~THttpDownloader() override;

    // Certificate authorities and other TLS settings; the system's by default.
    void SetSslConfiguration(const QSslConfiguration& configuration);

    // How long the server may send nothing before the download fails.
    void SetSilenceLimit(std::chrono::milliseconds limit) { FSilenceLimit = limit; }
    std::chrono::milliseconds SilenceLimit() const { return FSilenceLimit; }
    // How long from its request an answer wanted whole in time may take.
    void SetWholeLimit(std::chrono::milliseconds limit) { FWholeLimit = limit; }
    std::chrono::milliseconds WholeLimit() const { return FWholeLimit; }

    // The reply's own buffer, so that a fast server is held back while the
    // body is written rather than gathered in memory.
    static constexpr qint64 ReadBufferBytes = qint64(1) << 20;

    // Starts the request; OnStart is emitted at once, OnFinish at the end.
    void Start(const QString& url, const QString& fileName, const TExpectedDigests& digests = {},
               const TAnswerBounds& bounds = {});
    bool Running() const { return FReply != nullptr || FCommit != nullptr; }
    // Ends the running download as failed: its temporary file goes, and the
    // log and Failure() say "The download was stopped.".
    void Stop();
    // Whether the last download was refused only for its digest.
    bool DigestRefused() const { return FDigestRefused; }
    // Why the last download failed, as its log says; empty after a success.
    const QString& Failure() const { return FFailure; }

signals:
    void OnStart();
    // total is -1 while the size is unknown.
    void OnProgress(qint64 received, qint64 total);
    void OnFinish(bool success, const QStringList& log);

private:
    void ReadHeaders();
    void ReadBody();
    bool Exceeds(qint64 size) const { return FSizeLimit && size > *FSizeLimit; }
    QString TooLarge() const;
    // Ends the running request; the download fails with reason.
    void Abort(const QString& reason);
    void Finish();
    void Complete(const QString& refusal, bool refusalLogged);
    // Empty when the finished reply may replace the target, else why not.
    QString Refusal() const;
    bool DigestsMatch() const;
    void Fail(const QString& text);

    QNetworkAccessManager* FManager;
    QSslConfiguration FSsl;
    QPointer<QNetworkReply> FReply;
    QTimer FSilence;
    QTimer FWhole;
    std::chrono::milliseconds FSilenceLimit{std::chrono::seconds(30)};
    std::chrono::milliseconds FWholeLimit{std::chrono::seconds(60)};
    std::optional<qint64> FSizeLimit;
    std::function<QString(const QByteArray&)> FAnswerRefusal;
    QByteArray FAnswer;  // the answer so far, while FAnswerRefusal is to see it
    QString FAbortReason;
    QString FFailure;
    std::unique_ptr<TFileReplacement> FFile;
    std::unique_ptr<QThread> FCommit;  // while the file goes to the disk
    bool FCommitted = false;
    std::unique_ptr<QCryptographicHash> FMD5;
    std::unique_ptr<QCryptographicHash> FSHA256;
    TExpectedDigests FDigests;
    QString FURL;
    QString FFileName;
    QStringList FLog;
    qint64 FReceived = 0;
    qint64 FTotal = -1;
    bool FDigestRefused = false;
};

}  // namespace velinor
