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
#include "tables/blend_table.h"
#include "tables/engine_layout.h"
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

// Times the building of whole shading and engine tables by several searches, for two palettes.
// main registers the benchmarks at run time, one for each useful mix of palette, matcher or table
// kind, and search; it runs them, then prints tables of medians and ratios. Name and EngineName
// build the names both when registering and when looking results up, which is what ties a printed
// figure to its run. Image and palette are prepared before each timed loop. Results missing from
// RatioReporter read as 0, and the printing code tests for that before it divides.
Palette ExamplePalette() {
    Palette palette{};
    if (LoadPalette(KESTROVA_EXAMPLE_PALETTE, palette) != PaletteReadStatus::Ok)
        throw std::runtime_error("cannot read " KESTROVA_EXAMPLE_PALETTE);
    return palette;
}

// The benchmarks registered in main keep references to these entries and use them long after the
// registering loops end, so the entries must live as long as the program, as those in Palettes do.
struct BenchedPalette {
    const char* name;
    // Called anew by each benchmark that runs, before its timed loop, so reading the example file
    // is not measured.
    Palette (*make)();
};

constexpr BenchedPalette Palettes[] = {{"example", ExamplePalette},
                                       {"distinct", bench::BenchPalette}};
// Ciede2000 is the odd one out: it has no vector lanes, and TableFloor throws when given it.
constexpr Matcher Matchers[] = {Matcher::Rgb, Matcher::Redmean, Matcher::Oklab, Matcher::Ciede2000};

// make is any callable that takes image, palette and options and returns a ShadeTable, so the
// engine's search, the plain loop and small lambdas all go through the same loop. Only the call to
// make is timed; whatever it prepares from the palette on each call counts as its own cost.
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

// Gives names such as Search/example/ followed by the matcher's name. Registration and printing
// both rely on it, so its form can change freely as long as both keep calling it.
std::string Name(const std::string& kind, const BenchedPalette& benched, Matcher matcher) {
    return kind + "/" + benched.name + "/" + std::string(MatcherName(matcher));
}

// What the library appends to a name for the median of repeated runs. The 5 has to follow the
// Repetitions in Register; otherwise every lookup gives 0 and the rows vanish.
constexpr const char* Median = "/repeats:5_median";

// run is stored and called only from RunSpecifiedBenchmarks, so whatever it captures by reference
// must still exist then. Only aggregates are reported, and the median among them is the figure
// main reads.
void Register(const std::string& name, std::function<void(benchmark::State&)> run) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(run))
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

// The engine's search with the instruction set forced, then the chosen one again.
ShadeTable SearchWith(InstructionSet set, const ShadingImage& image, const Palette& palette,
                      const TableOptions& options) {
    // The choice outlasts this call, so it is handed back below; otherwise the benchmarks that
    // follow would run with the wrong set. Both switches happen inside the timed loop and are part
    // of the measured time.
    ForceInstructionSet(set);
    ShadeTable table = MakeShadeTable(image, palette, options);
    ForceInstructionSet(std::nullopt);
    return table;
}

// The engines' tables, oklab: each layout and a 65,536-cell translucency table, by the tree and
// by the plain loop.
struct EngineKind {
    const char* name;
    std::optional<Layout> layout; // nothing for the translucency table
    // Used only to work out the time per cell in main. The benchmark does not check it, so it has
    // to agree with the table that is really built.
    int cells;
};

// The order matters: main picks the translucency table as EngineKinds[3]. The sizes come to 8704,
// 16384, 8192 and 65536 cells.
constexpr EngineKind EngineKinds[] = {{"doom", Layout::Doom, 34 * 256},
                                      {"quake", Layout::Quake, 64 * 256},
                                      {"build", Layout::Build, 32 * 256},
                                      {"blend66", std::nullopt, 256 * 256}};

std::string EngineName(const EngineKind& kind, const BenchedPalette& benched,
                       PreciseSearch search) {
    // The Tree search on the doom layout with the example palette gives
    // EngineTree/doom/example/oklab. The oklab ending is fixed text: EngineTableBench leaves the
    // matcher at the default of TableOptions, so the two have to change together.
    const char* by = search == PreciseSearch::Lanes  ? "Engine"
                     : search == PreciseSearch::Tree ? "EngineTree"
                                                     : "EnginePlain";
    return std::string(by) + "/" + kind.name + "/" + benched.name + "/oklab";
}

