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
