#include "output/SchedaVinile.h"

#include "editor/EditorFixture.h"
#include "output/AnteprimaCartolina.h"
#include "output/StampaCartolina.h"
#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "platform/ReportPreview.h"
#include "support/PdfText.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QToolBar>

namespace {

// Positions on the sheet in millimetres from the paper's corner (margins of 10).
constexpr double kMargin = 10;

std::pair<double, double> column(CampoScheda::Colonna c)
{
    using C = CampoScheda::Colonna;
    switch (c) {
    case C::Intera:
        return {1, 188};
    case C::MetaSinistra:
        return {1, 93};
    case C::MetaDestra:
        return {96, 93};
    case C::PrimoTerzo:
        return {1, 44};
    case C::TerzoCentrale:
        return {47, 47};
    case C::UltimoTerzo:
        return {96, 93};
    }
    return {};
}

// The box of a field's caption and of its value, on the paper.
QRectF captionBox(const CampoScheda& c)
{
    const auto [left, width] = column(c.colonna);
    return QRectF(kMargin + left, kMargin + 139 + (c.riga - 1) * 14, width, 4.8);
}
QRectF valueBox(const CampoScheda& c)
{
    return captionBox(c).translated(0, 5).adjusted(0, 0, 0, 6 - 4.8);
}

// Whether a picture's pixel is the test cover's red (and not white or a caption's blue).
bool isRed(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90;
}

} // namespace

class SchedaVinileTest : public EditorTest {
  protected:
    // Every field filled, with blanks around it that must not print.
    void fillAll()
    {
        for (int i = 0; i < kCampiTesto; ++i) {
            const Campo c = static_cast<Campo>(i);
            edit(c)->setText(QStringLiteral("  Valore %1  ").arg(QString::fromLatin1(campoInfo(c).name)));
        }
        edit(Campo::Titolo)->setText(QStringLiteral("  Kind of Blue  "));
        edit(Campo::Valore)->setText(QStringLiteral("0,00"));
        edit(Campo::Testo)->setText(QStringLiteral("[Prima stampa] {rara} <ok>"));
        form->lblNome->setText(QStringLiteral(" Jazz "));
    }

    // Opens the print window, presses "Stampa" and prints to a PDF file.
    QString print()
    {
        const QString path = pathOf(QStringLiteral("scheda.pdf"));
        TfrmStampaCartolina w(*form);
        w.show();
        dialogs.expectPrint(path);
        w.btnStampa->click();
        EXPECT_FALSE(w.isVisible());
        return path;
    }
};

// The sheet prints every caption over its box and every field's text trimmed inside it,
// from what the editor shows on a card never saved; the title in its band, the archive
// name above it; brackets as they are, the value in its text form.
TEST_F(SchedaVinileTest, PrintsCaptionsAndTrimmedValuesInTheirBoxes)
{
    fillAll();
    ASSERT_TRUE(form->lblPosizione->text().isEmpty());
    PdfText text;
    ASSERT_TRUE(text.load(print()));
    ASSERT_EQ(text.pageCount, 1);
    EXPECT_TRUE(dialogs.shown().empty());

    const PdfLine nome = text.textIn(0, QRectF(kMargin + 1, kMargin + 0.5, 188, 4));
    EXPECT_EQ(nome.text, QStringLiteral("Jazz"));
    EXPECT_NEAR(nome.mm.left(), kMargin + 1, 0.5);
    const PdfLine titolo = text.textIn(0, QRectF(kMargin + 1, kMargin + 5, 188, 8));
    EXPECT_EQ(titolo.text, QStringLiteral("Kind of Blue"));
    EXPECT_NEAR(titolo.mm.center().x(), kMargin + 1 + 94, 0.5);
    EXPECT_NEAR(titolo.mm.center().y(), kMargin + 6.2 + 3, 0.5);

    for (const CampoScheda& c : kCampiScheda) {
        SCOPED_TRACE(c.didascalia);
        const PdfLine caption = text.textIn(0, captionBox(c));
        EXPECT_EQ(caption.text, QString::fromUtf8(c.didascalia));
        EXPECT_NEAR(caption.mm.left(), captionBox(c).left() + 1, 0.5);
        EXPECT_NEAR(caption.mm.center().y(), captionBox(c).top() + 1 + 1.8, 0.5);

        const PdfLine value = text.textIn(0, valueBox(c));
        EXPECT_EQ(value.text, trimControls(edit(c.campo)->text()).simplified());
        EXPECT_NEAR(value.mm.left(), valueBox(c).left() + 1, 0.5);
        EXPECT_NEAR(value.mm.center().y(), valueBox(c).top() + 1.4 + 2, 0.5);
    }
    EXPECT_EQ(text.textIn(0, valueBox(kCampiScheda[15])).text, QStringLiteral("[Prima stampa] {rara} <ok>"));
    EXPECT_EQ(text.textIn(0, valueBox(kCampiScheda[13])).text, QStringLiteral("0,00"));
}

