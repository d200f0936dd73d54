#include "output/InventarioMiniature.h"

#include "storage/FotoStore.h"

#include <QtConcurrent>

#include <algorithm>
#include <functional>

QImage decodeMiniatura(const ThumbnailCache& cache, const QString& path, QSize box)
{
    if (box.isEmpty())
        return {};
    ThumbnailCache::Size size = ThumbnailCache::Size::XXLarge;
    for (const auto s : {ThumbnailCache::Size::Normal, ThumbnailCache::Size::Large, ThumbnailCache::Size::XLarge})
        if (ThumbnailCache::edge(s) >= std::max(box.width(), box.height())) {
            size = s;
            break;
        }
    QImage image = cache.thumbnail(path, size).image;
    if (image.isNull())
        return {};
    if (image.width() > box.width() || image.height() > box.height())
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The format the page takes without converting.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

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
    m_lavori.emplace(riga, QtConcurrent::run(&m_pool, &decodeMiniatura, m_cache, m_percorso(riga), m_dimensione));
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
