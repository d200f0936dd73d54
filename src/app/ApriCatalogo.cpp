/*
 * Lists the archive files found in the program folder and lets the user open, import or delete
 * one. Nothing changes form while a button is being handled. Instead the hidden label lblMemory
 * holds a mode word, "avvio" or "cartoline", and closeEvent reads that word to choose the next
 * form. Opening therefore takes two steps: btnApriClick sets the mode to "cartoline" and calls
 * close, and closeEvent then hands the selected archive to the editor. Every other path leaves the
 * mode at "avvio", which leads back to the start form.
 */
#include "app/ApriCatalogo.h"

#include "app/AppLook.h"
#include "app/Archivi.h"
#include "app/Avvio.h"
#include "app/Groovarium.h"
#include "app/Guida.h"
#include "app/GuidaTopics.h"
#include "app/ImportaCatalogo.h"
#include "editor/Cartoline.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "storage/Scheda.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>

namespace {
// The two mode words held by lblMemory; closeEvent compares against kModoCartoline only.
const QString kModoAvvio = QStringLiteral("avvio");
const QString kModoCartoline = QStringLiteral("cartoline");
} // namespace

TfrmApriCatalogo::TfrmApriCatalogo(TGroovarium& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmApriCatalogo"));
    setWindowTitle(QStringLiteral(" Groovarium Pro - Apertura archivio vinili"));
    QWidget* panel = createPanel(kWorkPanelSize, new TWorkPanel({QRect(20, 112, 955, 488)}));

    imgGuida = workPanelHead(QStringLiteral("app/titolo_apri"), panel);
    setHelpTopic(*this, QStringLiteral("archivi"));

    auto* imgCatalogo = new QLabel(panel);
    imgCatalogo->setObjectName(QStringLiteral("imgCatalogo"));
    imgCatalogo->setPixmap(picture(QStringLiteral("app/catalogo"), QSize(280, 280)));
    imgCatalogo->setGeometry(50, 160, 280, 280);

    auto* lblElenco = new QLabel(QStringLiteral("Archivi di dischi in vinile esistenti"), panel);
    lblElenco->setObjectName(QStringLiteral("lblElenco"));
    lblElenco->setFont(appFont("Verdana", 12, true));
    lblElenco->setStyleSheet(QStringLiteral("color: #1E3F66;"));
    lblElenco->setGeometry(360, 138, 480, 30);

    btnElimina =
        new TImageButton(QStringLiteral("btnElimina"), picture(QStringLiteral("app/cestino"), QSize(44, 44)), panel);
    btnElimina->move(896, 128);
    btnElimina->setToolTip(QStringLiteral("Elimina l'archivio selezionato"));
    btnElimina->setHint(btnElimina->toolTip());

    lstFiles = new QListWidget(panel);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFiles->setStyleSheet(QStringLiteral(
        "QListWidget { background: white; border: 1px solid #87CEEB; border-radius: 4px; }"
        "QListWidget::item { padding: 3px 6px; border: none; }"
        "QListWidget::item:selected { padding: 3px 6px; border: none; background: #FFE066; color: black; }"));
    lstFiles->setGeometry(360, 178, 580, 330);
    captionFor(*lblElenco, *lstFiles);

    lblCreati = new QLabel(panel);
    lblCreati->setObjectName(QStringLiteral("lblCreati"));
    lblCreati->setFont(appFont("Verdana", 12));
    lblCreati->setStyleSheet(QStringLiteral("color: #008000;"));
    lblCreati->setGeometry(360, 516, 580, 26);

    lblFile = new QLabel(panel);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();
    // A hidden label used as state: it starts in start mode so a plain close returns to the start
    // form.
    lblMemory = new QLabel(kModoAvvio, panel);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    lblMemory->hide();

    btnApri =
        new TImageButton(QStringLiteral("btnApri"), picture(QStringLiteral("app/btn_apri"), QSize(260, 56)), panel);
    btnApri->move(418, 610);
    btnApri->setHint(QStringLiteral("Apri archivio"));
    btnImporta = new TImageButton(QStringLiteral("btnImporta"),
                                  picture(QStringLiteral("app/btn_importa"), QSize(260, 56)), panel);
    btnImporta->move(136, 610);
    btnImporta->setHint(QStringLiteral("Importa una collezione da un file CSV"));
    btnImporta->setToolTip(QStringLiteral("Crea un nuovo archivio dalla collezione esportata da Discogs o da un "
                                          "file CSV"));
    btnAnnulla = workPanelCancel(panel);
    // Sets the keyboard focus order: help, delete, list, import, open, cancel.
    setTabChain({imgGuida, btnElimina, lstFiles, btnImporta, btnApri, btnAnnulla});

    connect(btnApri, &TImageButton::clicked, this, &TfrmApriCatalogo::btnApriClick);
    connect(btnImporta, &TImageButton::clicked, this, &TfrmApriCatalogo::btnImportaClick);
    connect(btnElimina, &TImageButton::clicked, this, &TfrmApriCatalogo::btnEliminaClick);
    connect(btnAnnulla, &TImageButton::clicked, this, &TfrmApriCatalogo::btnAnnullaClick);
    connect(imgGuida, &TImageButton::clicked, this, &TfrmApriCatalogo::imgGuidaClick);
}

