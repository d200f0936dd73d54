/*
 * Turns a target into a URL for QDesktopServices: text with "://" or "mailto:" stays a URL,
 * anything else becomes a local file.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopShell::open(const QString& target)
{
    QString t = target.trimmed();
    // A lone " has size 1, so it is never taken as both quotes at once.
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
        t = t.mid(1, t.size() - 2);
    const QUrl url = t.contains(QStringLiteral("://")) || t.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)
                         ? QUrl(t, QUrl::TolerantMode)
                         : QUrl::fromLocalFile(t);
    return QDesktopServices::openUrl(url);
}
