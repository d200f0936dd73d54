#pragma once

#include "editor/Cartoline.h"
#include "storage/Scheda.h"
#include "support/Files.h"
#include "support/Fixture.h"

#include <QLabel>
#include <QLineEdit>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace outputtest {

using Campi = std::initializer_list<std::pair<Campo, const char*>>;

// A card with the given fields (UTF-8 texts), the others empty.
inline TScheda card(Campi campi)
{
    TScheda s = emptyScheda();
    for (const auto& [campo, testo] : campi)
        putText(s, campo, QString::fromUtf8(testo));
    return s;
}

using ::writeCards;

} // namespace outputtest

// A program folder with the archive "Prova" open in an editor on its second card.
class OutputWindowTest : public ProgramFolderTest {
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        editor = std::make_unique<TfrmCartoline>(platform);
        editor->lblFile->setText(QStringLiteral(" ") + archivePath() + QStringLiteral(" "));
        editor->lblNome->setText(QStringLiteral(" Prova "));
        editor->lblPosizione->setText(QStringLiteral("2"));
        editor->edit(Campo::Titolo)->setText(QStringLiteral("Scheda in lavorazione"));
    }
    void TearDown() override
    {
        ProgramFolderTest::TearDown();
        editor.reset();
    }

    QString archivePath() const { return pathOf(QStringLiteral("Prova.vin")); }
    void writeCards(const std::vector<TScheda>& cards) { ASSERT_TRUE(outputtest::writeCards(archivePath(), cards)); }
    // The editor as the tests left it: a window must not change its card.
    void expectEditorUnchanged() const
    {
        EXPECT_EQ(editor->lblPosizione->text(), QStringLiteral("2"));
        EXPECT_EQ(editor->edit(Campo::Titolo)->text(), QStringLiteral("Scheda in lavorazione"));
    }

    std::unique_ptr<TfrmCartoline> editor;
};
