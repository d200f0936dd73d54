/*
 * Turns report objects laid out in millimetres into drawing on one QPainter at a fixed dpi. Boxes
 * and pictures are drawn directly, and a picture's scaled image is cached on the Picture itself.
 * For text, entry builds and caches, per font key, a QFont sized for the device with its metrics
 * and, for fixed-pitch fonts, a QRawFont with the advance of '0' and a glyph to stand in for
 * control characters. drawText chooses between one line laid in the box, a line shrunk and
 * rewrapped by drawWhole, or stacked line slots from drawLines. Every single line ends in
 * drawLine, which paints fixed-pitch text as a glyph run built from glyphFor's cached table, and
 * falls back to measured drawText when a glyph is missing or the text must be elided.
 */
#include "platform/ReportPainter.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace report {

Painter::Painter(QPainter& painter, double dpi)
    : m_painter(&painter), m_device(painter.device()), m_dpi(dpi), m_dotsPerMm(dpi / 25.4)
{
}

bool Painter::paintsOn(const QPainter& painter, double dpi) const
{
    // Cached font entries are sized for m_device, so they fit only when both the device pointer
    // and the exact dpi match.
    return painter.device() == m_device && dpi == m_dpi;
}

QRectF Painter::dots(const QRectF& mm) const
{
    return {dots(mm.x()), dots(mm.y()), dots(mm.width()), dots(mm.height())};
}

void Painter::drawBox(const Box& box, QPointF origin)
{
    const QRectF r = dots(box.rect.translated(origin));
    if (box.fill.isValid())
        m_painter->fillRect(r, box.fill);
    // An outline needs both a valid colour and a positive width; square caps and miter joins keep
    // the corners sharp.
    if (box.outline.isValid() && box.outlineWidth > 0) {
        m_painter->setPen(QPen(box.outline, dots(box.outlineWidth), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawRect(r);
    }
}

void Painter::drawPicture(Picture& picture, QPointF origin)
{
    if (picture.m_image.isNull())
        return;
    const QRectF box = dots(picture.rect.translated(origin));
    // The image keeps its aspect ratio and is centred in the box: a 400×200 image in a 100×100 box
    // is shown 100×50, 25 dots down.
    const QSizeF shown = QSizeF(picture.m_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(shown.width() / 2, shown.height() / 2), shown);

    const QSize wanted = picture.fittedSize(m_dpi);
    // The image is rebuilt only when the wanted size changes, so later pages at the same dpi reuse
    // it.
    if (picture.m_scaled.size() != wanted) {
        QImage scaled = picture.m_image.size() == wanted
                            ? picture.m_image
                            : picture.m_image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.hasAlphaChannel()) {
            // Not transparent: the picture lies on white, and the page gets no soft mask.
            QImage opaque(scaled.size(), QImage::Format_RGB32);
            opaque.fill(Qt::white);
            QPainter over(&opaque);
            over.drawImage(0, 0, scaled);
            over.end();
            scaled = opaque;
        }
        // Also converts images that had no alpha, so the cached image is always RGB32.
        picture.m_scaled = scaled.convertToFormat(QImage::Format_RGB32);
    }
    m_painter->drawImage(target, picture.m_scaled);
}

Painter::FontEntry& Painter::entry(const Font& font)
{
    // The key has no colour, so texts that differ only in colour share an entry; the pen is set
    // apart. For example, "Mono|10b".
    const QString key = font.family + u'|' + QString::number(font.points) + (font.bold ? u'b' : u'r');
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return *it;
    FontEntry e;
    // Built for the device, so point sizes resolve to the device's dots.
    e.font = QFont(font.toQFont(), m_painter->device());
    e.metrics = QFontMetricsF(e.font, m_painter->device());
    e.fixedPitch = QFontInfo(e.font).fixedPitch();
    if (e.fixedPitch) {
        e.raw = QRawFont::fromFont(e.font);
        if (e.raw.isValid()) {
            // fromFont rounds the size to whole dots; keep the exact one.
            e.raw.setPixelSize(font.points * m_dpi / 72.0);
            quint32 glyph = 0;
            int n = 1;
            const QChar zero(u'0');
            e.raw.glyphIndexesForChars(&zero, 1, &glyph, &n);
            const QList<QPointF> advances =
                e.raw.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics);
            // The advance of '0' in design metrics, left unrounded, is used as the width of every
            // character.
            e.advance = advances.isEmpty() ? 0 : advances.first().x();
            // A damaged text may hold control characters, which have no glyph: each
            // shows as a visible mark of the same width, so the columns stay aligned.
            for (const char16_t mark : {u'\xFFFD', u'\xBF', u'?'}) {
                const QChar c(mark);
                n = 1;
                e.raw.glyphIndexesForChars(&c, 1, &e.replacement, &n);
                // The first of the marks that the font has is used; if it has none, replacement
                // stays 0.
                if (e.replacement)
                    break;
            }
        }
        // The glyph-run path needs a valid raw font and a positive advance; without them every
        // line takes the measured path.
        e.fixedPitch = e.raw.isValid() && e.advance > 0;
    }
    return *m_fonts.insert(key, std::move(e));
}

