// A whole shading table for one palette, each matcher: the engine's search (with each instruction
// set this machine runs), its tree alone, the vectorised brute-force floor and the plain loop over
// all 256 candidates, medians and ratios side by side in one run.

#include "bench_palette.h"
#include "colour/colour_lanes.h"
#include "colour/instruction_set.h"
#include "palette/palette.h"
#include "ratio_reporter.h"
#include "reference_shade_table.h"
#include "table_floor.h"
#include "tables/shade_table.h"
#include "tables/table_quality.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

std::string Name(const std::string& kind, const BenchedPalette& benched, Matcher matcher) {
    return kind + "/" + benched.name + "/" + std::string(MatcherName(matcher));
}

constexpr const char* Median = "/repeats:5_median";

void Register(const std::string& name, std::function<void(benchmark::State&)> run) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(run))
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

// The engine's search with the instruction set forced, then the chosen one again.
ShadeTable SearchWith(InstructionSet set, const ShadingImage& image, const Palette& palette,
                      const TableOptions& options) {
    ForceInstructionSet(set);
    ShadeTable table = MakeShadeTable(image, palette, options);
    ForceInstructionSet(std::nullopt);
    return table;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<InstructionSet> sets = InstructionSetsOfThisMachine();
    const InstructionSet best = ChosenInstructionSet();
    for (const BenchedPalette& benched : Palettes)
        for (Matcher matcher : Matchers) {
            const bool lanes = matcher != Matcher::Ciede2000;
            Register(Name("Search", benched, matcher), [&benched, matcher](benchmark::State& s) {
                Table(s, benched, matcher, MakeShadeTable);
            });
            if (lanes) {
                for (InstructionSet set : sets)
                    if (set != best)
                        Register(Name("Search-" + std::string(InstructionSetName(set)), benched,
                                      matcher),
                                 [&benched, matcher, set](benchmark::State& s) {
                                     Table(s, benched, matcher,
                                           [set](const ShadingImage& image, const Palette& palette,
                                                 const TableOptions& options) {
                                               return SearchWith(set, image, palette, options);
                                           });
                                 });
                Register(Name("Tree", benched, matcher), [&benched, matcher](benchmark::State& s) {
                    Table(s, benched, matcher,
                          [](const ShadingImage& image, const Palette& palette,
                             const TableOptions& options) {
                              return MakeShadeTableBy(TableSearch::Tree, image, palette, options);
                          });
                });
                Register(Name("Floor", benched, matcher), [&benched, matcher](benchmark::State& s) {
                    const Palette palette = benched.make();
                    ShadingImage image;
                    GenerateShading(palette, 3, 3, image, [] {});
                    bench::TableFloor floor(palette, matcher, lanes::ChosenKernels());
                    for (auto _ : s) {
                        ShadeTable table = floor.Make(image);
                        benchmark::DoNotOptimize(table);
                    }
                });
            }
            // One table with its columns on every core, as the window asks for it.
            Register(Name("Threads", benched, matcher), [&benched, matcher](benchmark::State& s) {
                Table(s, benched, matcher,
                      [](const ShadingImage& image, const Palette& palette, TableOptions options) {
                          options.threads = std::max(1u, std::thread::hardware_concurrency());
                          return MakeShadeTable(image, palette, options);
                      });
            });
            Register(Name("PlainLoop", benched, matcher), [&benched, matcher](benchmark::State& s) {
                Table(s, benched, matcher, reference::PlainShadeTable);
            });
        }
    // The report's statistics of one table: both differences of every cell, their means, 95th
    // percentiles and maxima.
    for (const BenchedPalette& benched : Palettes)
        Register(Name("Report", benched, Matcher::Oklab), [&benched](benchmark::State& s) {
            const Palette palette = benched.make();
            ShadingImage image;
            GenerateShading(palette, 3, 3, image, [] {});
            const ShadeTable table = MakeShadeTable(image, palette, TableOptions{});
            for (auto _ : s) {
                TableQuality quality = MeasureTable(image, palette, table);
                benchmark::DoNotOptimize(quality);
            }
        });
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const std::string bestName(InstructionSetName(best));
    std::printf(
        "\nWhole table, medians of 5, search with %s (goals: oklab at most 400 us, at least 10x "
        "faster than the plain loop and at most 1.5x the floor; rgb and redmean at most 250 "
        "us; ciede2000 at most 15000 us). The floor: every shade against all 256 "
        "candidates in %s single-precision lanes.\n",
        bestName.c_str(), bestName.c_str());
    for (const bool cpu : {false, true}) {
        std::printf("\n%s\n", cpu ? "CPU time of the process (less moved by other work on a "
                                    "shared machine):"
                                  : "Wall clock:");
        std::printf("%-9s %-10s %10s %10s %10s %10s %9s %9s\n", "palette", "matcher", "search us",
                    "tree us", "floor us", "plain us", "vs plain", "vs floor");
        for (const BenchedPalette& benched : Palettes)
            for (Matcher matcher : Matchers) {
                const auto of = [&](const std::string& kind) {
                    return cpu ? reporter.CpuOf(Name(kind, benched, matcher) + Median)
                               : reporter.Of(Name(kind, benched, matcher) + Median);
                };
                const double search = of("Search"), plain = of("PlainLoop");
                if (search <= 0 || plain <= 0)
                    continue;
                const double tree = matcher == Matcher::Ciede2000 ? search : of("Tree");
                const double floor = of("Floor");
                const auto us = [](double ns) {
                    char text[32];
                    if (ns > 0)
                        std::snprintf(text, sizeof text, "%.1f", ns / 1000);
                    else
                        std::snprintf(text, sizeof text, "-");
                    return std::string(text);
                };
                char versusFloor[32] = "-";
                if (floor > 0)
                    std::snprintf(versusFloor, sizeof versusFloor, "%.2fx", search / floor);
                std::printf("%-9s %-10s %10s %10s %10s %10s %8.1fx %9s\n", benched.name,
                            std::string(MatcherName(matcher)).c_str(), us(search).c_str(),
                            us(tree).c_str(), us(floor).c_str(), us(plain).c_str(), plain / search,
                            versusFloor);
                for (InstructionSet set : sets) {
                    const double other = of("Search-" + std::string(InstructionSetName(set)));
                    if (other > 0)
                        std::printf("%-9s %-10s %10s   with %s\n", "", "", us(other).c_str(),
                                    std::string(InstructionSetName(set)).c_str());
                }
            }
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("\nOne table on %u threads (wall clock), and the report's statistics of one oklab "
                "table (goal: at most the table's own time):\n",
                cores);
    for (const BenchedPalette& benched : Palettes) {
        for (Matcher matcher : Matchers) {
            const double one = reporter.Of(Name("Search", benched, matcher) + Median);
            const double many = reporter.Of(Name("Threads", benched, matcher) + Median);
            if (one > 0 && many > 0)
                std::printf("%-9s %-10s %10.1f us on %u threads, %.2fx one thread's\n",
                            benched.name, std::string(MatcherName(matcher)).c_str(), many / 1000,
                            cores, many / one);
        }
        const double table = reporter.CpuOf(Name("Search", benched, Matcher::Oklab) + Median);
        const double report = reporter.CpuOf(Name("Report", benched, Matcher::Oklab) + Median);
        if (table > 0 && report > 0)
            std::printf("%-9s report     %10.1f us CPU, %.2fx the oklab table's %.1f us\n",
                        benched.name, report / 1000, report / table, table / 1000);
    }
    benchmark::Shutdown();
    return 0;
}
