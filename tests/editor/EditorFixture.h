#pragma once

#include "editor/Cartoline.h"
#include "editor/FotoSlot.h"
#include "platform/ImageButton.h"
#include "support/Fixture.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

// The editor opened on the archive "Jazz" of a fresh program folder, shown on a new card.
class EditorTest : public ProgramFolderTest {
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        form = std::make_unique<TfrmCartoline>(platform, links);
        form->lblFile->setText(pathOf(QStringLiteral("Jazz.vin")));
        form->lblNome->setText(QStringLiteral("Jazz"));
    }
    void TearDown() override
    {
        form.reset();
        ProgramFolderTest::TearDown();
    }

    // Shows the window and makes it the active one, so that focus works as for a user.
    void showActive()
    {
        form->resize(1100, 760);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    TImageButton* button(const char* name) const
    {
        auto* b = form->findChild<TImageButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    QLineEdit* edit(Campo c) const { return form->edit(c); }
    QString status() const { return form->panInfo->text(); }
    QString archive() const { return pathOf(QStringLiteral("Jazz.vin")); }

    // Fills the six fields a save needs.
    void fillMandatory(const QString& titolo = QStringLiteral("Kind of Blue"))
    {
        edit(Campo::Titolo)->setText(titolo);
        edit(Campo::Tipologia)->setText(QStringLiteral("LP 33 giri"));
        edit(Campo::Editore)->setText(QStringLiteral("Miles Davis"));
        edit(Campo::Anno)->setText(QStringLiteral("1959"));
        edit(Campo::Carta)->setText(QStringLiteral("Jazz"));
        edit(Campo::Mittente)->setText(QStringLiteral("Stati Uniti"));
    }

    TEditorLinks links;
    std::unique_ptr<TfrmCartoline> form;
};

// A photo-like picture of the given size and hue.
inline QImage testPicture(QSize size, int hue)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = QColor::fromHsv(hue, 80 + (x * 150) / size.width(), 90 + (y * 160) / size.height()).rgb();
    }
    return img;
}

// Writes a picture file; returns its path.
inline QString writePicture(const QString& path, QSize size, int hue, const char* format = nullptr)
{
    testPicture(size, hue).save(path, format);
    return path;
}