quint32 Painter::glyphFor(FontEntry& e, char16_t c)
{
    // 0 in the table means "not looked up yet"; a missing glyph is stored as ~0.
    quint32* slot = nullptr;
    // Characters below 256 use the flat table, and others use the hash.
    if (c < 256) {
        slot = &e.latin[c];
    } else {
        auto it = e.others.find(c);
        if (it != e.others.end())
            return *it;
    }
    if (slot && *slot)
        return *slot == ~0u ? 0 : *slot;
    quint32 glyph = 0;
    int n = 1;
    const QChar ch(c);
    const QChar::Category category = ch.category();
    // Control and format characters take the replacement glyph, which is 0 when the font had no
    // mark.
    if (category == QChar::Other_Control || category == QChar::Other_Format)
        glyph = e.replacement;
    else if (!QChar::isSurrogate(c))
        e.raw.glyphIndexesForChars(&ch, 1, &glyph, &n);
    if (slot)
        *slot = glyph ? glyph : ~0u;
    else
        e.others.insert(c, glyph);
    return glyph;
}

void Painter::drawLine(FontEntry& e, const QString& line, double left, double width, Qt::Alignment alignment,
                       double baseline, Overflow overflow, double advance)
{
    if (line.isEmpty())
        return;
    // The fast path runs when the font is fixed-pitch and the line is either cut or fits whole: 80
    // characters of 50 dots fit a width of 4000. A longer line to be elided takes the measured
    // path.
    if (e.fixedPitch && (overflow == Overflow::Cut || line.size() * e.advance <= width + 1e-6)) {
        // Every character one advance wide: those that fit are known without measuring,
        // and blanks need no glyph at all.
        const int fit = std::min<int>(static_cast<int>(line.size()), static_cast<int>(width / e.advance + 1e-6));
        m_glyphs.clear();
        m_positions.clear();
        bool complete = true;
        for (int i = 0; i < fit && complete; ++i) {
            const char16_t c = line[i].unicode();
            // Blanks get no glyph; positions come from the index, so the space they take is kept.
            if (c == u' ')
                continue;
            const quint32 glyph = glyphFor(e, c);
            // A missing glyph stops the loop and sends the line to the measured path below.
            complete = glyph != 0;
            m_glyphs.append(glyph);
            m_positions.append(QPointF(i * e.advance, 0));
        }
        if (complete) {
            // Alignment uses the width of all characters that fit, trailing blanks included.
            const double shown = fit * e.advance;
            double x = left;
            if (alignment & Qt::AlignHCenter)
                x += (width - shown) / 2;
            else if (alignment & Qt::AlignRight)
                x += width - shown;
            if (m_glyphs.isEmpty())
                return;
            QGlyphRun run;
            run.setRawFont(e.raw);
            run.setGlyphIndexes(m_glyphs);
            run.setPositions(m_positions);
            // No pen is set here: the run uses the pen the caller set.
            m_painter->drawGlyphRun(QPointF(x, baseline), run);
            return;
        }
        // A character the font lacks: the general way finds it in another font.
    }
    QString shown = line;
    // Measured once: a long inventory measures a few cells of every row.
    double shownAdvance = advance >= 0 ? advance : e.metrics.horizontalAdvance(line);
    if (overflow == Overflow::Elide && shownAdvance > width) {
        // After eliding, the width is unknown, so it is measured again if alignment needs it.
        shown = e.metrics.elidedText(line, Qt::ElideRight, width);
        shownAdvance = -1;
    } else if (shownAdvance > width) {
        // The longest start of the line that fits (whole characters only).
        int low = 0;
        int high = static_cast<int>(line.size());
        while (low < high) {
            // Searches for the longest prefix that fits, rounding the middle up so that low always
            // moves: for 10 characters where 6 fit, it tries 5, 8, 6 and 7 and ends at 6.
            const int mid = (low + high + 1) / 2;
            if (e.metrics.horizontalAdvance(line.left(mid)) <= width)
                low = mid;
            else
                high = mid - 1;
        }
        // Never ends on a high surrogate, which would split a pair.
        if (low > 0 && line[low - 1].isHighSurrogate())
            --low;
        shown = line.left(low);
        shownAdvance = -1;
    }
    double x = left;
    if (alignment & (Qt::AlignHCenter | Qt::AlignRight)) {
        const double w = shownAdvance >= 0 ? shownAdvance : e.metrics.horizontalAdvance(shown);
        x += alignment & Qt::AlignHCenter ? (width - w) / 2 : width - w;
    }
    // Set here because the glyph-run path draws with the raw font, not the painter's font.
    m_painter->setFont(e.font);
    m_painter->drawText(QPointF(x, baseline), shown);
}

