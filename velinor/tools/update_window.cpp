/*
 * Takes an update from the check to the start of the updater, one step per callback. GetFile
 * starts a download and keeps a continuation in FDownloadDone; DownloadFinish takes it out and
 * calls it, which leads to the next step: information file, updater, program, then a digest check
 * on a worker thread. Tags on the buttons hold the stage reached and decide what a click does.
 * Closing the window cancels the thread and stops the download. TTools keeps the window in a
 * guarded pointer and runs the same check at program start without showing the window first.
 */
#include "velinor/tools/update_window.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>
#include <fmt/format.h>

#include "velinor/mainwindow/form_placement.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/process_runner.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/model/text_file.hpp"
#include "velinor/tools/download.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

namespace {

constexpr const char* FormName = "frmUpdate";
// For btnAction 0 checks and 1 downloads; for btnClose 0 closes and 1 installs; for btnOutPut 0
// shows the server's messages and 1 opens the information file in the editor.
constexpr const char* TagProperty = "tag";
const QString CheckHint = "^ click \"Check for update\"";
const QString DownloadHint = "^ click to \"Download new version\"";
const QString NotConfigured =
    "Updates are not configured: the update address in the preferences must begin with \"https://\".";

// The glyphs of the window's image list: check, get, close, install.
QIcon Glyph(int index) {
    static constexpr std::array<QStyle::StandardPixmap, 4> Pixmaps{
        QStyle::SP_BrowserReload, QStyle::SP_ArrowDown, QStyle::SP_DialogCloseButton,
        QStyle::SP_DialogApplyButton};
    // at() throws for an index outside 0 to 3.
    return QApplication::style()->standardIcon(Pixmaps.at(index));
}

// A button that was given no tag reads as 0, since an invalid QVariant converts to 0.
int Tag(const QPushButton* button) { return button->property(TagProperty).toInt(); }

void SetColour(QLabel* label, const char* colour) {
    label->setStyleSheet(QString("color: %1;").arg(colour));
}

QString DownloadFailure(const std::string& fileName, const QString& failure) {
    return QString("The download of \"%1\" failed: %2").arg(ToQt(fileName), failure);
}

QString NotAVersion(const std::string& versionLine) {
    return ToQt(fmt::format("Line 1 of \"{}\" is not a version \"%d.%d.%d build %d\": \"{}\"", UpdateInfoFileName,
                            versionLine));
}

// Empty when the answer is an information file: its line 1, read as the
// file on disk is read, a version. A proxy's or a maintenance page is not.
QString InformationFileRefusal(const QByteArray& answer) {
    const std::string versionLine = ParseUpdateInfo(DecodeText(ByteView(answer)).ToVector()).VersionLine;
    return ParseVersion(versionLine) ? QString() : NotAVersion(versionLine);
}

const QString ProgramMismatch = "The downloaded program does not match the information file and will not be installed.";

// "-f" and the program's own name in double quotes, as the updater expects.
std::string UpdaterArgument() {
    return "-f\"" + JustName(JustFileName(ToStd(QCoreApplication::applicationFilePath()))) + "\"";
}

// Leaves an existing window as it is, so the start-up check and a later call from the menu share
// one window and its download.
void CreateUpdateWindow(QPointer<TfrmUpdate>& window, TfrmMain& main, TTools& tools) {
    if (window) return;
    window = new TfrmUpdate(main, tools);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Takes this window out of Qt's rule of quitting after the last window closes: left open it
    // does not keep the program running, and closing it does not end the program.
    window->setAttribute(Qt::WA_QuitOnClose, false);
}

}  // namespace

