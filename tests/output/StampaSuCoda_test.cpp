// The record sheet printed on real print queues of a print server of the test's own.
#include "TestPrintServer.h"
#include "editor/EditorFixture.h"
#include "output/FinestraScheda.h"
#include "output/StampaCartolina.h"
#include "support/Files.h"
#include "support/PdfText.h"

#include <QPrinter>
#include <QPushButton>

class StampaSuCodaTest : public EditorTest {};

// The print system's answer decides what the user is told. A queue that accepts the job
// prints it: the file the virtual printer wrote holds the sheet. A paused queue keeps
// the job for later and nothing is said. A queue that is not accepting jobs, or a print
// server gone away while the print dialog was open, gets the record sheet's warning,
// and no job is left behind.
TEST_F(StampaSuCodaTest, TheRecordSheetOnRealPrintQueues)
{
    TestPrintServer server;
    if (!server.whyNot().isEmpty())
        GTEST_SKIP() << server.whyNot().toStdString();
    edit(Campo::Titolo)->setText(QStringLiteral("Kind of Blue"));
    edit(Campo::Editore)->setText(QStringLiteral("Miles Davis"));

    struct Case {
        const char* what;
        QString queue;
        bool serverGoes;
        bool warned;
        int state; // of the new job; 0 for none
    };
    const Case cases[] = {
        {"accepting", TestPrintServer::kAccepting, false, false, 9},
        {"paused", TestPrintServer::kPaused, false, false, 3},
        {"rejecting", TestPrintServer::kRejecting, false, true, 0},
        {"the server goes away", TestPrintServer::kAccepting, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TestPrintServer::Job> before = server.jobs(c.queue);
        TfrmStampaCartolina w(*form);
        w.show();
        dialogs.expectPrint(pathOf(QStringLiteral("non usato.pdf")), [&](QPrinter& printer) {
            // The user picks the queue instead of a file.
            printer.setOutputFileName(QString());
            printer.setPrinterName(c.queue);
            EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
            EXPECT_EQ(printer.printerName(), c.queue);
            if (c.serverGoes)
                server.stop();
        });
        if (c.warned)
            dialogs.expect(Dialogs::Kind::Warning, kMsgStampaScheda);
        w.btnStampa->click();
        EXPECT_FALSE(dialogs.pending());
        EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("non usato.pdf"))));
        if (c.serverGoes)
            break;

        const std::vector<TestPrintServer::Job> after = server.jobs(c.queue);
        ASSERT_EQ(after.size(), before.size() + (c.state ? 1 : 0));
        if (!c.state)
            continue;
        const TestPrintServer::Job job = after.back();
        if (c.state == 3) {
            EXPECT_EQ(job.state, 3); // pending until the queue starts again
            continue;
        }
        const QByteArray pdf = server.printedPdf(job.id);
        ASSERT_FALSE(pdf.isEmpty()) << "the virtual printer wrote no file";
        ASSERT_TRUE(writeFile(pathOf(QStringLiteral("stampato.pdf")), pdf));
        PdfText text;
        ASSERT_TRUE(text.load(pathOf(QStringLiteral("stampato.pdf"))));
        EXPECT_EQ(text.pageCount, 1);
        EXPECT_TRUE(text.findLine(QStringLiteral("Kind of Blue")));
        EXPECT_TRUE(text.allText().contains(QStringLiteral("Miles Davis")));
    }
}
