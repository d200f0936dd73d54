/*
 * Tests the help topics, the help window and its link to the PDF guide, the about and credits
 * windows, and the writing of the PDF guide. GuidaTest builds the application only when a test
 * asks for it, and destroys it before the fixture's own teardown. A callback for each modal window
 * is queued on `dialogs` before the click that opens that window, and the callback reads or drives
 * the window while it is shown. Links and files the program asks the system to open are read back
 * from `shell.opened`, in the order they were asked for.
 */
#include "app/ApriCatalogo.h"
#include "app/Avvio.h"
#include "app/CreaCatalogo.h"
#include "app/Groovarium.h"
#include "app/Guida.h"
#include "app/GuidaPdf.h"
#include "app/GuidaTopics.h"
#include "app/Info.h"
#include "app/Splash.h"
#include "platform/ImageButton.h"
#include "support/Fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

class GuidaTest : public ProgramFolderTest {
  protected:
    // The application goes first, so it and its windows are gone before the base fixture tears
    // down the program folder and test doubles it was built on.
    void TearDown() override
    {
        app.reset();
        ProgramFolderTest::TearDown();
    }
    // Builds the application on the first call and returns the same one on every later call, so
    // tests that never call this never build the main windows.
    TGroovarium& groovarium()
    {
        if (!app)
            app = std::make_unique<TGroovarium>(platform);
        return *app;
    }
    // Expects one help window and records what it showed.
    void expectHelp(QString& title, QString& body, QWidget*& owner)
    {
        // The lambda keeps references to the caller's three variables, which must outlive the
        // modal call that fills them. Returning 0 is the result the dialog stub reports back to
        // the code that opened the window.
        dialogs.expectModal([&](QDialog& d) {
            auto& g = dynamic_cast<TfrmGuida&>(d);
            title = g.lblTitolo->text();
            body = g.txtGuida->toPlainText();
            owner = g.parentWidget();
            return 0;
        });
    }
    // The link's colour is read from its palette's WindowText role, which the pressed and rest
    // states are expected to change.
    static QColor linkColour(QLabel* l) { return l->palette().color(QPalette::WindowText); }

    std::unique_ptr<TGroovarium> app;
};

} // namespace

TEST_F(GuidaTest, TheTopicsHaveTheirTitlesAndParagraphCounts)
{
    // Each case is a topic, its exact title and its number of paragraphs. The count is checked
    // with ASSERT so the per-paragraph checks never run on a topic of the wrong size.
    const std::tuple<const GuidaTopic*, const char*, int> cases[] = {
        {&guidaAvvio(), "Uno sguardo a Groovarium Pro", 23},
        {&guidaArchivi(), "Creazione e apertura archivi vinili", 6},
        {&guidaCartoline(), "App Archivio Vinili", 10},
        {&guidaEsportazione(), "Esportazione archivio vinili in Excel", 3},
        {&guidaImportazione(), "Importazione di una collezione da file CSV", 7},
        {&guidaCopertine(), "Le copertine della collezione", 6},
        {&guidaStatistiche(), "Statistiche della collezione", 5},
        {&guidaInventario(), "Inventario per l'assicurazione", 5},
        {&guidaBackup(), "Backup della collezione", 7},
        {&guidaRipristino(), "Ripristino da backup", 8},
        {&guidaVerifica(), "Verifica collezione", 6},
    };
    for (const auto& [topic, title, count] : cases) {
        SCOPED_TRACE(title);
        EXPECT_EQ(topic->titolo, QString::fromUtf8(title));
        ASSERT_EQ(topic->paragrafi.size(), count);
        // Each paragraph must be longer than 40 characters, have no blanks at either end and hold
        // no line breaks, because the body text puts the only breaks between paragraphs.
        for (const QString& p : topic->paragrafi) {
            EXPECT_GT(p.size(), 40) << p.toStdString();
            EXPECT_EQ(p, p.trimmed());
            EXPECT_FALSE(p.contains(u'\n') || p.contains(u'\r'));
        }
        const QString body = testoGuida(*topic);
        // In the body, paragraphs are joined by one CRLF blank line, so splitting on a double CRLF
        // gives back exactly `count` pieces. For the start topic that is 23 pieces.
        EXPECT_EQ(body.split(QStringLiteral("\r\n\r\n")).size(), count);
        EXPECT_FALSE(body.startsWith(u'\r') || body.endsWith(u'\n'));
    }
    // One entry for each of the 11 topics listed in the table above.
    EXPECT_EQ(guidaArgomenti().size(), 11u);
    // The start screen's topic tells the initial password.
    EXPECT_TRUE(testoGuida(guidaAvvio()).contains(u'"' + passwordIniziale() + u'"'));
    EXPECT_FALSE(passwordIniziale().isEmpty());
}

