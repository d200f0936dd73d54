#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>

class QProcess;

// Lets a test run part of itself in other processes: the test registers a worker by
// name at static-initialisation time, then starts this same test binary with
// startWorker(); main() sees the request and runs the worker instead of the tests.
// Each worker reads what it needs from the environment it was given.
bool registerWorker(const char* name, std::function<int()> worker);

// Runs the worker that the environment asks for and returns its exit code; -1 when
// this process was started as a plain test binary.
int runRequestedWorker();

// Starts a worker process; the caller owns and waits for the QProcess.
QProcess* startWorker(const QString& name, const QProcessEnvironment& extra);