// Empty fields print as empty boxes under their captions; a value longer than its box
// is cut at the box's right edge and nothing wraps.
TEST_F(SchedaVinileTest, EmptyFieldsStayEmptyAndLongValuesAreCut)
{
    const QString lunga = QStringLiteral("Lato A: So What, Freddie Freeloader, Blue in Green; Lato B: All Blues, "
                                         "Flamenco Sketches; ristampa del 1997 con due tracce in più e una nota "
                                         "che continua ben oltre il bordo destro del riquadro della scheda");
    edit(Campo::Note)->setText(lunga);
    ASSERT_EQ(edit(Campo::Note)->text(), lunga);
    // A new card: every field empty but the value's 0,00.
    EXPECT_EQ(trimControls(edit(Campo::Valore)->text()), QStringLiteral("0,00"));
    PdfText text;
    ASSERT_TRUE(text.load(print()));
    for (const CampoScheda& c : kCampiScheda) {
        SCOPED_TRACE(c.didascalia);
        EXPECT_EQ(text.textIn(0, captionBox(c)).text, QString::fromUtf8(c.didascalia));
        if (c.campo != Campo::Note) {
            EXPECT_EQ(text.textIn(0, valueBox(c)).text, trimControls(edit(c.campo)->text()));
        }
    }
    const QRectF note = valueBox(kCampiScheda[19]);
    const PdfLine printed = text.textIn(0, note.adjusted(0, 0, 100, 0));
    EXPECT_TRUE(lunga.startsWith(printed.text)) << printed.text.toStdString();
    EXPECT_LT(printed.text.size(), lunga.size());
    EXPECT_LE(printed.mm.right(), note.right() - 1 + 0.05);
    EXPECT_GT(printed.mm.right(), note.right() - 1 - 3);
    EXPECT_EQ(text.lines().size(), text.lines(0).size());
}

// The cover fills its 188 x 121 mm box with its proportions kept and centred, however
// large or small the photo; it goes into the PDF at print resolution, not at the
// camera's. A slot without a photo prints its blank picture.
TEST_F(SchedaVinileTest, CoverFitsItsBoxAndAMissingOnePrintsTheBlankPicture)
{
    const QRectF box(kMargin + 1, kMargin + 16, 188, 121);
    struct Case {
        QSize pixels;
        QRectF expected;
    };
    const Case cases[] = {
        {QSize(6000, 1500), QRectF(box.left(), box.top() + (121 - 47) / 2.0, 188, 47)},
        {QSize(300, 1200), QRectF(box.left() + (188 - 30.25) / 2, box.top(), 30.25, 121)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels.width());
        QImage red(c.pixels, QImage::Format_RGB32);
        red.fill(QColor(210, 20, 30));
        const QString file = pathOf(QStringLiteral("rossa.jpg"));
        ASSERT_TRUE(red.save(file, "JPEG", 95));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(form->imgFoto->setEncoded(f.readAll()));

        const QString pdf = print();
        const auto images = pdfImageSizes(pdf);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_LE(images[0].width(), dimensioneCopertina().width());
        EXPECT_LE(images[0].height(), dimensioneCopertina().height());
        // A JPEG larger than the box was not decoded whole for printing.
        EXPECT_FALSE(form->imgFoto->isDecoded());

        const int dpi = 50;
        const QImage page = pdfPageImage(pdf, 0, dpi);
        ASSERT_FALSE(page.isNull());
        QRect painted;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (isRed(page.pixel(x, y)))
                    painted |= QRect(x, y, 1, 1);
        const double mm = 25.4 / dpi;
        EXPECT_NEAR(painted.left() * mm, c.expected.left(), 0.6);
        EXPECT_NEAR((painted.right() + 1) * mm, c.expected.right(), 0.6);
        EXPECT_NEAR(painted.top() * mm, c.expected.top(), 0.6);
        EXPECT_NEAR((painted.bottom() + 1) * mm, c.expected.bottom(), 0.6);
    }

    form->imgFoto->showBlank();
    const QString pdf = print();
    const auto images = pdfImageSizes(pdf);
    ASSERT_EQ(images.size(), 1u);
    const QSize blank = form->imgFoto->blankImage().size();
    EXPECT_NEAR(double(images[0].width()) / images[0].height(), double(blank.width()) / blank.height(), 0.01);
    EXPECT_EQ(images[0].height(), dimensioneCopertina().height());
    // The blank picture's light blue background fills the box's height.
    const QImage page = pdfPageImage(pdf, 0, 50);
    const QRgb middle = page.pixel(qRound(box.center().x() / 25.4 * 50), qRound((box.top() + 2) / 25.4 * 50));
    EXPECT_NE(middle, qRgb(255, 255, 255));
}

