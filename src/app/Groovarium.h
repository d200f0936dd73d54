#pragma once

#include <QApplication>

#include <memory>

struct Platform;
class Dialogs;
class TfrmPassword;
class TfrmApriCatalogo;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmCartoline;
class TfrmCreaCatalogo;

// The application object: owns the six single-instance windows for the whole run,
// created in this order (the login window first), and hands each what it needs.
class TGroovarium {
public:
    explicit TGroovarium(Platform& platform);
    ~TGroovarium();
    TGroovarium(const TGroovarium&) = delete;
    TGroovarium& operator=(const TGroovarium&) = delete;

    // Shows the login window, centred, with the focus in its password box.
    void start();

    Platform& platform() const { return m_platform; }
    TfrmPassword& frmPassword() const { return *m_password; }
    TfrmApriCatalogo& frmApriCatalogo() const { return *m_apriCatalogo; }
    TfrmAvvio& frmAvvio() const { return *m_avvio; }
    TfrmCambiaPassword& frmCambiaPassword() const { return *m_cambiaPassword; }
    TfrmCartoline& frmCartoline() const { return *m_cartoline; }
    TfrmCreaCatalogo& frmCreaCatalogo() const { return *m_creaCatalogo; }

    // Ends the program.
    static void terminate();

private:
    Platform& m_platform;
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
