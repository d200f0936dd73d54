#include "AppFixture.h"
#include "app/ApriCatalogo.h"
#include "app/Avvio.h"
#include "app/CreaCatalogo.h"
#include "app/Groovarium.h"
#include "app/Guida.h"
#include "app/ImportaCatalogo.h"
#include "app/Info.h"
#include "app/Password.h"
#include "app/Splash.h"
#include "editor/Cartoline.h"
#include "editor/CartolineLayout.h"
#include "platform/ImageButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <memory>
#include <span>

namespace {

using AccessibilitaTest = AppTest;

// Every picture button of the window: a button with a name and the press action.
void expectEveryPictureButtonReachable(QWidget& window)
{
    const QList<TImageButton*> buttons = window.findChildren<TImageButton*>();
    EXPECT_FALSE(buttons.isEmpty());
    for (TImageButton* b : buttons) {
        SCOPED_TRACE((window.objectName() + u'.' + b->objectName()).toStdString());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_FALSE(iface->text(QAccessible::Name).trimmed().isEmpty());
        ASSERT_NE(iface->actionInterface(), nullptr);
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
}

} // namespace

TEST_F(AccessibilitaTest, EveryPictureButtonHasANameAndThePressAction)
{
    expectEveryPictureButtonReachable(app->frmAvvio());
    expectEveryPictureButtonReachable(app->frmCreaCatalogo());
    expectEveryPictureButtonReachable(app->frmApriCatalogo());
    expectEveryPictureButtonReachable(app->frmCartoline());
    QWidget& owner = app->frmAvvio();
    expectEveryPictureButtonReachable(*std::make_unique<TfrmInfo>(&owner, platform));
    expectEveryPictureButtonReachable(*std::make_unique<TfrmSplash>(&owner, platform));
    expectEveryPictureButtonReachable(*std::make_unique<TfrmGuida>(&owner, platform));
    expectEveryPictureButtonReachable(*std::make_unique<TfrmImportaCatalogo>(
        owner, platform, csv::parse("Titolo,Artista\nNevermind,Nirvana\n"), pathOf("dischi.csv")));
}

// The names a collector hears: what each button does, the editor's from their hints.
TEST_F(AccessibilitaTest, ButtonsAreNamedAfterWhatTheyDo)
{
    const std::pair<QWidget*, std::vector<std::pair<const char*, const char*>>> windows[] = {
        {&app->frmAvvio(),
         {{"imgApp01", "Crea nuovo archivio"},
          {"btnApp01", "Crea nuovo archivio"},
          {"imgApp02", "Apri archivio esistente"},
          {"btnApp02", "Apri archivio esistente"},
          {"btnBackup", "Backup della collezione"},
          {"btnRipristino", "Ripristina da backup"},
          {"imgEsci", "Esci dal programma"}}},
        {&app->frmCreaCatalogo(), {{"btnApplica", "Applica e chiudi"}, {"btnAnnulla", "Annulla"}}},
        {&app->frmApriCatalogo(),
         {{"btnApri", "Apri archivio"},
          {"btnAnnulla", "Annulla"},
          {"btnElimina", "Elimina l'archivio selezionato"},
          {"btnImporta", "Importa una collezione da un file CSV"}}},
    };
    for (const auto& [window, names] : windows)
        for (const auto& [name, spoken] : names) {
            SCOPED_TRACE(name);
            auto* b = window->findChild<TImageButton*>(QString::fromLatin1(name));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), QString::fromUtf8(spoken));
        }
    using Tabella = std::span<const cartoline::Pulsante>;
    for (const Tabella tabella : {Tabella(cartoline::kToolbar), Tabella(cartoline::kPulsantiFoto)})
        for (const cartoline::Pulsante& p : tabella) {
            SCOPED_TRACE(p.nome);
            auto* b = app->frmCartoline().findChild<TImageButton*>(QString::fromLatin1(p.nome));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name),
                      QString::fromUtf8(p.suggerimento));
        }
}

// Orca presses the button: the window changes as for a click.
TEST_F(AccessibilitaTest, ThePressActionWorksAsAClick)
{
    switchForm(app->frmPassword(), app->frmAvvio());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(app->frmAvvio().btnApp02);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([this] { return app->frmApriCatalogo().isVisible(); }, 2000));
    EXPECT_FALSE(app->frmAvvio().isVisible());
}