void Painter::drawText(const Text& text, QPointF origin)
{
    const QRectF r = text.rect.translated(origin);
    if (text.fill.isValid())
        m_painter->fillRect(dots(r), text.fill);
    // A single line with no fixed line height is placed in the whole box; everything else goes
    // through line slots.
    if (text.lineCount() == 1 && text.lineHeight <= 0) {
        // One line placed in the whole box by the vertical alignment.
        FontEntry& e = entry(text.font);
        const QRectF box = dots(r);
        double baseline = box.top() + e.metrics.ascent();
        if (text.alignment & Qt::AlignVCenter)
            baseline = box.center().y() + (e.metrics.ascent() - e.metrics.descent()) / 2;
        else if (text.alignment & Qt::AlignBottom)
            baseline = box.bottom() - e.metrics.descent();
        m_painter->setPen(text.font.color);
        const QString line = text.line(0);
        // Only proportional fonts are measured here; a fixed-pitch line keeps -1 and goes to
        // drawLine.
        const double advance = e.fixedPitch || line.isEmpty() ? -1 : e.metrics.horizontalAdvance(line);
        if (text.overflow == Overflow::Whole && advance > box.width())
            drawWhole(text, e, line, box);
        else
            drawLine(e, line, box.left(), box.width(), text.alignment, baseline, text.overflow, advance);
        return;
    }
    // The rectangle is still in millimetres here; drawLines converts it and draws every printed
    // line.
    drawLines(text, r.left(), r.top(), 0, -1);
}

void Painter::drawWhole(const Text& text, FontEntry& e, const QString& line, const QRectF& box)
{
    // Text does not narrow exactly in proportion to its size: measured again until it fits.
    double scale = 1;
    double width = e.metrics.horizontalAdvance(line); // as drawText measured it
    QFont font = e.font;
    // At most four rounds, never below kWholeFloor; each scales by box width over measured width,
    // slightly less: a width of 1200 in a box of 1000 gives about 0.832.
    for (int i = 0; i < 4 && width > box.width() && scale > kWholeFloor; ++i) {
        scale = std::max(kWholeFloor, scale * box.width() / width * 0.998);
        font.setPointSizeF(text.font.points * scale);
        width = QFontMetricsF(font, m_painter->device()).horizontalAdvance(line);
    }
    const QFontMetricsF metrics(font, m_painter->device());
    // The lines it takes at that size: as much as fits on each, broken after a blank
    // where there is one; at least one character a line.
    QStringList lines;
    QStringView rest(line);
    while (!rest.isEmpty()) {
        // Starting at 1 makes every line take at least one character, so the loop always moves on.
        int low = 1;
        int high = static_cast<int>(rest.size());
        while (low < high) {
            const int mid = (low + high + 1) / 2;
            if (metrics.horizontalAdvance(rest.left(mid).toString()) <= box.width())
                low = mid;
            else
                high = mid - 1;
        }
        if (low < rest.size()) {
            // Breaks after the last blank inside the fitting prefix; a blank at position 0 would
            // leave an empty line and is not used.
            const qsizetype blank = rest.left(low).lastIndexOf(u' ');
            if (blank > 0)
                low = static_cast<int>(blank) + 1;
            else if (rest[low - 1].isHighSurrogate() && low > 1)
                --low;
        }
        // trimmed drops the blank left at the break.
        lines << rest.left(low).trimmed().toString();
        rest = rest.sliced(low);
    }
    const double step = metrics.lineSpacing();
    // The block is aligned as a whole and may run past the box.
    const double height = lines.size() * step;
    double top = box.top();
    if (text.alignment & Qt::AlignVCenter)
        top = box.center().y() - height / 2;
    else if (text.alignment & Qt::AlignBottom)
        top = box.bottom() - height;
    m_painter->setFont(font);
    for (int i = 0; i < lines.size(); ++i) {
        const double w = metrics.horizontalAdvance(lines[i]);
        double x = box.left();
        if (text.alignment & Qt::AlignHCenter)
            x += (box.width() - w) / 2;
        else if (text.alignment & Qt::AlignRight)
            x += box.width() - w;
        // The pen is the one drawText set before calling.
        m_painter->drawText(QPointF(x, top + i * step + metrics.ascent()), lines[i]);
    }
}

void Painter::drawLines(const Text& text, double left, double top, int first, int count)
{
    FontEntry& e = entry(text.font);
    const double step = text.lineStep();
    if (count < 0)
        count = std::max(0, text.printedLines() - first);
    // Each line centred in its own slot of `step` millimetres.
    const double slot = dots(step);
    // The free space of a slot, split above and below the glyphs: a 118-dot slot with ascent plus
    // descent of 100 gives 9 dots above.
    const double gap = std::max(0.0, (slot - e.metrics.ascent() - e.metrics.descent()) / 2);
    const double x = dots(left);
    const double width = dots(text.rect.width());
    m_painter->setPen(text.font.color);
    m_painter->setFont(e.font);
    for (int i = 0; i < count; ++i) {
        const double slotTop = dots(top) + i * slot;
        // Each line is cut at the box width, the default overflow.
        drawLine(e, text.line(first + i), x, width, text.alignment, slotTop + gap + e.metrics.ascent());
    }
}

} // namespace report