// Handles both sorts of table: a kind with a layout goes to MakeEngineTable, one without to
// MakeBlendTable. One thread is the default, so the searches are compared without help from extra
// cores.
void EngineTableBench(benchmark::State& state, const BenchedPalette& benched,
                      const EngineKind& kind, PreciseSearch search, unsigned threads = 1) {
    const Palette palette = benched.make();
    TableOptions options;
    options.threads = threads;
    for (auto _ : state) {
        EngineTable table = kind.layout ? MakeEngineTable(*kind.layout, palette, {}, options,
                                                          DefaultBuildShades, search)
                                        : MakeBlendTable(palette, {}, options, search);
        benchmark::DoNotOptimize(table);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<InstructionSet> sets = InstructionSetsOfThisMachine();
    // Read before anything is forced, so it is the set that a plain MakeShadeTable uses, and the
    // one named in the printed heading.
    const InstructionSet best = ChosenInstructionSet();
    for (const BenchedPalette& benched : Palettes)
        for (Matcher matcher : Matchers) {
            // False only for Ciede2000, which then gets no forced sets, no separate tree run and
            // no floor. The variable shares its name with the namespace lanes, but
            // lanes::ChosenKernels below still compiles, because the lookup before :: ignores
            // variables.
            const bool lanes = matcher != Matcher::Ciede2000;
            // matcher is copied because the loop variable is gone by the time the benchmark runs.
            // benched can stay a reference, as it refers to an entry of Palettes.
            Register(Name("Search", benched, matcher), [&benched, matcher](benchmark::State& s) {
                Table(s, benched, matcher, MakeShadeTable);
            });
            if (lanes) {
                // The best set is left out because Search already runs with it. On a machine with
                // three sets, this adds two benchmarks for each palette and matcher.
                for (InstructionSet set : sets)
                    if (set != best)
                        Register(Name("Search-" + std::string(InstructionSetName(set)), benched,
                                      matcher),
                                 [&benched, matcher, set](benchmark::State& s) {
                                     // Table knows nothing of instruction sets, so the lambda
                                     // carries the set along and gives SearchWith the
                                     // three-argument form that make needs.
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
                // Does not go through Table, because the floor object has to live across passes.
                Register(Name("Floor", benched, matcher), [&benched, matcher](benchmark::State& s) {
                    const Palette palette = benched.make();
                    ShadingImage image;
                    GenerateShading(palette, 3, 3, image, [] {});
                    // The constructor converts the 256 candidates, so that stays out of the
                    // floor's time, while Make converts the image's shades inside it. The kernels
                    // are picked when the benchmark runs, after any forced set has been handed
                    // back.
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
                          // options is taken by value so that it can be changed here.
                          // hardware_concurrency may return 0 when the count is unknown, and max
                          // turns that into one thread.
                          options.threads = std::max(1u, std::thread::hardware_concurrency());
                          return MakeShadeTable(image, palette, options);
                      });
            });
            // Registered for every matcher, Ciede2000 included, since a row is printed only if it
            // has both a search and a plain loop time.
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
            // Built once before the loop, so the time is that of MeasureTable alone.
            const ShadeTable table = MakeShadeTable(image, palette, TableOptions{});
            for (auto _ : s) {
                TableQuality quality = MeasureTable(image, palette, table);
                benchmark::DoNotOptimize(quality);
            }
        });
    // Two palettes, four kinds and three searches make 24 benchmarks. kind may be captured by
    // reference because EngineKinds outlives the loops; search is copied because it does not.
    for (const BenchedPalette& benched : Palettes)
        for (const EngineKind& kind : EngineKinds)
            for (PreciseSearch search :
                 {PreciseSearch::Lanes, PreciseSearch::Tree, PreciseSearch::Plain})
                Register(EngineName(kind, benched, search),
                         [&benched, &kind, search](benchmark::State& s) {
                             EngineTableBench(s, benched, kind, search);
                         });
    // One translucency table with its cells on every core, as the window asks for it.
    for (const BenchedPalette& benched : Palettes)
        Register(std::string("EngineThreads/blend66/") + benched.name + "/oklab",
                 [&benched](benchmark::State& s) {
                     // The same table and search as Engine/blend66, so the thread count is the
                     // only difference between the two. This name is written out by hand and has
                     // to match the lookup near the end of main.
                     EngineTableBench(s, benched, EngineKinds[3], PreciseSearch::Lanes,
                                      std::max(1u, std::thread::hardware_concurrency()));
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
    // Prints the whole table twice from the same runs, first with wall clock times, then with CPU
    // times.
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
                // Both are needed, the search as the divisor and the plain loop as the comparison.
                // With a filter that leaves either out, the row is dropped.
                if (search <= 0 || plain <= 0)
                    continue;
                // No Tree benchmark is registered for Ciede2000, so its tree column repeats the
                // search time.
                const double tree = matcher == Matcher::Ciede2000 ? search : of("Tree");
                const double floor = of("Floor");
                // Turns nanoseconds into microseconds, so 385000 becomes 385.0, and a time that
                // was not measured becomes a dash.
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
                // The two ratios read in opposite ways. A search of 400 us against a plain loop of
                // 6000 us gives 15.0x, where more is better; against a floor of 320 us it gives
                // 1.25x, where less is better. The temporary strings live until printf returns, so
                // their c_str pointers stay valid.
                std::printf("%-9s %-10s %10s %10s %10s %10s %8.1fx %9s\n", benched.name,
                            std::string(MatcherName(matcher)).c_str(), us(search).c_str(),
                            us(tree).c_str(), us(floor).c_str(), us(plain).c_str(), plain / search,
                            versusFloor);
                // Goes over all sets, but the best one has no Search- benchmark, so its lookup
                // gives 0 and it prints no line of its own.
                for (InstructionSet set : sets) {
                    const double other = of("Search-" + std::string(InstructionSetName(set)));
                    if (other > 0)
                        std::printf("%-9s %-10s %10s   with %s\n", "", "", us(other).c_str(),
                                    std::string(InstructionSetName(set)).c_str());
                }
            }
    }
    std::printf(
        "\nEngines' tables, oklab, medians of 5 (goal: the 65,536-cell translucency table at "
        "most 4x the 16,384-cell oklab light table). Each table's time over the light "
        "table's, and the same a cell:\n");
    for (const bool cpu : {false, true}) {
        std::printf("\n%s\n", cpu ? "CPU time of the process:" : "Wall clock:");
        std::printf("%-9s %-8s %7s %10s %10s %10s %9s %9s\n", "palette", "table", "cells",
                    "search us", "tree us", "plain us", "vs light", "a cell");
        for (const BenchedPalette& benched : Palettes) {
            const auto of = [&](const std::string& name) {
                return cpu ? reporter.CpuOf(name + Median) : reporter.Of(name + Median);
            };
            // The oklab light table for the same palette is the yardstick for both ratio columns
            // below.
            const double light = of(Name("Search", benched, Matcher::Oklab));
            for (const EngineKind& kind : EngineKinds) {
                const double search = of(EngineName(kind, benched, PreciseSearch::Lanes));
                const double tree = of(EngineName(kind, benched, PreciseSearch::Tree));
                const double plain = of(EngineName(kind, benched, PreciseSearch::Plain));
                // Only these two decide whether a row is printed; a tree or plain loop that did
                // not run shows as 0.0.
                if (search <= 0 || light <= 0)
                    continue;
                const double ratio = search / light;
                // The last column evens out the sizes: a 65,536-cell table that takes 4 times as
                // long as a 16,384-cell light table comes to 1.00x a cell. The ratio is multiplied
                // first, which keeps the sum in floating point; dividing the two counts first
                // would cut the fraction off.
                std::printf("%-9s %-8s %7d %10.1f %10.1f %10.1f %8.2fx %8.2fx\n", benched.name,
                            kind.name, kind.cells, search / 1000, tree / 1000, plain / 1000, ratio,
                            ratio * ShadingImage::PixelCount / kind.cells);
            }
        }
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("\nOne table on %u threads (wall clock), and the report's statistics of one oklab "
                "table (goal: at most the table's own time):\n",
                cores);
    for (const BenchedPalette& benched : Palettes) {
        for (Matcher matcher : Matchers) {
            // Wall clock, since threads shorten the wait and not the amount of work. Below 1x
            // means the threads help: 100 us against 400 us prints 0.25x.
            const double one = reporter.Of(Name("Search", benched, matcher) + Median);
            const double many = reporter.Of(Name("Threads", benched, matcher) + Median);
            if (one > 0 && many > 0)
                std::printf("%-9s %-10s %10.1f us on %u threads, %.2fx one thread's\n",
                            benched.name, std::string(MatcherName(matcher)).c_str(), many / 1000,
                            cores, many / one);
        }
        const double blendOne =
            reporter.Of(EngineName(EngineKinds[3], benched, PreciseSearch::Lanes) + Median);
        const double blendMany =
            reporter.Of(std::string("EngineThreads/blend66/") + benched.name + "/oklab" + Median);
        if (blendOne > 0 && blendMany > 0)
            std::printf("%-9s blend66    %10.1f us on %u threads, %.2fx one thread's\n",
                        benched.name, blendMany / 1000, cores, blendMany / blendOne);
        // CPU time here, unlike the rows above. A ratio of 1.00x or less means that measuring the
        // table costs no more than making it, which is the goal printed above.
        const double table = reporter.CpuOf(Name("Search", benched, Matcher::Oklab) + Median);
        const double report = reporter.CpuOf(Name("Report", benched, Matcher::Oklab) + Median);
        if (table > 0 && report > 0)
            std::printf("%-9s report     %10.1f us CPU, %.2fx the oklab table's %.1f us\n",
                        benched.name, report / 1000, report / table, table / 1000);
    }
    benchmark::Shutdown();
    return 0;
}
