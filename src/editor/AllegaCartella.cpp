/*
 * A modal dialog of the card editor that edits, row by row, the name and description of each file
 * attached to the current card. allegaFile loads the rows from the editor's hidden labels, marks
 * lblMemory with the cartoline mode and runs the dialog. btnApplicaClick writes the trimmed rows
 * back only when that mark is present, then closes. Names are never typed. Sfoglia copies the
 * chosen file into the attachments folder of the program folder, asking first when the name is
 * taken, and the row takes a name only once a file stands under it.
 */
#include "editor/AllegaCartella.h"

#include "editor/Allegati.h"
#include "editor/Avanzamento.h"
#include "editor/Cartoline.h"
#include "editor/CartolineLayout.h"
#include "editor/DialogLook.h"
#include "editor/Navigazione.h"
#include "platform/Dialogs.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace {

// This text marks a dialog opened by allegaFile, and Applica does nothing without it.
const QString kModoCartoline = QStringLiteral("cartoline");

// The editor's hidden labels of row r: lblFile0N and lblDesc0N.
static_assert(static_cast<int>(Campo::Desc01) == static_cast<int>(Campo::File01) + TfrmAllegaCartella::kRighe);
// Row r's file label is entry r of editor.allegati and its description label is entry kRighe + r,
// the layout the static_assert ties to the Campo order.
QLabel* etichettaFile(TfrmCartoline& editor, int riga)
{
    return editor.allegati[static_cast<std::size_t>(riga)];
}
QLabel* etichettaDesc(TfrmCartoline& editor, int riga)
{
    return editor.allegati[static_cast<std::size_t>(TfrmAllegaCartella::kRighe + riga)];
}

QString numero(int riga)
{
    // Gives a two-digit, one-based row number for object names: row 0 gives "01" and row 9 gives
    // "10".
    return QStringLiteral("%1").arg(riga + 1, 2, 10, QLatin1Char('0'));
}

// The sheet is set on the container, so every label, field and button on it shares these looks.
// Read-only name fields show grey.
const QString kStile = QStringLiteral(
    "QLabel { font: bold 11px 'Verdana'; color: #1B3A5C; }"
    "QLineEdit { font: bold 12px 'Verdana'; color: #000000; background-color: #F0F8FF; border: 1px solid #87CEEB;"
    " padding: 0 3px; }"
    "QLineEdit:focus { background-color: #FFFF00; }"
    "QLineEdit[readOnly=\"true\"] { color: #808080; }"
    "QToolButton { border: none; background: transparent; }"
    "QToolButton:focus { border: 1px solid #E0A800; border-radius: 3px; }");

} // namespace

TfrmAllegaCartella::TfrmAllegaCartella(TfrmCartoline& editor)
    : TDialogForm(&editor, Look::FixedDialog), m_editor(editor)
{
    setObjectName(QStringLiteral("frmAllegaCartella"));
    setWindowTitle(QStringLiteral(" Allega file"));
    setFixedSize(kClientSize);
    setBackground(QColor(0xA1, 0xC0, 0xD9), Qt::white);

    auto* container = new QWidget(this);
    container->setObjectName(QStringLiteral("panContainer"));
    // Centres the 609 by 503 container in the client area.
    container->setGeometry((kClientSize.width() - 609) / 2, (kClientSize.height() - 503) / 2, 609, 503);
    container->setStyleSheet(kStile);

    auto* sfondo = new TShape(QStringLiteral("shpSfondo"), {8, 8, 593, 433}, Qt::white, container);
    sfondo->setBorder(QColor(0x72, 0xA1, 0xC8));
    sfondo->setRadius(6);

    auto* istruzioni = new QLabel(container);
    istruzioni->setObjectName(QStringLiteral("imgIstruzioni"));
    showPicture(*istruzioni, QStringLiteral("editor/istruzioni_allegati"), QSize(543, 49));
    istruzioni->setGeometry(20, 20, 543, 49);

    lblMemory = new QLabel(container);
    lblMemory->setObjectName(QStringLiteral("lblMemory"));
    // The label is never shown; it only holds the mode text that allegaFile sets and
    // btnApplicaClick checks.
    lblMemory->hide();

    for (int riga = 0; riga < kRighe; ++riga)
        creaRiga(container, riga);
    // The names change only through the buttons: the first thing to type is a description.
    txtDesc[0]->setFocus();

    btnAnnulla = dialogButton(QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"), {312, 456, 126, 32}, container);
    btnApplica =
        dialogButton(QStringLiteral("btnApplica"), QStringLiteral("Applica e chiudi"), {447, 456, 154, 32}, container);
    // As the default button, Applica responds to Enter pressed in a description.
    btnApplica->setDefault(true);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmAllegaCartella::btnAnnullaClick);
    connect(btnApplica, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);
}

