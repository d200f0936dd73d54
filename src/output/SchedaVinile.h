#pragma once

#include "storage/Scheda.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class TfrmCartoline;

namespace report {
class Report;
}

// The record sheet "Scheda Vinile": one portrait A4 page with the archive name, the
// album title in a blue band, the cover photo and the twenty other text fields in
// captioned boxes, filled from what the editor shows (unsaved edits included).

// The template as designed, before any filling.
std::unique_ptr<report::Report> schedaVinileTemplate();

// The pixel size at which the cover goes to the page: its box at print resolution.
QSize dimensioneCopertina();

// The editor's cover, ready for the page: decoded (a JPEG straight at print size, not
// as a whole camera picture) and fitted within dimensioneCopertina(); the blank
// picture, drawn at print size, when the slot has no photo. Null when the photo
// cannot be decoded.
QImage copertinaPerStampa(const TfrmCartoline& editor);

// Fills the template: the cover, the title, the archive name and every field, each
// text trimmed and otherwise as the editor shows it.
void riempiSchedaVinile(report::Report& report, const TfrmCartoline& editor, const QImage& copertina);

// The value texts of the sheet, by the name the template gives them, and the editor
// field each shows.
struct CampoScheda {
    const char* didascalia; // the caption over the box
    Campo campo;            // its value text is named after the editor's control
    int riga;               // 1 to 10
    enum class Colonna { Intera, MetaSinistra, MetaDestra, PrimoTerzo, TerzoCentrale, UltimoTerzo } colonna;
};
extern const CampoScheda kCampiScheda[20];
