#pragma once

#include "storage/Archivio.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

// The path given for a new archive is already taken by another file.
class EArchivioEsistente : public EArchivioAccess {
  public:
    using EArchivioAccess::EArchivioAccess;
};

// A new archive written in one go, that appears under its name only when complete.
// The cards go into a file without a name in the archive's folder (or, where the file
// system cannot make one, a hidden file whose name no archive listing matches); the
// file is synced once, at the end, and then linked to its name, never replacing a file
// that took the name in the meantime. Until publish() succeeds the archive's name is
// untouched, and a discarded or failed archive leaves nothing behind.
class TArchivioNuovo {
  public:
    enum class Mode {
        Automatic,
        // The hidden named file even where a file without a name is possible: for the
        // tests of that path.
        NamedTemporary,
    };

    // Prepares the file in the folder of `path`. Throws EArchivioAccess.
    explicit TArchivioNuovo(QString path, Mode mode = Mode::Automatic);
    // Discards whatever was not published.
    ~TArchivioNuovo();
    TArchivioNuovo(const TArchivioNuovo&) = delete;
    TArchivioNuovo& operator=(const TArchivioNuovo&) = delete;

    // Adds a card at the end; cards are written in blocks of about 1 MiB. Throws
    // EArchivioAccess.
    void append(const TScheda& scheda);
    int count() const { return m_count; }
    // Writes the last block and syncs the file to disk. Throws EArchivioAccess.
    void finish();
    // Gives the finished file its name. Throws EArchivioEsistente when a file of that
    // name exists (it is left alone), EArchivioAccess on any other failure; either way
    // nothing is left behind.
    void publish();
    // Drops the file; nothing is left behind. Safe to call at any time.
    void discard();

    // The hidden named file in use, empty while the file has no name: for the tests.
    QString temporaryPath() const { return QFile::decodeName(m_tempPath); }

  private:
    void flush();
    [[noreturn]] void fail(const char* what);

    QByteArray m_path;
    QByteArray m_folder;
    QByteArray m_tempPath; // empty for a file without a name
    int m_fd = -1;
    int m_count = 0;
    bool m_finished = false;
    std::vector<char> m_buf;
};
