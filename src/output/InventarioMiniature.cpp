#include "output/InventarioMiniature.h"

#include "output/SlideshowPasso.h"
#include "storage/FotoStore.h"

#include <QtConcurrent>

MiniatureInventario::MiniatureInventario(std::function<QString(int)> percorso, int righe, QSize dimensione,
                                         int anticipo)
    : m_percorso(std::move(percorso)), m_righe(righe), m_dimensione(dimensione), m_anticipo(std::max(1, anticipo))
{
    // Set here, on the user-interface thread, before any cover is decoded.
    allowLargePhotos();
}

MiniatureInventario::~MiniatureInventario()
{
    // Covers still being decoded finish before the pool goes; their results are dropped.
    m_pool.waitForDone();
}

void MiniatureInventario::avvia(int riga)
{
    if (m_lavori.count(riga))
        return;
    m_lavori.emplace(riga, QtConcurrent::run(&m_pool, &slideshow::decodeCover, m_percorso(riga), m_dimensione));
}

QImage MiniatureInventario::miniatura(int riga)
{
    if (riga < 0 || riga >= m_righe)
        return {};
    // Rows behind, or far ahead after a jump (a page range, a preview scrolled back),
    // are no longer wanted.
    for (auto it = m_lavori.begin(); it != m_lavori.end();)
        it = it->first < riga || it->first >= riga + 2 * m_anticipo ? m_lavori.erase(it) : std::next(it);
    for (int r = riga; r < std::min(m_righe, riga + m_anticipo); ++r)
        avvia(r);
    auto it = m_lavori.find(riga);
    QImage out = it->second.result();
    m_lavori.erase(it);
    return out;
}