void TfrmAllegaCartella::creaRiga(QWidget* container, int riga)
{
    // Each row sits 120 pixels below the one before, so row 1's panel starts at y 200.
    const int dy = 120 * riga;
    const QString nn = numero(riga);
    const auto r = static_cast<std::size_t>(riga);

    auto* pannello =
        new TShape(QStringLiteral("panFile") + nn, {16, 80 + dy, 577, 113}, QColor(0xA8, 0xCA, 0xE5), container);
    pannello->setGradient(QColor(0xA8, 0xCA, 0xE5), Qt::white);
    pannello->setBorder(QColor(0x6E, 0x9E, 0xC6));
    pannello->setRadius(4);

    auto* nome = new QLabel(QStringLiteral("Nome %1° file allegato:").arg(riga + 1), container);
    nome->setObjectName(QStringLiteral("lblFile") + nn);
    nome->setGeometry(28, 90 + dy, 338, 16);

    auto* file = new QLineEdit(container);
    file->setObjectName(QStringLiteral("txtFile") + nn);
    // Read-only, so the name changes only through Sfoglia, the eraser or the load from the editor.
    file->setReadOnly(true);
    file->setGeometry(28, 108 + dy, 338, 22);
    captionFor(*nome, *file);
    txtFile[r] = file;

    auto* gomma = new QToolButton(container);
    gomma->setObjectName(QStringLiteral("imgCancella") + nn);
    gomma->setIcon(picture(QStringLiteral("editor/gomma"), QSize(22, 22)));
    gomma->setIconSize(QSize(22, 22));
    gomma->setGeometry(370, 108 + dy, 22, 22);
    gomma->setCursor(Qt::PointingHandCursor);
    gomma->setAutoRaise(true);
    gomma->setAccessibleName(QStringLiteral("Cancella il nome del %1° file allegato").arg(riga + 1));
    gomma->setToolTip(gomma->accessibleName());
    imgCancella[r] = gomma;

    btnSfoglia[r] = dialogButton(QStringLiteral("btnSfoglia") + nn, QStringLiteral("Sfoglia..."),
                                 {400, 104 + dy, 86, 28}, container);
    btnApri[r] =
        dialogButton(QStringLiteral("btnApri") + nn, QStringLiteral("Apri"), {494, 104 + dy, 86, 28}, container);
    // Apri starts disabled, and txtFileChange enables it once the row has a name.
    btnApri[r]->setEnabled(false);
    // Three rows of the same buttons: each says which file it acts on.
    btnSfoglia[r]->setAccessibleName(QStringLiteral("Sfoglia... %1° file allegato").arg(riga + 1));
    btnApri[r]->setAccessibleName(QStringLiteral("Apri %1° file allegato").arg(riga + 1));

    auto* descrizione = new QLabel(QStringLiteral("Descrizione %1° file allegato:").arg(riga + 1), container);
    descrizione->setObjectName(QStringLiteral("lblDesc") + nn);
    descrizione->setGeometry(28, 140 + dy, 552, 16);

    auto* desc = new QLineEdit(container);
    desc->setObjectName(QStringLiteral("txtDesc") + nn);
    desc->setGeometry(28, 158 + dy, 552, 22);
    // What a card can hold: typing stops where saving would cut.
    desc->setMaxLength(campoInfo(static_cast<Campo>(static_cast<int>(Campo::Desc01) + riga)).capacity);
    captionFor(*descrizione, *desc);
    txtDesc[r] = desc;

    // Each lambda captures its row, so one handler serves every row.
    connect(file, &QLineEdit::textChanged, this, [this, riga] { txtFileChange(riga); });
    connect(gomma, &QToolButton::clicked, this, [this, riga] { imgCancellaClick(riga); });
    connect(btnSfoglia[r], &QPushButton::clicked, this, [this, riga] { btnSfogliaClick(riga); });
    connect(btnApri[r], &QPushButton::clicked, this, [this, riga] { btnApriClick(riga); });
}

