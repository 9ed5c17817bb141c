#pragma once
// The maximum-entropy run in the background and its progress window.
#include <QObject>
#include <QProcess>
#include <QStringDecoder>
#include <QWidget>

#include <string>

#include "velinor/mainwindow/process_runner.hpp"
#include "velinor/tools/dysnomia_run.hpp"

class QPlainTextEdit;
class QProgressBar;

namespace velinor {

class TfrmMain;
class TTools;
struct TProgramLaunch;

// One run of Dysnomia, read as its output comes, without blocking the window.
class TDysnomiaRun : public QObject {
    Q_OBJECT
public:
    explicit TDysnomiaRun(QObject* parent = nullptr);
    ~TDysnomiaRun() override;

    void Start(const TProgramLaunch& launch);
    bool IsRunning() const { return FProcess.state() != QProcess::NotRunning; }
    // Ends the program and all it started; the finish event follows before
    // this returns, as after a normal end.
    void Terminate();
    // The last lines of the standard error of the latest run.
    QString ErrorTail() const;

signals:
    // A piece of output and the cycle reached so far.
    void Progress(const QString& text, int cycle);
    // The program has ended. startFailure tells why it could not be started;
    // runFailure how it ended by itself when that was not with status 0
    // ("Dysnomia ended with exit status 3."). Both are empty after a normal
    // end and after a stop.
    void Finished(const QString& startFailure, const QString& runFailure);

private:
    void ReadOutput();
    void ReadErrors();
    void ProcessFinished();
    void ProcessError(QProcess::ProcessError error);
    QString RunFailure() const;

    QProcess FProcess;
    TProcessGroup FGroup{FProcess};  // after FProcess: it is stopped while the process is still there
    QStringDecoder FDecoder{QStringDecoder::Utf8};
    TDysnomiaOutput FOutput;
    TOutputTail FErrorTail;
    bool FEnded = false;
    bool FStopped = false;
};

class TfrmDysnomia : public QWidget {
    Q_OBJECT
public:
    TfrmDysnomia(TfrmMain& main, TTools& tools);

    bool Running() const { return FRunning; }
    // Reads the cycle count, clears the view and marks the window running;
    // false, with the error shown and nothing marked, when the condition file
    // cannot be read.
    bool Prepare(const std::string& conditionFile);
    // Starts Dysnomia on the prepared condition file in the working folder.
    void Start();
    void BringToFront();

    void DysnomiaProgress(const QString& text, int cycle);
    void DysnomiaFinished(const QString& startFailure, const QString& runFailure);

    QPlainTextEdit* memDys = nullptr;
    QProgressBar* pbDys = nullptr;
    TDysnomiaRun* DysThread = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMain& FMain;
    TTools& FTools;
    std::string FConditionFile;
    TOutputView FView;
    bool FRunning = false;
};

}  // namespace velinor
