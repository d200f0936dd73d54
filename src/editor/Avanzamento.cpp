/*
 * esegui runs the work on a std::thread while a nested QEventLoop keeps the user-interface thread
 * handling events. A 30 ms QTimer polls atomics written by the work thread, shows the
 * QProgressDialog once kAttimo has passed, and quits the loop when the work sets finito. Pressing
 * Annulla sets annulla, which the Avanza handed to the work returns as false. SoloAvanzamento and
 * BusyPointer guard the whole call and are undone when esegui returns.
 */
#include "editor/Avanzamento.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <limits>
#include <thread>

namespace avanzamento {

namespace {

// Swallows what the user types or clicks anywhere but in the progress window, for as
// long as it lives: the windows stay drawn, but nothing starts a second action.
class SoloAvanzamento : public QObject {
  public:
    explicit SoloAvanzamento(const QWidget& dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }
    ~SoloAvanzamento() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel: {
            const auto* widget = qobject_cast<const QWidget*>(watched);
            // Input to a widget whose top-level window is the progress dialog passes; input to any
            // other widget or non-widget object is swallowed.
            return !widget || widget->window() != &m_dialog;
        }
        default:
            // Paint, timer and other events pass, so every window keeps drawing.
            return false;
        }
    }

  private:
    const QWidget& m_dialog;
};

class BusyPointer {
  public:
    BusyPointer() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

void esegui(QWidget* owner, const QString& titolo, const QString& testo,
            const std::function<void(const Avanza&)>& lavoro)
{
    constexpr int kPassi = 1000;
    // A range of 0..1000 makes the bar work in thousandths, whatever the byte counts.
    QProgressDialog finestra(testo, QStringLiteral("Annulla"), 0, kPassi, owner);
    finestra.setObjectName(QStringLiteral("dlgAvanzamento"));
    finestra.setWindowTitle(titolo);
    finestra.setWindowModality(Qt::WindowModal);
    finestra.setAutoClose(false);
    finestra.setAutoReset(false);
    // Shown by the loop below, after a moment, not by the window's own timer.
    finestra.setMinimumDuration(std::numeric_limits<int>::max());

    std::atomic<qint64> fatto{0};
    std::atomic<qint64> totale{0};
    std::atomic<bool> annulla{false};
    std::atomic<bool> finito{false};
    // The signal arrives on the user-interface thread; the atomic lets the work thread read the
    // flag.
    QObject::connect(&finestra, &QProgressDialog::canceled, [&annulla] { annulla = true; });

    const BusyPointer busy;
    const SoloAvanzamento soloAvanzamento(finestra);
    // The thread captures locals by reference, so the join below must happen before they go out of
    // scope.
    std::thread lavoratore([&] {
        try {
            lavoro([&](qint64 f, qint64 t) {
                fatto = f;
                totale = t;
                // The work learns of Annulla at its next progress report.
                return !annulla;
            });
        } catch (...) {
            // The work reports its own failures; nothing may escape its thread.
        }
        // Set even after an exception, so the waiting loop always ends.
        finito = true;
    });

    QEventLoop attesa;
    QElapsedTimer trascorso;
    trascorso.start();
    QTimer controllo;
    QObject::connect(&controllo, &QTimer::timeout, [&] {
        if (finito) {
            attesa.quit();
            return;
        }
        // After Annulla the bar is frozen, but the loop still waits for the work to return.
        if (annulla)
            return;
        if (!finestra.isVisible() && trascorso.elapsed() >= kAttimo.count())
            finestra.show();
        if (const qint64 t = totale; t > 0)
            finestra.setValue(static_cast<int>(fatto * kPassi / t));
    });
    controllo.start(30);
    attesa.exec();
    // The work has already set finito, so the join waits at most for its thread to exit.
    lavoratore.join();
    finestra.hide();
}

} // namespace avanzamento
