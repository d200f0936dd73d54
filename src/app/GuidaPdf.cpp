/*
 * Writes the printable guide as a PDF. It builds one HTML document from every help topic and
 * prints it through a QPdfWriter onto a SafeFile. html() produces the markup: a title page, then
 * for each topic a heading that starts a new page and one paragraph per string, with all topic
 * text HTML-escaped. The logo is added as a document resource under the name "logo", which the img
 * tag refers to, before setHtml reads the markup.
 */
#include "app/GuidaPdf.h"

#include "app/GuidaTopics.h"
#include "platform/Pictures.h"
#include "platform/SafeFile.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace {

QString html()
{
    QString h = QStringLiteral(
        "<html><body style=\"font-family: 'Verdana'; font-size: 11pt; color: #1F2A36;\">"
        "<p align=\"center\" style=\"margin-top: 180px;\"><img src=\"logo\" width=\"440\" height=\"104\"></p>"
        "<h1 align=\"center\" style=\"color: #1D3F66; font-size: 26pt;\">Guida all'utilizzo del software</h1>"
        "<p align=\"center\" style=\"font-size: 13pt; color: #4A6A8C;\">Groovarium Pro - il catalogo dei tuoi "
        "dischi in vinile</p>"
        "<p align=\"center\" style=\"font-size: 10pt; color: #6B7B8C; margin-top: 40px;\">Versione 1.0</p>");
    for (const GuidaTopic* topic : guidaArgomenti()) {
        // page-break-before puts each topic on a new page; escaping keeps quotes and angle
        // brackets in the text as literal characters.
        h += QStringLiteral("<h2 style=\"page-break-before: always; color: #DC143C; font-family: 'Arial'; "
                            "font-size: 18pt;\">") +
             topic->titolo.toHtmlEscaped() + QStringLiteral("</h2>");
        for (const QString& p : topic->paragrafi)
            h += QStringLiteral("<p style=\"margin-bottom: 10px; line-height: 130%;\">") + p.toHtmlEscaped() +
                 QStringLiteral("</p>");
    }
    return h + QStringLiteral("</body></html>");
}

} // namespace

bool scriviGuidaPdf(const QString& path)
{
    SafeFile file(path);
    if (!file.isOpen())
        return false;
    QPdfWriter pdf(&file.device());
    pdf.setTitle(QStringLiteral("Groovarium Pro - Guida all'utilizzo del software"));
    pdf.setCreator(QStringLiteral("Groovarium Pro"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                  QPageLayout::Millimeter));
    pdf.setResolution(150);

    QTextDocument doc;
    // The image has twice the pixels of the 440 × 104 box the markup draws it in, so it stays
    // sharp at 150 dpi.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo")),
                    pictureImage(QStringLiteral("app/logo"), QSize(880, 208)));
    doc.setHtml(html());
    doc.print(&pdf);
    // Returns true only when the layout is valid, something was written and the file was
    // committed; a false result at any earlier test returns before commit is called.
    return pdf.pageLayout().isValid() && file.device().size() > 0 && file.commit();
}
