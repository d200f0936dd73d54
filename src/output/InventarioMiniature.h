#pragma once

#include "platform/ThumbnailCache.h"

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <map>

// The cover thumbnails of the inventory's rows, fitted to the size they print. Printing
// asks for the rows in order: while one page is drawn, the covers of the rows after it
// are already being read on the other cores. Only a window of rows ahead is held.
// The cover at `path` for a thumbnail whose box is `box` pixels at the highest print
// resolution: the desktop's thumbnail of the photo that the box needs (256 pixels for
// the inventory's box), from the cache where a valid one is, otherwise made from the
// photo (a JPEG reduced by its decoder) and left in the cache for the next run and for
// the cover wall; then fitted into the box, never larger. A thumbnail from the cache is
// the very picture that was made, so a run from the cache prints what a run without it
// prints. Null when the file is missing or is no picture. Needs no widget: runs on the
// decoding threads.
QImage decodeMiniatura(const ThumbnailCache& cache, const QString& path, QSize box);

class MiniatureInventario {
  public:
    // `percorso` gives the cover file of a row (it may be missing: no thumbnail).
    MiniatureInventario(std::function<QString(int riga)> percorso, int righe, QSize dimensione, int anticipo = 48);
    ~MiniatureInventario();
    MiniatureInventario(const MiniatureInventario&) = delete;
    MiniatureInventario& operator=(const MiniatureInventario&) = delete;

    // The thumbnail of `riga`, null when the row has no cover or it does not decode.
    QImage miniatura(int riga);
    QSize dimensione() const { return m_dimensione; }

  private:
    void avvia(int riga);

    std::function<QString(int)> m_percorso;
    int m_righe;
    QSize m_dimensione;
    int m_anticipo;
    ThumbnailCache m_cache;
    QThreadPool m_pool;
    std::map<int, QFuture<QImage>> m_lavori;
};
