#pragma once

#include <QString>
#include <QStringList>
#include <QValidator>

// The archive files of the program folder, without widgets.

// The thirteen characters the name box refuses: they cannot be part of a file name
// or are kept out of archive names by tradition (° Ç Ñ ç ñ).
bool isCarattereVietato(QChar c);
// `text` without the refused characters and without control characters, which a paste
// could carry but typing cannot.
QString filtraNomeArchivio(const QString& text);

// Whether the archive name (trimmed) leaves room for the longest photo file name of its
// archive within a file name of `maxBytes` bytes: cards of an archive whose name does
// not could be saved, but never their photos.
bool nomeArchivioEntra(const QString& nome, int maxBytes);

// Keeps the name box free of refused characters whether they are typed, pasted or dropped.
// A refused key is swallowed before the box sees it, so it never replaces a selection;
// pasted and dropped text is filtered by the validation. With `maxFileNameBytes` given,
// the box also refuses, as it does past its maximum length, what would make the name too
// long for the photo file names (a paste is cut to what fits).
class TNomeArchivioValidator : public QValidator {
  public:
    // Installs itself on `box` as its key filter; the caller makes it the box's validator:
    // box->setValidator(new TNomeArchivioValidator(box, ...)).
    explicit TNomeArchivioValidator(QObject* box, int maxFileNameBytes = -1);
    State validate(QString& input, int& pos) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int m_maxFileNameBytes;
};

// The catalogue's order: ASCII letters without regard to case, other characters by code.
bool precedeNelCatalogo(const QString& a, const QString& b);

// The file names (with extension, without folder) of the archives directly in the
// folder: every file matching "*.vin", extension in any case, in the catalogue's order.
QStringList elencoArchivi(const QString& programFolder);

// "Rock.vin" -> "Rock": the line without its last four characters.
QString nomeArchivio(const QString& riga);

// Whether an archive of the folder already has this name, letters compared without
// regard to case: Rock.VIN beside Rock, or rock.vin beside Rock.vin, would share one
// heading and one set of photo files, and merge when the folder is copied to a disk
// that ignores case.
bool nomeArchivioUsato(const QString& programFolder, const QString& nome);

// A free archive name made from `wanted` (a file's name, say): the refused characters
// left out, cut to what the file system takes, and " (2)", " (3)"... added while an
// archive has it; "Collezione importata" when nothing of it is left.
QString nomeArchivioProposto(const QString& programFolder, const QString& wanted, int maxBytes);
