#include "search/CopertineMiniature.h"

#include "storage/FotoStore.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace {

using Source = ThumbnailCache::Thumbnail::Source;

// Whether the file at `path` holds exactly `bianco`: the editor's blank picture, which
// a card saved without that photo keeps in its place.
bool eBianco(const QString& path, const QByteArray& bianco, qint64 size)
{
    if (bianco.isEmpty() || size != bianco.size())
        return false;
    const std::optional<QByteArray> bytes = readFotoBytes(path);
    return bytes && *bytes == bianco;
}

} // namespace

struct TMiniatureCopertine::Condivisa {
    Origine origine;
    ThumbnailCache cache;

    std::mutex mutex;
    std::condition_variable lavoro;
    bool stop = false;
    // Covers wanted near the screen, most wanted first, and the size they are drawn at.
    std::vector<int> richieste;
    std::size_t prossima = 0;
    int lato = 0;
    ThumbnailCache::Size taglia = ThumbnailCache::Size::Large;
    // The background: on once the window's first screen is in, off again when the cache
    // cannot be written; it walks the cards from `cursore`.
    bool sfondo = false;
    int cursore = 0;
    std::vector<std::uint8_t> fatte; // settled: in the cache, or without a photo
    std::atomic<int> pronte{0};
    std::atomic<bool> scrivibile{true};
    // Covers being made for the screen. One that scrolls out of sight is made to the end
    // all the same: its thumbnail is on its way into the cache, where the next visit
    // finds it.
    std::unordered_set<int> inCorso;
    // Set when the window closes: a photo being decoded stops at its next read.
    std::atomic<bool> chiusura{false};

    // The thumbnail of card i: its cover photo, or its disc photo where the card has no
    // cover; Missing when it has neither.
    ThumbnailCache::Thumbnail miniatura(int i, ThumbnailCache::Size size, const std::atomic<bool>* cancel) const
    {
        ThumbnailCache::Thumbnail out;
        const QString posizione = QString::number(origine.posizioni[static_cast<std::size_t>(i)]);
        for (const auto& [lato, bianco] : {std::pair{fotostore::Lato::Copertina, &origine.biancoCopertina},
                                           std::pair{fotostore::Lato::Disco, &origine.biancoDisco}}) {
            const QString path = fotostore::path(origine.programFolder, origine.archiveName, posizione, lato);
            struct stat st {};
            if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
                eBianco(path, *bianco, static_cast<qint64>(st.st_size)))
                continue;
            out = cache.thumbnail(path, size, cancel);
            if (out.source == Source::Cache || out.source == Source::Made || out.source == Source::Cancelled)
                return out;
        }
        return out;
    }

    void segnaFatta(int i)
    {
        if (!fatte[static_cast<std::size_t>(i)]) {
            fatte[static_cast<std::size_t>(i)] = 1;
            pronte.fetch_add(1, std::memory_order_relaxed);
        }
    }
};

ThumbnailCache::Size TMiniatureCopertine::taglia(int lato)
{
    for (const ThumbnailCache::Size size : {ThumbnailCache::Size::Large, ThumbnailCache::Size::XLarge})
        if (lato <= ThumbnailCache::edge(size) * 5 / 4)
            return size;
    return ThumbnailCache::Size::XXLarge;
}

TMiniatureCopertine::TMiniatureCopertine(Origine origine, ThumbnailCache cache, int threads, QObject* parent)
    : QObject(parent), m_condivisa(std::make_shared<Condivisa>())
{
    // Set here, on the user-interface thread, before any photo is decoded.
    allowLargePhotos();
    const std::size_t n = origine.posizioni.size();
    m_stato.assign(n, Stato::DaFare);
    m_condivisa->origine = std::move(origine);
    m_condivisa->cache = std::move(cache);
    m_condivisa->fatte.assign(n, 0);
    if (m_condivisa->cache.root().isEmpty())
        m_condivisa->scrivibile = false;
    const int count = threads > 0 ? threads : std::max(1, QThread::idealThreadCount());
    for (int t = 0; t < count; ++t)
        m_threads.emplace_back([this] { lavora(); });
}

