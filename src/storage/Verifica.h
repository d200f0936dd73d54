#pragma once

#include "platform/SafeFile.h"
#include "storage/FotoStore.h"
#include "storage/Scheda.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

// The integrity check of a program folder ("Verifica collezione"), without widgets: every
// archive read to its last byte, the photos of every card, the files and folders that
// should be ours. It only reads: nothing is changed but by the repairs below, which the
// user asks for. Tests use it as their judge of a folder after a crash.
namespace verifica {

// What stands at a name.
enum class Entry { Missing, File, Folder, Link, Fifo, Device, Socket, Other };

// A name of ours (relative to the program folder: "Rock.vin", "Foto_Vinili",
// "Foto_Vinili/Rock_Foto_A_1.jpg") that holds a link or a special file: never read
// through, never written.
struct Foreign {
    QString path;
    Entry entry;
    bool operator==(const Foreign&) const = default;
};

// A card whose field has a length byte beyond the field's capacity.
struct FieldFault {
    qint64 position; // from 1
    Campo campo;
    int length;
    bool operator==(const FieldFault&) const = default;
};

enum class PhotoFault {
    Missing,    // the card has the other photo but not this one
    Foreign,    // a link or a special file at its name
    Unreadable, // cannot be opened or read
    Damaged,    // not a picture the codec reads, cut short or broken inside
    TooLarge,   // more pixels than the program decodes: it always shows blank
};

struct PhotoProblem {
    qint64 position;
    fotostore::Lato lato;
    PhotoFault fault;
    bool operator==(const PhotoProblem&) const = default;
};

// A rollback journal beside an archive: a save that did not end.
enum class Journal {
    None,
    Complete, // the next opening puts the card and its photos back as they were
    Torn,     // written only in part: the save never began, it is ignored
};

// Lists keep the first faults found; their counts keep them all.
inline constexpr std::size_t kMaxListed = 50;

struct ArchiveReport {
    QString file; // "Rock.vin"
    QString name; // "Rock", the name its photos carry
    // Anything but a file is foreign (also in Report::foreign) and not read.
    Entry entry = Entry::File;
    bool unreadable = false; // could not be opened or read
    bool busy = false;       // another program kept it locked while saving
    qint64 size = 0;
    qint64 cards = 0;     // whole cards
    qint64 tailBytes = 0; // past the last whole card: a card written only in part
    qint64 links = 1;     // names of the file (hard links)
    Journal journal = Journal::None;

    qint64 badLengthCards = 0;
    std::vector<FieldFault> badLengths;
    qint64 badSaleCards = 0;
    std::vector<qint64> badSale; // positions whose "In vendita" is neither Sì nor No

    qint64 cardsWithPhotos = 0;    // both photos there
    qint64 cardsWithoutPhotos = 0; // neither (cards imported from a list have none)
    qint64 photosChecked = 0;
    qint64 photoProblemCount = 0;
    qint64 foreignPhotos = 0; // of those, links or special files (also in Report::foreign)
    std::vector<PhotoProblem> photoProblems;

    // Faults of the archive itself or its photos (not the notes: hard links, cards without
    // photos, a torn journal).
    qint64 problems() const;
};

struct Report {
    std::vector<ArchiveReport> archives; // in the catalogue's order
    std::vector<Foreign> foreign;        // every link or special file at a name of ours
    Entry photoFolder = Entry::Missing;    // Folder when there, Missing before the first photo
    Entry documentFolder = Entry::Missing;
    bool photosChecked = true;             // false when asked not to decode them

    qint64 orphanPhotos = 0; // files of the photo folder that belong to no card
    qint64 orphanPhotoBytes = 0;
    qint64 staleTemporaries = 0; // temporary files of ours left by a program ended mid-write
    qint64 staleTemporaryBytes = 0;
    QStringList orphanJournals; // journals of archives that are not there

    qint64 cards() const;
    qint64 photos() const;
    // Everything that is wrong, counted once each; notes do not count.
    qint64 problems() const;
    // Whether a repair is on offer: a complete journal to roll back, or a tail to move.
    bool repairable() const;
};

struct Progress {
    enum class Phase { Archives, Photos } phase = Phase::Archives;
    QString file;     // the archive or photo being checked, relative to the folder
    qint64 done = 0;  // bytes of archives, or photos
    qint64 total = 0;
};

// "Annulla": the check stops at its next block.
class Cancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "cancelled"; }
};

struct Options {
    bool photos = true; // check that every photo reads; false checks only that it is there
    // A temporary file of ours counts once it is this old and no writer holds it; the
    // crash tests count every one left (zero).
    std::chrono::seconds temporaryAge = safefile::kStaleAfter;
    // Called on the checking thread, at every block of an archive and every photo.
    std::function<void(const Progress&)> onProgress = {};
    // Set from any thread: the check throws Cancelled at its next step.
    const std::atomic<bool>* cancel = nullptr;
};

// Checks the program folder `programFolder` (with its trailing '/'). Throws Cancelled.
Report check(const QString& programFolder, const Options& options = {});

// The repairs that change nothing a user could want back.

// Rolls back the complete journal of the archive `file` ("Rock.vin"): the card and its
// photos as they were before the save that did not end. False when there was nothing to
// roll back or it could not be done.
bool rollBack(const QString& programFolder, const QString& file);

// Moves the bytes past the last whole card of the archive `file` (a card written only in
// part) into `<safetyFolder>/<file>.coda` inside the program folder, the folder made when
// missing, then cuts them off the archive; under the archive's write lock, and only while
// no journal of it is pending. The path of the kept bytes relative to the program folder,
// or empty when nothing was moved.
QString moveTornTail(const QString& programFolder, const QString& file, const QString& safetyFolder);

} // namespace verifica
