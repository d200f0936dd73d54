#pragma once

#include <QKeySequence>
#include <QLabel>

// A clickable picture: shows the hand cursor and emits clicked() on a left click.
// Emits hovered() as the mouse moves over it and when the keyboard focus reaches it, for
// the status-line hints.
//
// The keyboard reaches it with Tab (a click leaves the focus where it was, in the field
// being edited): it then shows a frame, and Space or Return presses it.
//
// A screen reader sees it as a button: its name is the hint (what the button does;
// setAccessibleName() sets another), or else its tooltip or its text, and it offers
// the press action, which clicks it.
class TImageButton : public QLabel {
    Q_OBJECT
  public:
    explicit TImageButton(QWidget* parent = nullptr);
    TImageButton(const QString& objectName, const QPixmap& pixmap, QWidget* parent);

    // What the button does, in the words of its status-line hint; also the name a
    // screen reader reads.
    void setHint(const QString& hint);
    QString hint() const { return m_hint; }
    // The key that presses the button from anywhere in its window, shown after the hint
    // ("Salva la scheda in archivio. (Ctrl+S)") and told to a screen reader as the
    // button's shortcut; the name stays what the button does.
    void setShortcutHint(const QKeySequence& key);
    QKeySequence shortcutHint() const { return m_shortcut; }

  public slots:
    // Presses the button as a click does.
    void click();

  signals:
    void clicked();
    void hovered();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

  private:
    QString m_hint;
    QKeySequence m_shortcut;
};
