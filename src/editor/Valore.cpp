/*
 * Text rules of the value field: parse reads digits with one optional comma, roundToDecimals and
 * format turn the number back into comma text, and normalize chains them and pads the result to
 * two decimals.
 */
#include "editor/Valore.h"

#include "storage/Scheda.h"

#include <QRegularExpression>
#include <QtCore/qnamespace.h>

#include <cmath>
#include <cstdlib>
#include <limits>

static_assert(std::numeric_limits<long double>::digits >= 64, "value rounding needs an extended-precision long double");

namespace valore {

QString leftPart(const QString& text, int n)
{
    // A negative n is clamped to 0 and gives an empty text.
    return text.left(std::max(0, n));
}

QString rightPart(const QString& text, int n)
{
    return n >= text.size() ? text : text.right(std::max(0, n));
}

double roundToDecimals(double x, int d)
{
    long double f = 1;
    // f = 10^d by repeated multiplication, left at 1 for d of 0 or less; for x = 12.5 and d = 2
    // the sum is 1250.5, cut to 1250 and divided back to 12.5.
    for (int i = 0; i < d; ++i)
        f *= 10;
    const long double scaled = static_cast<long double>(x) * f + 0.5L;
    return static_cast<double>(std::trunc(scaled) / f);
}

bool parse(const QString& text, double& out)
{
    // Digits and at most one comma: no sign and no exponent, which a paste could bring.
    static const QRegularExpression number(QStringLiteral("^([0-9]+(,[0-9]*)?|,[0-9]+)$"));
    const QString t = trimControls(text);
    if (!number.match(t).hasMatch())
        return false;
    QByteArray c = t.toLatin1();
    // strtod needs a dot, and the pattern above already limits the text to digits and one comma,
    // so toLatin1 loses nothing.
    c.replace(',', '.');
    char* end = nullptr;
    const double v = std::strtod(c.constData(), &end);
    if (end != c.constData() + c.size() || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

QString format(double x)
{
    // The 'g' form drops trailing zeros, so 3.0 gives "3" and 12.5 gives "12,5"; normalize pads
    // them afterwards.
    QString s = QString::number(x, 'g', 15);
    s.replace(u'.', u',');
    return s;
}

QString normalize(const QString& typed)
{
    if (trimControls(typed).isEmpty())
        return QStringLiteral("0,00");
    double x = 0;
    if (!parse(typed, x))
        return QStringLiteral("0,00");
    const double rounded = roundToDecimals(x, 2);
    if (!std::isfinite(rounded))
        return QStringLiteral("0,00");
    QString s = format(rounded);

    // Padding, each rule on the result of the one before.
    if (!s.contains(u','))
        s += QStringLiteral(",00");
    if (trimControls(s) == u",")
        s = QStringLiteral("0,00");
    if (s.startsWith(u','))
        s = u'0' + trimControls(s);
    if (s.endsWith(u','))
        s = trimControls(s) + QStringLiteral("00");
    const QString tail = rightPart(s, 2);
    // Example: "12,5" ends in ",5" and becomes "12,50"; "3" already got ",00" from the first rule.
    if (tail.size() == 2 && tail[0] == u',' && tail[1].isDigit())
        s = trimControls(s) + u'0';
    return s;
}

bool keyAccepted(int key, const QString& text)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        break;
    }
    if (text.size() != 1)
        return false;
    const QChar c = text[0];
    return c == u',' || (c >= u'0' && c <= u'9');
}

} // namespace valore
