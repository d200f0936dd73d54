/*
 * Opens one listed card in the editor by seeking straight to its record.
 */
#include "search/ListedCard.h"

#include "editor/Cartoline.h"
#include "storage/Archivio.h"

#include <QLabel>

void openListedCard(TfrmCartoline& editor, int position)
{
    TArchivio archivio;
    TScheda scheda;
    archivio.open(editor.archivePath());
    // Record positions count from 1, while the seek takes the zero-based record index.
    archivio.seek(position - 1);
    archivio.read(scheda);
    editor.MostraScheda(scheda);
    editor.lblPosizione->setText(QString::number(archivio.position()));
    editor.CaricaFoto();
    archivio.close();
}