// Cancelling the print dialog prints nothing, shows nothing and closes the window, as
// "Annulla" does; a printing that fails gets the warning and the window closes.
TEST_F(SchedaVinileTest, CancelAnnullaAndFailure)
{
    {
        TfrmStampaCartolina w(*form);
        w.show();
        dialogs.expectPrint(QString());
        w.btnStampa->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(dialogs.shown().empty());
    }
    {
        TfrmStampaCartolina w(*form);
        w.show();
        w.btnAnnulla->click();
        EXPECT_FALSE(w.isVisible());
    }
    {
        TfrmStampaCartolina w(*form);
        w.show();
        dialogs.expectPrint(pathOf(QStringLiteral("manca/scheda.pdf")));
        dialogs.expect(Dialogs::Kind::Warning, kMsgStampaScheda);
        w.btnStampa->click();
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dialogs.printedPageCounts(), (std::vector<int>{1, 1}));
}

// The preview window shows the one-page sheet, maximised and modal, with print, zoom,
// full screen and close only; it prints through the print dialog as well, and a
// failed printing from it gets the print window's warning.
TEST_F(SchedaVinileTest, PreviewShowsTheSheetAndPrintsFromIt)
{
    fillAll();
    TfrmAnteprimaCartolina w(*form);
    EXPECT_EQ(w.windowTitle(), QStringLiteral(" Anteprima di stampa"));
    EXPECT_EQ(w.btnStampa->text(), QStringLiteral("Mostra anteprima"));
    w.show();
    const QString pdf = pathOf(QStringLiteral("da_anteprima.pdf"));
    dialogs.expectModal([&](QDialog& d) {
        auto* preview = dynamic_cast<TReportPreview*>(&d);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return int(QDialog::Rejected);
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        EXPECT_TRUE(d.isModal());
        QStringList shown;
        for (QAction* a : preview->barComandi->actions())
            if (!a->isSeparator())
                shown << a->text();
        EXPECT_EQ(shown, QStringList({"Stampa", "Riduci", "Ingrandisci", "100%", "Schermo intero", "Chiudi"}));
        d.show();
        preview->preview->updatePreview();
        EXPECT_EQ(preview->preview->pageCount(), 1);
        EXPECT_DOUBLE_EQ(preview->preview->zoomFactor(), 1.0);

        dialogs.expectPrint(pdf);
        preview->actStampa->trigger();
        dialogs.expectPrint(pathOf(QStringLiteral("manca/x.pdf")));
        dialogs.expect(Dialogs::Kind::Warning, kMsgStampaScheda);
        preview->actStampa->trigger();
        preview->actChiudi->trigger();
        return d.result();
    });
    w.btnStampa->click();
    EXPECT_FALSE(w.isVisible());
    PdfText text;
    ASSERT_TRUE(text.load(pdf));
    EXPECT_EQ(text.textIn(0, QRectF(kMargin + 1, kMargin + 5, 188, 8)).text, QStringLiteral("Kind of Blue"));
}

