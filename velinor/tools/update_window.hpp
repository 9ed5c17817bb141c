#pragma once
// The update window: checks the update address for a newer version, fetches
// the updater and the new program, checks both against the information file
// and hands over to the updater.
#include <QSslConfiguration>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "velinor/tools/update_info.hpp"

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

namespace velinor {

class TfrmMain;
class TTools;
class THttpDownloader;
struct TAnswerBounds;

class TfrmUpdate : public QWidget {
    Q_OBJECT
public:
    TfrmUpdate(TfrmMain& main, TTools& tools);
    // Waits for the digests of a check at Install that is still running.
    ~TfrmUpdate() override;

    // For a server whose certificate authority the system does not know.
    void SetSslConfiguration(const QSslConfiguration& configuration);
    // How long a server may send nothing before its download fails.
    void SetSilenceLimit(std::chrono::milliseconds limit);
    // How long the information file may take, from its request, to come whole.
    void SetWholeLimit(std::chrono::milliseconds limit);

    // Downloads the information file and compares, the window showing the
    // check under way; done gets the outcome and the server's version text
    // ("Error" when the check failed).
    void CheckIfUpdateExists(std::function<void(TVersionCheck, const QString&)> done);
    // The state after a newer version was found.
    void ShowNewerVersion(const QString& serverVersion);
    // A download runs, or the downloaded files are being checked.
    bool Busy() const { return FDownloading || FFileCheck; }
    // Whether the window may close now: no download of the user's runs, or
    // the user answers Yes to "Stop the download?". The start-up check ends
    // silently at the close.
    bool MayClose() const;
    // The quit has asked already: the next close asks nothing.
    void SkipCloseQuestion() { FCloseAnswered = true; }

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
    void GetFile(const QString& fileName, const TExpectedDigests& digests, const TAnswerBounds& bounds,
                 std::function<void(bool)> done);
    void DownloadStart();
    void DownloadProgress(qint64 received, qint64 total);
    void DownloadFinish(bool success, const QStringList& log);
    // Reads both downloaded files off the window's thread, the window's
    // buttons disabled meanwhile; done gets an empty text when both match the
    // information file on disk, else why not. A close of the window drops it.
    void CheckDownloadedFiles(std::function<void(const QString&)> done);
    void CancelFileCheck();
    bool StartUpdater();
    TUpdateInfo ReadUpdateInfo() const;
    QString ProgramFile(std::string_view name) const;
    void SetButton(QPushButton* button, int tag, const QString& caption, bool enabled);
    bool AsksToClose() const;  // a download of the user's runs
    // lblInfo says, in the plain colour, what is under way.
    void ShowBusy(const QString& text);
    void ShowFailure(const QString& failure, const QString& hint);
    void ShowCheckFailed();
    void ShowDownloadFailed(const QString& failure);
    void ShowReadyToInstall();

    TfrmMain& FMain;
    TTools& FTools;
    THttpDownloader* FDownloader;
    std::function<void(bool)> FDownloadDone;
    bool FDownloading = false;
    bool FUserDownloads = false;  // the downloads are the user's, not the start-up check's
    bool FCloseAnswered = false;
    QString FFailure;             // why the last check or download failed
    QStringList FServerMessage;
    std::unique_ptr<QThread> FFileCheck;
    std::atomic<bool> FFileCheckCancelled{false};
};

}  // namespace velinor
