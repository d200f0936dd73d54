#include "app/CreaCatalogo.h"

#include "app/Groovarium.h"

TfrmCreaCatalogo::TfrmCreaCatalogo(TGroovarium& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmCreaCatalogo"));
    setWindowTitle(QStringLiteral(" Groovarium Pro - Creazione archivio vinili"));
}

