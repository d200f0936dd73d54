#pragma once

#include "storage/FotoStore.h"

#include <QByteArray>
#include <QWidget>

#include <optional>

// One of the editor's two photo slots: holds a whole photo at its own size and draws it
// scaled into the slot. The slot's blank picture stands for a missing photo.
//
// A JPEG given as bytes is decoded at once only at the size the slot draws (the JPEG
// decoder scales while decoding, which is what keeps browsing a catalogue of camera
// photos quick); the whole picture is decoded the first time foto() is asked for, and
// the original bytes are kept so that an unchanged photo is written back unchanged.
class TFotoSlot : public QWidget {
    Q_OBJECT
  public:
    explicit TFotoSlot(const QImage& blank, QWidget* parent = nullptr);

    // The whole photo at its own pixel size (decoded on first use).
    const TFoto& foto() const;
    void setFoto(TFoto foto);
    // A photo file's bytes made ready for showing: the decoding work, which needs no
    // widget and may run on any thread (the editor decodes its two photos side by side).
    struct Pronta {
        TFoto foto;     // image null for a JPEG until the whole picture is wanted
        QImage preview; // at about the size it is drawn
        QSize size;     // pixel size of the whole picture
        bool isNull() const { return preview.isNull(); }
    };
    static Pronta prepara(QByteArray bytes, QSize drawnSize);
    // The pixel size at which this slot draws.
    QSize drawnSize() const;
    // Shows a prepared photo. False, and the slot unchanged, when it did not decode.
    bool mostra(Pronta pronta);
    // Shows a JPEG or bitmap file's bytes. False, and the slot unchanged, when they do
    // not decode as a picture.
    bool setEncoded(QByteArray bytes) { return mostra(prepara(std::move(bytes), drawnSize())); }
    // Shows the slot's blank picture.
    void showBlank();
    bool isBlank() const { return m_blank; }
    // The slot's stored photo file exists but cannot be shown: the slot shows its blank
    // picture, yet keeps the file as it is (its bytes, when they could be read) until
    // the user puts another photo into the slot.
    void showUnreadable(std::optional<QByteArray> bytes);
    bool isUnreadable() const { return m_unreadable; }
    const QImage& blankImage() const { return m_blankImage; }
    // The photo fitted within `box` pixels, proportions kept, reduced only: a JPEG not
    // yet decoded is decoded straight at that size (for printing a camera photo without
    // its whole picture). Null when it does not decode.
    QImage fotoRidotta(QSize box) const;
    // Pixel size of the photo held, without decoding it.
    QSize fotoSize() const { return m_size; }
    // Whether the whole picture has been decoded (tests and benchmarks look at this).
    bool isDecoded() const { return !m_foto.image.isNull(); }

    // Writes the photo to a file in the format its extension names; a JPEG that has
    // not changed is written as its original bytes, without decoding it.
    bool saveTo(const QString& path) const;
    // The bytes of the photo file the store keeps for this slot, a JPEG: the original
    // bytes of an unchanged JPEG, the picture encoded otherwise (the blank picture of a
    // blank slot). A slot whose stored file could not be shown gives that file's bytes
    // unchanged, or none at all when they could not be read: the file is then left as it
    // is, never replaced by the blank picture over the user's only copy.
    std::optional<QByteArray> bytesToStore() const;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void replace(TFoto foto, QImage preview, QSize size, bool blank);

    mutable TFoto m_foto; // image stays null until decoded when jpeg holds the photo
    QImage m_preview;     // what the slot draws: the photo at about the slot's size
    QImage m_blankImage;
    QImage m_scaled; // m_preview scaled to the slot, cached
    QSize m_size;
    bool m_blank = true;
    bool m_unreadable = false;
    std::optional<QByteArray> m_unreadableBytes;
};
