/*
 * Checks avanzamento::esegui, which runs a piece of work and hands it an Avanza callback. The
 * callback takes the amount done and the total, and returns false once the user cancels. In the
 * first test a QTimer polls for the progress dialog named dlgAvanzamento and acts as the user on
 * it; the second checks that work ending at once never shows the dialog. Both tests inspect the
 * outcome after esegui returns.
 */
#include "editor/Avanzamento.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Work that would go on for long: the window stays drawn, takes no clicks but the progress
// window's, shows the busy pointer, and "Annulla" stops the work.
TEST(Avanzamento, LongWorkShowsAProgressWindowWhoseAnnullaStopsIt)
{
    QWidget owner;
    owner.resize(300, 200);
    auto* button = new QPushButton(QStringLiteral("Sfoglia..."), &owner);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    // The watch timer fires every 20 ms until the dialog is visible, then stops so it acts only
    // once. It notes the wait cursor and the label, clicks the owner's button (which must not
    // count), and presses the first push button in the dialog, which must read Annulla.
    bool busy = false;
    QString label;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = owner.findChild<QProgressDialog*>(QStringLiteral("dlgAvanzamento"));
        if (!dialog || !dialog->isVisible())
            return;
        watch.stop();
        busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        label = dialog->labelText();
        QTest::mouseClick(button, Qt::LeftButton); // swallowed: the window waits for the work
        auto* annulla = dialog->findChild<QPushButton*>();
        ASSERT_NE(annulla, nullptr);
        EXPECT_EQ(annulla->text(), QStringLiteral("Annulla"));
        QTest::mouseClick(annulla, Qt::LeftButton);
    });
    watch.start(20);

    std::atomic<bool> stopped{false};
    QElapsedTimer elapsed;
    elapsed.start();
    // The work reports progress every 10 ms for up to 1000 steps, ten seconds in all. Ending well
    // under 5 s with stopped set shows that avanza returned false after Annulla.
    avanzamento::esegui(&owner, QStringLiteral(" Allega file"), QStringLiteral("Copia in corso…"),
                        [&](const avanzamento::Avanza& avanza) {
                            for (qint64 done = 0; done < 1000; ++done) { // ten seconds at most
                                if (!avanza(done, 1000)) {
                                    stopped = true;
                                    return;
                                }
                                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                            }
                        });
    EXPECT_TRUE(stopped);
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_TRUE(busy);
    EXPECT_EQ(label, QStringLiteral("Copia in corso…"));
    EXPECT_EQ(clicks, 0);
    // Once esegui has returned, the wait cursor override is gone and the owner takes clicks again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "the window takes clicks again";
}

// Work over within a moment shows no progress window at all.
TEST(Avanzamento, QuickWorkShowsNoProgressWindow)
{
    QWidget owner;
    bool shown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = owner.findChild<QProgressDialog*>(); dialog && dialog->isVisible())
            shown = true;
    });
    // The timer polls every 5 ms, but the single avanza(1, 1) call ends the work before any dialog
    // becomes visible.
    watch.start(5);
    int ran = 0;
    avanzamento::esegui(&owner, QString(), QString(), [&ran](const avanzamento::Avanza& avanza) {
        ++ran;
        avanza(1, 1);
    });
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(shown);
}
