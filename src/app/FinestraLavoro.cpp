/*
 * Builds the shared frame of a window that runs a background task, and drives its progress
 * display. The constructor lays out the logo, title, card and two buttons from the given size and
 * creates the task object. A derived window calls creaAvanzamento once to add the progress widgets
 * to the card, then mostraAvanzamento(true) when its task starts, which also starts the clock for
 * the time-left estimate, and aggiornaAvanzamento for each report. The "Annulla" button, Esc and
 * the close box all check inCorso first: while the task runs, they only ask it to cancel and leave
 * the window open.
 */
#include "app/FinestraLavoro.h"

#include "app/BackupLavoro.h"
#include "app/BackupMessaggi.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>

// Every position is derived from `size`. For 600 × 500 the card is 560 wide and 290 high, running
// from y = 140 to 430, and both buttons sit at y = 446.
TFinestraLavoro::TFinestraLavoro(QWidget* owner, Platform& platform, QSize size, const QString& titolo,
                                 const QString& argomento)
    : TGradientDialog(owner, size, QColor(0x46, 0x82, 0xB4), Qt::white), m_platform(platform), m_argomento(argomento)
{
    // Registers the topic that F1 reads; cmdGuidaClick uses the same name through m_argomento.
    setHelpTopic(*this, argomento);
    setWindowTitle(u' ' + titolo);
    const int w = size.width();
    logoStrip(QStringLiteral("imgLogo"), QStringLiteral("app/logo"), QRect(20, 12, w - 40, 84), this);
    lblTitolo = new QLabel(titolo, this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setFont(appFont("Arial", 16, true));
    lblTitolo->setStyleSheet(QStringLiteral("color: #DC143C;"));
    lblTitolo->setGeometry(22, 104, w - 44, 30);
    m_card = appCard(QStringLiteral("panCard"), QRect(20, 140, w - 40, size.height() - 210), this);

    cmdGuida = appButton(QStringLiteral("cmdGuida"), QStringLiteral("Guida"), this);
    cmdGuida->setIcon(QIcon(picture(QStringLiteral("icons/guida"), QSize(22, 22))));
    cmdGuida->setGeometry(20, size.height() - 54, 110, 36);
    cmdGuida->setAccessibleName(QStringLiteral("Guida: ") + titolo);
    cmdAnnulla = appButton(QStringLiteral("cmdAnnulla"), QStringLiteral("Annulla"), this);
    cmdAnnulla->setGeometry(w - 130, size.height() - 54, 110, 36);

    m_lavoro = new TLavoroBackup(this);
    connect(cmdGuida, &QPushButton::clicked, this, &TFinestraLavoro::cmdGuidaClick);
    // The call inside the lambda is dispatched virtually, so a derived window that overrides
    // cmdAnnullaClick handles the click itself.
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { cmdAnnullaClick(); });
}

void TFinestraLavoro::cmdGuidaClick()
{
    showHelp(m_platform, *this, m_argomento);
}

void TFinestraLavoro::fermaLavoro()
{
    // Setting the pointer to null afterwards makes inCorso false, so Annulla, Esc and closing the
    // window act normally again.
    delete m_lavoro;
    m_lavoro = nullptr;
}

bool TFinestraLavoro::inCorso() const
{
    return m_lavoro && m_lavoro->running();
}

QLabel* TFinestraLavoro::testo(const char* name, QRect place, QWidget* parent, bool bold)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(appFont("Verdana", 10, bold));
    l->setStyleSheet(QStringLiteral("color: #1E3F66;"));
    l->setWordWrap(true);
    l->setGeometry(place);
    return l;
}

void TFinestraLavoro::creaAvanzamento(int top)
{
    // Leaves a 16-pixel margin on each side of the card.
    const int w = m_card->width() - 32;
    lblFase = testo("lblFase", QRect(16, top, w, 20), m_card, true);
    prgAvanzamento = new QProgressBar(m_card);
    prgAvanzamento->setObjectName(QStringLiteral("prgAvanzamento"));
    prgAvanzamento->setGeometry(16, top + 24, w, 22);
    // A range of 0 to 1000 gives steps of a tenth of a percent; aggiornaAvanzamento scales `quota`
    // by 1000 to fit it.
    prgAvanzamento->setRange(0, 1000);
    prgAvanzamento->setTextVisible(false);
    prgAvanzamento->setAccessibleName(QStringLiteral("Avanzamento"));
    lblFile = testo("lblFile", QRect(16, top + 52, w, 18), m_card);
    lblFile->setWordWrap(false);
    lblFile->setFont(appFont("Verdana", 9));
    lblQuantita = testo("lblQuantita", QRect(16, top + 74, w, 18), m_card);
    lblQuantita->setFont(appFont("Verdana", 9));
    mostraAvanzamento(false);
}

void TFinestraLavoro::mostraAvanzamento(bool visibile)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblFase, prgAvanzamento, lblFile, lblQuantita})
        w->setVisible(visibile);
    // While the widgets are hidden, the empty name lets the button's own text name it again.
    cmdAnnulla->setAccessibleName(visibile ? QStringLiteral("Interrompi") : QString());
    if (!visibile)
        return;
    prgAvanzamento->setValue(0);
    lblFile->clear();
    lblQuantita->clear();
    // The clock restarts each time a task starts, so the estimate never counts time from an
    // earlier run.
    m_orologio.start();
    cmdAnnulla->setFocus();
}

void TFinestraLavoro::aggiornaAvanzamento(const QString& fase, double quota, const backup::Progress& p)
{
    lblFase->setText(fase);
    prgAvanzamento->setValue(int(quota * 1000));
    lblFile->setText(lblFile->fontMetrics().elidedText(backup::shownName(p.file), Qt::ElideMiddle, lblFile->width()));
    // `done` is capped at `total`, so the text never shows more done than the whole.
    QString quantita = QStringLiteral("%1 di %2").arg(dimensione(std::min(p.done, p.total)), dimensione(p.total));
    // An estimate only once there is something to go by.
    const qint64 trascorsi = m_orologio.elapsed();
    // Time left is elapsed × (1 − quota) / quota. For example, after 6000 ms with quota 0.25 that
    // is 18000 ms, passed on as 18 seconds.
    if (trascorsi > 3000 && quota > 0.01)
        quantita += QStringLiteral("   ·   ") + testoRimanente(qint64(trascorsi * (1 - quota) / quota / 1000));
    lblQuantita->setText(quantita);
}

void TFinestraLavoro::cmdAnnullaClick()
{
    // Cancelling only asks the task to stop; the window stays open until the task has stopped.
    if (inCorso()) {
        m_lavoro->cancel();
        return;
    }
    TGradientDialog::reject();
}

void TFinestraLavoro::reject()
{
    // Esc arrives here; while the task runs it cancels the task instead of closing the window.
    if (inCorso()) {
        m_lavoro->cancel();
        return;
    }
    TGradientDialog::reject();
}

void TFinestraLavoro::closeEvent(QCloseEvent* event)
{
    if (inCorso()) {
        m_lavoro->cancel();
        // Ignoring the event keeps the window open while the task winds down.
        event->ignore();
        return;
    }
    TGradientDialog::closeEvent(event);
}
