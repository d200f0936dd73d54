// Build step: renders the help topics into the PDF guide "Guida.pdf" (a title page, then
// one topic per page), so that the guide always says what the help window says.
//   gp_guida_pdf <output file>
#include "app/GuidaTopics.h"
#include "platform/Pictures.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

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

int main(int argc, char** argv)
{
    // No display is needed to write a PDF.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "uso: gp_guida_pdf <file PDF>\n");
        return 2;
    }
    QPdfWriter pdf(args[1]);
    pdf.setTitle(QStringLiteral("Groovarium Pro - Guida all'utilizzo del software"));
    pdf.setCreator(QStringLiteral("Groovarium Pro"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                  QPageLayout::Millimeter));
    pdf.setResolution(150);

    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo")),
                    pictureImage(QStringLiteral("app/logo"), QSize(880, 208)));
    doc.setHtml(html());
    doc.print(&pdf);
    return 0;
}
