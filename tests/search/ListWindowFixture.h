/*
 * Fixture built on ProgramFolderTest that creates an editor whose file and name labels point at
 * the archive Prova.vin, so list windows opened from it read that archive. writeCards fills the
 * archive, and TearDown runs the base teardown before it releases the editor.
 */
#pragma once

#include "SearchTestCards.h"
#include "editor/Cartoline.h"
#include "support/Fixture.h"

#include <QLabel>

#include <memory>

// A program folder with an archive "Prova" open in an editor, for the list windows.
class ListWindowTest : public ProgramFolderTest {
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        editor = std::make_unique<TfrmCartoline>(platform);
        // The file label holds the path with a blank on each side.
        editor->lblFile->setText(QStringLiteral(" ") + archivePath() + QStringLiteral(" "));
        editor->lblNome->setText(QStringLiteral("Prova"));
    }
    void TearDown() override
    {
        ProgramFolderTest::TearDown();
        editor.reset();
    }

    QString archivePath() const { return pathOf(QStringLiteral("Prova.vin")); }
    void writeCards(const std::vector<TScheda>& cards) { ASSERT_TRUE(searchtest::writeCards(archivePath(), cards)); }

    std::unique_ptr<TfrmCartoline> editor;
};
