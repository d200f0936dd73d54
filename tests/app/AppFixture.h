#pragma once

#include "app/Groovarium.h"
#include "support/Fixture.h"

#include <memory>

// A fresh program folder and the application object with its six windows; the windows
// go before the folder does.
class AppTest : public ProgramFolderTest {
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        app = std::make_unique<TGroovarium>(platform);
    }
    void TearDown() override
    {
        app.reset();
        ProgramFolderTest::TearDown();
    }
    std::unique_ptr<TGroovarium> app;
};