TEST_F(GuidaTest, TheHelpWindowShowsTheTopicWithOneEmptyLineBetweenParagraphs)
{
    // The window is given an owner, as it would have inside the application. Before `mostra` runs,
    // its title label still holds its placeholder text.
    QWidget owner;
    TfrmGuida g(&owner, platform);
    EXPECT_EQ(g.lblTitolo->text(), "Argomento della guida.");
    g.mostra(guidaAvvio());
    EXPECT_EQ(g.windowTitle(), " Guida all'utilizzo del software");
    EXPECT_EQ(g.size(), QSize(670, 572));
    EXPECT_EQ(g.lblTitolo->text(), "Uno sguardo a Groovarium Pro");
    EXPECT_GE(g.lblTitolo->width(), g.lblTitolo->sizeHint().width()) << "sized to its text";
    // In the text box the paragraphs are separated by one empty line, so splitting on two newlines
    // must give the topic's paragraphs unchanged.
    const QStringList paragraphs = g.txtGuida->toPlainText().split(QStringLiteral("\n\n"));
    EXPECT_EQ(paragraphs, guidaAvvio().paragrafi);
    EXPECT_TRUE(g.txtGuida->isReadOnly());
    g.show();
    // Processing events after `show` lets layout run, so a body that grew the window would show up
    // as a changed size here.
    QApplication::processEvents();
    EXPECT_EQ(g.size(), QSize(670, 572)) << "the long body scrolls inside the box";
    EXPECT_GT(g.txtGuida->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(g.txtGuida->horizontalScrollBar()->isVisible());
}

TEST_F(GuidaTest, ThePdfLinkOpensTheQuotedGuideAndTurnsOrangeWhilePressed)
{
    // A program folder with a space in its name checks that the PDF path is passed to the shell in
    // quotes.
    platform.programFolder = QStringLiteral("/opt/Groovarium Pro/");
    QWidget owner;
    TfrmGuida g(&owner, platform);
    g.show();
    EXPECT_EQ(linkColour(g.lnkWeb), kLinkRest);
    EXPECT_EQ(g.lnkWeb->cursor().shape(), Qt::PointingHandCursor);
    // The text link and the PDF image each open the guide, and each press turns the link orange
    // until the button is released.
    for (QWidget* target : {static_cast<QWidget*>(g.lnkWeb), static_cast<QWidget*>(g.imgPDF)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        QTest::mousePress(target, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(linkColour(g.lnkWeb), kLinkPressed);
        QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(linkColour(g.lnkWeb), kLinkRest);
    }
    // A press released outside is no click, and the colour goes back all the same.
    QTest::mousePress(g.lnkWeb, Qt::LeftButton, {}, QPoint(3, 3));
    // Released at a point outside the link, so the press should not count as a click, but the
    // colour must still go back to its rest value.
    QTest::mouseRelease(g.lnkWeb, Qt::LeftButton, {}, QPoint(-50, -50));
    EXPECT_EQ(linkColour(g.lnkWeb), kLinkRest);
    // Two clicks, two opens, each of the quoted full path to Guida.pdf in the program folder. The
    // press released outside added none.
    EXPECT_EQ(shell.opened, QStringList(2, QStringLiteral("\"/opt/Groovarium Pro/Guida.pdf\"")));
    EXPECT_TRUE(g.isVisible()) << "the help window stays open";
}

TEST_F(GuidaTest, EachHelpIconShowsItsTopicInAFreshWindowOwnedByItsOpener)
{
    TGroovarium& a = groovarium();
    QString title1, body1, title2, body2, title3, body3;
    QWidget *owner1 = nullptr, *owner2 = nullptr, *owner3 = nullptr;
    expectHelp(title1, body1, owner1);
    // The start screen's help icon opens the start topic, and the help window's parent is the
    // start screen.
    a.frmAvvio().imgGuidaClick();
    EXPECT_EQ(title1, guidaAvvio().titolo);
    EXPECT_EQ(owner1, &a.frmAvvio());

    expectHelp(title2, body2, owner2);
    // Creating and opening a catalogue share one topic, but each click builds its own window owned
    // by the screen that opened it.
    a.frmCreaCatalogo().imgGuidaClick();
    expectHelp(title3, body3, owner3);
    a.frmApriCatalogo().imgGuidaClick();
    EXPECT_EQ(title2, "Creazione e apertura archivi vinili");
    EXPECT_EQ(title2, title3);
    EXPECT_EQ(body2, body3);
    EXPECT_EQ(owner2, &a.frmCreaCatalogo());
    EXPECT_EQ(owner3, &a.frmApriCatalogo());
    // Each window was destroyed when it returned.
    EXPECT_TRUE(a.frmAvvio().findChildren<TfrmGuida*>().isEmpty());
    EXPECT_TRUE(a.frmApriCatalogo().findChildren<TfrmGuida*>().isEmpty());
}

TEST_F(GuidaTest, AboutCreditsAndSiteLinks)
{
    TGroovarium& a = groovarium();
    // Inside the about window, the e-mail image and the web link are both clicked. Each of them
    // opens the quoted mailto address, as the final list shows.
    dialogs.expectModal([&](QDialog& d) {
        auto& info = dynamic_cast<TfrmInfo&>(d);
        EXPECT_EQ(info.windowTitle(), " Informazioni su Groovarium Pro");
        EXPECT_EQ(info.size(), QSize(473, 579));
        EXPECT_EQ(info.parentWidget(), &a.frmAvvio());
        EXPECT_EQ(info.lblTitolo->text(), "Questo software è concesso in licenza a:");
        info.imgEmail->clicked();
        info.lnkWeb->clicked();
        return 0;
    });
    a.frmAvvio().imgInfoClick();
    // The credits splash opens the site from its link, and its close button accepts the dialog.
    dialogs.expectModal([&](QDialog& d) {
        auto& splash = dynamic_cast<TfrmSplash&>(d);
        EXPECT_EQ(splash.size(), QSize(661, 467));
        EXPECT_TRUE(splash.windowTitle().startsWith(" Groovarium Pro"));
        EXPECT_TRUE(splash.windowTitle().contains(kProduttore));
        splash.lnkWeb->clicked();
        splash.btnChiudi->click();
        EXPECT_EQ(splash.result(), QDialog::Accepted);
        return 0;
    });
    a.frmAvvio().imgCreditiClick();
    // The site icon opens kSitoWeb directly. Unlike the mailto address, the site is passed without
    // quotes.
    a.frmAvvio().imgSitoClick();
    const QString mail = QStringLiteral("\"mailto:") + kEmail + u'"';
    // The order is the order of the clicks: two mail opens from the about window, then the site
    // from the splash and from the start screen.
    EXPECT_EQ(shell.opened, (QStringList{mail, mail, kSitoWeb, kSitoWeb}));
    EXPECT_TRUE(kSitoWeb.startsWith(QStringLiteral("https://")));
}

TEST_F(GuidaTest, ThePdfGuideIsWritten)
{
    ASSERT_TRUE(scriviGuidaPdf(pathOf("Guida.pdf")));
    QFile f(pathOf("Guida.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // A title page and at least one page per topic.
    EXPECT_GE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 5);
    // The folder "manca" is not created, so the write must report failure.
    EXPECT_FALSE(scriviGuidaPdf(pathOf("manca/Guida.pdf")));
}
