#pragma once

#include "AppFixture.h"
#include "editor/Cartoline.h"
#include "storage/Archivio.h"
#include "support/Files.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// A user without a mouse: every key goes to the control that has the focus.
class TastieraTest : public AppTest {
  protected:
    static QWidget* focus() { return QApplication::focusWidget(); }
    // The control that gets the next key: as a user does, it waits for the windows to
    // settle after one closed (the desktop activates the next one in its own time), but
    // not for a focus that never comes back.
    static QWidget* receiver()
    {
        if (!QTest::qWaitFor([] { return focus() != nullptr; }, 2000))
            return nullptr;
        return focus();
    }
    static void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* at = receiver();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, static_cast<Qt::Key>(k), mods);
    }
    static void type(const QString& text)
    {
        QWidget* at = receiver();
        ASSERT_NE(at, nullptr);
        QTest::keyClicks(at, text);
    }
    static QString focusName()
    {
        QAccessibleInterface* iface = focus() ? QAccessible::queryAccessibleInterface(focus()) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }
    // Presses Tab until the control named `name` has the focus.
    static void tabTo(const QString& name)
    {
        for (int i = 0; i < 80 && focusName() != name; ++i)
            key(Qt::Key_Tab);
        ASSERT_EQ(focusName(), name);
    }
    // As the desktop does for the window shown last (a modal window opened from a key
    // press included).
    static void activate(QWidget& window)
    {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The editor on the archive "Jazz" of three cards, active, on a new card.
    TfrmCartoline& editorOnJazz()
    {
        std::vector<TScheda> cards;
        for (const char* titolo : {"Kind of Blue", "Blue Train", "Mingus Ah Um"}) {
            TScheda s = emptyScheda();
            putText(s, Campo::Titolo, QString::fromLatin1(titolo));
            cards.push_back(s);
        }
        EXPECT_TRUE(writeCards(pathOf(QStringLiteral("Jazz.vin")), cards));
        TfrmCartoline& editor = app->frmCartoline();
        editor.lblFile->setText(pathOf(QStringLiteral("Jazz.vin")));
        editor.lblNome->setText(QStringLiteral("Jazz"));
        editor.showForm();
        activate(editor);
        return editor;
    }
};
