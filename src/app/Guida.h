#pragma once

#include "platform/AppLook.h"

class QPlainTextEdit;
class QPushButton;
class TImageButton;
struct GuidaTopic;
struct Platform;

// The help window: shows one titled topic.
class TfrmGuida : public TGradientDialog {
    Q_OBJECT
  public:
    TfrmGuida(QWidget* owner, Platform& platform);

    // Sets the title and the body of the topic to show.
    void mostra(const GuidaTopic& topic);

    QLabel* imgLogo = nullptr;
    QLabel* lblTitolo = nullptr;
    QPlainTextEdit* txtGuida = nullptr;
    TImageButton* imgPDF = nullptr;
    TImageButton* lnkWeb = nullptr;
    QPushButton* btnChiudi = nullptr;

    // Opens the PDF guide of the program folder; the window stays open.
    void lnkWebClick();

  private:
    Platform& m_platform;
};

// Creates a help window owned by `owner`, shows `topic` modally and destroys it.
void mostraGuida(QWidget& owner, Platform& platform, const GuidaTopic& topic);
