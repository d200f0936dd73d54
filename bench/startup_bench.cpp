// Start-up, on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
//
// BM_StartupToLoginShown: each round starts three fresh programs, built beside this
// benchmark, in turns: startup_bare, a Qt Widgets program linked with Qt Widgets alone
// that shows one empty window of the login window's size; the same with a line of text
// in the window (startup_bare --testo), which sets up the fonts as every window with
// words must; and startup_login, the program's own main() linked as the program is, up
// to its login window drawn. Each tells the moment of its first paint and its CPU time by
// then; the counters give the medians and the program's as a multiple of each floor, for
// wall and CPU time (goal: within 2x of the window with text, x_testo).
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
#include "platform/Italiano.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <ctime>
#include <vector>

#include <memory>

namespace {

// Where a program of the round was when its window was first drawn.
struct Shown {
    double wallMs = -1; // from just before its start
    double cpuMs = -1;
};

long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Starts one of the two programs and reads the line it writes at its first paint; a
// failure leaves both figures negative.
Shown runProgram(const QString& program, const QStringList& args)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    const long long started = monotonicNs();
    child.start(QStringLiteral(GP_STARTUP_DIR "/") + program, args);
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 3 || words[0] != "shown")
        return {};
    return {(words[1].toLongLong() - started) / 1e6, words[2].toLongLong() / 1e6};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartupToLoginShown(benchmark::State& state)
{
    struct Program {
        const char* counter;
        QString name;
        QStringList args;
        std::vector<double> wall, cpu;
    };
    std::array<Program, 3> programs{{{"bare", QStringLiteral("startup_bare"), {}, {}, {}},
                                     {"testo", QStringLiteral("startup_bare"), {QStringLiteral("--testo")}, {}, {}},
                                     {"login", QStringLiteral("startup_login"), {}, {}, {}}}};
    std::size_t first = 0;
    for (auto _ : state) {
        // Each round begins with another of the three, so that none always starts on
        // caches another has just warmed.
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Program& p = programs[(first + i) % programs.size()];
            const Shown shown = runProgram(p.name, p.args);
            if (shown.wallMs < 0) {
                state.SkipWithError("a start-up program failed");
                return;
            }
            p.wall.push_back(shown.wallMs);
            p.cpu.push_back(shown.cpuMs);
        }
        first = (first + 1) % programs.size();
        state.SetIterationTime(programs[2].wall.back() / 1000);
    }
    const Program& login = programs[2];
    for (const Program& p : programs) {
        const std::string name(p.counter);
        state.counters[name + "_ms"] = median(p.wall);
        state.counters[name + "_cpu_ms"] = median(p.cpu);
        if (&p != &login) {
            state.counters["x_" + name] = median(login.wall) / median(p.wall);
            state.counters["x_" + name + "_cpu"] = median(login.cpu) / median(p.cpu);
        }
    }
}
BENCHMARK(BM_StartupToLoginShown)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    setupItalian(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
