#pragma once

#include "platform/Platform.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each test gets a fresh temporary program folder and scripted dialogs; at the end
// every scripted prompt must have come, and every top-level window is closed.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path inside the program folder.
    QString pathOf(const QString& name) const { return platform.programFolder + name; }

    QTemporaryDir tempDir;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    Platform platform{dialogs, shell, QString()};
};
