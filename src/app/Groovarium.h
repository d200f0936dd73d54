#pragma once

#include <QApplication>

#include <memory>

class QObject;

struct Platform;
class Dialogs;
class TfrmPassword;
class TfrmApriCatalogo;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmCartoline;
class TfrmCreaCatalogo;

// The application object: owns the six single-instance windows for the whole run and
// hands each what it needs. Each is built the first time it is wanted and then kept,
// shown and hidden, never destroyed, so that it keeps its contents between showings:
// the login window shows without waiting for the editor and the others to be built.
// It also wires the help: the help buttons and F1 in any window open that window's topic.
class TGroovarium {
  public:
    explicit TGroovarium(Platform& platform);
    ~TGroovarium();
    TGroovarium(const TGroovarium&) = delete;
    TGroovarium& operator=(const TGroovarium&) = delete;

    // Shows the login window, centred, with the focus in its password box.
    void start();

    Platform& platform() const { return m_platform; }
    TfrmPassword& frmPassword();
    TfrmApriCatalogo& frmApriCatalogo();
    TfrmAvvio& frmAvvio();
    TfrmCambiaPassword& frmCambiaPassword();
    TfrmCartoline& frmCartoline();
    TfrmCreaCatalogo& frmCreaCatalogo();

    // Ends the program.
    static void terminate();

  private:
    Platform& m_platform;
    std::unique_ptr<QObject> m_tastoGuida; // F1 in every window
    std::unique_ptr<TfrmPassword> m_password;
    std::unique_ptr<TfrmApriCatalogo> m_apriCatalogo;
    std::unique_ptr<TfrmAvvio> m_avvio;
    std::unique_ptr<TfrmCambiaPassword> m_cambiaPassword;
    std::unique_ptr<TfrmCartoline> m_cartoline;
    std::unique_ptr<TfrmCreaCatalogo> m_creaCatalogo;
};

// The text of the general error notice: the error's own message, with a full stop
// appended when its last character has a code above that of the full stop.
QString errorNoticeText(const QString& message);

// QApplication that turns an exception no handler caught into the general error
// notice (OK only); the program goes on.
class TApplication : public QApplication {
  public:
    TApplication(int& argc, char** argv);
    void setDialogs(Dialogs* dialogs) { m_dialogs = dialogs; }
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    Dialogs* m_dialogs = nullptr;
};
