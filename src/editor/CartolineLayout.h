#pragma once

#include "storage/Scheda.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>
#include <span>

// The editor's layout and field rules as data: where each field sits, which fields a
// save needs and in what order, the toolbar and its hints. The window builds itself
// from these tables; the tests check the rules against them.
namespace cartoline {

inline constexpr QSize kPanelSize{995, 692};

struct CampoEditor {
    Campo campo;
    int x, y, width;    // the edit's place inside the panel (22 high)
    int obbligatorio;   // order in which saving checks it; 0 when optional
    const char* avviso; // the warning when a mandatory field is missing
};

// The 21 edits in record order (which is also the Return chain).
extern const std::array<CampoEditor, kCampiTesto> kCampiEditor;

// The edit that Return moves to from `campo`: the next in record order, Note wraps to Titolo.
Campo campoSuccessivo(Campo campo);

// The mandatory fields in the order saving checks them.
std::array<Campo, 6> campiObbligatori();
const CampoEditor& campoEditor(Campo campo);

// The first mandatory field whose trimmed text is empty, given each edit's text.
template <typename TextOf> std::optional<Campo> primoObbligatorioMancante(TextOf textOf)
{
    for (Campo c : campiObbligatori())
        if (trimControls(textOf(c)).isEmpty())
            return c;
    return std::nullopt;
}

struct Pulsante {
    const char* nome;     // objectName
    const char* immagine; // picture under resources/
    int x, y, w, h;
    const char* suggerimento; // hint in the status line
    // The name a screen reader reads, where the hint alone would not tell two buttons
    // apart (the same hint for both photo slots); the hint otherwise.
    const char* nomeLettore = nullptr;
};

// The toolbar buttons and the ten photo buttons, with their hints.
extern const std::array<Pulsante, 17> kToolbar;
extern const std::array<Pulsante, 10> kPulsantiFoto;
// The six white boxes of the toolbar (x, width; all at y 16, 57 high).
extern const std::array<QRect, 6> kBoxToolbar;

inline const QString kHintInVendita =
    QStringLiteral("Spunta questa casella per annotare che il disco in vinile è in vendita.");
inline const QString kStatoIniziale = QStringLiteral("Pronto per archiviare una nuova scheda...");

} // namespace cartoline

// A plain drawn rectangle of the layout (frames, boxes, strips): a fill, or a vertical
// gradient, and an optional border.
class TShape : public QWidget {
  public:
    TShape(const QString& name, QRect place, QColor fill, QWidget* parent);
    void setGradient(QColor top, QColor bottom);
    void setBorder(QColor colour, int width = 1);
    void setRadius(int radius) { m_radius = radius; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor m_fill, m_bottom, m_border;
    int m_borderWidth = 0;
    int m_radius = 0;
};
