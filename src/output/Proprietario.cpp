/*
 * Stores the collection owner's name and asks for it. leggi and scrivi read and write one key of
 * an INI file in the program folder, turning an EIniFile into an empty name or into false. chiedi
 * shows TfrmProprietario and writes the answer only when it differs from what is stored.
 * nomeOppureChiedi asks only when leggi finds nothing. The window keeps Conferma disabled while
 * the trimmed text is empty.
 */
#include "output/Proprietario.h"

#include "output/PiccoleFinestre.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "platform/ProgramFiles.h"
#include "storage/Scheda.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace proprietario {

namespace {

const QString kSezione = QStringLiteral("Inventario");
const QString kChiave = QStringLiteral("Proprietario");

} // namespace

QString fileImpostazioni(const QString& programFolder)
{
    // No separator is added here, so programFolder or the constant must supply it.
    return programFolder + programfiles::kImpostazioni;
}

QString leggi(const QString& programFolder)
{
    QString nome;
    // A file that cannot be read counts as no name, so the caller asks again instead of failing.
    try {
        nome = trimControls(TIniFile(fileImpostazioni(programFolder)).readString(kSezione, kChiave));
    } catch (const EIniFile&) {
        return {};
    }
    if (nome.size() > kLunghezzaNome) {
        // The cut keeps a surrogate pair whole. With 100, if the 100th unit (index 99) is a high
        // surrogate, only 99 units are kept and the broken half-pair is dropped. The text is
        // trimmed again because the cut can leave trailing characters to trim.
        nome.truncate(nome.at(kLunghezzaNome - 1).isHighSurrogate() ? kLunghezzaNome - 1 : kLunghezzaNome);
        nome = trimControls(nome);
    }
    return nome;
}

bool scrivi(const QString& programFolder, const QString& nome)
{
    try {
        // The name is trimmed here too, so whatever is stored has the form that leggi returns.
        TIniFile(fileImpostazioni(programFolder)).writeString(kSezione, kChiave, trimControls(nome));
        return true;
    } catch (const EIniFile&) {
        return false;
    }
}

std::optional<QString> chiedi(Platform& platform, QWidget* owner, const QString& attuale)
{
    TfrmProprietario window(owner, attuale);
    // Cancelling, or an empty name, returns nothing and leaves the file untouched.
    if (platform.dialogs.execModal(window) != QDialog::Accepted || window.nome().isEmpty())
        return std::nullopt;
    const QString nome = window.nome();
    // Writing only on a change avoids a needless write, and a possible warning, when the stored
    // name is confirmed. A failed write still returns the name.
    if (nome != leggi(platform.programFolder) && !scrivi(platform.programFolder, nome))
        platform.dialogs.warning(owner, kMsgProprietarioNonSalvato);
    return nome;
}

std::optional<QString> nomeOppureChiedi(Platform& platform, QWidget* owner)
{
    const QString nome = leggi(platform.programFolder);
    if (!nome.isEmpty())
        return nome;
    // The question starts with an empty field. It returns nothing when the user cancels, so the
    // caller must handle a missing name.
    return chiedi(platform, owner, QString());
}

} // namespace proprietario

TfrmProprietario::TfrmProprietario(QWidget* owner, const QString& attuale) : TDialogForm(owner, Look::FixedDialog)
{
    setObjectName(QStringLiteral("frmProprietario"));
    setWindowTitle(QStringLiteral(" Proprietario della collezione"));
    setHelpTopic(*this, QStringLiteral("inventario"));
    setFixedSize(420, 236);
    setBackground(QColor(0x42, 0x7A, 0xA8), Qt::white);

    // The card leaves an 18-pixel margin on each side (18 + 384 + 18 = 420). The buttons sit below
    // it at y 190.
    QWidget* riquadro = riquadroBianco({18, 18, 384, 156}, this);

    lblTitolo = new QLabel(QStringLiteral("Chi è il proprietario della collezione?"), riquadro);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    lblTitolo->setStyleSheet(QStringLiteral("QLabel { font: bold 11pt \"Verdana\"; color: #12304F; }"));
    lblTitolo->setGeometry(16, 12, 352, 22);
    lblSpiegazione = new QLabel(
        QStringLiteral("Il nome compare nell'intestazione dell'inventario e sotto la riga della firma. Resta "
                       "nella cartella del programma: non verrà chiesto di nuovo."),
        riquadro);
    lblSpiegazione->setObjectName(QStringLiteral("lblSpiegazione"));
    lblSpiegazione->setWordWrap(true);
    lblSpiegazione->setStyleSheet(QStringLiteral("QLabel { font: 9pt \"Verdana\"; color: #2E4A66; }"));
    lblSpiegazione->setGeometry(16, 38, 352, 52);

    txtProprietario = new QLineEdit(attuale, riquadro);
    txtProprietario->setObjectName(QStringLiteral("txtProprietario"));
    // This is the same limit leggi applies, so a typed name never needs cutting when it is read
    // back.
    txtProprietario->setMaxLength(proprietario::kLunghezzaNome);
    txtProprietario->setPlaceholderText(QStringLiteral("Nome e cognome"));
    txtProprietario->setAccessibleName(QStringLiteral("Nome del proprietario"));
    txtProprietario->setStyleSheet(
        QStringLiteral("QLineEdit { font: bold 11pt \"Verdana\"; color: black; background-color: #F0F8FF;"
                       " border: 1px solid #87CEEB; padding: 2px 4px; }"
                       "QLineEdit:focus { background-color: #FFFF00; }"));
    txtProprietario->setGeometry(16, 100, 352, 32);

    btnAnnulla = pulsanteTesto("btnAnnulla", QStringLiteral("Annulla"), this);
    btnAnnulla->setGeometry(18, 190, 170, 28);
    btnConferma = pulsanteTesto("btnConferma", QStringLiteral("Conferma"), this);
    btnConferma->setGeometry(232, 190, 170, 28);
    btnConferma->setDefault(true);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnConferma, &QPushButton::clicked, this, &QDialog::accept);
    // txtProprietario received attuale before this connection, so textChanged did not fire for it.
    // The explicit call sets Conferma's state for the proposed name.
    connect(txtProprietario, &QLineEdit::textChanged, this, &TfrmProprietario::aggiorna);
    aggiorna();
    txtProprietario->setFocus();
}

QString TfrmProprietario::nome() const
{
    return trimControls(txtProprietario->text());
}

void TfrmProprietario::aggiorna()
{
    // The check uses the same trimmed text that nome() returns, so what can be confirmed is
    // exactly what chiedi receives.
    btnConferma->setEnabled(!nome().isEmpty());
}