TMiniatureCopertine::~TMiniatureCopertine()
{
    {
        std::lock_guard lock(m_condivisa->mutex);
        m_condivisa->stop = true;
        // A huge photo being decoded stops at its next read instead of holding the window.
        m_condivisa->chiusura = true;
    }
    m_condivisa->lavoro.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void TMiniatureCopertine::lavora()
{
    // Background work, as a desktop's thumbnailers run: batch scheduling and a lower
    // priority, so that the user-interface thread, waking up for a frame, goes first;
    // when it sleeps, the processors are the thumbnails' all the same.
    const sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    Condivisa& c = *m_condivisa;
    for (;;) {
        int i = -1;
        int lato = 0;
        ThumbnailCache::Size taglia = ThumbnailCache::Size::Large;
        bool perLoSchermo = false;
        {
            std::unique_lock lock(c.mutex);
            for (;;) {
                if (c.stop)
                    return;
                taglia = c.taglia;
                while (c.prossima < c.richieste.size() && c.inCorso.count(c.richieste[c.prossima]))
                    ++c.prossima;
                if (c.prossima < c.richieste.size()) {
                    i = c.richieste[c.prossima++];
                    lato = c.lato;
                    perLoSchermo = true;
                    c.inCorso.insert(i);
                    break;
                }
                if (c.sfondo && c.scrivibile) {
                    while (c.cursore < static_cast<int>(c.fatte.size()) &&
                           (c.fatte[static_cast<std::size_t>(c.cursore)] || c.inCorso.count(c.cursore)))
                        ++c.cursore;
                    if (c.cursore < static_cast<int>(c.fatte.size())) {
                        i = c.cursore++;
                        break;
                    }
                }
                c.lavoro.wait(lock);
            }
        }
        // A cover for the screen goes back to the window; a card done in the background
        // only fills the cache.
        const ThumbnailCache::Thumbnail t = c.miniatura(i, taglia, &c.chiusura);
        if (t.source == Source::Cancelled)
            return; // the window is closing
        const bool perso = (t.source == Source::Made || t.source == Source::Unreadable) && !t.stored &&
                           c.scrivibile.load(std::memory_order_relaxed);
        {
            std::lock_guard lock(c.mutex);
            if (perLoSchermo) {
                c.inCorso.erase(i);
                // Wanted again meanwhile at a new size: the worker that skipped it as being
                // made left it, so it goes to the queue's end.
                const auto asked = std::find(c.richieste.begin(), c.richieste.end(), i);
                if (lato != c.lato && asked != c.richieste.end() &&
                    static_cast<std::size_t>(asked - c.richieste.begin()) < c.prossima)
                    c.richieste.push_back(i);
            }
            c.segnaFatta(i);
            // What cannot be kept need not be made ahead: the screen's covers still are.
            if (perso && t.source == Source::Made)
                c.scrivibile = false;
        }
        if (!perLoSchermo)
            continue;
        QImage immagine;
        if (!t.image.isNull()) {
            immagine = t.image.scaled(QSize(lato, lato), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // The formats the screen draws without converting.
            immagine = immagine.convertToFormat(immagine.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                           : QImage::Format_RGB32);
        }
        const bool senzaFoto = immagine.isNull();
        QMetaObject::invokeMethod(
            this, [this, i, lato, immagine, senzaFoto] { consegna(i, lato, immagine, senzaFoto); },
            Qt::QueuedConnection);
    }
}

void TMiniatureCopertine::richiedi(const std::vector<int>& indici, int lato)
{
    const std::uint64_t uso = ++m_uso;
    std::vector<int> daFare;
    daFare.reserve(indici.size());
    for (const int i : indici) {
        if (m_stato[static_cast<std::size_t>(i)] == Stato::SenzaFoto)
            continue;
        auto it = m_immagini.find(i);
        if (it != m_immagini.end()) {
            it->second.uso = uso;
            if (it->second.lato == lato)
                continue;
        }
        daFare.push_back(i);
    }
    m_lato = lato;
    {
        Condivisa& c = *m_condivisa;
        std::lock_guard lock(c.mutex);
        c.richieste = std::move(daFare);
        c.prossima = 0;
        c.lato = lato;
        c.taglia = taglia(lato);
    }
    m_condivisa->lavoro.notify_all();

    // Memory for the covers near the screen, and a few more for scrolling back.
    if (m_immagini.size() > indici.size() + kTenute) {
        std::vector<std::pair<std::uint64_t, int>> vecchie;
        for (const auto& [i, voce] : m_immagini)
            if (voce.uso != uso)
                vecchie.emplace_back(voce.uso, i);
        std::sort(vecchie.begin(), vecchie.end());
        const std::size_t via = m_immagini.size() - indici.size() - kTenute;
        for (std::size_t k = 0; k < via && k < vecchie.size(); ++k) {
            m_immagini.erase(vecchie[k].second);
            m_stato[static_cast<std::size_t>(vecchie[k].second)] = Stato::DaFare;
        }
    }
}

void TMiniatureCopertine::consegna(int i, int lato, QImage immagine, bool senzaFoto)
{
    if (senzaFoto) {
        m_stato[static_cast<std::size_t>(i)] = Stato::SenzaFoto;
        m_immagini.erase(i);
    } else {
        // A cover of an earlier size still serves until the new one comes.
        Voce& voce = m_immagini[i];
        if (lato != m_lato && voce.lato == m_lato && !voce.immagine.isNull())
            return;
        voce.immagine = std::move(immagine);
        voce.lato = lato;
        voce.uso = m_uso;
        m_stato[static_cast<std::size_t>(i)] = Stato::Pronta;
    }
    emit pronta(i);
}

void TMiniatureCopertine::avviaSfondo()
{
    {
        std::lock_guard lock(m_condivisa->mutex);
        if (m_condivisa->sfondo)
            return;
        m_condivisa->sfondo = true;
    }
    m_condivisa->lavoro.notify_all();
}

QImage TMiniatureCopertine::immagine(int i) const
{
    const auto it = m_immagini.find(i);
    return it == m_immagini.end() ? QImage() : it->second.immagine;
}

int TMiniatureCopertine::pronte() const
{
    return m_condivisa->pronte.load(std::memory_order_relaxed);
}

bool TMiniatureCopertine::sfondoFinito() const
{
    return !m_condivisa->scrivibile.load(std::memory_order_relaxed) || pronte() >= totale();
}

std::size_t TMiniatureCopertine::memoria() const
{
    std::size_t bytes = 0;
    for (const auto& [i, voce] : m_immagini)
        bytes += static_cast<std::size_t>(voce.immagine.sizeInBytes());
    return bytes;
}