// The downloader is a child of this window, so Qt deletes the two together. Its signals are
// connected here, before a download can start.
TfrmUpdate::TfrmUpdate(TfrmMain& main, TTools& tools)
    : FMain(main), FTools(tools), FDownloader(new THttpDownloader(this)) {
    setWindowTitle("Velinor update control");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setMinimumSize(510, 125);
    btnAction = new QPushButton(this);
    pbAction = new QProgressBar(this);
    lblCurrentVersion = new QLabel("Your version: " + ToQt(FileVersionInfoStr()), this);
    lblInfo = new QLabel(CheckHint, this);
    // The version of the server and the messages can be longer than the window is wide.
    for (QLabel* label : {lblCurrentVersion, lblInfo}) label->setWordWrap(true);
    btnOutPut = new QPushButton(this);
    btnClose = new QPushButton(this);
    SetButton(btnAction, 0, "Check for updates", true);
    btnAction->setIcon(Glyph(0));
    SetButton(btnOutPut, 1, "Whats new?", true);
    SetButton(btnClose, 0, "Close", true);
    btnClose->setIcon(Glyph(2));
    for (QWidget* widget : std::initializer_list<QWidget*>{btnAction, lblInfo, btnClose}) {
        QFont font = widget->font();
        font.setPointSize(9);
        widget->setFont(font);
    }
    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(btnAction);
    actionRow->addWidget(pbAction, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(btnOutPut);
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCurrentVersion);
    layout->addLayout(actionRow);
    layout->addWidget(lblInfo);
    layout->addLayout(buttonRow);

    connect(btnAction, &QPushButton::clicked, this, &TfrmUpdate::btnActionClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmUpdate::btnCloseClick);
    connect(btnOutPut, &QPushButton::clicked, this, &TfrmUpdate::btnOutPutClick);
    connect(FDownloader, &THttpDownloader::OnStart, this, &TfrmUpdate::DownloadStart);
    connect(FDownloader, &THttpDownloader::OnProgress, this, &TfrmUpdate::DownloadProgress);
    connect(FDownloader, &THttpDownloader::OnFinish, this, &TfrmUpdate::DownloadFinish);
    // Counterpart of StoreFormPlacement in closeEvent; both must use the same FormName.
    RestoreFormPlacement(*this, FormName, FMain);
}

// The worker thread reads FFileCheckCancelled through this, so it has to end before the members
// go.
TfrmUpdate::~TfrmUpdate() { CancelFileCheck(); }

void TfrmUpdate::SetSslConfiguration(const QSslConfiguration& configuration) {
    FDownloader->SetSslConfiguration(configuration);
}

void TfrmUpdate::SetSilenceLimit(std::chrono::milliseconds limit) { FDownloader->SetSilenceLimit(limit); }

void TfrmUpdate::SetWholeLimit(std::chrono::milliseconds limit) { FDownloader->SetWholeLimit(limit); }

// Sets what a button says together with what its click does, so that the two cannot drift apart.
// The icon is not touched; callers set it where it changes.
void TfrmUpdate::SetButton(QPushButton* button, int tag, const QString& caption, bool enabled) {
    button->setProperty(TagProperty, tag);
    button->setText(caption);
    button->setEnabled(enabled);
}

// Joins without a separator, so ProgramDir must end with one.
QString TfrmUpdate::ProgramFile(std::string_view name) const {
    return ToQt(FMain.State().ProgramDir + std::string(name));
}

// Nothing is cached: each call parses the file as it is on disk at that moment, so a step sees
// changes made since the one before.
TUpdateInfo TfrmUpdate::ReadUpdateInfo() const {
    return ParseUpdateInfo(LoadTextFile(ToStd(ProgramFile(UpdateInfoFileName))).Lines.ToVector());
}

// Starts one download, under the same file name on the server and in the program folder; done runs
// later from DownloadFinish. There is one slot for the continuation, and a second call during a
// download would replace it. btnAction is disabled while a download runs so that a click cannot do
// that.
void TfrmUpdate::GetFile(const QString& fileName, const TExpectedDigests& digests, const TAnswerBounds& bounds,
                         std::function<void(bool)> done) {
    const std::string base = UpdateBaseAddress(FMain.Settings().Preferences.UpdateAddress);
    // Stored before Start, so that it is in place however soon the downloader reports its end.
    FDownloadDone = std::move(done);
    FDownloader->Start(ToQt(UpdateFileAddress(base, ToStd(fileName))), ProgramFile(ToStd(fileName)), digests,
                       bounds);
}

void TfrmUpdate::DownloadStart() {
    pbAction->setValue(0);
    FDownloading = true;
    // Emptied for each file, so that the messages shown after a failure are those of that file's
    // download and not of the ones before it.
    FServerMessage.clear();
}

void TfrmUpdate::DownloadProgress(qint64 received, qint64 total) {
    // The bar counts in kibibytes so that files past 2 GiB fit its int range; a maximum of 0
    // would make it the busy bar, which neither an empty nor a full one may look like.
    pbAction->setMaximum(static_cast<int>(std::max<qint64>({total, received, 1024}) / 1024));
    // 3145728 of 6291456 bytes show as 3072 of 6144. When the total is unknown and given as 0 or
    // less, received takes its place in the maximum, so the value cannot pass it.
    pbAction->setValue(static_cast<int>(received / 1024));
}

