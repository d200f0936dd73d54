// Qt's own dialogs as the program opens them: the file chooser and the print dialog, in
// Italian.
#include "Shots.h"

#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

const shots::Register dialoghi("dialoghi", [](shots::Studio& s) {
    s.sampleArchive(QStringLiteral("Vinili"), 3);
    QFileDialog file(nullptr, QStringLiteral("Carica foto"), s.platform().programFolder);
    prepareFileDialog(file);
    file.setViewMode(QFileDialog::Detail);
    file.resize(720, 420);
    s.save(file, QStringLiteral("dialogo_file"));

    QPrinter printer;
    QPrintDialog print(&printer);
    print.setWindowTitle(QStringLiteral("Stampa"));
    s.save(print, QStringLiteral("dialogo_stampa"));
});

} // namespace
