/*
 * Runs a private cupsd, as root, in a folder of the test's own. It has three CUPS-PDF queues: one
 * idle and accepting, one stopped but accepting, and one refusing jobs. The constructor writes the
 * configuration and the queue drivers, starts cupsd and points libcups at its socket. When
 * anything needed is missing it leaves a reason in m_whyNot and the test skips. jobs and
 * printedPdf then query that server through libcups. The destructor stops it, points libcups back
 * at its default, and removes the output folder if it created that folder and the folder is empty.
 */
#include "TestPrintServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <cups/cups.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// The constructor requires the backend and the driver at these system paths, and the configuration
// is read to find the output folder.
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kCupsPdfConf = QStringLiteral("/etc/cups/cups-pdf.conf");

// Succeeds only when the file opens for writing, every byte is written and the flush works.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// Where CUPS-PDF puts the files of the jobs of `user`: its "Out" setting, or its default.
QString outputFolder(const QString& user)
{
    // CUPS-PDF's default, replaced by the value of every matching "Out" line, so the last one
    // wins. ${HOME} becomes the user's home, or nothing for an unknown user, and ${USER} the user
    // name.
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    QFile conf(kCupsPdfConf);
    if (conf.open(QIODevice::ReadOnly)) {
        static const QRegularExpression setting(QStringLiteral(R"(^\s*Out\s+(\S.*?)\s*$)"));
        for (const QByteArray& line : conf.readAll().split('\n')) {
            const auto m = setting.match(QString::fromUtf8(line));
            if (m.hasMatch())
                out = m.captured(1);
        }
    }
    const passwd* pw = getpwnam(user.toLocal8Bit().constData());
    out.replace(QStringLiteral("${HOME}"), pw ? QString::fromLocal8Bit(pw->pw_dir) : QString());
    out.replace(QStringLiteral("${USER}"), user);
    // Cleaning the path makes the existence check and the later file search use the same path.
    return QDir::cleanPath(out);
}

} // namespace

TestPrintServer::TestPrintServer()
{
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/usr/local/sbin"});
    // Nothing is written unless the process runs as root and cupsd, the backend and the driver are
    // installed.
    if (geteuid() != 0) {
        m_whyNot = QStringLiteral("a print server of our own with the CUPS-PDF backend needs root (as in CI)");
        return;
    }
    if (cupsd.isEmpty() || !QFileInfo::exists(kBackend) || !QFileInfo::exists(kPpd)) {
        m_whyNot = QStringLiteral("cupsd or CUPS-PDF is not installed: scripts/install-deps.sh installs them");
        return;
    }
    // The filters run as the user lp: the folder must be open to it.
    const QString root = m_dir.path();
    // The owner gets rwx, while group and others get r-x, enough for lp to reach the files below.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    for (const char* sub : {"etc/ppd", "spool/tmp", "cache", "state", "log"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    m_socket = root + QStringLiteral("/cups.sock");
    const QByteArray r = root.toLocal8Bit();
    // Puts cupsd's own configuration, spool, cache, state, logs and printcap under the folder.
    bool ok = write(root + "/etc/cups-files.conf",
                    "ServerRoot " + r + "/etc\nRequestRoot " + r + "/spool\nTempDir " + r + "/spool/tmp\nCacheDir " +
                        r + "/cache\nStateDir " + r + "/state\nAccessLog " + r + "/log/access_log\nErrorLog " + r +
                        "/log/error_log\nPageLog " + r + "/log/page_log\nPrintcap " + r + "/printcap\n");
    // cupsd listens on the Unix socket only, with browsing, the web interface and authentication
    // off, and the policy allows every operation.
    ok = ok && write(root + "/etc/cupsd.conf", "Listen " + m_socket.toLocal8Bit() +
                                                   "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                                   "DefaultAuthType None\n"
                                                   "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                                   "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n"
                                                   "</Policy>\n");
    // CUPS-PDF's driver, logging errors only (its log is in the system's log folder).
    QFile ppd(kPpd);
    QByteArray driver = ppd.open(QIODevice::ReadOnly) ? ppd.readAll() : QByteArray();
    // Logging is lowered in the written copy of the driver only.
    driver.replace("*DefaultLogType: 7", "*DefaultLogType: 1");
    QByteArray printers;
    // The paused queue is stopped but accepting, so its jobs wait pending. The rejecting queue
    // refuses every new job.
    for (const auto& [queue, state] :
         {std::pair{kAccepting, "State Idle\nAccepting Yes\n"}, std::pair{kPaused, "State Stopped\nAccepting Yes\n"},
          std::pair{kRejecting, "State Idle\nAccepting No\n"}}) {
        // Once ok is false, no further files are written; an empty driver, for example one that
        // could not be read, counts as a failure.
        ok = ok && !driver.isEmpty() && write(root + "/etc/ppd/" + queue + ".ppd", driver);
        // Through pdftocairo the printed file keeps its text, which the test reads back.
        printers += "<Printer " + queue.toLatin1() + ">\nDeviceURI cups-pdf:/\n" + state +
                    "Option pdftops-renderer pdftocairo\n</Printer>\n";
    }
    ok = ok && write(root + "/etc/printers.conf", printers);
    if (!ok) {
        m_whyNot = QStringLiteral("the print server's files cannot be written in ") + root;
        return;
    }

    // Merging the channels lets readAll return all of cupsd's output for the failure message.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + "/etc/cupsd.conf", QStringLiteral("-s"),
                          root + "/etc/cups-files.conf"});
    // Waits up to 10 s for the process, then up to 10 s for the socket or an exit; cupsd must
    // still be running.
    if (!m_cupsd.waitForStarted(10000) ||
        !QTest::qWaitFor([this] { return QFileInfo::exists(m_socket) || m_cupsd.state() != QProcess::Running; },
                         10000) ||
        m_cupsd.state() != QProcess::Running) {
        m_whyNot = QStringLiteral("cupsd did not start: ") + QString::fromLocal8Bit(m_cupsd.readAll());
        m_cupsd.kill();
        m_cupsd.waitForFinished();
        return;
    }
    // From here on, libcups calls in this process go to this server's socket.
    cupsSetServer(m_socket.toLocal8Bit().constData());
    m_outputFolder = outputFolder(QString::fromLocal8Bit(cupsUser()));
    // Remembered so that the destructor removes only a folder that was not there before.
    m_madeOutputFolder = !QFileInfo::exists(m_outputFolder);
}

