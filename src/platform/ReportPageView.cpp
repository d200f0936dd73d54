/*
 * Shows a prepared report as a column of pages in a scroll area, with a grey gap between pages and
 * around them. The layout comes from the paper size, the screen's logical dpi and the zoom factor:
 * pageSize and pageTop place each page, updateScrollBars sets the scroll ranges from them, and
 * paintEvent paints only the pages that cross the exposed rectangle. Page images come from drawn,
 * which renders them through report::renderPage and keeps them in a deque ordered by most recent
 * use, keyed by page and dpi. A zoom change or updatePreview clears that deque, because the images
 * no longer match.
 */
#include "platform/ReportPageView.h"

#include "platform/Report.h"
#include "platform/ReportOutput.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGap = 16;       // between pages and around them
constexpr int kShadow = 3;     // the page's shadow on the grey
constexpr double kStep = 1.25; // one zoom step

} // namespace

TReportPageView::TReportPageView(report::Report& report, QWidget* parent)
    : QAbstractScrollArea(parent), m_report(report)
{
    setObjectName(QStringLiteral("preview"));
    // paintEvent fills the exposed area with grey itself.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    updateScrollBars();
}

int TReportPageView::pageCount() const
{
    // An unprepared report counts as empty, so the view shows only grey and the vertical range
    // collapses to 0.
    return m_report.isPrepared() ? m_report.pageCount() : 0;
}

void TReportPageView::setZoomFactor(double zoom)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == m_zoom)
        return;
    // The page in the middle of the view stays there.
    const int page = currentPage();
    // The fraction of the middle page's height that sits at the viewport's middle: a middle 300
    // dots into a 1000-dot page gives 0.3, and after zooming the scroll is set so that the same
    // fraction sits at the middle again.
    const double within = pageCount() > 0
                              ? double(verticalScrollBar()->value() + viewport()->height() / 2 - pageTop(page)) /
                                    std::max(1, pageSize().height())
                              : 0;
    m_zoom = zoom;
    // Cached images were drawn at the old dpi and would never match again.
    m_drawn.clear();
    updateScrollBars();
    if (pageCount() > 0)
        verticalScrollBar()->setValue(pageTop(page) + qRound(within * pageSize().height()) - viewport()->height() / 2);
    viewport()->update();
}

void TReportPageView::zoomIn()
{
    setZoomFactor(m_zoom * kStep);
}

void TReportPageView::zoomOut()
{
    setZoomFactor(m_zoom / kStep);
}

void TReportPageView::updatePreview()
{
    m_drawn.clear();
    updateScrollBars();
    viewport()->update();
}

QSize TReportPageView::pageSize() const
{
    const QSizeF mm = m_report.paperSize();
    // Logical dpi times zoom per 25.4 mm: at 96 dpi and zoom 1, 210 mm becomes 794 pixels.
    const double perMm = logicalDpiY() * m_zoom / 25.4;
    return QSize(std::max(1, qRound(mm.width() * perMm)), std::max(1, qRound(mm.height() * perMm)));
}

int TReportPageView::pageTop(int page) const
{
    // Page n's top lies below n page heights and n + 1 gaps: with 1000-pixel pages, page 2 starts
    // at 16 + 2 × 1016 = 2048.
    return kGap + page * (pageSize().height() + kGap);
}

int TReportPageView::currentPage() const
{
    if (pageCount() == 0)
        return 0;
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
    // Shifting by half a gap gives a middle inside a gap to the nearer page: with 1000-pixel pages
    // the gap runs from 1016 to 1032, and a middle of 1020 gives page 0 while 1024 gives page 1.
    return std::clamp((middle - kGap / 2) / (pageSize().height() + kGap), 0, pageCount() - 1);
}

void TReportPageView::updateScrollBars()
{
    const QSize page = pageSize();
    // pageTop(count) is the last page's bottom plus one gap, which is the column's full height.
    const int height = pageCount() > 0 ? pageTop(pageCount()) : 0;
    const int width = page.width() + 2 * kGap;
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    // One arrow step scrolls a twentieth of a page.
    verticalScrollBar()->setSingleStep(std::max(1, page.height() / 20));
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 20));
}

const QImage& TReportPageView::drawn(int page)
{
    // Includes the device pixel ratio so that pages are rendered in device pixels; the key
    // compares this exact double, so any change of zoom or ratio misses the cache.
    const double dpi = logicalDpiY() * m_zoom * devicePixelRatioF();
    for (auto it = m_drawn.begin(); it != m_drawn.end(); ++it)
        if (it->page == page && it->dpi == dpi) {
            // A hit moves to the front, keeping the deque in order of last use.
            if (it != m_drawn.begin()) {
                Drawn found = std::move(*it);
                m_drawn.erase(it);
                m_drawn.push_front(std::move(found));
            }
            return m_drawn.front().image;
        }
    QImage image = report::renderPage(m_report, page, dpi);
    image.setDevicePixelRatio(devicePixelRatioF());
    m_drawn.push_front({page, dpi, std::move(image)});
    // The pages on screen stay whatever they weigh; older ones go past the limit.
    qint64 bytes = 0;
    std::size_t keep = 0;
    // The two newest images are always kept; each older one stays only while the running total,
    // the two newest included, is within kKeptBytes. With 4 MB pages twelve stay, and with 20 MB
    // pages only two.
    for (; keep < m_drawn.size(); ++keep) {
        bytes += m_drawn[keep].image.sizeInBytes();
        if (keep >= 2 && bytes > kKeptBytes)
            break;
    }
    // resize only shrinks here and drops the oldest images at the back.
    m_drawn.resize(std::min(m_drawn.size(), std::max<std::size_t>(keep, 1)));
    // The reference points into the deque, and the next call can move or drop that element, so
    // callers use it at once.
    return m_drawn.front().image;
}

void TReportPageView::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), QColor(0x8E, 0x9C, 0xAB));
    const int count = pageCount();
    if (count == 0)
        return;
    const QSize size = pageSize();
    const int top = verticalScrollBar()->value();
    // A page narrower than the viewport is centred; a wider one starts one gap in and moves with
    // the horizontal scroll.
    const int left = std::max(kGap, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    const int step = size.height() + kGap;
    // The first page whose area can reach the viewport's top, clamped for scroll values above the
    // first page.
    const int first = std::clamp((top - kGap) / step, 0, count - 1);
    for (int page = first; page < count; ++page) {
        const int y = pageTop(page) - top;
        // Pages are in order, so the first one starting below the viewport ends the loop.
        if (y >= viewport()->height())
            break;
        const QRect area(left, y, size.width(), size.height());
        if (!area.intersects(event->rect()))
            continue;
        // The shadow is painted first and offset down and right, so the page covers all of it but
        // a 3-pixel edge.
        p.fillRect(area.translated(kShadow, kShadow), QColor(0x5A, 0x66, 0x73));
        // Pages are rendered here only when they cross the exposed rectangle.
        p.drawImage(area, drawn(page));
    }
}

void TReportPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's size changed, so the ranges and page steps follow it.
    updateScrollBars();
}

void TReportPageView::wheelEvent(QWheelEvent* event)
{
    // Ctrl and the wheel zoom, as in every viewer.
    if (event->modifiers() & Qt::ControlModifier) {
        // One zoom step per event whatever the size of the delta; a purely horizontal delta is
        // accepted without zooming.
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (event->angleDelta().y() < 0)
            zoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void TReportPageView::scrollContentsBy(int, int)
{
    // paintEvent reads the scroll values itself, so a full repaint replaces the default scrolling
    // of pixels.
    viewport()->update();
}
