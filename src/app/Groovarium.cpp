#include "app/Groovarium.h"

#include "app/ApriCatalogo.h"
#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/CreaCatalogo.h"
#include "app/Links.h"
#include "app/Password.h"
#include "editor/Cartoline.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "storage/Archivio.h"

#include <QWidget>

#include <exception>

TGroovarium::TGroovarium(Platform& platform) : m_platform(platform)
{
    m_password = std::make_unique<TfrmPassword>(*this);
    m_apriCatalogo = std::make_unique<TfrmApriCatalogo>(*this);
    m_avvio = std::make_unique<TfrmAvvio>(*this);
    m_cambiaPassword = std::make_unique<TfrmCambiaPassword>(*this);
    m_cartoline = std::make_unique<TfrmCartoline>(platform, editorLinks(*this));
    m_creaCatalogo = std::make_unique<TfrmCreaCatalogo>(*this);
}

TGroovarium::~TGroovarium() = default;

void TGroovarium::start()
{
    m_password->showForm();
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
