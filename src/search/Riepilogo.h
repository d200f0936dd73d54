#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

class Dialogs;
class ListLines;
class QWidget;

namespace report {
class Report;
}

// The summary report "Riepilogo dati" of a search or on-sale list: a title bar, every
// list line in Courier New 8 pt on as many landscape A4 pages as it needs, then once
// the bar with the date and time of printing.

// The template as designed, before any filling.
std::unique_ptr<report::Report> riepilogoTemplate();

// The date bar's text for the moment `when`.
QString riepilogoDataStampa(const QDateTime& when);

// Fills the template: the title, the date bar, the lines in list order, and the
// heights of the lines' memo and band. `lines` must outlive the report.
void riempiRiepilogo(report::Report& report, const QString& titolo, const ListLines& lines, const QDateTime& when);

// What the "Stampa" button of both list windows does: fills and prepares the report
// with the busy pointer, then prints it through the print dialog. Cancelling prints
// nothing and says nothing; a failed printing gets a warning.
void stampaRiepilogo(QWidget& window, Dialogs& dialogs, const QString& titolo, const ListLines& lines);

inline const QString kTitoloRiepilogoArchivio = QStringLiteral("Riepilogo vinili in archivio");
inline const QString kTitoloRiepilogoVendita = QStringLiteral("Riepilogo vinili in vendita");
inline const QString kMsgStampaRiepilogo =
    QStringLiteral("Attenzione: la stampa del riepilogo non è andata a buon fine.\n\r\n\rControllare che la "
                   "stampante sia pronta o che il file scelto si possa scrivere.");
