#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QPainter;

// The program's report engine: a template is one page (paper, orientation, margins)
// holding bands and free objects (text, box, picture) placed in millimetres and found
// by name. prepare() lays out the pages; a prepared report paints any of its pages on
// demand, so that a report of thousands of pages never holds more than the page being
// painted. Printing, PDF and PNG output are in ReportOutput.h, the preview window in
// ReportPreview.h.
namespace report {

class Painter;

// Templates are often measured in report units of 1/96 inch.
inline constexpr double kUnitsPerMm = 96.0 / 25.4;
constexpr double fromUnits(double units)
{
    return units / kUnitsPerMm;
}

// A template that cannot be filled: an object missing or of another kind.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The families a template names, each with an installed stand-in of the same metrics
// first when the named one is missing (as on a plain Debian desktop):
// "Courier New" -> Liberation Mono, "Arial" -> Liberation Sans, "Verdana" -> DejaVu Sans.
QStringList fontFamilies(const QString& family);

struct Font {
    QString family;
    double points = 10;
    bool bold = false;
    QColor color = Qt::black;

    // The font at its point size; a painter sizes it for its own device.
    QFont toQFont() const;
};

class Object {
  public:
    enum class Kind { Text, Box, Picture };
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Kind kind() const { return m_kind; }
    const QString& name() const { return m_name; }

    // Millimetres from the top-left corner of the band, or of the printable area for an
    // object placed on the page itself.
    QRectF rect;
    double height() const { return rect.height(); }
    void setHeight(double mm) { rect.setHeight(mm); }

  protected:
    Object(Kind kind, QString name, QRectF rect) : rect(rect), m_kind(kind), m_name(std::move(name)) {}

  private:
    Kind m_kind;
    QString m_name;
};

// The width of `text` printed in `font`, in millimetres: the same on every device, so a
// template can size its columns before it is placed.
double textWidth(const Font& font, const QString& text);
// `text` cut to `widthMm` with "…" at its end; as it is when it fits.
QString elided(const Font& font, const QString& text, double widthMm);

// What a single line of text wider than its object becomes.
enum class Overflow {
    Cut,   // cut after the last whole character that fits
    Elide, // cut with "…" at its end, so that the reader sees something is missing
    // Never cut, for numbers, amounts and dates: drawn smaller, down to kWholeFloor of
    // its size, and only then on more lines, centred where the one line would be.
    Whole,
};
inline constexpr double kWholeFloor = 0.6;

// Text printed literally (square brackets are text, nothing is evaluated), one printed
// line per line of text, never wrapped: what does not fit the object's width is cut
// after the last whole character that fits (unless `overflow` says otherwise), and
// lines below its height are not printed.
class Text : public Object {
  public:
    Text(QString name, QRectF rect, Font font, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

    Font font;
    Qt::Alignment alignment;
    Overflow overflow = Overflow::Cut; // for a text of one line
    QColor fill;                       // invalid: transparent
    // Millimetres from one line's top to the next; 0 for the font's own line spacing.
    double lineHeight = 0;

    // One line of text.
    void setText(const QString& text);
    void clearLines();
    void addLine(const QString& line);
    // Lines handed out by the caller on demand, so that a list of 100,000 lines is not
    // copied; `line` must stay valid until the report is no longer painted.
    void setLines(int count, std::function<QString(int)> line);

    int lineCount() const;
    QString line(int i) const;
    // Millimetres from one line's top to the next: lineHeight, or the font's spacing.
    double lineStep() const;
    // How many lines print: those that fit the object's height, for a text of several
    // lines or a set line height; a single line always prints.
    int printedLines() const;
    // The lines joined with '\n'.
    QString text() const;

  private:
    QStringList m_lines;
    std::function<QString(int)> m_source;
    int m_sourceCount = 0;
};

// A rectangle: a thin outline, a filled band, or both.
class Box : public Object {
  public:
    Box(QString name, QRectF rect, QColor fill, QColor outline, double outlineWidth = 25.4 / 96);

    QColor fill;    // invalid: not filled
    QColor outline; // invalid: no outline
    double outlineWidth;
};

// A picture scaled to fit the object with its proportions kept (enlarged or reduced)
// and centred, over white. It goes to the page at no more than kMaxDpi, so a camera
// photo does not blow up a PDF.
class Picture : public Object {
  public:
    static constexpr double kMaxDpi = 300;
    Picture(QString name, QRectF rect) : Object(Kind::Picture, std::move(name), rect) {}

