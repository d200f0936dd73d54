/*
 * Checks that an operation on a folder leaves either its old or its new contents after a crash or
 * an I/O fault at any system call. learn first runs the operation without faults between a fresh
 * prepare and two folderState snapshots, recording the old and new states and how many calls
 * ScriptedCalls counted. crashAtEveryCall and faultAtEveryCall then repeat empty, prepare and run
 * once for each call number, with a fault scripted at that call. They compare the resulting folder
 * with the two learned states through sameState and report mismatches with difference.
 */
#include "support/CrashHarness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Removes the folder's contents but keeps the folder itself; a link to a directory is removed as a
// link, so its target is left alone.
void empty(const QString& folder)
{
    QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

// Both maps are ordered by name, so walking them side by side compares the same names. For a name
// that op.volatileName accepts, the bytes may differ; only op.whole, if set, must accept the
// actual bytes.
bool sameState(const FolderState& a, const FolderState& b, const Operation& op)
{
    if (a.size() != b.size())
        return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (x->first != y->first)
            return false;
        if (op.volatileName && op.volatileName(x->first)) {
            if (op.whole && !op.whole(y->second))
                return false;
        } else if (x->second != y->second) {
            return false;
        }
    }
    return true;
}

struct States {
    FolderState before;
    FolderState after;
    int calls = 0;
};

// The folder must change, otherwise a crash that leaves the old state could not be told apart from
// success.
States learn(const QString& folder, const Operation& op)
{
    States s;
    empty(folder);
    op.prepare();
    s.before = folderState(folder);
    {
        ScriptedCalls counting;
        EXPECT_TRUE(op.run()) << "the operation works without faults";
        s.calls = counting.calls();
    }
    s.after = folderState(folder);
    EXPECT_FALSE(sameState(s.before, s.after, op)) << "the operation changes the folder";
    return s;
}

} // namespace

FolderState folderState(const QString& folder)
{
    FolderState state;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        // lstat does not follow links, so a link is recorded by its target rather than by its
        // target's contents; if lstat fails, the zeroed mode falls through to special.
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        if (S_ISLNK(st.st_mode)) {
            state[name] = "-> " + QFile::encodeName(QFileInfo(path).symLinkTarget());
        } else if (S_ISDIR(st.st_mode)) {
            state[name] = "/";
        } else if (S_ISREG(st.st_mode)) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            state[name] = f.readAll();
        } else {
            state[name] = "special";
        }
    }
    return state;
}

QString difference(const FolderState& expected, const FolderState& actual)
{
    QStringList lines;
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end())
            lines << QStringLiteral("missing %1").arg(name);
        else if (found->second != bytes)
            lines << QStringLiteral("changed %1 (%2 bytes, expected %3)").arg(name).arg(found->second.size()).arg(bytes.size());
    }
    for (const auto& [name, bytes] : actual)
        if (!expected.count(name))
            lines << QStringLiteral("extra %1 (%2 bytes)").arg(name).arg(bytes.size());
    return lines.join(u'\n');
}

int crashAtEveryCall(const QString& folder, const Operation& op)
{
    const States s = learn(folder, op);
    // n runs one past the counted calls. With 3 calls, it crashes at calls 1, 2 and 3, then n = 4
    // scripts a crash that no call reaches, so the operation must finish and its result must
    // survive powerCut.
    for (int n = 1; n <= s.calls + 1; ++n) {
        empty(folder);
        op.prepare();
        QStringList log;
        {
            ScriptedCalls calls(true);
            calls.faultAt(n, ScriptedCalls::Fault::Crash);
            const bool said = op.run();
            log = calls.log();
            calls.powerCut();
            if (n > s.calls)
                EXPECT_TRUE(said) << "no crash: the operation completes";
        }
        op.reopen();
        const FolderState now = folderState(folder);
        const bool old = sameState(s.before, now, op), done = sameState(s.after, now, op);
        EXPECT_TRUE(old || done) << "crash at call " << n << " of " << s.calls << ": neither the old nor the new state\n"
                                 << "against the new state:\n"
                                 << difference(s.after, now).toStdString() << "\nagainst the old state:\n"
                                 << difference(s.before, now).toStdString() << "\ncalls:\n"
                                 << log.join(u'\n').toStdString();
        if (n > s.calls)
            EXPECT_TRUE(done) << "what was done survives the power cut:\n" << difference(s.after, now).toStdString();
        // Stops at the first failing call number, so one fault is not reported again at every
        // later crash point.
        if (::testing::Test::HasFailure())
            break;
    }
    return s.calls;
}

void faultAtEveryCall(const QString& folder, const Operation& op)
{
    const States s = learn(folder, op);
    struct Fault {
        ScriptedCalls::Fault fault;
        int error;
        const char* what;
    };
    const Fault faults[] = {{ScriptedCalls::Fault::Error, EIO, "EIO"},
                            {ScriptedCalls::Fault::Error, ENOSPC, "ENOSPC"},
                            {ScriptedCalls::Fault::Interrupt, EINTR, "EINTR"},
                            {ScriptedCalls::Fault::Short, 0, "a short write"}};
    for (const Fault& f : faults) {
        // Unlike in crashAtEveryCall, n stops at the last counted call, since a fault that no call
        // reaches would only repeat learn.
        for (int n = 1; n <= s.calls; ++n) {
            empty(folder);
            op.prepare();
            bool said = false;
            QStringList log;
            {
                ScriptedCalls calls;
                calls.faultAt(n, f.fault, f.error);
                said = op.run();
                log = calls.log();
            }
            // A failure leaves the folder as it was by itself; a success may leave what the
            // clean-up removes (an old photo set aside whose removal failed).
            if (said)
                op.reopen();
            const FolderState now = folderState(folder);
            // EINTR and a short write are not errors to report: the operation is expected to retry
            // or continue and still finish.
            const bool completes = f.fault == ScriptedCalls::Fault::Interrupt || f.fault == ScriptedCalls::Fault::Short;
            SCOPED_TRACE(QStringLiteral("%1 at call %2 of %3:\n%4")
                             .arg(QLatin1String(f.what))
                             .arg(n)
                             .arg(s.calls)
                             .arg(log.join(u'\n'))
                             .toStdString());
            if (completes)
                EXPECT_TRUE(said) << "the operation completes";
            EXPECT_TRUE(sameState(said ? s.after : s.before, now, op))
                << (said ? "said done, but the folder is not the new one:\n" : "said failed, but the folder changed:\n")
                << difference(said ? s.after : s.before, now).toStdString();
            if (::testing::Test::HasFailure())
                return;
        }
    }
}
