#pragma once
// The update window: checks the update address for a newer version, fetches
// the updater and the new program, checks both against the information file
// and hands over to the updater.
#include <QSslConfiguration>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

#include "velinor/tools/update_info.hpp"

class QLabel;
class QProgressBar;
class QPushButton;

namespace velinor {

class TfrmMain;
class TTools;
class THttpDownloader;

class TfrmUpdate : public QWidget {
    Q_OBJECT
public:
    TfrmUpdate(TfrmMain& main, TTools& tools);

    // For a server whose certificate authority the system does not know.
    void SetSslConfiguration(const QSslConfiguration& configuration);
    // How long a server may send nothing before its download fails.
    void SetSilenceLimit(std::chrono::milliseconds limit);

    // Downloads the information file and compares; done gets the outcome and
    // the server's version text ("Error" when the check failed).
    void CheckIfUpdateExists(std::function<void(TVersionCheck, const QString&)> done);
    // The state after a newer version was found.
    void ShowNewerVersion(const QString& serverVersion);
    bool Downloading() const { return FDownloading; }

    QPushButton* btnAction = nullptr;
    QPushButton* btnOutPut = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* pbAction = nullptr;
    QLabel* lblCurrentVersion = nullptr;
    QLabel* lblInfo = nullptr;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void btnActionClick();
    void btnCloseClick();
    void btnOutPutClick();
    void CheckForUpdate();
    void GetNewVersion();
    void GetProgram();
    void Install();
    // Downloads fileName from the update address into the program's folder.
    void GetFile(const QString& fileName, const TExpectedDigests& digests, std::optional<qint64> sizeLimit,
                 std::function<void(bool)> done);
    void DownloadStart();
    void DownloadProgress(qint64 received, qint64 total);
    void DownloadFinish(bool success, const QStringList& log);
    // Empty when both downloaded files match the information file on disk.
    QString InstallRefusal() const;
    TUpdateInfo ReadUpdateInfo() const;
    QString ProgramFile(std::string_view name) const;
    void SetButton(QPushButton* button, int tag, const QString& caption, bool enabled);
    void ShowCheckFailed();
    void ShowDownloadFailed();

    TfrmMain& FMain;
    TTools& FTools;
    THttpDownloader* FDownloader;
    std::function<void(bool)> FDownloadDone;
    bool FDownloading = false;
    bool FSuccess = false;
    QStringList FServerMessage;
};

}  // namespace velinor
