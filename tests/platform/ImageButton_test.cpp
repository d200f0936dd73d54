#include "platform/ImageButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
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

// A user without a mouse reaches a picture button with Tab (a click leaves the focus in
// the field being edited), sees it framed, hears its hint, and presses it with Space or
// Return; other keys, and a disabled button, press nothing.
TEST(ImageButton, TheKeyboardReachesAndPressesIt)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* b = new TImageButton(QStringLiteral("btnProva"), QPixmap(40, 40), &window);
    b->move(0, 40);
    b->setHint(QStringLiteral("Salva la scheda in archivio."));
    b->setShortcutHint(QKeySequence(Qt::CTRL | Qt::Key_S));
    int clicks = 0;
    int hovered = 0;
    QObject::connect(b, &TImageButton::clicked, [&clicks] { ++clicks; });
    QObject::connect(b, &TImageButton::hovered, [&hovered] { ++hovered; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    edit->setFocus();
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(edit->hasFocus()) << "a click keeps the focus in the field";

    const QImage unfocused = b->grab().toImage();
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(b->hasFocus());
    EXPECT_EQ(hovered, 1) << "the hint line shows the focused button's hint";
    EXPECT_NE(b->grab().toImage(), unfocused) << "a focus frame is drawn";

    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_Space, 1}, {Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_A, 0}, {Qt::Key_Escape, 0}};
    for (const auto& [key, presses] : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        const int before = clicks;
        QTest::keyClick(b, key);
        EXPECT_EQ(clicks - before, presses);
    }
    b->setEnabled(false);
    QTest::keyClick(b, Qt::Key_Space);
    EXPECT_EQ(clicks, 4);

    // The shortcut is shown in the hint and told as the button's shortcut; the name
    // stays what the button does.
    EXPECT_EQ(b->hint(), QStringLiteral("Salva la scheda in archivio. (Ctrl+S)"));
    QAccessibleInterface* iface = accessible(*b);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Salva la scheda in archivio."));
    EXPECT_EQ(iface->text(QAccessible::Accelerator), QStringLiteral("Ctrl+S"));
}
