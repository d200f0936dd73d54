#pragma once

#include <QAbstractScrollArea>
#include <QImage>

#include <deque>

namespace report {
class Report;
}

// The pages of a prepared report one under the other, drawn only when they come into
// view and at the size they are shown: a preview of six hundred pages with a picture
// on every row costs the few pages on screen, not a recording of all of them. A small
// number of drawn pages is kept for scrolling back and forth.
class TReportPageView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TReportPageView(report::Report& report, QWidget* parent = nullptr);

    int pageCount() const;
    // 1 shows the page at its real size on the screen.
    double zoomFactor() const { return m_zoom; }
    void setZoomFactor(double zoom);
    void zoomIn();
    void zoomOut();
    // Lays the pages out again (after the report was prepared anew) and draws them.
    void updatePreview();
    // The page (from 0) that holds the middle of the view.
    int currentPage() const;
    // Pages held drawn: a few, whatever the length of the report.
    int drawnPages() const { return static_cast<int>(m_drawn.size()); }

    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 4;
    // The drawn pages kept beyond the two last shown weigh at most this many bytes.
    static constexpr qint64 kKeptBytes = 48LL * 1024 * 1024;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    // A page's size on the screen in device-independent pixels, and its top in the
    // column of pages.
    QSize pageSize() const;
    int pageTop(int page) const;
    void updateScrollBars();
    const QImage& drawn(int page);

    struct Drawn {
        int page;
        double dpi;
        QImage image;
    };
    report::Report& m_report;
    double m_zoom = 1;
    std::deque<Drawn> m_drawn; // the most recently shown first
};
