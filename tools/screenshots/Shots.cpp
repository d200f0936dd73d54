/*
 * Keeps the registry of shots and the Studio that each shot works in. Register objects defined at
 * namespace scope in the shot files add entries during static initialisation, and registered()
 * returns them sorted by name. StudioDialogs answers the program's prompts from two queues that a
 * shot fills in advance, front first. Studio owns a temporary program folder and a thumbnail
 * cache, and points XDG_CACHE_HOME at that cache for its lifetime. It makes the application and
 * the editor on first use and counts the pictures saved and failed.
 */
#include "Shots.h"

#include "ArchiveGenerator.h"
#include "app/Groovarium.h"
#include "editor/Cartoline.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace shots {

namespace {

std::vector<Entry>& table()
{
    // A function-local static exists before the first Register constructor uses it, whatever order
    // the files' static initialisers run in.
    static std::vector<Entry> entries;
    return entries;
}

} // namespace

Register::Register(const char* name, Take take)
{
    table().push_back({QString::fromLatin1(name), std::move(take)});
}

std::vector<Entry> registered()
{
    std::vector<Entry> entries = table();
    // A sorted copy; std::sort is not stable, so entries sharing a name come out in an unspecified
    // order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// Every message is printed to stderr and answered true.
bool StudioDialogs::message(QWidget*, Kind, const QString& text)
{
    std::fprintf(stderr, "  messaggio: %s\n", qPrintable(text));
    return true;
}

QString StudioDialogs::openFileName(QWidget*, const QString&, const QString&, const QString&)
{
    // When no file name is queued, the answer is an empty name.
    if (openFiles.empty())
        return {};
    QString f = openFiles.front();
    openFiles.pop_front();
    return f;
}

int StudioDialogs::execModal(QDialog& window)
{
    if (modal.empty())
        return QDialog::Rejected;
    // The step is taken off the queue before it runs, so a modal dialog opened from inside the
    // step gets the next queued step.
    auto step = std::move(modal.front());
    modal.pop_front();
    return step(window);
}

// The old XDG_CACHE_HOME is read before it is replaced. The program folder is the temporary
// directory plus '/', so pathOf only appends a name.
Studio::Studio(QString outputFolder)
    : m_output(std::move(outputFolder)),
      m_oldCache(qgetenv("XDG_CACHE_HOME")), m_platform{m_dialogs, m_shell, m_dir.path() + u'/'}
{
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
}

Studio::~Studio()
{
    // Windows go before the folder they read.
    m_editor.reset();
    // Any other top-level windows are closed, and their events handled, before the temporary
    // folders are removed.
    m_application.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QApplication::processEvents();
    // An old value that was set but empty ends up unset.
    if (m_oldCache.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", m_oldCache);
}

QString Studio::sampleArchive(const QString& name, int cards)
{
    const QString path = pathOf(name + QStringLiteral(".vin"));
    // qFatal ends the run when the archive cannot be written.
    if (!generator::writeArchive(path, cards))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

TGroovarium& Studio::application()
{
    if (!m_application)
        m_application = std::make_unique<TGroovarium>(m_platform);
    return *m_application;
}

TfrmCartoline& Studio::editor(const QString& name)
{
    // `name` is used only on the first call; later calls return the same editor, whatever name
    // they pass.
    if (!m_editor) {
        m_editor = std::make_unique<TfrmCartoline>(m_platform);
        m_editor->lblFile->setText(pathOf(name + QStringLiteral(".vin")));
        m_editor->lblNome->setText(name);
    }
    return *m_editor;
}

void Studio::save(QWidget& window, const QString& file)
{
    if (!window.isVisible())
        window.show();
    // Pending layout and paint events run before grab, so the picture shows the settled window.
    QApplication::processEvents();
    save(window.grab().toImage(), file);
}

void Studio::save(const QImage& picture, const QString& file)
{
    const QString path = m_output + u'/' + file + QStringLiteral(".png");
    // A null image, for example from a failed pdfPage, counts as a failure like a failed write.
    if (picture.isNull() || !picture.save(path)) {
        std::fprintf(stderr, "  non scritta: %s\n", qPrintable(path));
        ++m_failed;
        return;
    }
    ++m_saved;
}

void Studio::activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    // Counted as a failure, but the shot goes on.
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "  la finestra non diventa attiva\n");
        ++m_failed;
    }
}

void Studio::waitFor(const char* what, const std::function<bool()>& done, int timeoutMs)
{
    if (!QTest::qWaitFor(done, timeoutMs)) {
        std::fprintf(stderr, "  non avvenuto: %s\n", what);
        ++m_failed;
    }
}

QImage Studio::pdfPage(const QString& pdf, int dpi)
{
    const QString prefix = pathOf(QStringLiteral("pagina"));
    // The exit code is ignored. When pdftoppm is missing or fails, the QImage below is null, and
    // saving it counts a failure.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                                   QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                   QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace shots
