#pragma once

#include "editor/FotoSlot.h"
#include "storage/FotoStore.h"

#include <QSize>
#include <QString>
#include <QThreadPool>

#include <map>
#include <optional>
#include <memory>

// The photos of the cards beside the one on show, read and decoded at slot size ahead
// of time on threads of their own, so that "next" and "previous" show both photos at
// once instead of decoding two camera photos while the user waits.
//
// Nothing decoded ahead reaches a slot by itself: the editor asks for the card it is
// about to show, so a jump can never paint a photo of another card. And nothing is
// handed out without checking that its file is still the one it was read from (the
// same file, size and time of change): a photo saved, replaced or removed since, by
// this program or another one on the same folder, is read again.
class TFotoPrefetch {
  public:
    // Where the photos come from and the pixel sizes the two slots draw at.
    struct Dove {
        // The photo folder, held open by the program folder's door; null when refused.
        std::shared_ptr<const fileio::Dir> foto;
        QString archiveName;
        QSize copertina;
        QSize disco;
        bool operator==(const Dove&) const = default;
    };
    struct Foto {
        TFotoSlot::Pronta pronta; // null when there is no file or it is not a picture
        // The file's bytes when it was read but is not a picture that can be shown:
        // kept so that the slot can write them back untouched.
        std::optional<QByteArray> illeggibile;
        // Whether anything stands at the photo's name (a file that cannot be read, a link).
        bool presente = false;
    };
    struct Coppia {
        Foto copertina;
        Foto disco;
    };

    TFotoPrefetch();
    ~TFotoPrefetch();
    TFotoPrefetch(const TFotoPrefetch&) = delete;
    TFotoPrefetch& operator=(const TFotoPrefetch&) = delete;

    // The photos of the card at `posizione` (its position label's text): those decoded
    // ahead while their files are unchanged, the others read and decoded now.
    Coppia prendi(const Dove& dove, const QString& posizione);
    // Starts on the cards just before and after `posizione` and forgets any other card,
    // dropping work not yet started.
    void anticipa(const Dove& dove, const QString& posizione);
    // Forgets every card.
    void svuota();
    // Cards held or being decoded: the card on show and its two neighbours at most.
    int held() const { return static_cast<int>(m_cards.size()); }
    // Photos handed out that were read and decoded ahead, by a thread of their own.
    int giaPronte() const { return m_giaPronte; }
    // Waits until the work started ahead is done (tests and benchmarks).
    void attendi() { m_pool.waitForDone(); }

    struct Lavoro;

  private:
    struct Carta;
    std::shared_ptr<Lavoro> avvia(const QString& name, QSize size);
    void tieni(int from, int to);

    QThreadPool m_pool;
    Dove m_dove;
    std::map<int, std::unique_ptr<Carta>> m_cards;
    int m_giaPronte = 0;
};