void TfrmAllegaCartella::txtFileChange(int riga)
{
    const auto r = static_cast<std::size_t>(riga);
    // A name that trimControls leaves empty keeps Apri disabled.
    btnApri[r]->setEnabled(!trimControls(txtFile[r]->text()).isEmpty());
}

namespace {

enum class Risposta { Sostituisci, Mantieni, Entrambi };

// The replace question: Sì, No, or keep both under a name of their own.
Risposta chiediSostituzione(QWidget* owner, Dialogs& dialogs, const QString& testo)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral(" Groovarium Pro"), testo, QMessageBox::NoButton, owner);
    box.setObjectName(QStringLiteral("msgSostituisci"));
    QPushButton* si = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    QPushButton* entrambi = box.addButton(QStringLiteral("Conserva entrambi"), QMessageBox::ActionRole);
    si->setObjectName(QStringLiteral("btnSi"));
    no->setObjectName(QStringLiteral("btnNo"));
    entrambi->setObjectName(QStringLiteral("btnEntrambi"));
    // No is both the default and the escape button, so Enter or Esc keeps the file already there.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    dialogs.execModal(box);
    if (box.clickedButton() == si)
        return Risposta::Sostituisci;
    // Any other outcome, closing the box included, counts as Mantieni.
    return box.clickedButton() == entrambi ? Risposta::Entrambi : Risposta::Mantieni;
}

} // namespace

void TfrmAllegaCartella::btnSfogliaClick(int riga)
{
    Platform& platform = m_editor.platform();
    Dialogs& dialogs = platform.dialogs;
    const QString scelto = dialogs.openFileName(this, QStringLiteral("Selezionare il file da allegare:"), QString(),
                                                QStringLiteral("Tutti i file (*.*) (*)"));
    // An empty choice leaves the row as it was.
    if (scelto.isEmpty())
        return;
    std::optional<QString> nome = allegati::nomeArchiviabile(QFileInfo(scelto).fileName());
    // A file name that cannot be stored as it is gets a warning, and the row keeps its old name.
    if (!nome) {
        dialogs.warning(this, QString::fromUtf8(kMsgNomeTroppoLungo));
        return;
    }
    // Opened and looked at before anything else: a FIFO or a device is refused at once.
    const allegati::Sorgente sorgente(scelto);
    if (sorgente.stato() == allegati::Sorgente::Stato::NonRegolare) {
        dialogs.warning(this, QString::fromUtf8(kMsgNonRegolare));
        return;
    }
    // Any state other than Pronta ends with the copy-failed warning.
    if (sorgente.stato() != allegati::Sorgente::Stato::Pronta) {
        dialogs.warning(this, QString::fromUtf8(kMsgCopiaFallita));
        return;
    }
    QLineEdit* file = txtFile[static_cast<std::size_t>(riga)];
    const QString cartella = allegati::cartella(platform.programFolder);
    // The row takes the new name only once it names a file in the folder: a failed copy
    // leaves the name it had, so the card never names a document that is not there.
    if (!QDir().mkpath(cartella)) {
        dialogs.warning(this, QString::fromUtf8(kMsgCopiaFallita));
        return;
    }
    // Whatever stands at the name counts, a link too, even one that leads nowhere.
    if (safefile::nameTaken(cartella + *nome)) {
        // Picked from the folder itself: already in place, and nothing to ask.
        if (allegati::stessoFile(scelto, cartella + *nome)) {
            file->setText(*nome);
            return;
        }
        // The free name and the other cards using this name are worked out before asking, so the
        // question can mention both. A position with no number is passed as 0.
        const QString libero = allegati::nomeLibero(cartella, *nome);
        const auto altri = allegati::riferimenti(platform.programFolder, *nome, m_editor.archivePath(),
                                                 navigazione::numero(m_editor.position()).value_or(0));
        switch (chiediSostituzione(this, dialogs, allegati::domandaSostituzione(altri, libero))) {
        case Risposta::Mantieni:
            // Mantieni points the row at the file already in the folder, without copying.
            file->setText(*nome);
            return;
        case Risposta::Entrambi:
            // Entrambi copies under the free name instead, while Sostituisci copies over the
            // existing file.
            nome = libero;
            break;
        case Risposta::Sostituisci:
            break;
        }
    }
    // Starts as Fallita, so an outcome the copy never sets ends in the failure warning.
    allegati::EsitoCopia esito = allegati::EsitoCopia::Fallita;
    avanzamento::esegui(
        this, QStringLiteral(" Allega file"),
        QStringLiteral("Copia di «%1» nella cartella dei documenti allegati…").arg(*nome),
        [&](const avanzamento::Avanza& avanza) { esito = allegati::copia(sorgente, cartella + *nome, avanza); });
    switch (esito) {
    case allegati::EsitoCopia::Copiata:
        file->setText(*nome);
        break;
    case allegati::EsitoCopia::Annullata:
        // A cancelled copy leaves the row unchanged and shows nothing.
        break;
    case allegati::EsitoCopia::Fallita:
        dialogs.warning(this, QString::fromUtf8(kMsgCopiaFallita));
        break;
    }
}

