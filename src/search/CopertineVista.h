#pragma once

#include "search/CopertineDati.h"

#include <QAbstractListModel>
#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <unordered_map>

#include <vector>

class TMiniatureCopertine;

// The covers the wall shows: the cards of its data that the filter lets through, in
// archive order. A screen reader reads each cover by its title, with the artist, year
// and value as its description.
class TCopertineModel : public QAbstractListModel {
    Q_OBJECT
  public:
    enum Ruolo { IndiceRole = Qt::UserRole + 1, ArtistaRole };

    explicit TCopertineModel(const CopertineDati& dati, QObject* parent = nullptr);

    // Shows the cards that match the filter text (see filtraCopertine).
    void filtra(const QString& testo);
    // The data's cards got their texts (see CopertineDati::prendiTesti): the covers are
    // drawn again, and filtered again when a filter is on.
    void testiArrivati();
    const QString& filtro() const { return m_filtro; }

    // The card (index into the data) on row `riga`, and the row of a card (-1: hidden).
    int indice(int riga) const { return m_mostrate[static_cast<std::size_t>(riga)]; }
    int riga(int indice) const;
    const CopertineDati& dati() const { return m_dati; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    const CopertineDati& m_dati;
    std::vector<int> m_mostrate;
    QString m_filtro;
};

// Draws one cover of the wall: the thumbnail in a square of the wall's size with the
// title and artist below it; a soft square while the thumbnail is being made, the
// wall's blank picture for a card without photos.
class TCopertinaDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    TCopertinaDelegate(const TMiniatureCopertine& miniature, QObject* parent = nullptr);

    // The side of the covers in pixels; the cells are this much and the text below.
    void setLato(int lato);
    int lato() const { return m_lato; }
    // The size a cell needs at the current side.
    QSize cella() const;
    // The width the cells get: the list shares its width among them, and the cover and
    // its text are centred in that width.
    void setLarghezza(int larghezza) { m_larghezza = larghezza; }
    // Where the cover is drawn in a cell at `origine`.
    QRect riquadro(QRect cella) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    const TMiniatureCopertine& m_miniature;
    int m_lato = 160;
    int m_larghezza = 0;
    QFont m_titolo;
    QFont m_artista;
    int m_altezzaTesto = 0;
    // Drawn once per side: the blank picture and the square of a cover on its way.
    mutable QImage m_bianca;
    mutable QImage m_attesa;
    // The titles and artists laid out for the cell's width, by card: scrolling draws the
    // same few dozen texts again and again, and laying out text is most of a cover's cost.
    struct Testi {
        QString titolo, artista;
        QStaticText titoloPronto, artistaPronto;
    };
    mutable std::unordered_map<int, Testi> m_testi;
    mutable int m_larghezzaTesti = -1;
};

// The wall's blank picture, for a card without photos, at `lato` pixels.
QImage copertinaBianca(int lato);
