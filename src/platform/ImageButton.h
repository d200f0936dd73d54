#pragma once

#include <QLabel>

// A clickable picture: shows the hand cursor and emits clicked() on a left click.
// Emits hovered() as the mouse moves over it, for the status-line hints.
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

  public slots:
    // Presses the button as a click does.
    void click();

  signals:
    void clicked();
    void hovered();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

  private:
    QString m_hint;
};
