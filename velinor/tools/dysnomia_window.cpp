#include "velinor/tools/dysnomia_window.hpp"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "velinor/mainwindow/form_placement.hpp"
#include "velinor/mainwindow/main_window.hpp"
#include "velinor/mainwindow/outside_programs.hpp"
#include "velinor/mainwindow/process_runner.hpp"
#include "velinor/mainwindow/qt_text.hpp"
#include "velinor/model/debug_log.hpp"
#include "velinor/model/file_utilities.hpp"
#include "velinor/tools/tools.hpp"

namespace velinor {

namespace {

// White bold fixed-pitch text on dark blue.
QPlainTextEdit* CreateOutputView(QWidget* parent) {
    auto* view = new QPlainTextEdit(parent);
    view->setReadOnly(true);
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(true);
    view->setFont(font);
    view->setStyleSheet("QPlainTextEdit { color: white; background-color: rgb(43, 102, 201); }");
    view->setMaximumBlockCount(static_cast<int>(TOutputView::MaxLines));
    return view;
}

// The line goes after the output's last line end, on a line of its own.
void AppendLine(QPlainTextEdit& view, const QString& line) {
    view.moveCursor(QTextCursor::End);
    view.insertPlainText(view.document()->lastBlock().text().isEmpty() ? line : "\n" + line);
}

void ApplyEdit(QPlainTextEdit& view, const TViewEdit& edit) {
    QTextCursor cursor(view.document());
    cursor.movePosition(QTextCursor::End);
    if (edit.Start == TViewEdit::ReplaceAll) cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    if (edit.Start == TViewEdit::ReplaceOpenLine)
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(ToQt(edit.Text));
}

QProgressBar* CreateProgressBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, 0);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setStyleSheet(
        "QProgressBar { border: 1px solid #7a7a7a; border-radius: 7px; background: #f0f0f0; min-height: 14px; }"
        "QProgressBar::chunk { background-color: #2db84d; border-radius: 6px; }");
    return bar;
}

}  // namespace

TDysnomiaRun::TDysnomiaRun(QObject* parent) : QObject(parent) {
    connect(&FProcess, &QProcess::readyReadStandardOutput, this, &TDysnomiaRun::ReadOutput);
    connect(&FProcess, &QProcess::readyReadStandardError, this, &TDysnomiaRun::ReadErrors);
    connect(&FProcess, &QProcess::finished, this, &TDysnomiaRun::ProcessFinished);
    connect(&FProcess, &QProcess::errorOccurred, this, &TDysnomiaRun::ProcessError);
}

TDysnomiaRun::~TDysnomiaRun() {
    // Its events must no longer reach a window that is going away; the
    // group's member then stops what is left of the run.
    FProcess.disconnect(this);
}

void TDysnomiaRun::Start(const TProgramLaunch& launch) {
    FEnded = false;
    FStopped = false;
    FOutput = TDysnomiaOutput();
    FErrorTail = TOutputTail();
    FDecoder.resetState();
    PrepareProcess(FProcess, launch);
    FGroup.Start(QIODevice::ReadOnly);
}

void TDysnomiaRun::Terminate() {
    if (FStopped) return;
    FStopped = true;
    FGroup.Stop([run = QPointer<TDysnomiaRun>(this)] {
        if (run) run->StopEnded();
    });
}

// Only now may the menus show what the run left: a program of its group may
// have written until its end.
void TDysnomiaRun::StopEnded() {
    emit Finished({}, {});
    if (parent()) return;
    if (IsRunning())
        connect(&FProcess, &QProcess::finished, this, &QObject::deleteLater);
    else
        deleteLater();
}

QString TDysnomiaRun::ErrorTail() const { return ToQt(FErrorTail.Text()); }

void TDysnomiaRun::ReadOutput() {
    const QByteArray piece = FProcess.readAllStandardOutput();
    if (piece.isEmpty()) return;
    FOutput.Add({piece.constData(), static_cast<std::size_t>(piece.size())});
    emit Progress(FDecoder.decode(piece), FOutput.Cycle());
}

// Every byte is still copied to Velinor's own standard error, as when the
// program wrote there itself; only the last lines are kept for a failure.
void TDysnomiaRun::ReadErrors() {
    const QByteArray piece = FProcess.readAllStandardError();
    std::fwrite(piece.constData(), 1, static_cast<std::size_t>(piece.size()), stderr);
    std::fflush(stderr);
    FErrorTail.Add(ByteView(piece));
}

QString TDysnomiaRun::RunFailure() const {
    if (FStopped) return {};
    const std::string failure = EndFailure(ProgramEnd(FProcess));
    return failure.empty() ? QString() : ToQt("Dysnomia " + failure + ".");
}

// The last piece, even an empty one, then the end.
void TDysnomiaRun::ProcessFinished() {
    if (FEnded) return;
    FEnded = true;
    ReadErrors();
    const QByteArray rest = FProcess.readAllStandardOutput();
    FOutput.Add({rest.constData(), static_cast<std::size_t>(rest.size())});
    FOutput.Finish();
    emit Progress(FDecoder.decode(rest), FOutput.Cycle());
    if (!FStopped) emit Finished({}, RunFailure());
}

