#pragma once

#include <QString>

#include <optional>

// The attachment folder and its files, without any window: where an attachment lives,
// which name a card can hold for a picked file, and the copy into the folder.
namespace allegati {

// The folder Documenti_Allegati of the program folder, ending with '/'.
QString cartella(const QString& programFolder);

// The bare file name that an attachment name stands for: trimmed and without any
// folder, so that a name read from a damaged or foreign card ("../../x") can never
// reach outside the attachment folder. Empty when no file name is left ("", ".", "..").
QString nomeNudo(const QString& nome);

// The attachment folder followed by the bare name; empty when the name names no file.
QString percorso(const QString& programFolder, const QString& nome);

// The name under which a picked file is attached: its own file name, with every
// character that a card's text cannot hold replaced by '_' (a card stores Windows-1252
// text) and the blanks at both ends dropped, so that the name saved with the card
// names the file in the folder.
// Empty when the card could not hold it (longer than a field, or nothing left).
std::optional<QString> nomeArchiviabile(const QString& fileName);

// Whether two paths name the same existing file (through links too).
bool stessoFile(const QString& a, const QString& b);

// Copies `sorgente` to `destinazione`, replacing it: the bytes go to a temporary file
// beside the target, which takes the target's name only once it is complete, so that a
// failed copy never leaves half a file in place of a good one. False on any failure.
bool copia(const QString& sorgente, const QString& destinazione);

} // namespace allegati