void TfrmUpdate::DownloadFinish(bool success, const QStringList& log) {
    pbAction->setValue(success ? pbAction->maximum() : 0);
    // Cleared before the continuation runs, because that may close the window, and closeEvent
    // would otherwise still see a download under way.
    FDownloading = false;
    // Kept in a member because the continuation is told only whether the download succeeded.
    FFailure = FDownloader->Failure();
    FServerMessage << log;
    DebugLog(success ? "Download DONE" : "Download ERROR");
    // The slot is emptied before the call: done may call GetFile, which fills it again for the
    // next file, and clearing it afterwards would lose that continuation.
    if (auto done = std::exchange(FDownloadDone, nullptr)) done(success);
}

// done gets the server's version text, or "Error" with Unreadable, and the reason is then in
// FFailure. Without a usable address it is called before this method returns, otherwise from
// DownloadFinish.
void TfrmUpdate::CheckIfUpdateExists(std::function<void(TVersionCheck, const QString&)> done) {
    if (UpdateBaseAddress(FMain.Settings().Preferences.UpdateAddress).empty()) {
        FServerMessage = QStringList{NotConfigured};
        FFailure = NotConfigured;
        return done(TVersionCheck::Unreadable, "Error");
    }
    // Also for the start-up check: the window shown meanwhile offers no second check.
    btnAction->setEnabled(false);
    ShowBusy("Downloading the information file ...");
    RemoveAbandonedDownloads(FMain.State().ProgramDir);
    // The file is read whole into the window's thread: a server's answer of any size must not be;
    // nor may a server that keeps sending a byte now and then hold the check for ever.
    // An answer that is no information file replaces none.
    const TAnswerBounds bounds{UpdateInfoSizeLimit, true, InformationFileRefusal};
    // The digests are empty because nothing gives a digest for the information file itself;
    // InformationFileRefusal in the bounds judges its content instead.
    GetFile(ToQt(UpdateInfoFileName), {}, bounds, [this, done](bool success) {
        if (!success) return done(TVersionCheck::Unreadable, "Error");
        // Taken from the file on disk, which is also what the later steps read their digests from.
        const std::string version = ReadUpdateInfo().VersionLine;
        const TVersionCheck check = NewVersion(version);
        if (check == TVersionCheck::Unreadable) {  // changed on disk since
            FFailure = NotAVersion(version);
            FServerMessage << FFailure;
            return done(check, "Error");
        }
        done(check, ToQt(version));
    });
}

void TfrmUpdate::btnActionClick() {
    if (Tag(btnAction) == 0)
        CheckForUpdate();
    else
        GetNewVersion();
}

void TfrmUpdate::CheckForUpdate() {
    // Both refusals come before a button is changed, so the user can click again once the cause is
    // gone.
    if (const std::string refusal = FMain.SelfUpdateRefusal(); !refusal.empty()) {
        lblInfo->setText(ToQt(refusal));
        return;
    }
    if (UpdateBaseAddress(FMain.Settings().Preferences.UpdateAddress).empty()) {
        lblInfo->setText(NotConfigured);
        return;
    }
    // From here on closing during a download asks first. StartUpdateCheck does not set this.
    FUserDownloads = true;
    CheckIfUpdateExists([this](TVersionCheck check, const QString& serverVersion) {
        if (check == TVersionCheck::Newer) {
            ShowNewerVersion(serverVersion);
        } else if (check == TVersionCheck::NotNewer) {
            lblInfo->setText("There is no new version.\n Server version: " + serverVersion);
            SetColour(lblInfo, "black");
            SetColour(lblCurrentVersion, "green");
            btnOutPut->setEnabled(false);
        } else {
            ShowCheckFailed();
        }
    });
}

// Also reached from StartUpdateCheck, without a click in this window. It enables btnAction, which
// the check had disabled, and gives it tag 1, so that the next click downloads.
void TfrmUpdate::ShowNewerVersion(const QString& serverVersion) {
    SetButton(btnAction, 1, "Get new version", true);
    btnAction->setIcon(Glyph(1));
    SetButton(btnOutPut, 1, "Whats new?", true);
    lblCurrentVersion->setText("Your version: " + ToQt(FileVersionInfoStr()) + " < Server version: " +
                               serverVersion);
    SetColour(lblCurrentVersion, "red");
    lblInfo->setText(DownloadHint);
    SetColour(lblInfo, "green");
}

