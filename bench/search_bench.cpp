// The search and on-sale lists on a 100,000-card archive (warm page cache):
// - a search with three filters, from the click on "Cerca" until the sorted list is
//   ready to paint, measured beside `LC_ALL=C grep -c -F -i WORD FILE > out` over the
//   same file in the same run (counters grep_ms and ratio = search / grep);
// - listing every card (no filter) and the on-sale list;
// - the memory of the full list: resident size before and after, window painted;
// - opening a listed card: one seek and one read, whatever the archive's size.
#include "BenchSupport.h"
#include "search/InVendita.h"
#include "search/ListPage.h"
#include "search/ListedCard.h"
#include "search/TrovaCartoline.h"

#include <QLabel>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>

using namespace bench;

namespace {

constexpr int kCards = 100000;

// One program folder with one archive of `count` cards, made once per size, its file
// read once so that every measurement starts from a warm cache.
struct Folder : ArchiveFolder<> {
    explicit Folder(int count) : ArchiveFolder(count) { warmPageCache(path); }
};

Folder& folder(int count = kCards)
{
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto& f = folders[count];
    if (!f)
        f = std::make_unique<Folder>(count);
    return *f;
}

// Runs one search in a fresh window: the time from the click until the list is ready.
double timedSearch(Folder& f, std::initializer_list<std::pair<const char*, const char*>> filters, int* lines = nullptr)
{
    TfrmTrovaCartoline w(*f.editor);
    w.lblMemory->setText(QStringLiteral("cartoline"));
    for (const auto& [edit, text] : filters)
        w.findChild<QLineEdit*>(QString::fromLatin1(edit))->setText(QString::fromUtf8(text));
    const auto start = std::chrono::steady_clock::now();
    w.btnCercaClick();
    const double s = seconds(start);
    if (lines)
        *lines = w.panContainer->lines().count();
    return s;
}

// Registered first, so that no earlier list has left freed memory to the allocator.
// Resident memory of the program with the search window open on the list of every
// card and painted, above the same program with the window open and empty.
void BM_ListAllMemory(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state) {
        TfrmTrovaCartoline w(*f.editor);
        w.show();
        w.grab();
        const double before = residentMB();
        w.btnCercaClick();
        w.grab();
        const double after = residentMB();
        state.counters["rss_before_MB"] = before;
        state.counters["rss_after_MB"] = after;
        state.counters["list_MB"] = after - before;
        state.counters["line_data_MB"] = static_cast<double>(w.panContainer->lines().memoryUsed()) / (1024.0 * 1024.0);
        w.close();
    }
}
BENCHMARK(BM_ListAllMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SearchThreeFiltersVsGrep(benchmark::State& state)
{
    Folder& f = folder();
    const QString out = f.platform.programFolder + QStringLiteral("grep.out");
    const std::string grep = QStringLiteral("LC_ALL=C grep -c -F -i blue '%1' > '%2'").arg(f.path, out).toStdString();
    double searchTotal = 0, grepTotal = 0;
    int lines = 0;
    for (auto _ : state) {
        const double s = timedSearch(f, {{"txtTitolo", "blue"}, {"txtEditore", "davis"}, {"txtAnno", "19"}}, &lines);
        state.SetIterationTime(s);
        searchTotal += s;
        const auto start = std::chrono::steady_clock::now();
        if (std::system(grep.c_str()) != 0)
            state.SkipWithError("grep failed");
        grepTotal += seconds(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["search_ms"] = searchTotal / n * 1000;
    state.counters["grep_ms"] = grepTotal / n * 1000;
    state.counters["ratio"] = searchTotal / grepTotal;
    state.counters["lines"] = lines;
}
BENCHMARK(BM_SearchThreeFiltersVsGrep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ListAllCards(benchmark::State& state)
{
    Folder& f = folder();
    int lines = 0;
    for (auto _ : state)
        state.SetIterationTime(timedSearch(f, {}, &lines));
    state.counters["lines"] = lines;
}
BENCHMARK(BM_ListAllCards)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OnSaleList(benchmark::State& state)
{
    Folder& f = folder();
    int lines = 0;
    for (auto _ : state) {
        TfrmInVendita w(*f.editor);
        const auto start = std::chrono::steady_clock::now();
        w.show(); // the list fills as the window shows
        state.SetIterationTime(seconds(start));
        lines = w.panContainer->lines().count();
        w.close();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_OnSaleList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Opening the last listed card: flat whatever the archive's size.
void BM_OpenListedCard(benchmark::State& state)
{
    Folder& f = folder(static_cast<int>(state.range(0)));
    const int position = static_cast<int>(state.range(0));
    for (auto _ : state)
        openListedCard(*f.editor, position);
}
BENCHMARK(BM_OpenListedCard)->Arg(1000)->Arg(10000)->Arg(kCards)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runWithApplication(argc, argv);
}
