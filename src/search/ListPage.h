#pragma once

#include "search/ListModel.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <vector>

class Dialogs;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

// The framed page both list windows lay their controls on: 833 x 529, a light card
// over the window's gradient.
class TSearchPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr QSize kSize{833, 529};
    explicit TSearchPage(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A push button in the look of the list windows, optionally with a picture.
QPushButton* makeSearchButton(const QString& objectName, const QString& text, const QString& pictureName,
                              QWidget* parent);

// The list page that the search window's results and the on-sale window share: the
// find edit and "Trova", the list of lines, the double-click hint, "Chiudi",
// "Copertine", "Stampa" and, for the search window, the count label. The page keeps the window's last find
// text; the windows wire the buttons and the double click to their own handlers.
class TListPage : public TSearchPage {
    Q_OBJECT
  public:
    enum class Count { Shown, Absent };
    // `heading` names the picture of the page's heading strip.
    TListPage(Count count, const QString& heading, QWidget* parent = nullptr);

    QLineEdit* txtTrova = nullptr;
    QPushButton* btnTrova = nullptr;
    QListView* lstRecords = nullptr;
    QLabel* lblRigo03 = nullptr;
    QLabel* lblTrovate = nullptr; // null in the on-sale window
    QPushButton* btnChiudi = nullptr;
    QPushButton* btnCopertine = nullptr; // the list's cards as a wall of covers
    QPushButton* btnStampa = nullptr;

    TListModel& model() { return m_model; }
    const ListLines& lines() const { return m_model.lines(); }

    // The selected line, -1 for none.
    int selectedIndex() const;
    void select(int index);

    // A fresh start: empty find text and last find text, selection on line 0.
    void resetFind();
    // Puts the lines in the list (already sorted) and shows the scroll bars.
    void setLines(ListLines lines);
    // Find in list; an empty list gets the plain notice, any other failure is silent.
    void trova(Dialogs& dialogs);
    // The record positions of the listed cards, ascending: the cards of the list in
    // archive order.
    std::vector<int> posizioni() const;

  signals:
    // A double click anywhere on the list, also where there is no line; or, with the
    // list focused, the keyboard's double click: Return, Enter, Space or the
    // context-menu key.
    void listDoubleClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool opensSelectedLine(const QKeyEvent& key);

    QElapsedTimer m_typing; // since the last letter typed on the list to find a line
    TListModel m_model;
    QString m_lastFind;
};

// The hint under the list: how a line opens its card, with the mouse or the keyboard.
inline const QString kHintApriVoce =
    QStringLiteral("Fare doppio clic sulla voce in elenco, o premere Invio, per richiamare la scheda");
inline const QString kMsgListaVuota = QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");
