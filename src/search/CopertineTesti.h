/*
 * Holds the cover wall's Italian hint texts and the Qt style sheets of its bar as inline
 * constants, so every file that includes this header shares one definition of each.
 */
#pragma once

#include <QString>

// The cover wall's hints and the style of its bar, shared by the window's layout and its
// handlers.
namespace testiCopertine {

// The filter hint lists the fields a filter text is looked for in: title, artist, label, catalogue
// code and genre.
inline const QString kHintFiltro =
    QStringLiteral("Scrivi una parte del titolo, dell'artista, dell'etichetta, del codice di "
                   "catalogo o del genere: restano le copertine dei dischi che la contengono.");
inline const QString kHintDimensione =
    QStringLiteral("Cambia la dimensione delle copertine (anche con Ctrl e la rotella del mouse, o Ctrl + e Ctrl -).");
inline const QString kHintGuida = QStringLiteral("Visualizza la pagina della guida dedicata alle copertine.");
inline const QString kHintEsci = QStringLiteral("Esci da questo ambiente di lavoro.");

// The filter field turns yellow while it has the keyboard focus.
inline const QString kStileCampo =
    QStringLiteral("QLineEdit { font: bold 12px \"Verdana\"; color: #000000; background-color: #F0F8FF;"
                   " border: 1px solid #87CEEB; padding: 0 4px; }"
                   "QLineEdit:focus { background-color: #FFFF00; }");
inline const QString kStileDidascalia = QStringLiteral("QLabel { font: bold 9pt \"Verdana\"; color: #12304F; }");
// The 2px transparent border keeps each button the same size when focus paints the border amber,
// the colour the cover delegate also uses for its focus ring.
inline const QString kStilePulsante =
    QStringLiteral("TImageButton { border: 2px solid transparent; border-radius: 8px; }"
                   "TImageButton:focus { border-color: #E0A800; }");

} // namespace testiCopertine