    void setPicture(QImage image);
    const QImage& picture() const { return m_image; }
    // The pixel size of the picture as it goes to a page of `dpi`: fitted in the box.
    QSize fittedSize(double dpi) const;

  private:
    friend class Painter;
    QImage m_image;
    QImage m_scaled; // m_image fitted at the last size asked for
};

// What a band's beforePrint sees: which row it prints, on which page of how many.
struct PrintContext {
    int row = 0;
    int page = 1; // from 1
    int pageCount = 1;
};

class Band {
  public:
    enum class Kind {
        ReportTitle, // once, at the top of the first page
        PageHeader,  // at the top of every page (below the title on the first)
        GroupHeader, // before each row of the master data band after it that starts a group,
                     // kept on one page with that row
        MasterData,  // `rows` times, one after the other
        GroupFooter, // after each row of the master data band before it that ends a group
        Footer,      // once, where it stands in the band order (after the master data)
        PageFooter,  // at the bottom of every page
    };

    Band(Kind kind, QString name, double height) : kind(kind), name(std::move(name)), height(height) {}
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    const Kind kind;
    const QString name;
    double height; // millimetres
    // A band printed once may split between the lines of its first multi-line text
    // when it does not fit the room left on the page.
    bool canSplit = false;

    // Master data: how many rows, the height of a row when rows differ, and whether a
    // row is the first of its group (the group header goes before it) or the last (the
    // group footer follows it).
    int rows = 1;
    std::function<double(int row)> rowHeight;
    std::function<bool(int row)> startsGroup;
    std::function<bool(int row)> endsGroup;
    // Called before the band is painted (never while laying out), to fill its objects
    // for the row and page: a row's texts and picture, a page footer's page number.
    std::function<void(Band&, const PrintContext&)> beforePrint;

    template <class T, class... Args> T& add(Args&&... args)
    {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *object;
        objects.push_back(std::move(object));
        return ref;
    }
    std::vector<std::unique_ptr<Object>> objects;
};

// A report template and, once prepared, its pages.
class Report {
  public:
    explicit Report(QString name);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const QString& name() const { return m_name; }

    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // millimetres

    // The paper in millimetres as it lies (width and height swapped for landscape).
    QSizeF paperSize() const;
    // The area inside the margins, in millimetres from the paper's corner.
    QRectF printableArea() const;

    // Bands print in the order they are added (see Band::Kind).
    Band& addBand(Band::Kind kind, const QString& name, double height);
    // An object placed on the page itself: printed on every page, under the bands.
    template <class T, class... Args> T& add(Args&&... args)
    {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *object;
        m_objects.push_back(std::move(object));
        return ref;
    }

    // Finds an object (on the page or in any band) or a band by name; throws Error when
    // it is missing or of another kind.
    Object* findObject(const QString& name) const;
    Text& text(const QString& name) const;
    Picture& picture(const QString& name) const;
    Band& band(const QString& name) const;

    // Lays out the pages, discarding any earlier result.
    void prepare();
    bool isPrepared() const { return m_prepared; }
    int pageCount() const { return static_cast<int>(m_pageStarts.size()); }

    // Paints page `page` (from 0) of the prepared report; the painter's origin is the
    // paper's top-left corner and its unit a device dot at `dpi` dots per inch.
    void paintPage(QPainter& painter, int page, double dpi);

  private:
    // One band, or one part of a split band, on a page.
    struct Placement {
        int band;
        int row;
        int firstLine; // split bands: the first line of the part
        int lines;     // split bands: lines in the part; -1 for a whole band
        double top;    // millimetres below the top of the printable area
    };
    void paintBand(Band& band, const Placement& at);
    void paintObject(Object& object, QPointF origin);
    Text* splitText(const Band& band) const;

    QString m_name;
    std::vector<std::unique_ptr<Band>> m_bands;
    std::vector<std::unique_ptr<Object>> m_objects;

    std::vector<Placement> m_placements;
    std::vector<std::size_t> m_pageStarts; // first placement of each page
    bool m_prepared = false;
    std::unique_ptr<Painter> m_painter; // caches of the last device painted on
};

} // namespace report