void TfrmUpdate::ShowBusy(const QString& text) {
    // Takes off the red or green that an earlier result left on the label.
    lblInfo->setStyleSheet({});
    lblInfo->setText(text);
}

// The reason first, then what the user can do about it.
void TfrmUpdate::ShowFailure(const QString& failure, const QString& hint) {
    SetColour(lblInfo, "red");
    lblInfo->setText(failure + "\n" + hint);
}

// Also after a whole answer that does not name a version.
void TfrmUpdate::ShowCheckFailed() {
    pbAction->setValue(0);
    // The tag stays 0 here, so the next click repeats the check.
    btnAction->setEnabled(true);
    btnAction->setIcon(Glyph(0));
    SetButton(btnOutPut, 0, "Server message", true);
    ShowFailure("The check failed: " + FFailure, CheckHint);
}

// Goes back to the stage before the download: tag 1 on btnAction lets the user try again, and
// btnClose loses the "Install" that ShowReadyToInstall may have given it.
void TfrmUpdate::ShowDownloadFailed(const QString& failure) {
    SetButton(btnAction, 1, "Get new version", true);
    SetButton(btnOutPut, 0, "Server message", true);
    SetButton(btnClose, 0, "Close", true);
    btnClose->setIcon(Glyph(2));
    ShowFailure(failure, DownloadHint);
}

// Tag 1 makes btnClose the install button and enables it again after CheckDownloadedFiles.
// btnAction stays disabled, since both files are there.
void TfrmUpdate::ShowReadyToInstall() {
    btnAction->setEnabled(false);
    SetButton(btnOutPut, 1, "Whats new?", true);
    SetButton(btnClose, 1, "Install", true);
    btnClose->setIcon(Glyph(3));
    ShowBusy("clik \"Install\" to make update ->");
}

void TfrmUpdate::GetNewVersion() {
    FUserDownloads = true;
    btnAction->setEnabled(false);
    ShowBusy("Donwloading updater ...");
    const TUpdateInfo info = ReadUpdateInfo();
    // Stops before anything is fetched: Velinor is going to run the updater, so it must have a
    // digest to be compared with.
    if (info.UpdaterSHA256.empty()) {
        const QString refusal = ToQt(fmt::format(
            "The updater is not downloaded: \"{}\" gives no \"Updater-SHA256:\" digest to check it against.",
            UpdateInfoFileName));
        FMain.UserInterface().Error(refusal);
        return ShowDownloadFailed(refusal);
    }
    // The program follows only when the updater has arrived; a failure here ends the chain with
    // btnAction ready for another try.
    GetFile(ToQt(UpdaterName()), ExpectedDigests(info, TDownloadedFile::Updater), {}, [this](bool success) {
        if (!success) return ShowDownloadFailed(DownloadFailure(UpdaterName(), FFailure));
        ShowBusy("Downloading new version ...");
        GetProgram();
    });
}

// Reads the information file again for the program's digests. A finished download is not yet
// enough: both files are read back from disk and checked before "Install" is offered.
void TfrmUpdate::GetProgram() {
    GetFile(ToQt(ProgramName()), ExpectedDigests(ReadUpdateInfo(), TDownloadedFile::Program), {},
            [this](bool success) {
                if (!success) {
                    // A digest that does not match gets a message box as well; other download
                    // failures show only in the window.
                    if (FDownloader->DigestRefused()) FMain.UserInterface().Error(ProgramMismatch);
                    return ShowDownloadFailed(DownloadFailure(ProgramName(), FFailure));
                }
                CheckDownloadedFiles([this](const QString& refusal) {
                    if (refusal.isEmpty()) return ShowReadyToInstall();
                    FMain.UserInterface().Error(ProgramMismatch + "\n" + refusal);
                    ShowDownloadFailed(DownloadFailure(ProgramName(), refusal));
                });
            });
}

