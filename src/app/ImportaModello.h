#pragma once

#include "app/ImportaRighe.h"

#include <QAbstractTableModel>
#include <QColor>

#include <vector>

// The preview grid's model: the line of the file, the marks of the row, then the fields
// the import fills, each as it will be stored. Left-out rows are struck through; a cut
// or unrepresentable text is coloured in its cell, and a marked row in all of them.
class TModelloImport : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kColonnaRiga = 0;
    static constexpr int kColonnaSegni = 1;
    static constexpr int kPrimoCampo = 2;

    // The colours of the marks, also shown beside the choices that leave rows out.
    static const QColor kColoreTagliata;
    static const QColor kColoreNonRappresentabile;
    static const QColor kColoreRipetuta;
    static const QColor kColoreValore;
    static const QColor kColoreIncompleta;
    static const QColor kColoreEsclusa;

    explicit TModelloImport(QObject* parent = nullptr);

    void imposta(importa::Righe righe, std::vector<Campo> campi);
    const importa::Righe& righe() const { return m_righe; }
    const std::vector<Campo>& campi() const { return m_campi; }

    void setEscludi(std::uint8_t escludi);
    std::uint8_t escludi() const { return m_escludi; }
    // Which rows go into the archive with the rows left out now.
    const importa::Inclusione& inclusione() const { return m_inclusione; }
    // Only the marked rows, to find them among many.
    void setSoloSegnalate(bool solo);

    // The row of the import that a row of the grid shows.
    int riga(int rigaGriglia) const;
    // "Testo tagliato, ripete la riga 3"; empty for a row without marks.
    QString segnalazioni(int riga) const;
    // The column header of a field: its label in the editor, without the colon.
    static QString intestazione(Campo campo);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    void filtra();

    importa::Righe m_righe;
    std::vector<Campo> m_campi;
    std::uint8_t m_escludi = 0;
    importa::Inclusione m_inclusione;
    bool m_soloSegnalate = false;
    std::vector<int> m_segnalate; // rows shown when only marked rows are
};
