#pragma once

#include "platform/ThumbnailCache.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

// The covers of the wall, made off the user-interface thread from the desktop's
// thumbnail cache. A card's cover comes from its cover photo, or from its disc photo
// where it has no cover (no file, a file that does not decode, or the editor's blank
// picture that a card saved without a cover holds); a card with neither is drawn with
// the wall's own blank picture.
//
// The window asks for the covers near the screen, in the order it wants them, at the
// size it draws them; asking again drops what was asked before and not yet begun, so a
// quick scroll never leaves a queue of covers that are no longer in sight. When nothing
// is asked for, the threads make the thumbnails of the other cards in the background,
// in wall order, so that the next visit (and the insurance inventory) finds them ready;
// a cache that cannot be written stops that work, which would be lost. Only covers near
// the screen are kept in memory. Results come back to the user-interface thread.
class TMiniatureCopertine : public QObject {
    Q_OBJECT
  public:
    enum class Stato : std::uint8_t { DaFare, Pronta, SenzaFoto };

    struct Origine {
        QString programFolder;
        QString archiveName;
        std::vector<int> posizioni; // the wall's cards, by index
        // The editor's blank pictures as the photo store holds them (cover, disc).
        QByteArray biancoCopertina;
        QByteArray biancoDisco;
    };

    // `threads` 0: one per core.
    TMiniatureCopertine(Origine origine, ThumbnailCache cache, int threads = 0, QObject* parent = nullptr);
    ~TMiniatureCopertine() override;

    // The thumbnails the desktop's cache makes and keeps for covers drawn at `lato`
    // device pixels: the large ones (256) up to 320 pixels, so that the whole wall on an
    // ordinary screen and the printed inventory share one set; larger ones beyond, for
    // the big covers of a high-density screen.
    static ThumbnailCache::Size taglia(int lato);

    // Starts making the thumbnails of every card in the background, behind the covers
    // asked for: the window calls it once its first screen is in.
    void avviaSfondo();

    // Wants the covers of the cards `indici`, most wanted first, fitted within `lato`
    // device pixels. Covers already at hand are not made again; covers asked before and
    // not yet begun are dropped; covers outside `indici` are forgotten once more than
    // kTenute are held.
    void richiedi(const std::vector<int>& indici, int lato);

    // The cover of card `i`: at the size last asked for, or at an earlier size while the
    // new one is on its way; null when there is none yet or the card has no photo.
    QImage immagine(int i) const;
    Stato stato(int i) const { return m_stato[static_cast<std::size_t>(i)]; }

    // The work in the background: cards whose thumbnail is settled (in the cache, made,
    // or found to have no photo that decodes), of all the cards of the wall.
    int pronte() const;
    int totale() const { return static_cast<int>(m_stato.size()); }
    // True once every card is settled, or once the cache was found unwritable.
    bool sfondoFinito() const;

    // Covers held in memory, and their bytes (benchmarks).
    int tenute() const { return static_cast<int>(m_immagini.size()); }
    std::size_t memoria() const;

    // Covers held beyond those asked for, for scrolling back.
    static constexpr int kTenute = 240;

  signals:
    // The cover of card `i` is ready, or the card turned out to have none.
    void pronta(int i);

  private:
    struct Condivisa;
    struct Voce {
        QImage immagine;
        int lato = 0;
        std::uint64_t uso = 0;
    };
    void lavora();
    void consegna(int i, int lato, QImage immagine, bool senzaFoto);

    std::shared_ptr<Condivisa> m_condivisa;
    std::vector<std::thread> m_threads;
    std::vector<Stato> m_stato;
    std::unordered_map<int, Voce> m_immagini;
    int m_lato = 0;
    std::uint64_t m_uso = 0;
};
