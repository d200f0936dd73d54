#pragma once

#include "platform/FileIo.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// The program folder's door: the one object through which every file of the collection is
// reached. It opens the program folder once, as a descriptor, and its two folders
// Foto_Vinili and Documenti_Allegati below it with O_DIRECTORY | O_NOFOLLOW (making them
// with mkdirat when missing): a link or anything but a folder at those names is refused,
// and nothing is read or written there. Every file below is then opened, renamed and
// removed relative to those descriptors (fileio), never by a path string, so that no link
// is followed and no FIFO is waited on.
//
// Made once by the application (Platform::folder()) and handed to the windows; safe to
// use from any thread.
class ProgramFolder {
  public:
    // Opens the folder at `path` (which ends with '/').
    explicit ProgramFolder(QString path);

    bool isOpen() const { return m_root.isOpen(); }
    // The folder's path, ending with '/': for what is shown or handed to the desktop.
    const QString& path() const { return m_root.path(); }
    const fileio::Dir& root() const { return m_root; }

    enum class Sub { Foto, Documenti };
    // "Foto_Vinili", "Documenti_Allegati".
    static QString name(Sub sub);

    // The folder, opened the first time and made when missing; looked up again at every
    // call (one fstatat) and reopened should it have been replaced meanwhile. Null when it
    // is refused or cannot be made, with the reason in `failure`. Callers keep the pointer
    // for one action: a folder replaced meanwhile is not written through.
    std::shared_ptr<const fileio::Dir> sub(Sub sub, fileio::Failure* failure = nullptr) const;
    // The same without making it: null when missing.
    std::shared_ptr<const fileio::Dir> existingSub(Sub sub, fileio::Failure* failure = nullptr) const;

    // The notice that tells the user why a folder of ours is refused, naming it.
    static QString refusal(Sub sub, fileio::Failure failure);
    // The notice for one of the program folder's own files ("Impostazioni.ini", the
    // password file, an archive) that is not a regular file: a link, a FIFO, a device.
    static QString foreignFile(const QString& name);

    // Whether the folder tells apart names that differ only in case (probed once).
    bool tellsCaseApart() const;

  private:
    std::shared_ptr<const fileio::Dir> open(Sub sub, bool create, fileio::Failure* failure) const;

    fileio::Dir m_root;
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<const fileio::Dir> m_subs[2];
    mutable std::optional<bool> m_tellsCaseApart;
};
