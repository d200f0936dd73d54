#pragma once

#include "platform/Forms.h"

class TGroovarium;

class TfrmPassword : public TForm {
    Q_OBJECT
public:
    explicit TfrmPassword(TGroovarium& app);
    void showForm() override;

private:
    TGroovarium& m_app;
};
