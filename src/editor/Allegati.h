#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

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

// Whether the picked file `scelto` is the file that stands at `nome` itself: a link at
// `nome` is not the file it points to.
bool stessoFile(const QString& scelto, const QString& nome);

// The cards of one archive whose attachment fields name a file.
struct Riferimenti {
    QString archivio;           // the archive's name
    std::vector<int> posizioni; // card positions, in file order
};

// Every card of every archive in the program folder that names `nome` in one of its three
// attachment fields, but the card at `posizioneEsclusa` of the archive `archivioEscluso`
// (the card on show). One pass over each archive, on the stored bytes; an archive that
// cannot be read is passed over.
std::vector<Riferimenti> riferimenti(const QString& programFolder, const QString& nome,
                                     const QString& archivioEscluso = {}, int posizioneEsclusa = 0);

// A name beside `nome` that nothing in `cartella` holds yet and that a card can hold:
// "Ricevuta (2).pdf", then "(3)", and so on.
QString nomeLibero(const QString& cartella, const QString& nome);

// The question asked before a file of the attachment folder is replaced: which other
// cards refer to it, and the name under which "Conserva entrambi" would keep the new one.
QString domandaSostituzione(const std::vector<Riferimenti>& altri, const QString& nomeNuovo);

// A file picked to be attached, opened for the copy. It is opened without waiting and
// checked on the opened file, so that a FIFO, a device or a folder is refused at once and
// never read; its size is taken here, once, and the copy takes exactly that many bytes,
// however the file grows meanwhile.
class Sorgente {
  public:
    enum class Stato {
        Pronta,      // a regular file, open
        NonRegolare, // not a regular file: a FIFO, a device, a folder, a socket
        Illeggibile, // missing or not readable
    };

    explicit Sorgente(const QString& path);
    ~Sorgente();
    Sorgente(const Sorgente&) = delete;
    Sorgente& operator=(const Sorgente&) = delete;

    Stato stato() const { return m_stato; }
    qint64 dimensione() const { return m_dimensione; }
    int handle() const { return m_fd; }

  private:
    Stato m_stato = Stato::Illeggibile;
    int m_fd = -1;
    qint64 m_dimensione = 0;
};

enum class EsitoCopia { Copiata, Annullata, Fallita };

// Told, on the copying thread, how many of how many bytes are copied; answering false
// stops the copy.
using Avanza = std::function<bool(qint64 copiati, qint64 totale)>;

// Copies the picked file to `destinazione`, replacing it: the bytes go to a temporary
// file beside the target (see SafeFile), which takes the target's name only once it is
// complete, so that a failed or stopped copy never leaves half a file in place of a good
// one, nor anything else behind. Runs on any thread.
EsitoCopia copia(const Sorgente& sorgente, const QString& destinazione, const Avanza& avanza = {});

// The same from a path; false for anything but a whole copy (a file that is not a
// regular file included).
bool copia(const QString& sorgente, const QString& destinazione);

} // namespace allegati
