#pragma once
// One file fetched over HTTPS into place: the body goes to a temporary file
// beside the target, which replaces the target only after a final status 200,
// a complete body and, when the caller gives them, matching digests. A server
// that sends nothing for the silence limit, or more than the caller's size
// limit, is left and the target stays as it was.
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

#include "velinor/mainwindow/file_replacement.hpp"
#include "velinor/tools/update_info.hpp"

class QCryptographicHash;
class QNetworkAccessManager;

namespace velinor {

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

    // Starts the request; OnStart is emitted at once, OnFinish at the end. An
    // answer of more than sizeLimit bytes fails.
    void Start(const QString& url, const QString& fileName, const TExpectedDigests& digests = {},
               std::optional<qint64> sizeLimit = std::nullopt);
    bool Running() const { return FReply != nullptr; }
    // Whether the last download was refused only for its digest.
    bool DigestRefused() const { return FDigestRefused; }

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
    // Empty when the finished reply may replace the target, else why not.
    QString Refusal() const;
    bool DigestsMatch() const;
    void Fail(const QString& text);

    QNetworkAccessManager* FManager;
    QSslConfiguration FSsl;
    QPointer<QNetworkReply> FReply;
    QTimer FSilence;
    std::chrono::milliseconds FSilenceLimit{std::chrono::seconds(30)};
    std::optional<qint64> FSizeLimit;
    QString FAbortReason;
    std::unique_ptr<TFileReplacement> FFile;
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
