/*
 * Tests the application object that owns the single-instance windows and switches between them.
 * start() shows only the login window, switchForm shows the target before hiding the source, and
 * each other window is built on first request and then kept. Closing the start screen or using its
 * exit icon ends the event loop, while closing the editor returns to the start screen. The
 * editor's toolbar opens modal per-use windows parented to it. Exceptions that escape an event
 * handler are shown through the application's dialog service as a notice formatted by
 * errorNoticeText.
 */
#include "AppFixture.h"
#include "app/ApriCatalogo.h"
#include "app/Avvio.h"
#include "app/CambiaPassword.h"
#include "app/CreaCatalogo.h"
#include "app/Groovarium.h"
#include "app/Password.h"
#include "editor/Cartoline.h"
#include "platform/ImageButton.h"
#include "storage/Archivio.h"
#include "support/Files.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <stdexcept>

namespace {

// AppTest builds the application; start() then shows the login window, which every test here
// assumes.
class GroovariumTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        app->start();
    }
};

// Posts a quit-watcher: returns true when the application asked the event loop to end.
bool quitRequested(const std::function<void()>& action)
{
    bool quit = false;
    QObject guard;
    // The guard is the connection's context, so the lambda is disconnected when the guard leaves
    // scope and never writes to a dead local.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &guard, [&] { quit = true; });
    // The action runs from inside the event loop started below, where a quit request can take
    // effect.
    QTimer::singleShot(0, action);
    // A two-second fallback ends the loop with code 1, so exec always returns even if the action
    // never ends it.
    QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(1); });
    QCoreApplication::exec();
    return quit;
}

} // namespace

TEST_F(GroovariumTest, StartsOnTheLoginWindowOnly)
{
    EXPECT_TRUE(app->frmPassword().isVisible());
    EXPECT_EQ(app->frmPassword().windowTitle(), QStringLiteral(" Groovarium Pro - Autenticazione"));
    for (QWidget* w : std::initializer_list<QWidget*>{&app->frmApriCatalogo(), &app->frmAvvio(), &app->frmCambiaPassword(),
                                                      &app->frmCartoline(), &app->frmCreaCatalogo()})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

TEST_F(GroovariumTest, SingleInstanceWindowsHaveTheirNamesAndCaptions)
{
    const std::vector<std::pair<QWidget*, const char*>> windows = {
        {&app->frmPassword(), " Groovarium Pro - Autenticazione"},
        {&app->frmApriCatalogo(), " Groovarium Pro - Apertura archivio vinili"},
        {&app->frmAvvio(), " Groovarium Pro"},
        {&app->frmCambiaPassword(), " Cambia password"},
        {&app->frmCartoline(), " Groovarium Pro - Archivio Vinili"},
        {&app->frmCreaCatalogo(), " Groovarium Pro - Creazione archivio vinili"},
    };
    // Object names in the same order as windows, matched by index.
    const QStringList names = {"frmPassword", "frmApriCatalogo", "frmAvvio", "frmCambiaPassword", "frmCartoline", "frmCreaCatalogo"};
    for (std::size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(names[int(i)].toStdString());
        EXPECT_EQ(windows[i].first->objectName(), names[int(i)]);
        EXPECT_EQ(windows[i].first->windowTitle(), QString::fromUtf8(windows[i].second));
        EXPECT_TRUE(windows[i].first->isWindow());
    }
}

TEST_F(GroovariumTest, SwitchingShowsTheTargetBeforeHidingTheSource)
{
    // Record the order of show and hide as the switch happens.
    QStringList order;
    // Logs each Show and Hide of the watched windows by object name; returning false lets every
    // event reach its window unchanged.
    struct Spy : QObject {
        QStringList* order;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                *order << QStringLiteral("show ") + o->objectName();
            if (e->type() == QEvent::Hide)
                *order << QStringLiteral("hide ") + o->objectName();
            return false;
        }
    } spy;
    spy.order = &order;
    app->frmPassword().installEventFilter(&spy);
    app->frmAvvio().installEventFilter(&spy);
    // The first event logged must be the target's Show, ahead of any Hide of the source.
    switchForm(app->frmPassword(), app->frmAvvio());
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.front(), QStringLiteral("show frmAvvio"));
    EXPECT_TRUE(order.contains(QStringLiteral("hide frmPassword")));
    EXPECT_TRUE(app->frmAvvio().isVisible());
    EXPECT_FALSE(app->frmPassword().isVisible());
}

TEST_F(GroovariumTest, EditorCloseReturnsToTheStartScreenInTheNewCardState)
{
    switchForm(app->frmPassword(), app->frmAvvio());
    switchForm(app->frmAvvio(), app->frmCartoline());
    TfrmCartoline& ed = app->frmCartoline();
    // A position put on the card, to check below that showing the editor again clears it.
    ed.lblPosizione->setText(QStringLiteral("7"));
    ed.close(); // title-bar close
    EXPECT_TRUE(app->frmAvvio().isVisible());
    EXPECT_FALSE(ed.isVisible());
    // Shown again, the editor starts on a new card.
    switchForm(app->frmAvvio(), ed);
    EXPECT_TRUE(ed.lblPosizione->text().isEmpty());
}