// Computes the digests of both files on a worker thread, so that the window keeps responding. done
// runs in the window's thread, with empty text or the reason for a refusal. Both buttons are off
// meanwhile, so a click cannot start a second check over the first; done has to lead to a state
// that enables btnClose again, as ShowReadyToInstall and ShowDownloadFailed do.
void TfrmUpdate::CheckDownloadedFiles(std::function<void(const QString&)> done) {
    btnAction->setEnabled(false);
    btnClose->setEnabled(false);
    ShowBusy("Checking the downloaded files ...");
    const std::string program = ToStd(ProgramFile(ProgramName()));
    const std::string updater = ToStd(ProgramFile(UpdaterName()));
    // Shared by the thread and the handler below, so it lives as long as either needs it. The
    // thread writes and the handler reads only after the thread has ended, hence no lock. Index 0
    // is the program, 1 the updater.
    auto digests = std::make_shared<std::array<std::optional<TFileDigests>, 2>>();
    // Has to be false before the thread starts, since CancelFileCheck leaves it true.
    FFileCheckCancelled = false;
    // The paths are copied into the lambda, and the cancel flag is the one member the thread uses;
    // widgets and settings stay with the window's thread.
    FFileCheck.reset(QThread::create([this, digests, program, updater] {
        (*digests)[0] = FileDigests(program, &FFileCheckCancelled);
        (*digests)[1] = FileDigests(updater, &FFileCheckCancelled);
    }));
    // With this as the context Qt runs the handler in the window's thread, and drops it when the
    // window is gone.
    connect(FFileCheck.get(), &QThread::finished, this, [this, digests, program, done = std::move(done)] {
        // Dropped by a close: no updater may start after it.
        if (!FFileCheck) return;
        // finished is emitted shortly before the thread really ends, so this waits out the rest.
        FFileCheck->wait();
        // release() empties FFileCheck before done runs, so done may start another check or close
        // the window. deleteLater is used because the handler answers a signal of this very
        // object.
        FFileCheck.release()->deleteLater();
        // The program is judged first, against the information file as it is now, and the updater
        // only when the program passes. An updater that could not be read is handed on with an
        // empty digest.
        const std::string programRefusal = DigestRefusal(ReadUpdateInfo(), TDownloadedFile::Program, (*digests)[0]);
        if (!programRefusal.empty())
            return done(ToQt(fmt::format("The new program \"{}\": {}.", program, programRefusal)));
        done(ToQt(UpdaterRefusal(FMain.State().ProgramDir, (*digests)[1] ? (*digests)[1]->SHA256 : "")));
    });
    FFileCheck->start();
}

// Returns only when the thread has stopped, so nothing uses the flag or this afterwards. The reset
// also makes a finished signal that is still queued stop at the handler's null test.
void TfrmUpdate::CancelFileCheck() {
    if (!FFileCheck) return;
    FFileCheckCancelled = true;
    FFileCheck->wait();
    FFileCheck.reset();
}

void TfrmUpdate::btnCloseClick() {
    if (Tag(btnClose) == 0)
        close();
    else
        Install();
}

// Passes the folder check, the digest check and the questions of the quit, in that order, before
// the updater starts. A refusal by the first two puts the window back to the download stage.
void TfrmUpdate::Install() {
    DebugLog("-> Want to launch updater: " + UpdaterName());
    // The folder may have been taken out of the user's hands since the download.
    if (const QString refusal = ToQt(FMain.SelfUpdateRefusal()); !refusal.isEmpty()) {
        FMain.UserInterface().Error(refusal);
        return ShowDownloadFailed(refusal);
    }
    // Checked again here: the files may have changed since they were downloaded.
    CheckDownloadedFiles([this](const QString& refusal) {
        if (!refusal.isEmpty()) {
            FMain.UserInterface().Error(refusal);
            return ShowDownloadFailed(refusal);
        }
        // Set before the questions: when the user refuses to quit or the updater does not start,
        // the window offers "Install" again.
        ShowReadyToInstall();
        // Velinor ends with the update: what its quit asks comes before the updater starts.
        if (!FMain.AskToQuit() || !StartUpdater()) return;
        FMain.CloseAsked();
        close();
    });
}

// False makes Install leave both Velinor and this window open.
bool TfrmUpdate::StartUpdater() {
    const QString updater = ProgramFile(UpdaterName());
    DebugLog("-> LINUX setting privilages to execute Updater file");
    // Adds the execute bits to the permissions the file already has; Linux does not run a program
    // file without them.
    QFile::setPermissions(updater, QFile::permissions(updater) | QFile::ExeOwner | QFile::ExeGroup |
                                       QFile::ExeOther);
    if (StartDetached(TProgramLaunch{ToStd(updater), {UpdaterArgument()}, {}, {}})) return true;
    FMain.UserInterface().Error("The updater \"" + updater + "\" could not be started.");
    return false;
}

