#pragma once

#include <QString>

// The names of the program folder's own files and folders, each directly in it: the
// windows that write them and the backup that carries them agree on them here.
namespace programfiles {

inline const QString kFotoVinili = QStringLiteral("Foto_Vinili");
inline const QString kDocumentiAllegati = QStringLiteral("Documenti_Allegati");
inline const QString kPassword = QStringLiteral("unins000.dll");
inline const QString kImpostazioni = QStringLiteral("Impostazioni.ini");

} // namespace programfiles
