// Generation, the text round trip it replaces, a plain fill and a save, measured side by side in
// one run, with the ratios that matter printed at the end.

#include "bench_palette.h"
#include "image_files/bitmap_file.h"
#include "ratio_reporter.h"
#include "shading/land_preview.h"
#include "shading/shading_image.h"
#include "shading/styled_shading.h"
#include "text_round_trip.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace kestrova;
using bench::BenchPalette;

// Times work on one shading image inside this process: making it in several ways, filling it with
// one colour, drawing a preview from it and saving it. Each benchmark prepares its palette or
// image before its loop, so only the step under test is timed. Those that generate use the same
// BenchPalette and the same 3, 3 arguments, which makes their times comparable. main then takes
// the times from RatioReporter and relates most of them to plain generation, the common unit.
void GenerateWithEmptyTick(benchmark::State& state) {
    const Palette palette = BenchPalette();
    ShadingImage image;
    for (auto _ : state) {
        GenerateShading(palette, 3, 3, image, [] {});
        // Without these two calls the compiler could drop work whose result is never read: the
        // first marks the image as used, the second forces pending writes out to memory.
        benchmark::DoNotOptimize(image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(GenerateWithEmptyTick);

// The shades artists make by hand: colour kept in the dark, hue turned, darks fading to night.
void GenerateOklabWithHueShiftAndFade(benchmark::State& state) {
    const Palette palette = BenchPalette();
    // Differs from the style in GenerateOklab only in the last two fields, so the gap between the
    // two benchmarks is the price of the hue turn and the fade.
    const ShadingStyle style{ShadingModel::Oklab, 20, MakeColor(20, 24, 60)};
    ShadingImage image;
    for (auto _ : state) {
        GenerateShading(palette, 3, 3, style, image, [] {});
        benchmark::DoNotOptimize(image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(GenerateOklabWithHueShiftAndFade)->Unit(benchmark::kMicrosecond);

// The OKLab model with no hue turn and no fade colour, so main can show the cost of the model by
// itself.
void GenerateOklab(benchmark::State& state) {
    const Palette palette = BenchPalette();
    const ShadingStyle style{ShadingModel::Oklab, 0, {}};
    ShadingImage image;
    for (auto _ : state) {
        GenerateShading(palette, 3, 3, style, image, [] {});
        benchmark::DoNotOptimize(image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(GenerateOklab)->Unit(benchmark::kMicrosecond);

// A preview of the land through the image, its land already made (once a run).
void DrawLandPreview(benchmark::State& state) {
    ShadingImage image;
    GenerateShading(BenchPalette(), 3, 3, image, [] {});
    // The result is dropped on purpose: this call gets the land made before the clock starts, and
    // the loop repeats it with the same argument.
    LandCells({});
    for (auto _ : state) {
        const PreviewImage preview = DrawPreview(LandCells({}), image);
        // Handing over the pointer lets the pixels escape, so the ClobberMemory that follows has
        // to assume they are read.
        benchmark::DoNotOptimize(preview.pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawLandPreview)->Unit(benchmark::kMicrosecond);

// Takes the same palette and arguments as GenerateWithEmptyTick, so main's ratio compares two
// routes from the same input.
void GenerateThroughText(benchmark::State& state) {
    const Palette palette = BenchPalette();
    ShadingImage image;
    for (auto _ : state) {
        reference::GenerateShadingThroughText(palette, 3, 3, image);
        benchmark::DoNotOptimize(image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(GenerateThroughText);

// The least an image can cost through SetPixel: every pixel written once, with no colour worked
// out.
void PlainFill(benchmark::State& state) {
    ShadingImage image;
    ColorValue color = 0;
    for (auto _ : state) {
        for (int y = 0; y < ShadingImage::Height; ++y)
            for (int x = 0; x < ShadingImage::Width; ++x)
                image.SetPixel(x, y, color);
        // A new colour each pass keeps the passes from being identical.
        ++color;
        benchmark::DoNotOptimize(image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainFill);

// The image is made once, and later passes write over the file of the pass before. main prints no
// ratio for this one; its time shows only in the table.
void SaveToFile(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "kestrova-bench-save.bmp").string();
    ShadingImage image;
    GenerateShading(BenchPalette(), 3, 3, image, [] {});
    for (auto _ : state)
        SaveImage(image, path);
    std::filesystem::remove(path);
}
BENCHMARK(SaveToFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These benchmarks set no arguments, iterations or real time, so their names are the bare
    // function names. A benchmark that did not run gives 0, and its ratios are left out.
    const double generate = reporter.Of("GenerateWithEmptyTick");
    const double text = reporter.Of("GenerateThroughText");
    const double fill = reporter.Of("PlainFill");
    if (generate > 0 && text > 0 && fill > 0) {
        std::printf("\ntext round trip / generation: %.1fx (goal: at least 20x)\n",
                    text / generate);
        std::printf("generation / plain fill:      %.1fx (goal: at most 10x)\n", generate / fill);
    }
    const double oklab = reporter.Of("GenerateOklabWithHueShiftAndFade");
    const double plainOklab = reporter.Of("GenerateOklab");
    if (generate > 0 && oklab > 0 && plainOklab > 0) {
        // RatioReporter keeps nanoseconds whatever unit a benchmark shows, so dividing by 1000
        // gives microseconds: 850000 prints as 850 us.
        std::printf("oklab, hue shift and fade / linear: %.1fx (%.0f us; goal: under 1000 us)\n",
                    oklab / generate, oklab / 1000);
        std::printf("oklab alone / linear:               %.1fx\n", plainOklab / generate);
    }
    if (const double preview = reporter.Of("DrawLandPreview"); generate > 0 && preview > 0) {
        std::printf("preview of the land / linear image: %.1fx (%.0f us)\n", preview / generate,
                    preview / 1000);
    }
    benchmark::Shutdown();
    return 0;
}
