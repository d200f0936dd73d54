#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vector>

// A print server of the test's own: cupsd with its configuration, spool, logs and
// socket in a temporary folder, and three queues of the CUPS-PDF virtual printer, one
// accepting jobs, one paused, one rejecting them. The system's print server, if any, is
// never touched: libcups is pointed at this server's socket for the calling thread only
// (the thread that prints), and pointed back when the server goes.
class TestPrintServer {
  public:
    static inline const QString kAccepting = QStringLiteral("GroovariumProva");
    static inline const QString kPaused = QStringLiteral("GroovariumPausa");
    static inline const QString kRejecting = QStringLiteral("GroovariumRifiuta");

    TestPrintServer();
    ~TestPrintServer();
    TestPrintServer(const TestPrintServer&) = delete;
    TestPrintServer& operator=(const TestPrintServer&) = delete;

    // Empty when the server runs; otherwise why it could not start, to skip the test.
    const QString& whyNot() const { return m_whyNot; }

    // Stops the server, as when it goes away while the print dialog is open.
    void stop();

    struct Job {
        int id;
        int state; // IPP job state: 3 pending, 4 held, 5 processing, 9 completed...
    };
    // The jobs of a queue, completed ones included, oldest first.
    std::vector<Job> jobs(const QString& queue) const;
    // Waits until the job is completed, then reads back and removes the PDF file that
    // CUPS-PDF wrote for it; empty when there is none within `seconds`.
    QByteArray printedPdf(int job, int seconds = 60);

  private:
    QString m_whyNot;
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_cupsd;
    QString m_outputFolder;
    bool m_madeOutputFolder = false;
};