void TfrmAllegaCartella::btnApriClick(int riga)
{
    Platform& platform = m_editor.platform();
    const QString nome = trimControls(txtFile[static_cast<std::size_t>(riga)]->text());
    const QString percorso = allegati::percorso(platform.programFolder, nome);
    // An empty path, or one that is missing or not a regular file, gives a notice instead of
    // opening anything.
    if (percorso.isEmpty() || !QFileInfo(percorso).isFile()) {
        platform.dialogs.notice(this, QString::fromUtf8(kMsgFileMancante).arg(nome));
        return;
    }
    // The path goes to the shell wrapped in double quotes.
    platform.shell.open(u'"' + percorso + u'"');
}

void TfrmAllegaCartella::imgCancellaClick(int riga)
{
    // Only the row is emptied; nothing in the attachments folder is removed here.
    txtFile[static_cast<std::size_t>(riga)]->clear();
}

void TfrmAllegaCartella::btnApplicaClick()
{
    // Without the mark set by allegaFile, Applica writes nothing and leaves the dialog open.
    if (trimControls(lblMemory->text()) != kModoCartoline)
        return;
    for (int riga = 0; riga < kRighe; ++riga) {
        const auto r = static_cast<std::size_t>(riga);
        // Every row is written, so a cleared name also empties the card's label.
        etichettaFile(m_editor, riga)->setText(trimControls(txtFile[r]->text()));
        etichettaDesc(m_editor, riga)->setText(trimControls(txtDesc[r]->text()));
    }
    accept();
}

void TfrmAllegaCartella::btnAnnullaClick()
{
    reject();
}

void allegaFile(TfrmCartoline& editor)
{
    // The dialog lives on the stack, only for this modal run.
    TfrmAllegaCartella frmAllegaCartella(editor);
    // The mark tells btnApplicaClick that this dialog edits the card's labels.
    frmAllegaCartella.lblMemory->setText(kModoCartoline);
    for (int riga = 0; riga < TfrmAllegaCartella::kRighe; ++riga) {
        const auto r = static_cast<std::size_t>(riga);
        // Loading fires textChanged, so txtFileChange enables Apri on each row that already has a
        // name.
        frmAllegaCartella.txtFile[r]->setText(trimControls(etichettaFile(editor, riga)->text()));
        frmAllegaCartella.txtDesc[r]->setText(trimControls(etichettaDesc(editor, riga)->text()));
    }
    centreOnScreen(frmAllegaCartella);
    editor.platform().dialogs.execModal(frmAllegaCartella);
}
