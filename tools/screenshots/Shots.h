#pragma once

#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "platform/Shell.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>

class QWidget;
class TGroovarium;
class TfrmCartoline;

// The pictures of the program's windows, made on the offscreen platform by the
// `screenshots` tool. A window's pictures are one registration beside the others of its
// source folder (AppShots.cpp for src/app, ...):
//
//   const shots::Register avvio("frmAvvio", [](shots::Studio& s) {
//       s.application().frmAvvio().showForm();
//       s.save(s.application().frmAvvio(), "frmAvvio");
//   });
namespace shots {

// Every prompt answered without a modal loop: messages are taken as OK, file choosers
// and the print dialog as cancelled, and a per-use window runs the next step queued by
// the shot (or is closed at once).
class StudioDialogs : public Dialogs {
  public:
    bool message(QWidget* parent, Kind kind, const QString& text) override;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override;
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    int execModal(QDialog& window) override;
    bool print(QWidget*, QPrinter&, int) override { return false; }

    std::deque<std::function<int(QDialog&)>> modal;
    std::deque<QString> openFiles;
};

class StudioShell : public Shell {
  public:
    bool open(const QString&) override { return true; }
};

// What one shot works in: a temporary program folder of its own, a desktop thumbnail
// cache of its own (nothing of the user's is read or filled), a prompt-free platform,
// and the folder the pictures go to.
class Studio {
  public:
    explicit Studio(QString outputFolder);
    ~Studio();
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    Platform& platform() { return m_platform; }
    StudioDialogs& dialogs() { return m_dialogs; }
    QString pathOf(const QString& name) const { return m_platform.programFolder + name; }

    // An archive `name`.vin of `cards` generated cards in the program folder; its path.
    QString sampleArchive(const QString& name, int cards);
    // The application with its windows, on this program folder (made on first use).
    TGroovarium& application();
    // An editor open on the archive `name` of the program folder (made on first use).
    TfrmCartoline& editor(const QString& name = QStringLiteral("Vinili"));

    // Shows the window when it is hidden, lets it settle and writes <file>.png.
    void save(QWidget& window, const QString& file);
    void save(const QImage& picture, const QString& file);
    // Shows the window and makes it the active one, so that its focus shows as a user sees it.
    void activate(QWidget& window);
    // Lets events run until `done` holds (a frame decoded, a camera on); says so when it
    // never does.
    void waitFor(const char* what, const std::function<bool()>& done, int timeoutMs = 5000);
    // The first page of a PDF file as a reader draws it (with poppler's pdftoppm).
    QImage pdfPage(const QString& pdf, int dpi);

    int saved() const { return m_saved; }
    int failed() const { return m_failed; }

  private:
    QString m_output;
    QTemporaryDir m_dir;
    QTemporaryDir m_cache;
    QByteArray m_oldCache;
    StudioDialogs m_dialogs;
    StudioShell m_shell;
    Platform m_platform;
    std::unique_ptr<TGroovarium> m_application;
    std::unique_ptr<TfrmCartoline> m_editor;
    int m_saved = 0;
    int m_failed = 0;
};

using Take = std::function<void(Studio&)>;

// Registers a window's pictures under `name` (also what the command line selects).
struct Register {
    Register(const char* name, Take take);
};

struct Entry {
    QString name;
    Take take;
};
// In the order of their names.
std::vector<Entry> registered();

} // namespace shots
