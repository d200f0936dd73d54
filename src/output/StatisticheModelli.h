#pragma once

#include "output/StatisticheCalcolo.h"

#include <QAbstractTableModel>

#include <vector>

// The tables of the statistics window: the groups of one kind (name, cards, total and
// mean value), and the cards whose value could not be read. Models over the computed
// vectors, so that an archive of 100,000 distinct genres costs no item per cell.
class TGruppiModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // `titolo` heads the first column: "Genere", "Decennio"...
    TGruppiModel(QString titolo, QObject* parent = nullptr);

    void setGruppi(std::vector<statistiche::Gruppo> gruppi);
    const std::vector<statistiche::Gruppo>& gruppi() const { return m_gruppi; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    QString m_titolo;
    std::vector<statistiche::Gruppo> m_gruppi;
};

class TSenzaValoreModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void setSchede(std::vector<statistiche::SchedaSenzaValore> schede);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    std::vector<statistiche::SchedaSenzaValore> m_schede;
};
