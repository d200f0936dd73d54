/*
 * Handles the photo-slot actions that go through the program's Dialogs: loading a file into a
 * slot, saving the slot's photo and opening the zoom window. It also words the warning for stored
 * photos that cannot be shown. Failures are reported with a warning and leave the slot as it was.
 */
#include "editor/FotoAzioni.h"

#include "editor/FotoSlot.h"
#include "editor/Zoom.h"
#include "platform/Dialogs.h"
#include "storage/Scheda.h"

#include <QFileInfo>

namespace fotoazioni {

void caricaDaFile(QWidget* owner, Dialogs& dialogs, TFotoSlot& slot)
{
    const QString file = dialogs.openFileName(
        owner, QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap."), QString(),
        QStringLiteral("Immagine JPEG (*.jpg; *.jpeg) (*.jpg *.jpeg);;Immagine Bitmap (*.bmp) (*.bmp)"));
    // An empty name means no file was chosen, and nothing changes.
    if (file.isEmpty())
        return;
    std::optional<QByteArray> bytes = readPickedFotoBytes(file);
    // An unreadable file and bytes that do not decode give the same warning. setEncoded leaves the
    // slot unchanged when it returns false.
    if (!bytes || !slot.setEncoded(std::move(*bytes)))
        dialogs.warning(owner, QString::fromUtf8(kMsgFotoNonCaricata));
}

void salvaSuDisco(QWidget* owner, Dialogs& dialogs, const TFotoSlot& slot)
{
    QString file =
        dialogs.saveFileName(owner, QStringLiteral("Selezionare la cartella in cui si desidera salvare il file Jpeg."),
                             trimControls(u"Foto.jpg"), QStringLiteral("File Jpeg (*.jpg)"));
    if (file.isEmpty())
        return;
    // A name typed without an extension gets .jpg, so saveTo, which picks the format from the
    // extension, writes a JPEG: "copia" becomes "copia.jpg".
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".jpg");
    if (!slot.saveTo(file))
        dialogs.warning(owner, QString::fromUtf8(kMsgFotoNonSalvata));
}

QString msgFotoIlleggibili(bool copertina, bool disco)
{
    if (copertina && disco)
        return QStringLiteral("Attenzione: non è possibile visualizzare le foto della copertina e del disco di questa "
                              "scheda, perché i loro file sono danneggiati o illeggibili. I file restano come sono "
                              "finché non si inseriscono nuove foto.");
    // With only one photo unreadable, copertina chooses the wording. Called with both false, it
    // names the disc.
    return QStringLiteral("Attenzione: non è possibile visualizzare la foto %1 di questa scheda, perché il suo file è "
                          "danneggiato o illeggibile. Il file resta com'è finché non si inserisce una nuova foto.")
        .arg(copertina ? QStringLiteral("della copertina") : QStringLiteral("del disco"));
}

void zoom(QWidget* owner, Dialogs& dialogs, const TFotoSlot& slot)
{
    // foto() decodes the whole picture first when the slot holds only the JPEG bytes.
    TfrmZoom frmZoom(owner, slot.foto().image);
    dialogs.execModal(frmZoom);
}

} // namespace fotoazioni
