#pragma once

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <map>

// The cover thumbnails of the inventory's rows, decoded at the size they print (a JPEG
// is scaled while it is decoded, so a camera photo never exists at full size). Printing
// asks for the rows in order: while one page is drawn, the covers of the rows after it
// are already being decoded on the other cores. Only a window of rows ahead is held.
// The cover at `path` for a thumbnail whose box is `box` pixels at the highest print
// resolution: fitted into the box, never larger. A JPEG is reduced by its decoder (1/2,
// 1/4 or 1/8) to the smallest size that still gives two thirds of the box, that is 200
// dots per inch on paper, and then needs no scaling of its own; decoding a thousand
// covers costs their compressed bytes rather than their pixels. Null when the file is
// missing or is no picture. Needs no widget: runs on the decoding threads.
QImage decodeMiniatura(const QString& path, QSize box);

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
    QThreadPool m_pool;
    std::map<int, QFuture<QImage>> m_lavori;
};
