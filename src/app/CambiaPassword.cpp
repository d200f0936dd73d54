#include "app/CambiaPassword.h"

#include "app/Groovarium.h"

TfrmCambiaPassword::TfrmCambiaPassword(TGroovarium& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmCambiaPassword"));
    setWindowTitle(QStringLiteral(" Cambia password"));
}

void TfrmCambiaPassword::showForm()
{
    show();
    centreOnScreen(*this);
}