void TfrmApriCatalogo::FormShow()
{
    // Resets the mode on every show, so a "cartoline" left from an earlier open cannot make a
    // later plain close open the editor.
    lblMemory->setText(kModoAvvio);
    CaricaElenco();
}

void TfrmApriCatalogo::CaricaElenco()
{
    lstFiles->clear();
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(14);
    // Adds one line per name returned for the program folder; the count line below reads the
    // list's own count, so the two always agree.
    for (const QString& name : elencoArchivi(m_app.platform().programFolder)) {
        auto* item = new QListWidgetItem(name, lstFiles);
        item->setFont(font);
        item->setForeground(Qt::black);
    }
    // Clears both the current row and the selection, so the open and delete buttons must see an
    // explicit choice.
    lstFiles->setCurrentRow(-1);
    lstFiles->clearSelection();
    lblCreati->setText(QStringLiteral("Sono stati creati %1 archivi di dischi in vinile.").arg(lstFiles->count()));
}

QString TfrmApriCatalogo::rigaSelezionata() const
{
    const QList<QListWidgetItem*> selected = lstFiles->selectedItems();
    // The list allows single selection only, so this is that one line, or an empty string when
    // nothing is selected.
    return selected.isEmpty() ? QString() : selected.front()->text();
}

void TfrmApriCatalogo::btnApriClick()
{
    Dialogs& dialogs = m_app.platform().dialogs;
    if (lstFiles->count() == 0) {
        dialogs.warning(this, kMsgElencoVuoto);
        return;
    }
    if (lstFiles->selectedItems().isEmpty()) {
        dialogs.warning(this, kMsgSelezionaApri);
        return;
    }
    // The path is the folder text and the list line joined as they are, with control characters
    // trimmed.
    lblFile->setText(trimControls(m_app.platform().programFolder + rigaSelezionata()));
    lblMemory->setText(kModoCartoline);
    // Closing runs closeEvent, which now sees "cartoline" and passes the selection to the editor.
    close();
}

void TfrmApriCatalogo::btnImportaClick()
{
    // An empty name leaves the list and the mode as they were.
    const QString creato = importaCollezione(*this, m_app.platform());
    if (creato.isEmpty())
        return;
    lblMemory->setText(kModoAvvio);
    CaricaElenco();
    // List lines carry the ".vin" file name, and the import returns the bare name: "Rock" is
    // looked for as "Rock.vin". Making it current also selects it, so Apri can follow at once.
    const QList<QListWidgetItem*> found = lstFiles->findItems(creato + QStringLiteral(".vin"), Qt::MatchExactly);
    if (!found.isEmpty()) {
        lstFiles->setCurrentItem(found.front());
        lstFiles->scrollToItem(found.front());
    }
}

void TfrmApriCatalogo::btnEliminaClick()
{
    Dialogs& dialogs = m_app.platform().dialogs;
    if (lstFiles->count() == 0) {
        dialogs.warning(this, kMsgElencoVuotoElimina);
        return;
    }
    if (lstFiles->selectedItems().isEmpty()) {
        dialogs.warning(this, kMsgSelezionaElimina);
        return;
    }
    // Refusing the confirmation leaves the file, the list and the selection untouched.
    if (!dialogs.confirm(this, kMsgConfermaElimina))
        return;
    lblFile->setText(trimControls(m_app.platform().programFolder + rigaSelezionata()));
    // Only the archive file goes: its photos and attachments stay on disk.
    if (QFile::remove(lblFile->text()))
        dialogs.information(this, kMsgEliminato);
    else
        dialogs.warning(this, kMsgEliminazioneFallita);
    // The list is rebuilt whether or not the removal worked, and the selection is cleared as a
    // result.
    lblMemory->setText(kModoAvvio);
    CaricaElenco();
}

void TfrmApriCatalogo::btnAnnullaClick()
{
    close();
}

void TfrmApriCatalogo::imgGuidaClick()
{
    mostraGuida(*this, m_app.platform(), guidaArchivi());
}

void TfrmApriCatalogo::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A close while the form is not showing is accepted with no switch to another form.
    if (!isVisible())
        return;
    // Anything but "cartoline", after trimming, goes back to the start form.
    if (trimControls(lblMemory->text()) != kModoCartoline) {
        switchForm(*this, m_app.frmAvvio());
        return;
    }
    const QString riga = rigaSelezionata();
    TfrmCartoline& editor = m_app.frmCartoline();
    // The editor's path and name labels are filled before the switch, so they are already set when
    // the editor shows.
    editor.lblFile->setText(trimControls(m_app.platform().programFolder + riga));
    editor.lblNome->setText(nomeArchivio(riga));
    switchForm(*this, editor);
}