TestPrintServer::~TestPrintServer()
{
    stop();
    cupsSetServer(nullptr);
    if (m_madeOutputFolder)
        QDir().rmdir(m_outputFolder); // only when empty: nothing but ours was there
    for (const QString& queue : {kAccepting, kPaused, kRejecting})
        QFile::remove(QStringLiteral("/var/log/cups/cups-pdf-%1_log").arg(queue));
}

// libcups stays pointed at the socket: a client then finds the server gone.
void TestPrintServer::stop()
{
    // Returns at once when cupsd is not running, so stopping during a test and again in the
    // destructor is harmless.
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    // Asks cupsd to end, then kills it after 10 s.
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(10000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished();
    }
}

std::vector<TestPrintServer::Job> TestPrintServer::jobs(const QString& queue) const
{
    std::vector<Job> out;
    cups_job_t* list = nullptr;
    // Lists every user's jobs in any state, including finished ones; a count of 0 or less adds
    // none.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i)
        out.push_back({list[i].id, static_cast<int>(list[i].state)});
    cupsFreeJobs(n, list);
    // Sorted by id, so back() is the newest job.
    std::sort(out.begin(), out.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return out;
}

QByteArray TestPrintServer::printedPdf(int job, int seconds)
{
    // Polls all three queues for the job until its state reaches canceled or beyond, which covers
    // the finished states. The wait may time out: the state found then decides.
    int state = 0;
    (void)QTest::qWaitFor(
        [&] {
            for (const QString& queue : {kAccepting, kPaused, kRejecting})
                for (const Job& j : jobs(queue))
                    if (j.id == job)
                        state = j.state;
            return state >= IPP_JSTATE_CANCELED;
        },
        seconds * 1000);
    // Only a completed job has a file to return; a canceled or aborted job, or one still running,
    // gives empty bytes.
    if (state != IPP_JSTATE_COMPLETED)
        return {};
    // Takes the first file ending in job_<id>.pdf. It is deleted after reading, so the output
    // folder can end up empty for the destructor to remove.
    const QStringList found = QDir(m_outputFolder).entryList({QStringLiteral("*job_%1.pdf").arg(job)});
    if (found.isEmpty())
        return {};
    QFile f(m_outputFolder + u'/' + found.front());
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.remove();
    return bytes;
}
