#pragma once
// Starts the outside programs that the core describes, always as a program
// with an argument list and never through a shell, with Velinor's own
// environment changed only in the entries the launch names; and the digests
// of release files.
#include <QProcess>

#include <filesystem>
#include <optional>

#include "velinor/mainwindow/launch_options.hpp"
#include "velinor/mainwindow/outside_programs.hpp"

namespace velinor {

// Program, arguments, working directory and environment of launch, for a
// run whose output the caller reads.
void PrepareProcess(QProcess& process, const TProgramLaunch& launch);

// Starts launch without waiting; false when it could not be started.
bool StartDetached(const TProgramLaunch& launch);

// Runs launch and waits at most timeoutMs for its end; false when it could not
// be started or did not end in time (it is then killed).
bool RunAndWait(const TProgramLaunch& launch, int timeoutMs);

// MD5 and SHA-256 of a file; empty when it cannot be read.
std::optional<TFileDigests> FileDigests(const std::filesystem::path& file);

}  // namespace velinor
