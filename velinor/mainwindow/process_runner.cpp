#include "velinor/mainwindow/process_runner.hpp"

#include <QCryptographicHash>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>

#include "velinor/mainwindow/qt_text.hpp"

namespace velinor {

namespace {


// Velinor's own environment with the launch's entries set or extended; an
// empty list gets no leading ":", which would add the current folder to PATH.
QProcessEnvironment LaunchEnvironment(const std::vector<TEnvironmentChange>& changes) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const TEnvironmentChange& change : changes) {
        const QString name = ToQt(change.Name);
        const QString present = environment.value(name);
        const QString value = ToQt(change.Value);
        environment.insert(name, change.AppendToList && !present.isEmpty() ? present + ":" + value : value);
    }
    return environment;
}

std::string Hex(const QCryptographicHash& hash) { return hash.result().toHex().toStdString(); }

}  // namespace

void PrepareProcess(QProcess& process, const TProgramLaunch& launch) {
    process.setProgram(ToQt(launch.Program));
    QStringList arguments;
    for (const std::string& argument : launch.Arguments) arguments << ToQt(argument);
    process.setArguments(arguments);
    if (!launch.WorkingDirectory.empty()) process.setWorkingDirectory(ToQt(launch.WorkingDirectory));
    process.setProcessEnvironment(LaunchEnvironment(launch.Environment));
}

bool StartDetached(const TProgramLaunch& launch) {
    QProcess process;
    PrepareProcess(process, launch);
    return process.startDetached();
}

bool RunAndWait(const TProgramLaunch& launch, int timeoutMs) {
    QProcess process;
    PrepareProcess(process, launch);
    process.start();
    if (!process.waitForStarted(timeoutMs)) return false;
    if (process.waitForFinished(timeoutMs)) return true;
    process.kill();
    process.waitForFinished(timeoutMs);
    return false;
}

std::optional<TFileDigests> FileDigests(const std::filesystem::path& file) {
    QFile input(QString::fromStdString(file.string()));
    if (!input.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash md5(QCryptographicHash::Md5);
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    constexpr qint64 BlockSize = 1 << 16;
    for (QByteArray block = input.read(BlockSize); !block.isEmpty(); block = input.read(BlockSize)) {
        md5.addData(block);
        sha256.addData(block);
    }
    if (input.error() != QFileDevice::NoError) return std::nullopt;
    return TFileDigests{Hex(md5), Hex(sha256)};
}

}  // namespace velinor
