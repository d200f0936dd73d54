/*
 * Implements the report engine. Fonts are measured at a fixed 1200 dpi and converted to
 * millimetres, and a text holds its lines either as a list or as a generator supplied by the
 * caller. prepare turns the band list into placements: each records a band index, a row, a range
 * of lines and a top offset, and m_pageStarts holds the index of each page's first placement.
 * paintPage replays one page's placements, calling each band's beforePrint just before painting
 * it; it draws page objects first and page footers last, at the bottom of the area. addBand clears
 * m_prepared, so prepare must run again after bands are added.
 */
#include "platform/Report.h"

#include "platform/ReportPainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Rounding slack when adding up millimetres.
constexpr double kEps = 1e-6;

} // namespace

QStringList fontFamilies(const QString& family)
{
    static const std::pair<const char*, const char*> kStandIns[] = {
        {"Courier New", "Liberation Mono"},
        {"Arial", "Liberation Sans"},
        {"Verdana", "DejaVu Sans"},
    };
    for (const auto& [named, standIn] : kStandIns)
        if (family.compare(QLatin1String(named), Qt::CaseInsensitive) == 0)
            return {family, QString::fromLatin1(standIn)};
    return {family};
}

namespace {

// Fonts measured at 1200 dots per inch, in millimetres: the same on every device.
constexpr double kMeasureDpi = 1200;

QFont measuringFont(const Font& font)
{
    QFont f = font.toQFont();
    // The pixel size at 1200 dpi: 10 points is 10 × 1200 / 72 ≈ 166.7, rounded to 167 pixels.
    f.setPixelSize(qRound(font.points * kMeasureDpi / 72));
    return f;
}

} // namespace

double textWidth(const Font& font, const QString& text)
{
    // Converts the advance from measuring pixels to millimetres: 1200 pixels become 25.4 mm.
    return QFontMetricsF(measuringFont(font)).horizontalAdvance(text) * 25.4 / kMeasureDpi;
}

QString elided(const Font& font, const QString& text, double widthMm)
{
    // Converts the width the other way, millimetres to measuring pixels, so elision uses the same
    // scale as textWidth.
    return QFontMetricsF(measuringFont(font)).elidedText(text, Qt::ElideRight, widthMm * kMeasureDpi / 25.4);
}

