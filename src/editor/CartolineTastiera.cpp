/*
 * Sets up the editor for the keyboard. It builds one Tab chain out of the toolbar buttons, the
 * photo buttons, the edits and the for-sale box, then gives each key in kTasti a window shortcut
 * that clicks its button. A single event filter on every edit lets those keys pass through the
 * fields to the window. Buttons are found by objectName, so the names in kTasti and in the layout
 * tables must match the buttons the editor has created.
 */
#include "editor/CartolineTastiera.h"

#include "editor/Cartoline.h"
#include "editor/CartolineLayout.h"
#include "platform/ImageButton.h"
#include "platform/Platform.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

namespace {

// Pairs a toolbar button's objectName with the key that clicks it.
struct Tasto {
    const char* pulsante;
    QKeySequence tasto;
};

const Tasto kTasti[] = {
    {"cmdSalva", QKeySequence(Qt::CTRL | Qt::Key_S)},    {"cmdTrova", QKeySequence(Qt::CTRL | Qt::Key_F)},
    {"cmdStampa", QKeySequence(Qt::CTRL | Qt::Key_P)},   {"cmdIndietro", QKeySequence(Qt::Key_PageUp)},
    {"cmdAvanti", QKeySequence(Qt::Key_PageDown)},       {"cmdPrimo", QKeySequence(Qt::CTRL | Qt::Key_Home)},
    {"cmdUltimo", QKeySequence(Qt::CTRL | Qt::Key_End)},
};

// A one-line field takes Ctrl+Home and Ctrl+End for itself, as Home and End: the
// window's keys go first.
class TCediTasti : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // ShortcutOverride is the event a focused widget uses to claim a key before window
        // shortcuts. Stopping it here keeps the edit from claiming it.
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The sequence is built from the whole combination, so Ctrl+Home matches only
            // Ctrl+Home and never a plain Home.
            const QKeySequence pressed(key->keyCombination());
            for (const Tasto& t : kTasti)
                if (t.tasto == pressed)
                    return true; // not accepted: the window's shortcut runs
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void collegaTastiera(TfrmCartoline& editor)
{
    // The result is used below without a null check, so every name in kToolbar, kPulsantiFoto and
    // kTasti must name a child of the editor.
    auto pulsante = [&editor](const char* nome) { return editor.findChild<TImageButton*>(QString::fromLatin1(nome)); };
    QList<QWidget*> ordine;
    for (const cartoline::Pulsante& p : cartoline::kToolbar)
        ordine << pulsante(p.nome);
    for (const cartoline::Pulsante& p : cartoline::kPulsantiFoto)
        ordine << pulsante(p.nome);
    for (QLineEdit* e : editor.edits)
        ordine << e;
    ordine << editor.chkInVendita;
    setTabChain(ordine);

    // One filter, owned by the editor, serves every edit.
    auto* cedi = new TCediTasti(&editor);
    for (QLineEdit* e : editor.edits)
        e->installEventFilter(cedi);
    for (const Tasto& t : kTasti) {
        TImageButton* b = pulsante(t.pulsante);
        b->setShortcutHint(t.tasto);
        auto* s = new QShortcut(t.tasto, &editor);
        s->setContext(Qt::WindowShortcut);
        QObject::connect(s, &QShortcut::activated, b, [b] {
            // A key does nothing while its button is disabled, just as a mouse click would not.
            if (b->isEnabled())
                b->click();
        });
    }
    pulsante("cmdGuida")->setShortcutHint(QKeySequence(Qt::Key_F1));
    setHelpTopic(editor, QStringLiteral("cartoline"));
}
