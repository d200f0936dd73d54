#include "platform/ImageButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QAccessibleInterface* accessible(TImageButton& b)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&b);
    EXPECT_NE(iface, nullptr);
    return iface;
}

} // namespace

// Whatever a button was given to say what it does is what a screen reader reads.
TEST(ImageButton, AScreenReaderReadsWhatTheButtonDoes)
{
    struct Caso {
        const char* what;
        std::function<void(TImageButton&)> set;
        QString name;
    };
    const Caso casi[] = {
        {"hint", [](TImageButton& b) { b.setHint(QStringLiteral("Salva la scheda in archivio.")); },
         QStringLiteral("Salva la scheda in archivio.")},
        {"explicit name over the hint",
         [](TImageButton& b) {
             b.setHint(QStringLiteral("Suggerimento"));
             b.setAccessibleName(QStringLiteral("Apri archivio"));
         },
         QStringLiteral("Apri archivio")},
        {"tooltip", [](TImageButton& b) { b.setToolTip(QStringLiteral("Guida")); }, QStringLiteral("Guida")},
        {"link text", [](TImageButton& b) { b.setText(QStringLiteral("<u>Visualizza guida</u>")); },
         QStringLiteral("Visualizza guida")},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.what);
        TImageButton b(QStringLiteral("btnProva"), QPixmap(20, 20), nullptr);
        c.set(b);
        QAccessibleInterface* iface = accessible(b);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
    }
    TImageButton b(QStringLiteral("btnProva"), QPixmap(20, 20), nullptr);
    b.setHint(QStringLiteral("Cancella la foto."));
    EXPECT_EQ(b.hint(), QStringLiteral("Cancella la foto."));
    EXPECT_EQ(b.accessibleName(), b.hint());
}

// The press action clicks the button, after the request has returned (a click may
// open a modal window); a disabled button is not pressed.
TEST(ImageButton, ThePressActionClicksTheButton)
{
    TImageButton b(QStringLiteral("btnProva"), QPixmap(20, 20), nullptr);
    int clicks = 0;
    QObject::connect(&b, &TImageButton::clicked, [&clicks] { ++clicks; });
    QAccessibleInterface* iface = accessible(b);
    ASSERT_NE(iface, nullptr);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 0) << "queued";
    EXPECT_TRUE(QTest::qWaitFor([&clicks] { return clicks == 1; }, 1000));

    b.setEnabled(false);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}
