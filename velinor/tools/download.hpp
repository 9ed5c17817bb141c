#pragma once
// One file fetched over HTTPS into place: the body goes to a temporary file
// beside the target, which replaces the target only after a final status 200,
// a complete body and, when the caller gives them, matching digests.
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

#include <memory>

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

    // Starts the request; OnStart is emitted at once, OnFinish at the end.
    void Start(const QString& url, const QString& fileName, const TExpectedDigests& digests = {});
    bool Running() const { return FReply != nullptr; }
    // Whether the last download was refused only for its digest.
    bool DigestRefused() const { return FDigestRefused; }

signals:
    void OnStart();
    // total is -1 while the size is unknown.
    void OnProgress(qint64 received, qint64 total);
    void OnFinish(bool success, const QStringList& log);

private:
    void ReadBody();
    void Finish();
    // Empty when the finished reply may replace the target, else why not.
    QString Refusal() const;
    bool DigestsMatch() const;
    void Fail(const QString& text);

    QNetworkAccessManager* FManager;
    QSslConfiguration FSsl;
    QPointer<QNetworkReply> FReply;
    std::unique_ptr<TFileReplacement> FFile;
    std::unique_ptr<QCryptographicHash> FMD5;
    std::unique_ptr<QCryptographicHash> FSHA256;
    TExpectedDigests FDigests;
    QString FURL;
    QStringList FLog;
    qint64 FReceived = 0;
    qint64 FTotal = -1;
    bool FDigestRefused = false;
};

}  // namespace velinor
