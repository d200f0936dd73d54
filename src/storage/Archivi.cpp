/*
 * Checks and builds archive names for the program folder: it strips refused and control
 * characters, checks that a name leaves room for its photo file names, lists the "*.vin" files in
 * catalogue order and proposes a free name. The validator works on one name box in two roles: as
 * key filter it swallows refused keys, and as validator it strips pasted text and trims what
 * overflows just before the cursor. nomeArchivioProposto joins conSuffisso and nomeArchivioUsato;
 * since the latter lists the folder, every candidate name costs one directory read.
 */
#include "storage/Archivi.h"

#include "storage/FotoStore.h"
#include "storage/Scheda.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

#include <algorithm>

bool isCarattereVietato(QChar c)
{
    switch (c.unicode()) {
    case 34:  // "
    case 42:  // *
    case 47:  // /
    case 58:  // :
    case 60:  // <
    case 62:  // >
    case 63:  // ?
    case 92:  // backslash
    case 176: // degree sign
    case 199: // C cedilla
    case 209: // N tilde
    case 231: // c cedilla
    case 241: // n tilde
        return true;
    default:
        return false;
    }
}

QString filtraNomeArchivio(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Code 127 and anything below 32 count as control characters, so "Ro\tck?" becomes "Rock".
    for (QChar c : text)
        if (!isCarattereVietato(c) && c.unicode() >= 32 && c.unicode() != 127)
            out += c;
    return out;
}

bool nomeArchivioEntra(const QString& nome, int maxBytes)
{
    return fotostore::longestFileNameBytes(trimControls(nome)) <= maxBytes;
}

TNomeArchivioValidator::TNomeArchivioValidator(QObject* box, int maxFileNameBytes)
    : QValidator(box), m_maxFileNameBytes(maxFileNameBytes)
{
    box->installEventFilter(this);
}

bool TNomeArchivioValidator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Only printable typed text is tested: keys whose text is a control character, such as
        // Backspace, reach the box untouched.
        if (!typed.isEmpty() && typed.at(0).unicode() >= 32 && filtraNomeArchivio(typed) != typed)
            return true;
    }
    return QValidator::eventFilter(watched, event);
}

QValidator::State TNomeArchivioValidator::validate(QString& input, int& pos) const
{
    QString out;
    out.reserve(input.size());
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input[i];
        if (filtraNomeArchivio(QString(c)).isEmpty()) {
            // Each dropped character before the cursor moves it back one, so it stays after the
            // same kept character.
            if (i < pos)
                --newPos;
            continue;
        }
        out += c;
    }
    // What does not fit is what was just put in, before the cursor.
    while (m_maxFileNameBytes >= 0 && !nomeArchivioEntra(out, m_maxFileNameBytes)) {
        // Nothing typed before the cursor is left to drop, so the text before it already
        // overflows: the whole edit is refused.
        if (newPos <= 0)
            return Invalid;
        // A surrogate pair is dropped whole, so no half character remains.
        const int n = newPos >= 2 && out[newPos - 1].isLowSurrogate() && out[newPos - 2].isHighSurrogate() ? 2 : 1;
        out.remove(newPos - n, n);
        newPos -= n;
    }
    input = out;
    pos = newPos;
    return Acceptable;
}

namespace {

char16_t foldAscii(char16_t c)
{
    // Only a–z fold; "é" and "É" still compare by code.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

} // namespace

bool precedeNelCatalogo(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = foldAscii(a[i].unicode());
        const char16_t y = foldAscii(b[i].unicode());
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names equal but for case (possible on Linux): a fixed order all the same.
    return a < b;
}

QStringList elencoArchivi(const QString& programFolder)
{
    QDir dir(programFolder);
    // Without QDir::CaseSensitive the pattern ignores case; hidden files count, since a
    // name may begin with a dot.
    QStringList files = dir.entryList({QStringLiteral("*.vin")}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    std::sort(files.begin(), files.end(), precedeNelCatalogo);
    return files;
}

QString nomeArchivio(const QString& riga)
{
    // A line shorter than four characters gives an empty name.
    return riga.left(std::max<qsizetype>(0, riga.size() - 4));
}

bool nomeArchivioUsato(const QString& programFolder, const QString& nome)
{
    // The exact name is checked first, without listing the folder; the listing then catches names
    // differing only in case.
    if (QFileInfo::exists(programFolder + nome + QStringLiteral(".vin")))
        return true;
    const QStringList archivi = elencoArchivi(programFolder);
    return std::any_of(archivi.begin(), archivi.end(), [&nome](const QString& riga) {
        return nomeArchivio(riga).compare(nome, Qt::CaseInsensitive) == 0;
    });
}

namespace {

// `base` followed by `suffix`, with `base` shortened until the name fits.
QString conSuffisso(QString base, const QString& suffix, int maxBytes)
{
    constexpr int kMaxChars = 250;
    while (!base.isEmpty() &&
           (base.size() + suffix.size() > kMaxChars || !nomeArchivioEntra(base + suffix, maxBytes))) {
        // The base loses whole characters, surrogate pairs included, and is trimmed again; the
        // suffix is kept intact.
        base.chop(base.size() >= 2 && base.back().isLowSurrogate() ? 2 : 1);
        base = trimControls(base);
    }
    return base + suffix;
}

} // namespace

QString nomeArchivioProposto(const QString& programFolder, const QString& wanted, int maxBytes)
{
    // The empty suffix only cuts the filtered name to the length limits.
    QString base = conSuffisso(trimControls(filtraNomeArchivio(wanted)), QString(), maxBytes);
    if (base.isEmpty())
        base = QStringLiteral("Collezione importata");
    QString nome = base;
    // Candidates run "base", "base (2)", "base (3)"; each suffixed name is cut again, so a long
    // base may shrink as the number grows.
    for (int n = 2; nomeArchivioUsato(programFolder, nome); ++n)
        nome = conSuffisso(base, QStringLiteral(" (%1)").arg(n), maxBytes);
    return nome;
}