TEST_F(GroovariumTest, ClosingTheStartScreenEndsTheProgram)
{
    switchForm(app->frmPassword(), app->frmAvvio());
    EXPECT_TRUE(quitRequested([this] { app->frmAvvio().close(); }));
}

TEST_F(GroovariumTest, ExitIconEndsTheProgram)
{
    switchForm(app->frmPassword(), app->frmAvvio());
    EXPECT_TRUE(quitRequested([this] { app->frmAvvio().imgEsciClick(); }));
}

TEST_F(GroovariumTest, StartScreenPanelsSwitchToCreateAndCatalogue)
{
    switchForm(app->frmPassword(), app->frmAvvio());
    app->frmAvvio().imgApp01Click();
    EXPECT_TRUE(app->frmCreaCatalogo().isVisible());
    EXPECT_FALSE(app->frmAvvio().isVisible());
    switchForm(app->frmCreaCatalogo(), app->frmAvvio());
    app->frmAvvio().imgApp02Click();
    EXPECT_TRUE(app->frmApriCatalogo().isVisible());
    EXPECT_FALSE(app->frmAvvio().isVisible());
}

// The general error notice: an exception no handler caught shows its message once,
// with a full stop appended, and the program goes on.
TEST(GeneralErrorNotice, AppendsAFullStopOnlyAfterAHigherCharacter)
{
    // errorNoticeText appends '.' only when the last character's code is above that of '.' (46).
    // '5' (53) and '?' (63) get one, while '-' (45) and '.' itself do not; empty text stays empty.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Disco pieno", "Disco pieno."},
        {"Fatto.", "Fatto."},
        {"Perché?", "Perché?."}, // '?' (63) is above '.' (46)
        {"Errore 5", "Errore 5."},
        {"Errore -", "Errore -"},  // '-' (45) is below '.'
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(errorNoticeText(in), out);
    }
}

TEST_F(ProgramFolderTest, UncaughtExceptionInAHandlerShowsTheNoticeAndGoesOn)
{
    // Uses the plain folder fixture without starting the application, and routes notices to the
    // fixture's dialog stub.
    auto* application = static_cast<TApplication*>(qApp);
    application->setDialogs(&dialogs);
    struct Thrower : QObject {
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::User)
                throw std::runtime_error("Impossibile creare il file");
            if (e->type() == QEvent::User + 1)
                throw EArchivioAccess("archive access failed: read");
            return QObject::event(e);
        }
    } thrower;
    dialogs.expect(Dialogs::Kind::Notice, QStringLiteral("Impossibile creare il file."));
    QEvent event(QEvent::User);
    // The exception must be caught during delivery, shown as a notice, and sendEvent must return
    // normally.
    QCoreApplication::sendEvent(&thrower, &event);
    // The program goes on: the next failure is reported the same way.
    dialogs.expect(Dialogs::Kind::Notice, QStringLiteral("Impossibile creare il file."));
    QEvent again(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &again);
    // A failed archive operation that escaped its handler still reads in Italian.
    dialogs.expect(Dialogs::Kind::Notice, kMsgArchivioAccesso);
    QEvent archivio(QEvent::Type(QEvent::User + 1));
    QCoreApplication::sendEvent(&thrower, &archivio);
    // Detached so that later notices do not reach this fixture's stub; one notice was expected per
    // throw.
    application->setDialogs(nullptr);
    EXPECT_EQ(dialogs.shown().size(), 3u);
}

// The editor's toolbar reaches the windows of the other layers through the links the
// application wires: each opens a fresh per-use window owned by the editor.
TEST_F(GroovariumTest, EditorToolbarOpensTheListWindowsAndTheHelp)
{
    TfrmCartoline& ed = app->frmCartoline();
    // Gives the editor an archive path and name before it is shown.
    ed.lblFile->setText(pathOf(QStringLiteral("Jazz.vin")));
    ed.lblNome->setText(QStringLiteral("Jazz"));
    switchForm(app->frmPassword(), ed);
    const std::vector<std::pair<const char*, QString>> buttons = {
        {"cmdTrova", QStringLiteral(" Trova dischi in vinile in archivio")},
        {"cmdCercaDisponibili", QStringLiteral(" Riepilogo dischi in vinile in vendita")},
        {"cmdGuida", QStringLiteral(" Guida all'utilizzo del software")},
        {"cmdStampa", QStringLiteral(" Stampa documento")},
        {"cmdAnteprima", QStringLiteral(" Anteprima di stampa")},
        {"cmdEsporta", QStringLiteral(" Esporta archivio vinili in Excel")},
        {"cmdSlideShow", QStringLiteral(" Slide Show Vinili")},
        {"cmdStatistiche", QStringLiteral(" Statistiche collezione")},
        {"cmdCopertine", QStringLiteral(" Copertine dei dischi in vinile")},
    };
    for (const auto& [name, caption] : buttons) {
        SCOPED_TRACE(name);
        auto* button = ed.findChild<TImageButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        QString memory = QStringLiteral("-");
        // Each modal window is closed at once as Rejected. The handler checks its caption and that
        // the editor is its parent, and keeps the text of an lblMemory label when the window has
        // one.
        dialogs.expectModal([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), caption);
            EXPECT_EQ(d.parentWidget(), &ed);
            if (auto* l = d.findChild<QLabel*>(QStringLiteral("lblMemory")))
                memory = l->text();
            return int(QDialog::Rejected);
        });
        emit button->clicked();
        // Only the find window must show "cartoline" in that label.
        if (QString::fromLatin1(name) == u"cmdTrova") {
            EXPECT_EQ(memory, QStringLiteral("cartoline"));
        }
    }
}

