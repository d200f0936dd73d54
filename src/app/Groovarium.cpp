#include "app/Groovarium.h"

#include "app/ApriCatalogo.h"
#include "app/Avvio.h"
#include "app/BackupMessaggi.h"
#include "app/CambiaPassword.h"
#include "app/CreaCatalogo.h"
#include "app/Guida.h"
#include "app/GuidaTopics.h"
#include "app/Links.h"
#include "app/Password.h"
#include "editor/Cartoline.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "storage/Archivio.h"
#include "backup/Restore.h"

#include <QKeyEvent>
#include <QWidget>

#include <exception>

namespace {

// F1 in any window opens the help topic of that window, or of the window that opened
// it; a window without any opens the start screen's, which also tells the password.
class TTastoGuida : public QObject {
  public:
    explicit TTastoGuida(Platform& platform) : m_platform(platform) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const QString topic = helpTopic(*widget).value_or(QStringLiteral("avvio"));
        if (!topic.isEmpty() && !key->isAutoRepeat())
            showHelp(m_platform, *widget->window(), topic);
        return true;
    }

  private:
    Platform& m_platform;
};

} // namespace

TGroovarium::TGroovarium(Platform& platform) : m_platform(platform)
{
    m_platform.help = [this](QWidget& owner, const QString& nome) {
        if (const GuidaTopic* topic = guidaArgomento(nome))
            mostraGuida(owner, m_platform, *topic);
    };
    m_tastoGuida = std::make_unique<TTastoGuida>(platform);
    QCoreApplication::instance()->installEventFilter(m_tastoGuida.get());
}

TGroovarium::~TGroovarium()
{
    // The windows go first, while what they were handed is still there.
    m_creaCatalogo.reset();
    m_cartoline.reset();
    m_cambiaPassword.reset();
    m_avvio.reset();
    m_apriCatalogo.reset();
    m_password.reset();
    m_tastoGuida.reset();
    m_platform.help = {};
}

TfrmPassword& TGroovarium::frmPassword()
{
    if (!m_password)
        m_password = std::make_unique<TfrmPassword>(*this);
    return *m_password;
}

TfrmApriCatalogo& TGroovarium::frmApriCatalogo()
{
    if (!m_apriCatalogo)
        m_apriCatalogo = std::make_unique<TfrmApriCatalogo>(*this);
    return *m_apriCatalogo;
}

TfrmAvvio& TGroovarium::frmAvvio()
{
    if (!m_avvio)
        m_avvio = std::make_unique<TfrmAvvio>(*this);
    return *m_avvio;
}

TfrmCambiaPassword& TGroovarium::frmCambiaPassword()
{
    if (!m_cambiaPassword)
        m_cambiaPassword = std::make_unique<TfrmCambiaPassword>(*this);
    return *m_cambiaPassword;
}

TfrmCartoline& TGroovarium::frmCartoline()
{
    if (!m_cartoline)
        m_cartoline = std::make_unique<TfrmCartoline>(m_platform, editorLinks(*this));
    return *m_cartoline;
}

TfrmCreaCatalogo& TGroovarium::frmCreaCatalogo()
{
    if (!m_creaCatalogo)
        m_creaCatalogo = std::make_unique<TfrmCreaCatalogo>(*this);
    return *m_creaCatalogo;
}

void TGroovarium::start()
{
    // Before anything reads the folder: a restore killed half way is finished or undone,
    // the password file among its files, and the user is told which.
    if (const auto ripreso = backup::resumeInterruptedRestore(m_platform.programFolder)) {
        const QString testo = messaggioRipristinoRipreso(*ripreso);
        if (ripreso->missing.isEmpty())
            m_platform.dialogs.information(nullptr, testo);
        else
            m_platform.dialogs.warning(nullptr, testo);
    }
    frmPassword().showForm();
}

void TGroovarium::terminate()
{
    QCoreApplication::quit();
}

QString errorNoticeText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EArchivioAccess&) {
        // Its own text names the failed call for the developer; the user reads ours.
        if (m_dialogs)
            m_dialogs->notice(nullptr, kMsgArchivioAccesso);
    } catch (const std::exception& e) {
        if (m_dialogs)
            m_dialogs->notice(nullptr, errorNoticeText(QString::fromUtf8(e.what())));
    } catch (...) {
        if (m_dialogs)
            m_dialogs->notice(nullptr, errorNoticeText(QStringLiteral("Errore imprevisto")));
    }
    return false;
}
