#pragma once

#include "platform/Platform.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each test gets a fresh temporary program folder and scripted dialogs, and a desktop
// cache of its own ($XDG_CACHE_HOME), so that no test reads or fills the thumbnails of
// the machine it runs on; at the end every scripted prompt must have come, and every
// top-level window is closed.
class ProgramFolderTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A path inside the program folder.
    QString pathOf(const QString& name) const { return platform.programFolder + name; }

    // The desktop's thumbnail folder for this test.
    QString thumbnailRoot() const { return cacheDir.path() + QStringLiteral("/thumbnails"); }

    QTemporaryDir tempDir;
    QTemporaryDir cacheDir;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    Platform platform{dialogs, shell, QString()};

  private:
    QByteArray m_oldCache;
    bool m_hadCache = false;
};
