#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "app/Program.h"
#include "raster/Jpeg.h"
#include "testsupport/JpegTools.h"
#include "testsupport/SheetPhotos.h"
#include "testsupport/TestRaster.h"

namespace lisko {
namespace {

constexpr int kPhotos = 20;

// Twenty 12-megapixel camera photos of a page, written once.
QStringList CameraPhotos(const QTemporaryDir& dir) {
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(test::PageLike24(4000, 3000, 5), 92);
    QStringList paths;
    for (int k = 0; k < kPhotos; ++k) {
        const QString path =
            dir.filePath(QStringLiteral("photo%1.jpg").arg(k, 2, 10, QLatin1Char('0')));
        test::WriteFileBytes(path.toStdString(), std::vector<char>(jpeg.begin(), jpeg.end()));
        paths << path;
    }
    return paths;
}

// Twenty 12-megapixel camera photos of a sheet of notes on a desk, upright and sideways, written
// once.
QStringList CameraSheetPhotos(const QTemporaryDir& dir) {
    QStringList paths;
    std::vector<QString> drawn;
    for (const test::SheetScene& scene : test::SheetScenes()) {
        if (scene.name != QLatin1String("plain_desk") &&
            scene.name != QLatin1String("wood_desk_perspective"))
            continue;
        // The scene at a camera's size, its sheet where it was.
        test::SheetScene camera = scene;
        const double scale = 4000.0 / std::max(scene.width, scene.height);
        camera.width = static_cast<int>(scene.width * scale);
        camera.height = static_cast<int>(scene.height * scale);
        for (QPointF& corner : *camera.sheet)
            corner *= scale;
        drawn.push_back(dir.filePath(scene.name + QStringLiteral(".jpg")));
        test::SaveSheetPhoto(camera, drawn.back());
    }
    for (int k = 0; k < kPhotos; ++k) {
        const QString path =
            dir.filePath(QStringLiteral("sheet%1.jpg").arg(k, 2, 10, QLatin1Char('0')));
        QFile::copy(drawn[static_cast<std::size_t>(k) % drawn.size()], path);
        paths << path;
    }
    return paths;
}

// The CPU time the calling thread, or the whole process, has used so far, in nanoseconds.
qint64 CpuNanoseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return qint64{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

qint64 ThreadCpuNanoseconds() {
    return CpuNanoseconds(CLOCK_THREAD_CPUTIME_ID);
}

// Adds the photos as "Добавить файлы" does, in each iteration. A 1 ms timer ticks on the window's
// thread throughout; max_gap_ms is the longest the window's event loop kept it waiting, up to the
// end of the batch, and max_busy_ms the most CPU time the window's thread spent between two
// ticks: the gap's own share, which other processes competing for the cores do not inflate.
// process_cpu_ms is the CPU time of all the program's threads per batch, the workers' included:
// a measure of the work that a busy machine does not change.
void MeasureAdding(benchmark::State& state, TForm1& window, const QStringList& photos) {
    double longestGap = 0;
    double longestBusy = 0;
    qint64 processCpu = 0;
    for (auto _ : state) {
        const qint64 processStart = CpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID);
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 gap = 0;
        qint64 lastCpu = ThreadCpuNanoseconds();
        qint64 busy = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = ThreadCpuNanoseconds();
            gap = std::max(gap, now - last);
            busy = std::max(busy, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        });
        clock.start();
        ticker.start();
        window.AddFiles(photos);
        gap = std::max(gap, clock.nsecsElapsed() - last);
        busy = std::max(busy, ThreadCpuNanoseconds() - lastCpu);
        ticker.stop();
        processCpu += CpuNanoseconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        longestGap = std::max(longestGap, static_cast<double>(gap) / 1e6);
        longestBusy = std::max(longestBusy, static_cast<double>(busy) / 1e6);

        state.PauseTiming();
        if (window.Photos().Count() != photos.size()) state.SkipWithError("photos were not added");
        window.RemoveAllClick();
        state.ResumeTiming();
    }
    state.counters["max_gap_ms"] = longestGap;
    state.counters["max_busy_ms"] = longestBusy;
    state.counters["process_cpu_ms"] =
        static_cast<double>(processCpu) / 1e6 / static_cast<double>(state.iterations());
}

// The window is on screen before the user can add anything: its first paint (about 30 ms of
// fonts and style) is not part of a batch.
void ShowWindow(Forms& forms) {
    forms.form1.show();
    QCoreApplication::processEvents();
}

// Adding 20 camera photos of a page.
void BM_AddTwentyCameraPhotos(benchmark::State& state) {
    const QTemporaryDir sources;
    const QStringList photos = CameraPhotos(sources);
    Forms forms;
    ShowWindow(forms);
    MeasureAdding(state, forms.form1, photos);
}
BENCHMARK(BM_AddTwentyCameraPhotos)->Unit(benchmark::kMillisecond)->Iterations(2);

// Adding 20 camera photos of a sheet on a desk with "Авто для новых снимков" off (0) and on (1):
// on, each photo is straightened and cropped to its writing by the import's workers.
void BM_AddTwentySheetPhotos(benchmark::State& state) {
    const QTemporaryDir sources;
    const QStringList photos = CameraSheetPhotos(sources);
    Forms forms;
    forms.form1.sCheckBoxAutoNew->setChecked(state.range(0) != 0);
    ShowWindow(forms);
    MeasureAdding(state, forms.form1, photos);
}
BENCHMARK(BM_AddTwentySheetPhotos)
    ->ArgName("auto")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace lisko

// The window runs offscreen, with settings, working copies and the update check of this run's own.
int main(int argc, char* argv[]) {
    const QTemporaryDir home;
    if (!home.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("LISKO_SCRATCH_DIR", QFile::encodeName(home.filePath(QStringLiteral("scratch"))));
    qputenv("LISKO_UPDATE_URL", "http://127.0.0.1:1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
