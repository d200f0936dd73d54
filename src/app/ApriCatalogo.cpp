#include "app/ApriCatalogo.h"

#include "app/Groovarium.h"

TfrmApriCatalogo::TfrmApriCatalogo(TGroovarium& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmApriCatalogo"));
    setWindowTitle(QStringLiteral(" Groovarium Pro - Apertura archivio vinili"));
}

