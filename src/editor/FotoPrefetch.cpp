#include "editor/FotoPrefetch.h"

#include "editor/Navigazione.h"
#include "storage/Scheda.h"

#include <atomic>
#include <future>

namespace {

struct Risultato {
    FotoFileId id;
    TFotoPrefetch::Foto foto;
};

// Runs on the decoding threads too: it touches no shared state.
Risultato leggi(const fileio::Dir* folder, const QString& name, QSize size)
{
    Risultato r;
    if (!folder)
        return r;
    fileio::Failure why = fileio::Failure::None;
    std::optional<QByteArray> bytes = readFotoBytes(*folder, name, &r.id, &why);
    r.foto.presente = why != fileio::Failure::Missing;
    if (!bytes)
        return r;
    r.foto.pronta = TFotoSlot::prepara(*bytes, size);
    if (r.foto.pronta.isNull())
        r.foto.illeggibile = std::move(bytes);
    return r;
}

} // namespace

// One photo file to read and decode. Whoever moves `stato` away from Attesa runs it:
// a pool thread, or the user-interface thread when it needs the photo before a thread
// got to it; a dropped job is moved to Scartato and never runs.
struct TFotoPrefetch::Lavoro {
    enum Stato { Attesa, Preso, Scartato };
    std::atomic<int> stato{Attesa};
    std::shared_ptr<const fileio::Dir> folder;
    QString name;
    QSize size;
    std::promise<Risultato> promessa;
    std::shared_future<Risultato> futuro = promessa.get_future().share();

    static std::shared_ptr<Lavoro> per(std::shared_ptr<const fileio::Dir> folder, const QString& name, QSize size)
    {
        auto l = std::make_shared<Lavoro>();
        l->folder = std::move(folder);
        l->name = name;
        l->size = size;
        return l;
    }
    bool prendi()
    {
        int atteso = Attesa;
        return stato.compare_exchange_strong(atteso, Preso);
    }
    void esegui() { promessa.set_value(leggi(folder.get(), name, size)); }
};

struct TFotoPrefetch::Carta {
    std::shared_ptr<Lavoro> copertina;
    std::shared_ptr<Lavoro> disco;
};

TFotoPrefetch::TFotoPrefetch()
{
    // One thread: the next card is ready long before a user clicks again, and a jump
    // to a card far away, decoded at once on the user-interface thread and a second
    // one, then competes with no more than one decoding that is no longer wanted.
    m_pool.setMaxThreadCount(1);
}

TFotoPrefetch::~TFotoPrefetch()
{
    svuota();
    m_pool.waitForDone();
}

std::shared_ptr<TFotoPrefetch::Lavoro> TFotoPrefetch::avvia(const QString& name, QSize size)
{
    auto lavoro = Lavoro::per(m_dove.foto, name, size);
    m_pool.start([lavoro] {
        if (lavoro->prendi())
            lavoro->esegui();
    });
    return lavoro;
}

TFotoPrefetch::Coppia TFotoPrefetch::prendi(const Dove& dove, const QString& posizione)
{
    if (!(dove == m_dove)) {
        svuota();
        m_dove = dove;
    }
    const QString pos = trimControls(posizione);
    const QString names[2] = {fotostore::fileName(dove.archiveName, pos, fotostore::Lato::Copertina),
                              fotostore::fileName(dove.archiveName, pos, fotostore::Lato::Disco)};
    const QSize sizes[2] = {dove.copertina, dove.disco};
    const auto idOf = [&](int i) { return dove.foto ? fotoFileId(*dove.foto, names[i]) : FotoFileId{}; };

    Carta* carta = nullptr;
    if (const std::optional<int> p = navigazione::numero(pos)) {
        auto& slot = m_cards[*p];
        if (!slot)
            slot = std::make_unique<Carta>();
        carta = slot.get();
    }
    Carta nuova;
    std::shared_ptr<Lavoro>* lavori[2] = {carta ? &carta->copertina : &nuova.copertina,
                                          carta ? &carta->disco : &nuova.disco};

    // A job that no thread has started yet is as good as none: it is run here.
    std::shared_ptr<Lavoro> qui[2];
    for (int i = 0; i < 2; ++i) {
        std::shared_ptr<Lavoro>& l = *lavori[i];
        if (l && l->futuro.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
            !(l->futuro.get().id == idOf(i)))
            l.reset(); // the file changed since it was read
        if (!l)
            l = Lavoro::per(dove.foto, names[i], sizes[i]);
        if (l->prendi())
            qui[i] = l;
    }
    // Both at once when both are to be done here: the cover on a second thread.
    if (qui[0] && qui[1]) {
        auto copertina = std::async(std::launch::async | std::launch::deferred, [l = qui[0]] { l->esegui(); });
        qui[1]->esegui();
        copertina.get();
    } else {
        for (auto& l : qui)
            if (l)
                l->esegui();
    }

    Foto foto[2];
    for (int i = 0; i < 2; ++i) {
        std::shared_ptr<Lavoro>& l = *lavori[i];
        Risultato r = l->futuro.get();
        bool anticipata = !qui[i];
        if (!(r.id == idOf(i))) {
            anticipata = false;
            // Changed while it was being read: read it again, now.
            l = Lavoro::per(dove.foto, names[i], sizes[i]);
            l->prendi();
            l->esegui();
            r = l->futuro.get();
        }
        m_giaPronte += anticipata;
        foto[i] = r.foto;
    }
    return Coppia{foto[0], foto[1]};
}

void TFotoPrefetch::anticipa(const Dove& dove, const QString& posizione)
{
    if (!(dove == m_dove)) {
        svuota();
        m_dove = dove;
    }
    const std::optional<int> p = navigazione::numero(posizione);
    if (!p) {
        svuota();
        return;
    }
    tieni(*p - 1, *p + 1);
    for (int n : {*p + 1, *p - 1}) {
        if (n < 1 || m_cards.count(n))
            continue;
        const QString pos = QString::number(n);
        auto carta = std::make_unique<Carta>();
        carta->copertina = avvia(fotostore::fileName(dove.archiveName, pos, fotostore::Lato::Copertina), dove.copertina);
        carta->disco = avvia(fotostore::fileName(dove.archiveName, pos, fotostore::Lato::Disco), dove.disco);
        m_cards[n] = std::move(carta);
    }
}

void TFotoPrefetch::tieni(int from, int to)
{
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (it->first >= from && it->first <= to) {
            ++it;
            continue;
        }
        for (auto* l : {it->second->copertina.get(), it->second->disco.get()}) {
            int atteso = Lavoro::Attesa;
            if (l)
                l->stato.compare_exchange_strong(atteso, Lavoro::Scartato);
        }
        it = m_cards.erase(it);
    }
}

void TFotoPrefetch::svuota()
{
    tieni(1, 0);
}