void TDysnomiaRun::ProcessError(QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart || FEnded) return;
    FEnded = true;
    emit Finished(ToQt(fmt::format("Unable to start Dysnomia \"{}\": {}", ToStd(FProcess.program()),
                                   ToStd(FProcess.errorString()))),
                  {});
}

TfrmDysnomia::TfrmDysnomia(TfrmMain& main, TTools& tools)
    : QWidget(nullptr, Qt::Window), FMain(main), FTools(tools) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(670, 250);
    memDys = CreateOutputView(this);
    pbDys = CreateProgressBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memDys, 1);
    layout->addWidget(pbDys);
    AttachNewRun();
    RestoreFormPlacement(*this, "frmDysnomia", FMain);
}

void TfrmDysnomia::AttachNewRun() {
    DysThread = new TDysnomiaRun(this);
    connect(DysThread, &TDysnomiaRun::Progress, this, &TfrmDysnomia::DysnomiaProgress);
    connect(DysThread, &TDysnomiaRun::Finished, this, &TfrmDysnomia::DysnomiaFinished);
}

bool TfrmDysnomia::Prepare(const std::string& conditionFile) {
    const std::optional<int> maxCycles = ReadMaxCycles(conditionFile);
    if (!maxCycles) {
        FMain.UserInterface().Error(ToQt(fmt::format("Unable to read the Dysnomia file \"{}\".", conditionFile)));
        return false;
    }
    FConditionFile = conditionFile;
    setWindowTitle(ToQt(JustFileName(conditionFile)));
    memDys->clear();
    FView = TOutputView();
    pbDys->setRange(0, *maxCycles);
    pbDys->setValue(0);
    FRunning = true;
    return true;
}

void TfrmDysnomia::Start() {
    DysThread->Start(DysnomiaLaunch(FMain.Settings().Preferences.DysPath, FMain.State().WorkingDir, FConditionFile));
}

void TfrmDysnomia::DysnomiaProgress(const QString& text, int cycle) {
    if (const TViewEdit edit = FView.Add(ToStd(text)); edit != TViewEdit()) ApplyEdit(*memDys, edit);
    memDys->moveCursor(QTextCursor::End);
    pbDys->setValue(std::clamp(cycle, pbDys->minimum(), pbDys->maximum()));
}

// A run that could not start or that failed ends like one that has run: the
// window is free for the next one and the menus show what is there.
void TfrmDysnomia::DysnomiaFinished(const QString& startFailure, const QString& runFailure) {
    FRunning = false;
    // A bar without a maximum shows a busy run; the end stops it, full where
    // the run ran and empty where it never started.
    if (pbDys->maximum() == 0) {
        pbDys->setRange(0, 1);
        pbDys->setValue(startFailure.isEmpty() ? 1 : 0);
    }
    if (!startFailure.isEmpty()) {
        DebugLog(ToStd(startFailure));
        FMain.UserInterface().Error(startFailure);
    } else {
        if (!runFailure.isEmpty()) DebugLog(ToStd(runFailure));
        AppendLine(*memDys, runFailure.isEmpty() ? QString("Dysnomia ended.") : runFailure);
    }
    FMain.CheckAdditionalFiles();
    BringToFront();
    if (runFailure.isEmpty()) return;
    const QString errors = DysThread->ErrorTail();
    FMain.UserInterface().Warning(errors.isEmpty() ? runFailure : runFailure + "\n" + errors);
}

void TfrmDysnomia::BringToFront() {
    show();
    raise();
    activateWindow();
}

bool TfrmDysnomia::MayClose() const {
    return !FRunning || FMain.UserInterface().QuestionDefaultNo("Dysnomia is still running. Do you want to terminate?");
}

// The stopped run goes on without the window until all of it has ended; its
// end still rebuilds the main window's menus. The window is left idle.
void TfrmDysnomia::StopRun() {
    TDysnomiaRun* run = std::exchange(DysThread, nullptr);
    run->disconnect(this);
    run->setParent(nullptr);
    connect(run, &TDysnomiaRun::Finished, &FMain, [&main = FMain] { main.CheckAdditionalFiles(); });
    run->Terminate();
    FRunning = false;
    AttachNewRun();
}

void TfrmDysnomia::closeEvent(QCloseEvent* event) {
    StoreFormPlacement(*this, "frmDysnomia", FMain);
    // While the quit asks, the run is asked about once, by the quit.
    if (!FCloseAnswered && ((FRunning && FMain.QuitAsking()) || !MayClose())) {
        event->ignore();
        return;
    }
    if (FRunning) StopRun();
    event->accept();
}

void TTools::RunDysnomia(const std::string& conditionFile) {
    if (!frmDysnomia) frmDysnomia = new TfrmDysnomia(FMain, *this);
    else if (frmDysnomia->Running()) {
        FMain.UserInterface().Warning("Dysnomia is still running. Wait till it finishes calculations.");
        frmDysnomia->BringToFront();
        return;
    }
    if (!frmDysnomia->Prepare(conditionFile)) return;
    frmDysnomia->show();
    frmDysnomia->Start();
}

}  // namespace velinor
