#pragma once

#include <QString>

class QCoreApplication;
class QDate;

// The program speaks Italian and writes Italian numbers and dates, whatever the locale
// of the user's desktop.

// The program's short date, day/month/four-digit year: the Italian locale's own short
// date has a two-digit year.
inline constexpr const char* kShortDateFormat = "dd/MM/yyyy";
// "05/03/2024"; empty for an invalid date.
QString shortDate(const QDate& date);

// The process-wide settings made once at start-up, right after the application object:
// the Italian locale as every QLocale's default (comma decimals, Italian month names),
// Qt's own texts (file dialogs, an edit's context menu, standard buttons) in Italian,
// and Qt's own dialogs instead of the desktop's, which would speak the desktop's
// language. False when Qt's Italian translations are not installed (Debian package
// qt6-translations-l10n): the program runs all the same, with those texts in English.
bool setupItalian(QCoreApplication& app);
