// Start-up to the login window shown, wall clock, on the offscreen platform: each
// repetition starts a fresh process that builds the application as main() does, shows
// the login window and leaves as soon as it is exposed.
#include "app/Groovarium.h"
#include "app/Password.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "platform/Shell.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

QString g_self;

int runChild(int argc, char** argv, const QString& folder)
{
    TApplication application(argc, argv);
    DesktopDialogs dialogs;
    DesktopShell shell;
    Platform platform{dialogs, shell, folder};
    TGroovarium groovarium(platform);
    groovarium.start();
    QTimer::singleShot(0, [&] {
        if (groovarium.frmPassword().isVisible())
            QCoreApplication::quit();
    });
    return application.exec();
}

void BM_StartupToLoginShown(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(g_self, {QStringLiteral("--child"), dir.path() + u'/'});
        if (!child.waitForFinished(30000) || child.exitCode() != 0)
            state.SkipWithError("child failed");
    }
}
BENCHMARK(BM_StartupToLoginShown)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child") {
        int childArgc = 1;
        return runChild(childArgc, argv, QString::fromLocal8Bit(argv[2]));
    }
    g_self = QString::fromLocal8Bit(argv[0]);
    QCoreApplication core(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
