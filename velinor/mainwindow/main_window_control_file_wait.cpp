// The read of a control file that another program writes: the window shows
// nothing of it and reads the file again once it has been still, polling its
// stamp on the window's own thread between the user's events.
#include <QListWidget>
#include <QTimer>

#include <chrono>
#include <filesystem>

#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/profile_viewer.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/model/debug_log.hpp"

namespace velinor {

namespace {

// A fifth of the time the file must be still: the read follows the stillness closely.
constexpr int PollMilliseconds = 100;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool SameFile(const TReadFileRequest& a, const TReadFileRequest& b) {
    return a.WorkingDir == b.WorkingDir && a.FileName == b.FileName && a.CurrentFileName == b.CurrentFileName;
}

}  // namespace

bool TfrmMain::JoinsControlFileWait(const TReadFileRequest& request) {
    if (!FWaitingRead) return false;
    if (SameFile(FWaitingRead->Request, request)) {
        DebugLog("TfrmMain.ReadFile -> joins the wait for \"" + request.FileName + "\" to be still");
        // The read at the end of the wait is this one: preferences applied
        // meanwhile go into it.
        FWaitingRead->Request = request;
        return true;
    }
    EndControlFileWait();
    return false;
}

void TfrmMain::ControlFileMetInWriting(const TReadFileRequest& request, const TReadFileResult& result) {
    // The pages must not show another file's refinement under this file's name:
    // they are emptied for it, as for a read that fails.
    if (FShownControlFile != request.WorkingDir + request.FileName) {
        ClearInfo();
        ClearCharts();
        PrintInfoMIC();
        FProfileViewer->SetNativeXAxisCaption(ToQt(AnyXAxisCaption));
        setWindowTitle(ToQt(result.Caption));
        FShownControlFile = request.WorkingDir + request.FileName;
    }
    const double now = SteadySeconds();
    if (FWaitingRead) {
        if (FWaitingRead->Wait.MetAgain(result.ControlFileStamp, now) == TControlFileWait::TStep::GiveUp)
            GiveUpControlFileWait();
        return;
    }
    DebugLog("TfrmMain.ReadFile -> waits for \"" + request.FileName + "\" to be still");
    FWaitingRead = TWaitingRead{request, TControlFileWait(result.ControlFileStamp, now)};
    if (!FWaitTimer) {
        FWaitTimer = new QTimer(this);
        FWaitTimer->setInterval(PollMilliseconds);
        connect(FWaitTimer, &QTimer::timeout, this, &TfrmMain::PollControlFile);
    }
    FWaitTimer->start();
}

void TfrmMain::PollControlFile() {
    if (!FWaitingRead) return;
    const TReadFileRequest request = FWaitingRead->Request;
    // The user has gone on to another file or folder, or the file is no longer listed.
    const QListWidgetItem* current = lbFiles->currentItem();
    if (request.WorkingDir != FState.WorkingDir || request.CurrentFileName != FState.CurrentFileName || !current ||
        ToStd(current->text()) != request.FileName) {
        EndControlFileWait();
        return;
    }
    const std::filesystem::path file = std::filesystem::path(request.WorkingDir) / request.FileName;
    switch (FWaitingRead->Wait.Poll(StampOf(file), SteadySeconds())) {
    case TControlFileWait::TStep::Wait:
        return;
    case TControlFileWait::TStep::GiveUp:
        GiveUpControlFileWait();
        return;
    case TControlFileWait::TStep::ReadAgain:
        break;
    }
    const bool reload = FWaitingRead->Reload;
    TReadFileRequest still = request;
    still.StillStamp = FWaitingRead->Wait.LastSeen();
    const TReadOutcome outcome = ReadAndShow(still);
    if (outcome == TReadOutcome::BeingWritten) return;  // waits on, or has given up
    EndControlFileWait();
    if (outcome == TReadOutcome::Shown && reload) ShowReloaded();
}

void TfrmMain::GiveUpControlFileWait() {
    const std::string status = BeingWrittenStatus(FWaitingRead->Request.FileName);
    DebugLog("TfrmMain.ReadFile -> " + status);
    SetStatusText(spHint, ToQt(status));
    EndControlFileWait();
}

void TfrmMain::EndControlFileWait() {
    if (FWaitTimer) FWaitTimer->stop();
    FWaitingRead.reset();
}

}  // namespace velinor
