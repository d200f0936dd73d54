#pragma once

#include <QString>

class QCoreApplication;
class QDate;
class QFileDialog;

// The program speaks Italian and writes Italian numbers and dates, whatever the locale
// of the user's desktop.

// The program's short date, day/month/four-digit year: the Italian locale's own short
// date has a two-digit year.
inline constexpr const char* kShortDateFormat = "dd/MM/yyyy";
// "05/03/2024"; empty for an invalid date.
QString shortDate(const QDate& date);

// The file list of Qt's file dialog with its sizes ("1,5 KiB", "2 byte") and dates
// ("15/12/2026 09:46") written in Italian: Qt's file model writes both in the system's
// locale, whatever the default locale says. Every file dialog the program shows gets it
// (setupItalian sees to those that Qt opens by itself, as the print dialog's "Stampa su
// file"); calling it again changes nothing.
void italianFileList(QFileDialog& dialog);

// The process-wide settings made once at start-up, right after the application object:
// the Italian locale as every QLocale's default (comma decimals, Italian month names),
// Qt's own texts (file dialogs, an edit's context menu, standard buttons) in Italian,
// and Qt's own dialogs instead of the desktop's, which would speak the desktop's
// language, and every file dialog's list in Italian (italianFileList). False when Qt's Italian translations are not installed (Debian package
// qt6-translations-l10n): the program runs all the same, with those texts in English.
bool setupItalian(QCoreApplication& app);
