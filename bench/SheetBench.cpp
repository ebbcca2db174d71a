#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <vector>

#include "photo/Content.h"
#include "photo/Lisko.h"
#include "photo/Sheet.h"
#include "testsupport/JpegTools.h"
#include "testsupport/SheetPhotos.h"

namespace lisko {
namespace {

// A 2048 x 1536 photo of a sheet on a wooden desk: its working copy is 1500 x 1125.
struct SheetFixture {
    test::TempDir dir;
    test::TempDir scratch;
    std::unique_ptr<TLisko> photo;
    TFastDIB working;

    SheetFixture() {
        const test::SheetScene scene = test::SheetScenes()[1];
        const QString file = QString::fromStdString((dir / "sheet.jpg").string());
        test::SaveSheetPhoto(scene, file);
        photo = std::make_unique<TLisko>(file, QString::fromStdString(scratch.Path().string()));
        working = TFastDIB::LoadJpegFile(photo->WorkFile.toStdString());
        if (working.Width() != 1500 || working.Height() != 1125)
            throw std::logic_error("the working copy is not 1500 x 1125");
    }
};

SheetFixture& Sheet() {
    static SheetFixture fixture;
    return fixture;
}

using Clock = std::chrono::steady_clock;

// One photo of each harder kind with its sheet near 45 degrees, as the working copy of its
// import: 1500 pixels on the longer side.
const TFastDIB& HardScene(std::size_t kind) {
    static const std::vector<TFastDIB> scenes = [] {
        const test::TempDir dir;
        std::vector<TFastDIB> pictures;
        for (const test::SheetScene& scene : test::HardSheetScenes()) {
            if (!scene.wholeSheet || !scene.name.endsWith(QStringLiteral("_42"))) continue;
            const QString file = QString::fromStdString((dir / "sheet.jpg").string());
            test::SaveSheetPhoto(scene, file);
            const TLisko photo(file, QString::fromStdString(dir.Path().string()));
            pictures.push_back(TFastDIB::LoadJpegFile(photo.WorkFile.toStdString()));
        }
        return pictures;
    }();
    return scenes.at(kind);
}

// The yardstick: the photo's black-and-white rendering with crop and thumbnail, unstraightened.
double RenderingSeconds(TLisko& photo) {
    const Clock::time_point start = Clock::now();
    QImage rendering = photo.Render(true);
    benchmark::DoNotOptimize(rendering.constBits());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Finding the sheet in the decoded working copy and undistorting it, against the photo's
// rendering measured in the same iterations so that both meet the same state of the machine. The
// counter relates the fastest of each: at most 0.5 is the target.
void BM_SheetDetectAndStraighten(benchmark::State& state) {
    const TFastDIB& working = Sheet().working;
    double rendering = std::numeric_limits<double>::max();
    double straightening = std::numeric_limits<double>::max();
    for (auto _ : state) {
        state.PauseTiming();
        rendering = std::min(rendering, RenderingSeconds(*Sheet().photo));
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        const std::optional<SheetQuad> corners = DetectSheet(working);
        if (!corners) throw std::logic_error("no sheet found");
        TFastDIB sheet = StraightenSheet(working, *corners);
        benchmark::DoNotOptimize(sheet.Row(0));
        straightening =
            std::min(straightening, std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["rendering_ms"] = rendering * 1000;
    state.counters["straightening_ms"] = straightening * 1000;
    state.counters["vs_rendering"] = straightening / rendering;
}
// OpenCV spreads the warp over threads: wall time is the fair measure for both.
BENCHMARK(BM_SheetDetectAndStraighten)->Unit(benchmark::kMillisecond)->UseRealTime();

// Finding the sheet alone on photos of each harder kind at the same working size: a busy cloth
// gives the search more outlines to weigh than a wooden desk.
void BM_SheetDetectHardScene(benchmark::State& state) {
    const TFastDIB& working = HardScene(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(DetectSheet(working));
    }
}
BENCHMARK(BM_SheetDetectHardScene)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->UseRealTime();

// Finding the writing in the decoded working copy, turned as the photo is.
void BM_ContentOfWorkingCopy(benchmark::State& state) {
    const TFastDIB& working = Sheet().working;
    const Turn turn = Sheet().photo->TurnOf();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DetectContent(working, turn));
    }
}
BENCHMARK(BM_ContentOfWorkingCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same from the photo's settings, decoding its working copy as a rendering does.
void BM_ContentOfPhoto(benchmark::State& state) {
    const TLisko& photo = *Sheet().photo;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DetectContentIn(photo, photo.WorkingSize()));
    }
}
BENCHMARK(BM_ContentOfPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole of "Авто" from the photo's settings: the sheet looked for in the decoded working copy,
// then the writing in the straightened picture. The editor runs it off the window's thread.
void BM_StraightenAndCropPhoto(benchmark::State& state) {
    const TLisko& photo = *Sheet().photo;
    for (auto _ : state) {
        const TLiskoData adjusted = StraightenedAndCroppedToContent(photo, photo.WorkingSize());
        if (!adjusted.Straighten) throw std::logic_error("no sheet found");
        benchmark::DoNotOptimize(adjusted.CropLeft);
    }
}
BENCHMARK(BM_StraightenAndCropPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the same photo's black-and-white rendering with crop and thumbnail,
// unstraightened.
void BM_SheetPhotoRenderBlackWhite(benchmark::State& state) {
    TLisko& photo = *Sheet().photo;
    for (auto _ : state) {
        QImage rendering = photo.Render(true);
        benchmark::DoNotOptimize(rendering.constBits());
    }
}
BENCHMARK(BM_SheetPhotoRenderBlackWhite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lisko
