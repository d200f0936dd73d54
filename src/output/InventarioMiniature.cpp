#include "output/InventarioMiniature.h"

#include "storage/FotoStore.h"

#include <QImageReader>
#include <QtConcurrent>

#include <cmath>

QImage decodeMiniatura(const QString& path, QSize box)
{
    if (box.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // The decoder reduces the picture as stored, before turning it upright.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        box.transpose();
    if (stored.isValid()) {
        const QSize fitted = stored.scaled(box, Qt::KeepAspectRatio).boundedTo(stored);
        QSize wanted = fitted;
        if (isJpegFormat(reader.format())) {
            for (const int d : {8, 4, 2}) {
                const QSize reduced(static_cast<int>(std::ceil(stored.width() / double(d))),
                                    static_cast<int>(std::ceil(stored.height() / double(d))));
                if (reduced.width() <= fitted.width() && reduced.height() <= fitted.height() &&
                    3 * reduced.width() >= 2 * fitted.width() && 3 * reduced.height() >= 2 * fitted.height()) {
                    wanted = reduced;
                    break;
                }
            }
        }
        if (wanted != stored)
            reader.setScaledSize(wanted);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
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
    m_lavori.emplace(riga, QtConcurrent::run(&m_pool, &decodeMiniatura, m_percorso(riga), m_dimensione));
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
