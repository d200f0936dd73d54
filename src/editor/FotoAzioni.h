#pragma once

#include <QString>

class Dialogs;
class QWidget;
class TFotoSlot;

// What the five buttons beside a photo slot do (the webcam has its own window).
namespace fotoazioni {

// Asks for a JPEG or bitmap file and shows it in the slot. A file that cannot be read
// or decoded leaves the slot as it was and is reported.
void caricaDaFile(QWidget* owner, Dialogs& dialogs, TFotoSlot& slot);

// Asks where to write a copy of the slot's photo ("Foto.jpg" proposed) and writes it at
// full size. A failure leaves the slot as it was and is reported.
void salvaSuDisco(QWidget* owner, Dialogs& dialogs, const TFotoSlot& slot);

// Shows the slot's photo in the zoom window until the user clicks it.
void zoom(QWidget* owner, Dialogs& dialogs, const TFotoSlot& slot);

// Said once when a card's stored photo files exist but cannot be shown (damaged or
// unreadable): which of the two, and that the files are kept.
QString msgFotoIlleggibili(bool copertina, bool disco);

inline constexpr const char* kMsgFotoNonCaricata =
    "Attenzione: non è stato possibile caricare la foto dal file indicato.";
inline constexpr const char* kMsgFotoNonSalvata =
    "Attenzione: non è stato possibile salvare la foto nel file indicato.";

} // namespace fotoazioni
