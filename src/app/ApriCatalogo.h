#pragma once

#include "platform/Forms.h"

class TGroovarium;

class TfrmApriCatalogo : public TForm {
    Q_OBJECT
public:
    explicit TfrmApriCatalogo(TGroovarium& app);


private:
    TGroovarium& m_app;
};
