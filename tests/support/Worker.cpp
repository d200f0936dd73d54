/*
 * Keeps a registry of named worker functions and starts this same executable with an environment
 * variable naming one, which runRequestedWorker() looks up on the child's side.
 */
#include "support/Worker.h"

#include <QCoreApplication>
#include <QProcess>

#include <map>
#include <string>

namespace {

constexpr char kWorkerVariable[] = "GP_TEST_WORKER";

std::map<std::string, std::function<int()>>& workers()
{
    // A function-local static is built on first use, so registrations made by other files' static
    // initialisers find it ready.
    static std::map<std::string, std::function<int()>> all;
    return all;
}

} // namespace

bool registerWorker(const char* name, std::function<int()> worker)
{
    workers()[name] = std::move(worker);
    return true;
}

int runRequestedWorker()
{
    const QByteArray name = qgetenv(kWorkerVariable);
    if (name.isEmpty())
        return -1;
    const auto it = workers().find(name.toStdString());
    return it == workers().end() ? 127 : it->second();
}

QProcess* startWorker(const QString& name, const QProcessEnvironment& extra)
{
    auto* process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    // Set after the extra variables, so they cannot change which worker runs.
    env.insert(QString::fromLatin1(kWorkerVariable), name);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QCoreApplication::applicationFilePath(), {});
    return process;
}