QFont Font::toQFont() const
{
    QFont font;
    font.setFamilies(fontFamilies(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    // With kerning off, each character's advance does not depend on its neighbour.
    font.setKerning(false);
    // Exact outlines: positions in millimetres must not move with hinting.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

Text::Text(QString name, QRectF rect, Font font, Qt::Alignment alignment)
    : Object(Kind::Text, std::move(name), rect), font(std::move(font)), alignment(alignment)
{
}

void Text::setText(const QString& text)
{
    m_source = nullptr;
    m_sourceCount = 0;
    m_lines = QStringList{text};
}

void Text::clearLines()
{
    m_source = nullptr;
    m_sourceCount = 0;
    m_lines.clear();
}

void Text::addLine(const QString& line)
{
    // Lines from a generator are first copied into the list, so the new line follows them. From
    // then on the text keeps only the list.
    if (m_source) {
        for (int i = 0; i < m_sourceCount; ++i)
            m_lines << m_source(i);
        m_source = nullptr;
        m_sourceCount = 0;
    }
    m_lines << line;
}

void Text::setLines(int count, std::function<QString(int)> line)
{
    m_lines.clear();
    m_source = std::move(line);
    // A null generator gives zero lines, and a negative count is clamped to 0.
    m_sourceCount = m_source ? std::max(0, count) : 0;
}

int Text::lineCount() const
{
    return m_source ? m_sourceCount : static_cast<int>(m_lines.size());
}

QString Text::line(int i) const
{
    // In list mode, an index out of range yields an empty string through value(). In generator
    // mode, the index goes straight to the caller's function.
    return m_source ? m_source(i) : m_lines.value(i);
}

QString Text::text() const
{
    if (!m_source)
        return m_lines.join(u'\n');
    QStringList all;
    for (int i = 0; i < m_sourceCount; ++i)
        all << m_source(i);
    return all.join(u'\n');
}

double Text::lineStep() const
{
    if (lineHeight > 0)
        return lineHeight;
    return QFontMetricsF(measuringFont(font)).lineSpacing() * 25.4 / kMeasureDpi;
}

int Text::printedLines() const
{
    const int count = lineCount();
    if (count == 1 && lineHeight <= 0)
        return 1;
    // Counts the whole lines that fit the height. kEps absorbs rounding: a height of 0.3 with a
    // step of 0.1 divides to 2.9999999999999996 but counts as 3 lines.
    const int room = static_cast<int>(std::floor(height() / lineStep() + kEps));
    return std::clamp(room, 0, count);
}

Box::Box(QString name, QRectF rect, QColor fill, QColor outline, double outlineWidth)
    : Object(Kind::Box, std::move(name), rect), fill(fill), outline(outline), outlineWidth(outlineWidth)
{
}

void Picture::setPicture(QImage image)
{
    m_image = std::move(image);
    // Clears the cached scaled copy, so the painter scales again from the new image.
    m_scaled = QImage();
}

QSize Picture::fittedSize(double dpi) const
{
    if (m_image.isNull())
        return {};
    // The device dpi is capped at kMaxDpi, so a 600 dpi page still gets about 300 / 25.4 ≈ 11.81
    // pixels per mm.
    const double perMm = std::min(dpi, kMaxDpi) / 25.4;
    const QSizeF box(rect.width() * perMm, rect.height() * perMm);
    // For example, a 50×30 mm box at 300 dpi is ≈590.6×354.3 px. A 4000×3000 photo keeps its 4:3
    // ratio and fits to ≈472.4×354.3, returned as 472×354.
    QSizeF fitted = QSizeF(m_image.size()).scaled(box, Qt::KeepAspectRatio);
    // A small picture goes as it is; the page enlarges it.
    if (fitted.width() > m_image.width())
        return m_image.size();
    // Each side is rounded and kept at one pixel or more.
    return QSize(std::max(1, qRound(fitted.width())), std::max(1, qRound(fitted.height())));
}

Report::Report(QString name) : m_name(std::move(name)) {}

Report::~Report() = default;

QSizeF Report::paperSize() const
{
    const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QRectF Report::printableArea() const
{
    const QSizeF size = paperSize();
    return QRectF(margins.left(), margins.top(), size.width() - margins.left() - margins.right(),
                  size.height() - margins.top() - margins.bottom());
}

Band& Report::addBand(Band::Kind kind, const QString& name, double height)
{
    m_bands.push_back(std::make_unique<Band>(kind, name, height));
    m_prepared = false;
    return *m_bands.back();
}

Object* Report::findObject(const QString& name) const
{
    // Page objects are searched first, then each band in order, and the first match wins. With a
    // duplicated name, only the earliest object is found.
    for (const auto& o : m_objects)
        if (o->name() == name)
            return o.get();
    for (const auto& b : m_bands)
        for (const auto& o : b->objects)
            if (o->name() == name)
                return o.get();
    return nullptr;
}

namespace {

template <class T> T& found(Object* object, Object::Kind kind, const QString& name)
{
    // A missing object and one of another kind both throw. The static_cast is reached only after
    // the kind has been checked.
    if (!object || object->kind() != kind)
        throw Error("report object missing: " + name.toStdString());
    return static_cast<T&>(*object);
}

} // namespace

Text& Report::text(const QString& name) const
{
    return found<Text>(findObject(name), Object::Kind::Text, name);
}

Picture& Report::picture(const QString& name) const
{
    return found<Picture>(findObject(name), Object::Kind::Picture, name);
}

Band& Report::band(const QString& name) const
{
    for (const auto& b : m_bands)
        if (b->name == name)
            return *b;
    throw Error("report band missing: " + name.toStdString());
}

Text* Report::splitText(const Band& band) const
{
    for (const auto& o : band.objects) {
        if (o->kind() != Object::Kind::Text)
            continue;
        auto* t = static_cast<Text*>(o.get());
        // Picks the first text that has several lines or a set line height. A band whose texts are
        // all single lines at the font's spacing has no such text and is never split.
        if (t->lineCount() != 1 || t->lineHeight > 0)
            return t;
    }
    return nullptr;
}

void Report::prepare()
{
    m_placements.clear();
    m_pageStarts.clear();
    m_prepared = false;

    const double areaHeight = printableArea().height();
    double footers = 0;
    for (const auto& b : m_bands)
        if (b->kind == Band::Kind::PageFooter)
            footers += b->height;
    // Page footers are reserved on every page. For example, a 277 mm area with a 10 mm footer
    // leaves a limit of 267 mm for everything else.
    const double limit = areaHeight - footers;

    double y = 0;
    bool content = false;   // the page holds more than its page header
    bool headerDue = false; // the first page's header waits for the report title
    // Places the page headers in band order at the current y. content stays false, so a page
    // holding only headers never forces a page break.
    auto placeHeaders = [&] {
        for (std::size_t i = 0; i < m_bands.size(); ++i)
            if (m_bands[i]->kind == Band::Kind::PageHeader) {
                m_placements.push_back({static_cast<int>(i), 0, 0, -1, y});
                y += m_bands[i]->height;
            }
    };
    auto newPage = [&] {
        m_pageStarts.push_back(m_placements.size());
        y = 0;
        content = false;
        placeHeaders();
    };
    auto placeWhole = [&](std::size_t band, int row, double height) {
        // An overflowing band moves to a new page only when the page already has content. On an
        // empty page it is placed anyway, so a band taller than the page cannot loop forever.
        if (y + height > limit + kEps && content)
            newPage();
        m_placements.push_back({static_cast<int>(band), row, 0, -1, y});
        y += height;
        content = true;
    };
    // A band of one multi-line text splits between lines: as many lines as the room
    // allows on this page, the rest on the next pages.
    auto placeSplit = [&](std::size_t band, const Text& text) {
        const double step = text.lineStep();
        const int lines = text.printedLines();
        const double head = text.rect.top();
        // The blank space below the printed lines. For example, a 40 mm band whose text starts at
        // 5 mm with 6 lines of 5 mm leaves a tail of 40 − 5 − 30 = 5 mm.
        const double tail = std::max(0.0, m_bands[band]->height - head - lines * step);
        int next = 0;
        bool first = true;
        for (;;) {
            const double above = first ? head : 0;
            const int left = lines - next;
            if (y + above + left * step + tail <= limit + kEps) {
                m_placements.push_back({static_cast<int>(band), 0, next, left, y});
                y += above + left * step + tail;
                content = true;
                return;
            }
            // The lines that fit the room left: with limit 267, y 250, 5 mm above and a 5 mm step,
            // floor(12 / 5) gives 2.
            int fit = std::min(left, static_cast<int>(std::floor((limit - y - above) / step + kEps)));
            // When no line fits on a page that already has content, the loop retries on a fresh
            // page, still with the room above the text.
            if (fit <= 0 && content) {
                newPage();
                continue;
            }
            fit = std::max(fit, std::min(left, 1)); // an empty page still takes a line
            m_placements.push_back({static_cast<int>(band), 0, next, fit, y});
            y += above + fit * step;
            content = true;
            next += fit;
            first = false;
            if (next == lines) {
                // Only the blank space below the last line did not fit: it ends the page.
                y = limit;
                return;
            }
            // After a partial part, the rest continues on a new page with first false, so it
            // starts right at the page's content top with no room above.
            newPage();
        }
    };

    // Page 0 starts at placement 0. Its page headers wait until the title bands at the start of
    // the list are placed, so those titles print above the headers.
    m_pageStarts.push_back(0);
    headerDue = true;
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        Band& b = *m_bands[i];
        if (b.kind != Band::Kind::ReportTitle && headerDue) {
            placeHeaders();
            headerDue = false;
        }
        switch (b.kind) {
        // These kinds are placed elsewhere: page headers and footers by page, and group bands
        // around the master rows.
        case Band::Kind::PageHeader:
        case Band::Kind::PageFooter:
        case Band::Kind::GroupHeader:
        case Band::Kind::GroupFooter:
            break;
        case Band::Kind::ReportTitle:
        case Band::Kind::Footer:
            if (const Text* t = b.canSplit ? splitText(b) : nullptr)
                placeSplit(i, *t);
            else
                placeWhole(i, 0, b.height);
            break;
        case Band::Kind::MasterData:
            // A master band of one row with fixed height may split like a title band.
            if (b.rows == 1 && !b.rowHeight && b.canSplit && splitText(b)) {
                placeSplit(i, *splitText(b));
                break;
            }
            for (int row = 0; row < b.rows; ++row) {
                const double height = b.rowHeight ? b.rowHeight(row) : b.height;
                if (b.startsGroup && b.startsGroup(row)) {
                    // The group headers just before this band, on one page with the row.
                    std::size_t first = i;
                    double headers = 0;
                    // Walks back over the group header bands that immediately precede this band,
                    // summing their heights so they move to a new page together with the row.
                    while (first > 0 && m_bands[first - 1]->kind == Band::Kind::GroupHeader)
                        headers += m_bands[--first]->height;
                    if (y + headers + height > limit + kEps && content)
                        newPage();
                    for (std::size_t g = first; g < i; ++g) {
                        m_placements.push_back({static_cast<int>(g), row, 0, -1, y});
                        y += m_bands[g]->height;
                        content = true;
                    }
                }
                placeWhole(i, row, height);
                // Each following group footer is placed with placeWhole, so a footer can still
                // move to the next page on its own.
                if (b.endsGroup && b.endsGroup(row))
                    for (std::size_t g = i + 1; g < m_bands.size() && m_bands[g]->kind == Band::Kind::GroupFooter; ++g)
                        placeWhole(g, row, m_bands[g]->height);
            }
            break;
        }
    }
    // When every band is a title, or there are no bands, the page headers are still placed once,
    // below them.
    if (headerDue)
        placeHeaders();
    m_prepared = true;
}

void Report::paintPage(QPainter& painter, int page, double dpi)
{
    // Nothing is painted when the report is unprepared or the page is out of range.
    if (!m_prepared || page < 0 || page >= pageCount())
        return;
    // The painter and its caches are kept only when paintsOn accepts this painter and dpi;
    // otherwise a new Painter replaces them.
    if (!m_painter || !m_painter->paintsOn(painter, dpi))
        m_painter = std::make_unique<Painter>(painter, dpi);
    else
        m_painter->begin(painter);

    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF area = printableArea();
    for (const auto& o : m_objects)
        paintObject(*o, area.topLeft());

    // Page numbers start at 1. Page footers see row 0.
    const PrintContext pageContext{0, page + 1, pageCount()};
    const std::size_t end =
        page + 1 < pageCount() ? m_pageStarts[static_cast<std::size_t>(page) + 1] : m_placements.size();
    for (std::size_t i = m_pageStarts[static_cast<std::size_t>(page)]; i < end; ++i) {
        const Placement& at = m_placements[i];
        Band& band = *m_bands[static_cast<std::size_t>(at.band)];
        PrintContext context = pageContext;
        context.row = at.row;
        // beforePrint runs for each placement, so a band's objects are filled for that row just
        // before they are painted.
        if (band.beforePrint)
            band.beforePrint(band, context);
        paintBand(band, at);
    }

    double footers = 0;
    for (const auto& b : m_bands)
        if (b->kind == Band::Kind::PageFooter)
            footers += b->height;
    // Footers stack downward from the same height prepare used as its limit, ending at the bottom
    // of the area.
    double y = area.height() - footers;
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        Band& band = *m_bands[i];
        if (band.kind != Band::Kind::PageFooter)
            continue;
        if (band.beforePrint)
            band.beforePrint(band, pageContext);
        paintBand(band, {static_cast<int>(i), 0, 0, -1, y});
        y += band.height;
    }
    painter.restore();
}

void Report::paintObject(Object& object, QPointF origin)
{
    switch (object.kind()) {
    case Object::Kind::Text:
        m_painter->drawText(static_cast<Text&>(object), origin);
        break;
    case Object::Kind::Box:
        m_painter->drawBox(static_cast<Box&>(object), origin);
        break;
    case Object::Kind::Picture:
        m_painter->drawPicture(static_cast<Picture&>(object), origin);
        break;
    }
}

void Report::paintBand(Band& band, const Placement& at)
{
    const QRectF area = printableArea();
    const QPointF origin(area.left(), area.top() + at.top);
    if (at.lines < 0) {
        for (const auto& o : band.objects)
            paintObject(*o, origin);
        return;
    }
    // A part of a split band: the first part holds the band's other objects and the
    // room above the text; the following parts hold lines only.
    Text* text = splitText(band);
    if (!text)
        return;
    const bool first = at.firstLine == 0;
    if (first)
        for (const auto& o : band.objects)
            if (o.get() != text)
                paintObject(*o, origin);
    // Only the first part keeps the text's offset within the band. Later parts start their lines
    // at the part's top.
    const double top = origin.y() + (first ? text->rect.top() : 0);
    m_painter->drawLines(*text, origin.x() + text->rect.left(), top, at.firstLine, at.lines);
}

} // namespace report
