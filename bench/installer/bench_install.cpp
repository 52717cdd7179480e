// The install's file work in process, beside plain writes of the same bytes with and without a
// sync, on a card folder in tmpfs and one on disk. The process start that hyperfine's figures
// carry is left out here.
//
// Card folders: NAVAK_BENCH_TMPFS_CARD (default /dev/shm/navak-bench-card/) and
// NAVAK_BENCH_DISK_CARD (default /var/tmp/navak-bench-card/).

#include "bench/installer/install_steps.h"

#include "installer/card_layout.h"
#include "installer/payload.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The values travel as the first benchmark argument and are cast back from state.range(0).
enum Medium { kTmpfs = 0, kDisk = 1 };

QString CardRoot(Medium medium)
{
    const char* variable = medium == kTmpfs ? "NAVAK_BENCH_TMPFS_CARD" : "NAVAK_BENCH_DISK_CARD";
    const char* fallback = medium == kTmpfs ? "/dev/shm/navak-bench-card/" : "/var/tmp/navak-bench-card/";
    const char* chosen = std::getenv(variable);
    // A variable that is set but empty counts as unset and gives the default folder.
    QString root = QFile::decodeName(chosen && *chosen ? chosen : fallback);
    // InstallOnto expects a root that ends in a separator, so one is added where the variable
    // leaves it out.
    if (!root.endsWith(u'/'))
        root += u'/';
    QDir().mkpath(root);
    return root;
}

void Label(benchmark::State& state, Medium medium, int font)
{
    const auto payload = navak::FindFont(font);
    state.SetLabel(std::string(medium == kTmpfs ? "tmpfs" : "disk") + " font0" + std::to_string(font) + " "
                   + std::to_string(payload ? payload->size() : 0) + " B");
    if (payload)
        state.SetBytesProcessed(std::int64_t(state.iterations()) * 4 * std::int64_t(payload->size()));
}

// What the program does: folders, four durable writes read back, folder flushes.
void Install(benchmark::State& state, bool readBack)
{
    const auto medium = Medium(state.range(0));
    const int font = int(state.range(1));
    const QString root = CardRoot(medium);
    // Folders left by an interrupted run would make the first InstallOnto stop with the fonts
    // already there.
    navak::bench::RemoveInstall(root);
    for (auto _ : state) {
        if (const QString error = navak::bench::InstallOnto(root, font, readBack); !error.isEmpty()) {
            // The error text becomes the benchmark's result, and the loop must be left by hand
            // after SkipWithError.
            state.SkipWithError(qPrintable(error));
            break;
        }
        // Removal is needed before the next install can succeed, but it is not part of the cost,
        // so the clock stops for it.
        state.PauseTiming();
        navak::bench::RemoveInstall(root);
        state.ResumeTiming();
    }
    Label(state, medium, font);
}

void BM_Install(benchmark::State& state)
{
    Install(state, true);
}
void BM_InstallWithoutReadBack(benchmark::State& state)
{
    Install(state, false);
}

// What cp does for the same four names: create, write, close, no flush; `sync` optionally after.
void PlainWrites(benchmark::State& state, bool syncAfter)
{
    const auto medium = Medium(state.range(0));
    const int font = int(state.range(1));
    const QString root = CardRoot(medium);
    const auto payload = navak::FindFont(font);
    if (!payload) {
        state.SkipWithError("payload not found");
        return;
    }
    const auto [resourceDir, fontsDir] = navak::CardFoldersOf(root);
    navak::bench::RemoveInstall(root);
    for (auto _ : state) {
        QDir().mkpath(fontsDir);
        for (const QString& name : navak::kInstallOrder) {
            const int fd = ::open(QFile::encodeName(navak::FontFilePath(fontsDir, name)).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, payload->data(), payload->size()) != ssize_t(payload->size())) {
                state.SkipWithError("write failed");
                return;
            }
            ::close(fd);
        }
        if (syncAfter)
            ::sync();
        state.PauseTiming();
        navak::bench::RemoveInstall(root);
        state.ResumeTiming();
    }
    Label(state, medium, font);
}

void BM_PlainWritesThenSync(benchmark::State& state)
{
    PlainWrites(state, true);
}
void BM_PlainWrites(benchmark::State& state)
{
    PlainWrites(state, false);
}

// Two media times five fonts gives ten runs for each benchmark that applies this.
void Cases(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"medium", "font"});
    for (int medium : {kTmpfs, kDisk}) {
        for (int font = 1; font <= 5; ++font)
            benchmark->Args({medium, font});
    }
    // Real time, because waiting for a disk uses hardly any CPU time and would otherwise vanish
    // from the figures and rates.
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK(BM_Install)->Apply(Cases);
BENCHMARK(BM_InstallWithoutReadBack)->Apply(Cases);
BENCHMARK(BM_PlainWritesThenSync)->Apply(Cases);
BENCHMARK(BM_PlainWrites)->Apply(Cases);

BENCHMARK_MAIN();
