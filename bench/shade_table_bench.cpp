// A whole shading table for one palette, each matcher, the engine's search against the plain loop
// over all 256 candidates, medians and ratios side by side in one run.

#include "bench_palette.h"
#include "palette/palette.h"
#include "ratio_reporter.h"
#include "reference_shade_table.h"
#include "tables/shade_table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using namespace kestrova;

Palette ExamplePalette() {
    Palette palette{};
    if (LoadPalette(KESTROVA_EXAMPLE_PALETTE, palette) != PaletteReadStatus::Ok)
        throw std::runtime_error("cannot read " KESTROVA_EXAMPLE_PALETTE);
    return palette;
}

struct BenchedPalette {
    const char* name;
    Palette (*make)();
};

constexpr BenchedPalette Palettes[] = {{"example", ExamplePalette},
                                       {"distinct", bench::BenchPalette}};
constexpr Matcher Matchers[] = {Matcher::Rgb, Matcher::Redmean, Matcher::Oklab, Matcher::Ciede2000};

template <class Make>
void Table(benchmark::State& state, const BenchedPalette& benched, Matcher matcher, Make make) {
    const Palette palette = benched.make();
    ShadingImage image;
    GenerateShading(palette, 3, 3, image, [] {});
    TableOptions options;
    options.matcher = matcher;
    for (auto _ : state) {
        ShadeTable table = make(image, palette, options);
        benchmark::DoNotOptimize(table);
    }
}

std::string Name(const char* kind, const BenchedPalette& benched, Matcher matcher) {
    return std::string(kind) + "/" + benched.name + "/" + std::string(MatcherName(matcher));
}

} // namespace

int main(int argc, char** argv) {
    for (const BenchedPalette& benched : Palettes)
        for (Matcher matcher : Matchers) {
            for (const char* kind : {"Search", "PlainLoop"}) {
                const bool plain = kind == std::string("PlainLoop");
                benchmark::RegisterBenchmark(Name(kind, benched, matcher).c_str(),
                                             [&benched, matcher, plain](benchmark::State& state) {
                                                 if (plain)
                                                     Table(state, benched, matcher,
                                                           reference::PlainShadeTable);
                                                 else
                                                     Table(state, benched, matcher, MakeShadeTable);
                                             })
                    ->Unit(benchmark::kMicrosecond)
                    ->Repetitions(5)
                    ->ReportAggregatesOnly(true);
            }
        }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nWhole table, medians of 5 (goals: rgb and oklab at most 1000 us and at least 5x "
                "faster than the plain loop; ciede2000 at most 100000 us)\n");
    std::printf("%-10s %-10s %14s %14s %8s\n", "palette", "matcher", "search us", "plain loop us",
                "ratio");
    for (const BenchedPalette& benched : Palettes)
        for (Matcher matcher : Matchers) {
            const double search =
                reporter.Of(Name("Search", benched, matcher) + "/repeats:5_median");
            const double plain =
                reporter.Of(Name("PlainLoop", benched, matcher) + "/repeats:5_median");
            if (search > 0 && plain > 0)
                std::printf("%-10s %-10s %14.1f %14.1f %7.1fx\n", benched.name,
                            std::string(MatcherName(matcher)).c_str(), search / 1000, plain / 1000,
                            plain / search);
        }
    benchmark::Shutdown();
    return 0;
}
