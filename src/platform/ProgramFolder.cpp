/*
 * Keeps one handle on the program folder and opens its two subfolders lazily, caching each handle
 * as a shared pointer under a mutex so that every thread shares the one opened handle. sub and
 * existingSub both go through open and differ only in whether a missing folder is made. A cached
 * handle is handed back only while stillAt confirms it against the root and the name; otherwise it
 * is dropped and opened again. refusal and foreignFile build the Italian notices for a refused
 * folder or file, and tellsCaseApart probes the root once and keeps the answer.
 */
#include "platform/ProgramFolder.h"

#include "platform/ProgramFiles.h"

ProgramFolder::ProgramFolder(QString path) : m_root(fileio::Dir::open(path)) {}

QString ProgramFolder::name(Sub sub)
{
    // Foto maps to the photo folder, and the other value, Documenti, to the attachments folder.
    return sub == Sub::Foto ? programfiles::kFotoVinili : programfiles::kDocumentiAllegati;
}

std::shared_ptr<const fileio::Dir> ProgramFolder::open(Sub sub, bool create, fileio::Failure* failure) const
{
    // The lock covers both the check and the reopen, so two threads never open the same folder at
    // once or read a slot while it is being replaced.
    const std::lock_guard lock(m_mutex);
    // A reference into the cache: the enum's value (Foto 0, Documenti 1) indexes the two-slot
    // array, so resetting or assigning held changes the cache itself.
    std::shared_ptr<const fileio::Dir>& held = m_subs[static_cast<int>(sub)];
    if (held && held->stillAt(m_root, name(sub))) {
        if (failure)
            *failure = fileio::Failure::None;
        return held;
    }
    // Dropped before reopening, so a stale handle is never returned. When the open then fails, the
    // slot stays empty and the next call tries again.
    held.reset();
    fileio::Failure why = fileio::Failure::None;
    fileio::Dir dir = fileio::Dir::openIn(m_root, name(sub), create, &why);
    if (failure)
        *failure = why;
    if (!dir.isOpen())
        return nullptr;
    held = std::make_shared<const fileio::Dir>(std::move(dir));
    return held;
}

std::shared_ptr<const fileio::Dir> ProgramFolder::sub(Sub sub, fileio::Failure* failure) const
{
    return open(sub, true, failure);
}

std::shared_ptr<const fileio::Dir> ProgramFolder::existingSub(Sub sub, fileio::Failure* failure) const
{
    return open(sub, false, failure);
}

QString ProgramFolder::refusal(Sub sub, fileio::Failure failure)
{
    const QString cosa = sub == Sub::Foto ? QStringLiteral("le foto") : QStringLiteral("i documenti allegati");
    // The default branch also covers Failure::None and any other reason, giving the notice about
    // write privileges.
    switch (failure) {
    case fileio::Failure::Link:
        return QStringLiteral("Attenzione: nella cartella del programma, «%1» non è una cartella ma un collegamento a "
                              "un'altra posizione. Per sicurezza il programma non vi legge né vi scrive %2: "
                              "sostituire il collegamento con una cartella.")
            .arg(name(sub), cosa);
    case fileio::Failure::NotRegular:
        return QStringLiteral("Attenzione: nella cartella del programma, «%1» non è una cartella. Il programma non "
                              "vi legge né vi scrive %2 finché non viene sostituito con una cartella.")
            .arg(name(sub), cosa);
    default:
        return QStringLiteral("Attenzione: non è possibile aprire o creare la cartella «%1» nella cartella del "
                              "programma, e quindi salvare %2. Accertarsi di possedere i privilegi di scrittura "
                              "nella cartella di installazione del programma.")
            .arg(name(sub), cosa);
    }
}

QString ProgramFolder::foreignFile(const QString& name)
{
    return QStringLiteral("Attenzione: nella cartella del programma, «%1» non è un file normale ma un collegamento "
                          "o un file speciale. Per sicurezza il programma non lo legge e non lo modifica: "
                          "sostituirlo con il file vero.")
        .arg(name);
}

bool ProgramFolder::tellsCaseApart() const
{
    const std::lock_guard lock(m_mutex);
    // Probed only on the first call. After that, the optional holds the answer for the object's
    // lifetime, guarded by the same mutex as the subfolder cache.
    if (!m_tellsCaseApart)
        m_tellsCaseApart = fileio::tellsCaseApart(m_root);
    return *m_tellsCaseApart;
}
