#pragma once

#include "platform/FileIo.h"
#include "storage/Archivio.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

class SafeFile;

// The path given for a new archive is already taken by another file.
class EArchivioEsistente : public EArchivioAccess {
  public:
    using EArchivioAccess::EArchivioAccess;
};

// A new archive written in one go, that appears under its name only when complete.
// The cards go into a file without a name in the archive's folder (or, where the file
// system cannot make one, one of our hidden temporary files, see SafeFile); the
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
    QString temporaryPath() const;

  private:
    void flush();
    [[noreturn]] void fail(const char* what);

    fileio::Dir m_dir;
    QString m_name;
    std::unique_ptr<SafeFile> m_named; // the hidden named file, when in use
    int m_fd = -1;                     // the file being written, named or not
    int m_count = 0;
    bool m_finished = false;
    std::vector<char> m_buf;
};
