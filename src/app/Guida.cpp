/*
 * Builds and shows the help window. The constructor lays out the logo, the title, a read-only text
 * box and the PDF link, and mostra fills the title and text from one GuidaTopic. mostraGuida is
 * the path the help callback takes: it builds a window on the stack, fills it, centres it and runs
 * it modally through platform.dialogs, so each request gets a fresh window that is destroyed on
 * return.
 */
#include "app/Guida.h"

#include "app/GuidaTopics.h"
#include "app/OpenURL.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"

#include <QPlainTextEdit>
#include <QPushButton>

TfrmGuida::TfrmGuida(QWidget* owner, Platform& platform)
    : TGradientDialog(owner, QSize(670, 572), Qt::white, QColor(0xBF, 0xD8, 0xEF)), m_platform(platform)
{
    setObjectName(QStringLiteral("frmGuida"));
    setWindowTitle(QStringLiteral(" Guida all'utilizzo del software"));
    setHelpTopic(*this, QString()); // F1 here opens no second help window

    imgLogo = logoStrip(QStringLiteral("imgLogo"), QStringLiteral("app/logo"), QRect(22, 12, 625, 92), this);

    lblTitolo = new QLabel(QStringLiteral("Argomento della guida."), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setFont(appFont("Arial", 16, true));
    lblTitolo->setStyleSheet(QStringLiteral("color: #DC143C;"));
    lblTitolo->move(24, 114);
    // adjustSize fits the label to its text; mostra calls it again because each topic's title has
    // its own length.
    lblTitolo->adjustSize();

    txtGuida = new QPlainTextEdit(this);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setReadOnly(true);
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtGuida->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtGuida->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtGuida->setFont(appFont("Verdana", 10, true));
    txtGuida->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: #1F2A36; "
                                           "border: 1px solid #87CEEB; border-radius: 4px; padding: 6px; }"));
    txtGuida->setGeometry(22, 152, 625, 350);
    // Links the title label to the text box it names.
    lblTitolo->setBuddy(txtGuida);
    txtGuida->setAccessibleName(QStringLiteral("Testo della guida"));

    imgPDF = new TImageButton(QStringLiteral("imgPDF"), picture(QStringLiteral("app/pdf"), QSize(36, 36)), this);
    imgPDF->move(22, 520);
    imgPDF->setHint(QStringLiteral("Visualizza guida in formato PDF"));
    lnkWeb = new TImageButton(this);
    lnkWeb->setObjectName(QStringLiteral("lnkWeb"));
    lnkWeb->setText(QStringLiteral("Visualizza guida in formato PDF"));
    makeLink(lnkWeb, imgPDF);
    lnkWeb->move(66, 527);
    lnkWeb->adjustSize();

    btnChiudi = appButton(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), this);
    btnChiudi->setGeometry(537, 520, 110, 36);

    // The PDF icon and the text link open the same guide.
    connect(imgPDF, &TImageButton::clicked, this, &TfrmGuida::lnkWebClick);
    connect(lnkWeb, &TImageButton::clicked, this, &TfrmGuida::lnkWebClick);
    // Chiudi accepts the dialog, which ends the modal run in mostraGuida.
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmGuida::mostra(const GuidaTopic& topic)
{
    lblTitolo->setText(topic.titolo);
    lblTitolo->adjustSize();
    // The body keeps its CR LF pairs as data; the text box wants plain line feeds.
    QString body = testoGuida(topic);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtGuida->setPlainText(body);
}

void TfrmGuida::lnkWebClick()
{
    setLinkColour(lnkWeb, kLinkRest);
    // programFolder is joined to the file name directly, so it must already end in a path
    // separator.
    TMisc::Open(m_platform, quoted(m_platform.programFolder + QStringLiteral("Guida.pdf")));
}

void mostraGuida(QWidget& owner, Platform& platform, const GuidaTopic& topic)
{
    TfrmGuida window(&owner, platform);
    window.mostra(topic);
    // The window is centred before it runs, because execModal does not return until the window
    // closes.
    centreOnScreen(window);
    platform.dialogs.execModal(window);
}
