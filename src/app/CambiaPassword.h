#pragma once

#include "platform/Forms.h"

class TGroovarium;

class TfrmCambiaPassword : public TForm {
    Q_OBJECT
public:
    explicit TfrmCambiaPassword(TGroovarium& app);
    void showForm() override;

private:
    TGroovarium& m_app;
};
