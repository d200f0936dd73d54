// Start-up, wall clock, on the offscreen platform.
//
// BM_StartupToLoginShown: each repetition starts two fresh processes one after the
// other: a bare Qt program that shows one empty window, the floor that no Qt program
// starts below, and the program as main() builds it, up to its login window shown.
// Both leave as soon as their window is shown; the counters give both times and the
// program's as a multiple of the floor (goal: within 2x).
//
// BM_StartScreenAfterPassword: the right password typed and OK pressed, up to the start
// screen shown (goal: within 100 ms). BM_EditorFirstOpening: "Apri archivio" in the
// catalogue, up to the editor shown the first time (goal: under 150 ms).
#include "BenchPlatform.h"
#include "BenchSupport.h"
#include "app/ApriCatalogo.h"
#include "app/Avvio.h"
#include "app/Crypt.h"
#include "app/Groovarium.h"
#include "app/Password.h"
#include "editor/Cartoline.h"
#include "platform/Dialogs.h"
#include "platform/Italiano.h"
#include "platform/Pictures.h"
#include "platform/Platform.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString g_self;

// Leaves the event loop as soon as the window is shown.
void quitWhenShown(const QWidget& window)
{
    QTimer::singleShot(0, [&window] {
        if (window.isVisible())
            QCoreApplication::quit();
    });
}

int runBare(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(480, 300);
    window.show();
    quitWhenShown(window);
    return application.exec();
}

// As main() does, up to the login window.
int runProgram(int argc, char** argv, const QString& folder)
{
    TApplication application(argc, argv);
    setupItalian(application);
    DesktopDialogs dialogs;
    DesktopShell shell;
    Platform platform{dialogs, shell, folder};
    application.setDialogs(&dialogs);
    QApplication::setWindowIcon(programIcon());
    TGroovarium groovarium(platform);
    groovarium.start();
    quitWhenShown(groovarium.frmPassword());
    return application.exec();
}

// Milliseconds a child takes from its start to its end; negative when it fails.
double runChild(const QStringList& args)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    child.start(g_self, args);
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

void BM_StartupToLoginShown(benchmark::State& state)
{
    QTemporaryDir dir;
    double bare = 0;
    double program = 0;
    for (auto _ : state) {
        const double b = runChild({QStringLiteral("--bare")});
        const double p = runChild({QStringLiteral("--child"), dir.path() + u'/'});
        if (b < 0 || p < 0) {
            state.SkipWithError("child failed");
            break;
        }
        bare += b;
        program += p;
        state.SetIterationTime(p / 1000);
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bare / n;
    state.counters["login_ms"] = program / n;
    state.counters["x_bare"] = program / bare;
}
BENCHMARK(BM_StartupToLoginShown)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

// A program folder with the password file and one archive, and the application on it
// with its login window shown.
struct Avviato {
    Avviato()
    {
        quiet.platform.programFolder = dir.path() + u'/';
        scriviPassword(quiet.platform.programFolder, QStringLiteral("vinile"));
        if (!generator::writeArchive(quiet.platform.programFolder + QStringLiteral("Vinili.vin"), 100))
            qFatal("cannot write the archive");
        app = std::make_unique<TGroovarium>(quiet.platform);
        app->start();
        QCoreApplication::processEvents();
    }
    QTemporaryDir dir;
    QuietPlatform<> quiet;
    std::unique_ptr<TGroovarium> app;
};

void BM_StartScreenAfterPassword(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Avviato a;
        a.app->frmPassword().txtPassword->setText(QStringLiteral("vinile"));
        state.ResumeTiming();
        a.app->frmPassword().cmdOKClick();
        QCoreApplication::processEvents();
        if (!a.app->frmAvvio().isVisible())
            state.SkipWithError("start screen not shown");
        state.PauseTiming();
        a.app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartScreenAfterPassword)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditorFirstOpening(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Avviato a;
        a.app->frmPassword().txtPassword->setText(QStringLiteral("vinile"));
        a.app->frmPassword().cmdOKClick();
        a.app->frmAvvio().imgApp02Click();
        TfrmApriCatalogo& catalogo = a.app->frmApriCatalogo();
        catalogo.lstFiles->item(0)->setSelected(true);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        catalogo.btnApriClick();
        QCoreApplication::processEvents();
        if (!a.app->frmCartoline().isVisible())
            state.SkipWithError("editor not shown");
        state.PauseTiming();
        a.app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorFirstOpening)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && QByteArray(argv[1]) == "--bare") {
        int childArgc = 1;
        return runBare(childArgc, argv);
    }
    if (argc == 3 && QByteArray(argv[1]) == "--child") {
        int childArgc = 1;
        return runProgram(childArgc, argv, QString::fromLocal8Bit(argv[2]));
    }
    g_self = QString::fromLocal8Bit(argv[0]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    setupItalian(application);
    g_self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
