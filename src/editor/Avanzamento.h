#pragma once

#include <QString>

#include <chrono>
#include <functional>

class QWidget;

// Long work kept off the user-interface thread, which goes on drawing meanwhile: the busy
// pointer at once and, when the work takes more than a moment, a progress window
// (objectName "dlgAvanzamento") with "Annulla". The owner window takes no clicks until
// the work is over.
namespace avanzamento {

// Tells the window how far the work is; answers false once the user has pressed Annulla,
// and the work should then stop as soon as it can. Called on the work's own thread.
using Avanza = std::function<bool(qint64 fatto, qint64 totale)>;

// How long the work may run before the progress window shows.
inline constexpr std::chrono::milliseconds kAttimo{400};

// Runs `lavoro` on a thread of its own and returns once it has returned. `testo` is the
// line the progress window shows.
void esegui(QWidget* owner, const QString& titolo, const QString& testo,
            const std::function<void(const Avanza&)>& lavoro);

} // namespace avanzamento
