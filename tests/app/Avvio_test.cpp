/*
 * Drives the start screen of a freshly built application: the size and centring of its central
 * panel, the twelve picture buttons laid on it, showing it again, the per-use help, about and
 * credits dialogs, and the site link. Each test reaches the window through app->frmAvvio() and
 * acts on it either directly or by calling its click handlers.
 */
#include "AppFixture.h"
#include "app/Avvio.h"
#include "app/Groovarium.h"
#include "platform/ImageButton.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QRect>

using AvvioTest = AppTest;

TEST_F(AvvioTest, PanelIsCentredAndHoldsItsPictureButtonsWithHandCursors)
{
    TfrmAvvio& w = app->frmAvvio();
    w.resize(1280, 900);
    w.show();
    // Lets pending layout and show events run so the geometries read below are final; the window
    // is made larger than the panel so that the centring check means something.
    QApplication::processEvents();
    QWidget* panel = w.findChild<QWidget*>(QStringLiteral("panContainer"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->size(), QSize(995, 692));
    EXPECT_EQ(panel->geometry().center(), w.rect().center());

    const QStringList names = {"imgApp01", "btnApp01",   "imgApp02", "btnApp02",  "imgGuida",     "imgInfo",
                               "imgSito",  "imgCrediti", "imgEsci",  "btnBackup", "btnRipristino",
                               "btnVerifica"};
    std::vector<QRect> places;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto* b = w.findChild<TImageButton*>(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(b->pixmap().isNull());
        // panel->rect() starts at 0,0, so this comparison holds only while each button's geometry
        // is in the panel's coordinates, that is, while the panel is the button's parent.
        EXPECT_TRUE(panel->rect().contains(b->geometry())) << "clipped by the panel";
        // Each button is compared with those checked before it, so every pair of the twelve is
        // tested exactly once.
        for (const QRect& other : places)
            EXPECT_FALSE(other.intersects(b->geometry())) << "overlaps another control";
        places.push_back(b->geometry());
    }
}

TEST_F(AvvioTest, NothingHappensWhenShownAgain)
{
    TfrmAvvio& w = app->frmAvvio();
    w.show();
    w.hide();
    w.show();
    EXPECT_TRUE(w.isVisible());
}

// Per-use windows: a fresh instance each time, owned by the start screen, modal, and
// destroyed as soon as it returns.
TEST_F(AvvioTest, HelpAboutAndCreditsArePerUseWindows)
{
    TfrmAvvio& w = app->frmAvvio();
    w.show();
    const std::vector<std::pair<void (TfrmAvvio::*)(), QString>> icons = {
        {&TfrmAvvio::imgGuidaClick, QStringLiteral(" Guida all'utilizzo del software")},
        {&TfrmAvvio::imgInfoClick, QStringLiteral(" Informazioni su Groovarium Pro")},
        {&TfrmAvvio::imgCreditiClick, QString()},
    };
    for (const auto& [click, caption] : icons) {
        SCOPED_TRACE(caption.toStdString());
        std::vector<QPointer<QDialog>> seen;
        // Two modal runs are scripted per icon because it is clicked twice; both QPointers being
        // null afterwards shows that each click builds its own dialog and deletes it.
        for (int use = 0; use < 2; ++use)
            dialogs.expectModal([&](QDialog& d) {
                EXPECT_EQ(d.parentWidget(), &w);
                EXPECT_TRUE(d.isModal());
                if (!caption.isEmpty()) {
                    EXPECT_EQ(d.windowTitle(), caption);
                }
                seen.emplace_back(&d);
                return int(QDialog::Accepted);
            });
        (w.*click)();
        (w.*click)();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_TRUE(seen[0].isNull() && seen[1].isNull()) << "destroyed on return";
        EXPECT_TRUE(w.isVisible());
    }
}

TEST_F(AvvioTest, SiteLinkGoesToTheDesktop)
{
    app->frmAvvio().imgSitoClick();
    // Exactly one address is handed to the desktop, and it uses https.
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(shell.opened.front().startsWith(QStringLiteral("https://")));
}