// The export window's help button opens the help window on the export topic, owned by
// the export window.
TEST_F(GroovariumTest, ExportWindowHelpShowsTheExportTopic)
{
    TfrmCartoline& ed = app->frmCartoline();
    ed.lblFile->setText(pathOf(QStringLiteral("Jazz.vin")));
    ed.lblNome->setText(QStringLiteral("Jazz"));
    switchForm(app->frmPassword(), ed);
    QString title;
    dialogs.expectModal([&](QDialog& esporta) {
        // Queued inside the export window's handler, so it answers the help window opened by the
        // export window's own help button while the export window is still modal.
        dialogs.expectModal([&](QDialog& guida) {
            EXPECT_EQ(guida.parentWidget(), &esporta);
            title = guida.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
            return int(QDialog::Rejected);
        });
        emit esporta.findChild<TImageButton*>(QStringLiteral("cmdGuida"))->clicked();
        return int(QDialog::Rejected);
    });
    emit ed.findChild<TImageButton*>(QStringLiteral("cmdEsporta"))->clicked();
    EXPECT_EQ(title, QStringLiteral("Esportazione archivio vinili in Excel"));
}

// Only the login window is built at start-up; each other window is built the first time
// it is wanted, then kept: the same window, with what it held, at every showing, and
// re-initialised by its own showing as before.
TEST_F(GroovariumTest, WindowsBuiltOnFirstUseKeepTheirContentsBetweenShowings)
{
    // Object names of top-level windows starting with "frm", sorted so the comparisons do not
    // depend on creation order.
    auto built = [] {
        QStringList names;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QStringLiteral("frm")))
                names << w->objectName();
        names.sort();
        return names;
    };
    // Right after start only the login window exists.
    EXPECT_EQ(built(), QStringList{QStringLiteral("frmPassword")});

    TfrmAvvio& avvio = app->frmAvvio();
    switchForm(app->frmPassword(), avvio);
    avvio.imgApp02Click();
    TfrmApriCatalogo& catalogo = app->frmApriCatalogo();
    // Reaching the start screen and the catalogue builds exactly those two besides the login
    // window.
    EXPECT_EQ(built(), (QStringList{"frmApriCatalogo", "frmAvvio", "frmPassword"}));

    // The editor: a card typed, the window left and opened again on another archive.
    TfrmCartoline& editor = app->frmCartoline();
    editor.lblFile->setText(pathOf(QStringLiteral("Jazz.vin")));
    editor.lblNome->setText(QStringLiteral("Jazz"));
    switchForm(catalogo, editor);
    editor.edit(Campo::Titolo)->setText(QStringLiteral("Kind of Blue"));
    editor.close();
    EXPECT_TRUE(avvio.isVisible());
    EXPECT_EQ(editor.edit(Campo::Titolo)->text(), QStringLiteral("Kind of Blue")) << "kept while hidden";
    EXPECT_EQ(&app->frmCartoline(), &editor) << "never built twice";
    // Shown again through switchForm, the same editor keeps the archive name but clears the card.
    switchForm(avvio, app->frmCartoline());
    EXPECT_EQ(editor.lblNome->text(), QStringLiteral("Jazz"));
    EXPECT_TRUE(editor.edit(Campo::Titolo)->text().isEmpty()) << "its own showing clears the card";

    // The catalogue rebuilds its list at each showing, with an archive made meanwhile.
    const int before = catalogo.lstFiles->count();
    // An empty .vin file is enough to appear in the catalogue list once it is rebuilt.
    ASSERT_TRUE(writeFile(pathOf(QStringLiteral("Rock.vin")), QByteArray()));
    editor.close();
    avvio.imgApp02Click();
    EXPECT_EQ(&app->frmApriCatalogo(), &catalogo);
    // The kept catalogue, shown again, also lists the new archive.
    EXPECT_EQ(catalogo.lstFiles->count(), before + 1);
    EXPECT_EQ(built(), (QStringList{"frmApriCatalogo", "frmAvvio", "frmCartoline", "frmPassword"}));
}
