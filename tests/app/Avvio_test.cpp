#include "app/Avvio.h"
#include "app/Groovarium.h"
#include "platform/ImageButton.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QRect>

namespace {

class AvvioTest : public ProgramFolderTest {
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

} // namespace

TEST_F(AvvioTest, PanelIsCentredAndHoldsTheSevenControlsWithHandCursors)
{
    TfrmAvvio& w = app->frmAvvio();
    w.resize(1280, 900);
    w.show();
    QApplication::processEvents();
    QWidget* panel = w.findChild<QWidget*>(QStringLiteral("panContainer"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->size(), QSize(995, 692));
    EXPECT_EQ(panel->geometry().center(), w.rect().center());

    const QStringList names = {"imgApp01", "btnApp01", "imgApp02", "btnApp02", "imgGuida",
                               "imgInfo", "imgSito", "imgCrediti", "imgEsci"};
    std::vector<QRect> places;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto* b = w.findChild<TImageButton*>(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(b->pixmap().isNull());
        EXPECT_TRUE(panel->rect().contains(b->geometry())) << "clipped by the panel";
        for (const QRect& other : places)
            EXPECT_FALSE(other.intersects(b->geometry())) << "overlaps another control";
        places.push_back(b->geometry());
    }
    saveScreenshot(w, QStringLiteral("frmAvvio"));
}

TEST_F(AvvioTest, NothingHappensWhenShownAgain)
{
    TfrmAvvio& w = app->frmAvvio();
    w.show();
    w.hide();
    w.show();
    EXPECT_TRUE(w.isVisible());
}