void TfrmUpdate::btnOutPutClick() {
    if (Tag(btnOutPut) == 0)
        FMain.UserInterface().TitledInformation("Server Information", FServerMessage.join("\n"));
    else
        FTools.OpenFileInEditor(ToStd(ProgramFile(UpdateInfoFileName)));
}

// A message on more lines than the window has room for makes it taller.
bool TfrmUpdate::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && layout()->hasHeightForWidth()) {
        // Wrapped labels need more height the narrower the window is, so the height is asked for
        // at the present width. The window only grows here; a shorter message later does not
        // shrink it.
        const int needed = layout()->totalHeightForWidth(width());
        if (needed > height()) resize(width(), needed);
    }
    return handled;
}

// The start-up check alone does not count, as the user did not ask for it; it is stopped without a
// question.
bool TfrmUpdate::AsksToClose() const { return FDownloading && FUserDownloads; }

// Used by TTools::AskToQuit as well as by closeEvent. Without a download to lose it answers yes
// and shows nothing.
bool TfrmUpdate::MayClose() const {
    return !AsksToClose() || FMain.UserInterface().QuestionDefaultNo("Stop the download?");
}

void TfrmUpdate::closeEvent(QCloseEvent* event) {
    // While the quit asks, the download is asked about once, by the quit.
    if (!FCloseAnswered && ((AsksToClose() && FMain.QuitAsking()) || !MayClose())) return event->ignore();
    // Nothing that was under way goes on after the close: neither the download
    // (the start-up check ends as a failed one) nor the check before an install.
    CancelFileCheck();
    FDownloader->Stop();
    // Reached only when the close goes through, so an ignored close stores nothing.
    StoreFormPlacement(*this, FormName, FMain);
    event->accept();
}

void TTools::ShowUpdateWindow() {
    CreateUpdateWindow(frmUpdate, FMain, *this);
    // show() does nothing for a window that is already visible, so raise and activateWindow bring
    // it to the front.
    frmUpdate->show();
    frmUpdate->raise();
    frmUpdate->activateWindow();
}

// The check's notices follow whatever the title is: the name of a file read
// before the check or during it stays.
void TTools::StartUpdateCheck() {
    // Returns silently, where CheckForUpdate writes the same two refusals into the window: here
    // the user has asked for nothing.
    if (UpdateBaseAddress(FMain.Settings().Preferences.UpdateAddress).empty()) return;
    // A Velinor that may not update itself has nothing to offer at its start.
    if (!FMain.SelfUpdateRefusal().empty()) return;
    DebugLog("START --> TCheckUpdateThread.BeforeCheckUpdate");
    static const QString Checking = " -> Checking for new version!";
    FMain.setWindowTitle(FMain.windowTitle() + Checking);
    CreateUpdateWindow(frmUpdate, FMain, *this);
    DebugLog("EXIT --> TCheckUpdateThread.BeforeCheckUpdate");
    // The window exists but is not shown by this method; it carries the download and the
    // continuation.
    frmUpdate->CheckIfUpdateExists([this](TVersionCheck check, const QString& serverVersion) {
        QString title = FMain.windowTitle();
        // Cuts only the notice out of the title as it is now: "a.txt -> Checking for new version!"
        // becomes "a.txt". A title replaced during the check no longer holds the notice and stays
        // whole.
        if (const qsizetype at = title.lastIndexOf(Checking); at >= 0) title.remove(at, Checking.size());
        if (check != TVersionCheck::Newer) {
            FMain.setWindowTitle(title);
            frmUpdate->close();
            return;
        }
        FMain.setWindowTitle(QString("%1 -> new version \"%2\" exists!").arg(title, serverVersion));
        if (FMain.UserInterface().TitledQuestion(
                "New version exists",
                QString("New version (%1) exists on server. Do you want to download it now?").arg(serverVersion))) {
            // Saying yes opens the window at the download stage; the download itself begins with a
            // click on btnAction.
            frmUpdate->ShowNewerVersion(serverVersion);
            ShowUpdateWindow();
        } else {
            frmUpdate->close();
        }
    });
}

}  // namespace velinor
