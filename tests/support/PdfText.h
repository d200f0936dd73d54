#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// A PDF read back with poppler's `pdftotext -bbox`: every word with its page and its
// box in millimetres from the paper's top-left corner.
struct PdfWord {
    int page; // from 0
    QString text;
    QRectF mm;
};

struct PdfLine {
    int page;
    QString text; // the words joined by single blanks
    QRectF mm;    // the union of the words' boxes
};

struct PdfText {
    // False (and a test failure) when the file cannot be read.
    bool load(const QString& pdfPath);

    int pageCount = 0;
    std::vector<PdfWord> words;

    // The words grouped into lines: same page and top within a quarter millimetre,
    // left to right; lines in page order, top to bottom.
    std::vector<PdfLine> lines() const;
    std::vector<PdfLine> lines(int page) const;
    // The first line on any page whose text is `text`.
    std::optional<PdfLine> findLine(const QString& text) const;
    // The words of `page` whose centre lies inside `mm`, left to right, as one line.
    PdfLine textIn(int page, const QRectF& mm) const;
    // All the words' texts in reading order, joined by single blanks.
    QString allText() const;
};

// The pixel sizes of the pictures inside a PDF, in order (poppler's `pdfimages -list`).
std::vector<QSize> pdfImageSizes(const QString& pdfPath);

// Page `page` (from 0) of a PDF drawn at `dpi` by poppler's `pdftoppm`.
QImage pdfPageImage(const QString& pdfPath, int page, int dpi);
