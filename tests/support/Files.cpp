/*
 * File helpers for tests, and a guard that lowers this process's file-size limit while it lives
 * and then puts back the old limit and SIGXFSZ handler.
 */
#include "support/Files.h"

#include <QFile>

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool writeCards(const QString& path, const std::vector<TScheda>& cards)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const TScheda& s : cards)
        if (file.write(reinterpret_cast<const char*>(&s), sizeof s) != static_cast<qint64>(sizeof s))
            return false;
    return true;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    // When the old limit cannot be read nothing is changed, and the destructor then restores
    // nothing either.
    m_read = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
    if (!m_read)
        return;
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = m_old;
    // Only the soft limit is lowered and the hard limit stays, so raising it back in the
    // destructor is allowed.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (!m_read)
        return;
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}
