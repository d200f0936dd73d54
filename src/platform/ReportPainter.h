#pragma once

#include "platform/Report.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>

#include <array>

// Paints report objects on one device. Holds what is worth keeping from one page to
// the next: the fonts sized for the device, and for fixed-pitch fonts a table from
// characters to glyphs, so that the thousands of lines of a long list are drawn as
// glyph runs without shaping each line again.
namespace report {

class Painter {
  public:
    Painter(QPainter& painter, double dpi);

    // Whether this painter was made for that device and resolution.
    bool paintsOn(const QPainter& painter, double dpi) const;
    void begin(QPainter& painter) { m_painter = &painter; }

    double dpi() const { return m_dpi; }
    // Millimetres to device dots.
    double dots(double mm) const { return mm * m_dotsPerMm; }
    QRectF dots(const QRectF& mm) const;

    void drawBox(const Box& box, QPointF origin);
    void drawPicture(Picture& picture, QPointF origin);
    // The whole object, its rectangle offset by `origin` (millimetres).
    void drawText(const Text& text, QPointF origin);
    // Lines [first, first + count) of the text, the first one's slot at `left`, `top`
    // (millimetres from the paper's corner); count -1 for the lines that fit its height.
    void drawLines(const Text& text, double left, double top, int first, int count);

  private:
    struct FontEntry {
        QFont font;
        QFontMetricsF metrics{QFont()};
        bool fixedPitch = false;
        QRawFont raw;
        double advance = 0;      // device dots per character (fixed pitch)
        quint32 replacement = 0; // the glyph shown for a control character (fixed pitch)
        std::array<quint32, 256> latin{};
        QHash<char16_t, quint32> others;
    };
    FontEntry& entry(const Font& font);
    quint32 glyphFor(FontEntry& e, char16_t c);
    // One line in a box of `width` dots from `left`, on the baseline `baseline`;
    // `advance` is its width when already measured, or -1.
    void drawLine(FontEntry& e, const QString& line, double left, double width, Qt::Alignment alignment,
                  double baseline, Overflow overflow = Overflow::Cut, double advance = -1);
    // A line too wide for its box that must print whole: smaller, then on more lines.
    void drawWhole(const Text& text, FontEntry& e, const QString& line, const QRectF& box);

    QPainter* m_painter;
    const void* m_device;
    double m_dpi;
    double m_dotsPerMm;
    QHash<QString, FontEntry> m_fonts;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
};

} // namespace report
