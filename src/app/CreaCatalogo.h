#pragma once

#include "platform/Forms.h"

class TGroovarium;

class TfrmCreaCatalogo : public TForm {
    Q_OBJECT
public:
    explicit TfrmCreaCatalogo(TGroovarium& app);


private:
    TGroovarium& m_app;
};
