#include "app/Password.h"

#include "app/Groovarium.h"

TfrmPassword::TfrmPassword(TGroovarium& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral(" Groovarium Pro - Autenticazione"));
}

void TfrmPassword::showForm()
{
    show();
    centreOnScreen(*this);
}
