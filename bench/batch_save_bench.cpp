// kestrova-shade over many palettes into a scratch folder, against the floor: the same bitmaps
// written to as many new files with a single sync of the file system at the end; and the same run
// writing raw shading tables instead of images. Side by side in one run, with the ratios that
// matter printed at the end.

#include "bench_palette.h"
#include "image_files/bitmap_file.h"
#include "ratio_reporter.h"
#include "shading/shading_image.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Times the kestrova-shade program as a child process against a plain loop of file writes in this
// process. Scratch holds what both need: palette files for the child to read and the matching
// bitmaps, already encoded, for the loop to write. It is built on first use and removed at exit.
// Before each timed pass a benchmark empties the shared output folder and syncs with the clock
// stopped, so passes start alike. RatioReporter keeps the times by full benchmark name, and main
// looks them up by those names once the runs are done.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace kestrova;

constexpr int MostPalettes = 2000;

// Palettes that differ from each other, made once for the whole run.
class Scratch {
  public:
    Scratch() {
        // A random suffix keeps runs that share the temporary folder out of each other's way.
        std::random_device random;
        root_ = fs::temp_directory_path() / ("kestrova-bench-batch-" + std::to_string(random()));
        fs::create_directories(root_ / "palettes");
        fs::create_directories(root_ / "out");
        const Palette base = bench::BenchPalette();
        for (int n = 0; n < MostPalettes; ++n) {
            Palette palette = base;
            // Changing entry 0 alone is enough to make each palette unique: n = 5 stores the value
            // 5 there and goes to pal0-5.dat.
            palette[0] = static_cast<ColorValue>(n);
            const std::string name = (root_ / "palettes" / ("pal0-" + std::to_string(n) + ".dat"));
            std::ofstream out(name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(palette.data()), PaletteFileSize);
            names_.push_back(name);
            // Shading and encoding happen here, once, so that the floor's timed loop pays for
            // nothing but writing.
            ShadingImage image;
            GenerateShading(palette, 3, 3, image, [] {});
            bitmaps_.push_back(EncodeBitmap(image));
        }
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { fs::remove_all(root_); }

    fs::path Out() const { return root_ / "out"; }
    const std::vector<std::string>& Palettes() const { return names_; }
    const std::vector<BitmapBytes>& Bitmaps() const { return bitmaps_; }
    // Removes the entries but keeps the folder itself, which the floor opens files in without
    // creating it.
    void EmptyOut() const {
        for (const auto& entry : fs::directory_iterator(Out()))
            fs::remove(entry.path());
    }

  private:
    fs::path root_;
    std::vector<std::string> names_;
    std::vector<BitmapBytes> bitmaps_;
};

// The static is built on the first call. Benchmarks call this before their timed loop, so building
// the palettes is not measured.
Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

// Blocks until the child has exited, so the time around a call covers process start, work and
// exit. The first argument has to be the program's path, since posix_spawn does not search PATH.
void RunShade(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers borrow from the strings in arguments, which outlive the call. The cast only
    // fits posix_spawn's signature.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The argument list must end in a null pointer.
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start kestrova-shade");
    int status = 0;
    // WEXITSTATUS means something only after WIFEXITED, so the order of the tests matters. A child
    // killed by a signal counts as failed.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("kestrova-shade failed");
}

void ShadeCommandIntoFolder(benchmark::State& state) {
    const Scratch& scratch = TheScratch();
    std::vector<std::string> arguments{KESTROVA_SHADE_PATH, "--output-dir", scratch.Out().string()};
    const auto& palettes = scratch.Palettes();
    // Takes the first range(0) palettes, so an Arg must not exceed MostPalettes: 200 passes
    // pal0-0.dat to pal0-199.dat.
    arguments.insert(arguments.end(), palettes.begin(), palettes.begin() + state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Done with the clock stopped: old files are gone, so the command creates new ones, and
        // the sync keeps data left by the last pass from being written out during this one.
        scratch.EmptyOut();
        ::sync();
        state.ResumeTiming();
        RunShade(arguments);
    }
}
// Real time is what counts, as the work happens in another process. Arg, Iterations and
// UseRealTime all become part of the name, such as
// ShadeCommandIntoFolder/200/iterations:5/real_time, so a change here must be repeated in main.
BENCHMARK(ShadeCommandIntoFolder)
    ->Arg(200)
    ->Arg(MostPalettes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The same palettes, each matched into a table in OKLab and saved as its 16384 raw bytes, on
// every core (-j 0: the default) or on one.
void ShadeTableCommandIntoFolder(benchmark::State& state) {
    const Scratch& scratch = TheScratch();
    std::vector<std::string> arguments{
        KESTROVA_SHADE_PATH, "--table", "--format", "raw", "--output-dir", scratch.Out().string()};
    // The option goes in right after the program's path. With 0 it is left out and the command
    // uses its own default.
    if (state.range(1) != 0)
        arguments.insert(arguments.begin() + 1, {"-j", std::to_string(state.range(1))});
    const auto& palettes = scratch.Palettes();
    arguments.insert(arguments.end(), palettes.begin(), palettes.begin() + state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        scratch.EmptyOut();
        ::sync();
        state.ResumeTiming();
        RunShade(arguments);
    }
}
BENCHMARK(ShadeTableCommandIntoFolder)
    ->Args({MostPalettes, 0})
    ->Args({MostPalettes, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void FloorNewFilesOneSync(benchmark::State& state) {
    const Scratch& scratch = TheScratch();
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        scratch.EmptyOut();
        ::sync();
        state.ResumeTiming();
        for (std::size_t n = 0; n < count; ++n) {
            const std::string name = (scratch.Out() / ("pal0-" + std::to_string(n) + ".bmp"));
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const BitmapBytes& bytes = scratch.Bitmaps()[n];
            // A short write counts as a failure too. std::ssize keeps the comparison signed, so a
            // result of -1 is not turned into a huge number.
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != std::ssize(bytes) ||
                ::close(fd) != 0)
                throw std::runtime_error("cannot write " + name);
        }
        // syncfs takes a descriptor of anything on the file system, so the folder serves. It runs
        // inside the timed part, as the floor includes getting the data to disk.
        const int folder = ::open(scratch.Out().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::syncfs(folder);
        ::close(folder);
    }
}
BENCHMARK(FloorNewFilesOneSync)
    ->Arg(MostPalettes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string most = std::to_string(MostPalettes);
    // The names must match the library's spelling exactly. One that did not run, say because of a
    // filter, gives 0, and the checks below then skip its ratio.
    const double many = reporter.Of("ShadeCommandIntoFolder/" + most + "/iterations:5/real_time");
    const double few = reporter.Of("ShadeCommandIntoFolder/200/iterations:5/real_time");
    const double floor = reporter.Of("FloorNewFilesOneSync/" + most + "/iterations:5/real_time");
    const double tables =
        reporter.Of("ShadeTableCommandIntoFolder/" + most + "/0/iterations:5/real_time");
    const double tablesOneThread =
        reporter.Of("ShadeTableCommandIntoFolder/" + most + "/1/iterations:5/real_time");
    // 2000 palettes are ten times 200, so a cost that grows in step with the count gives about
    // 10x; the goal of 11x leaves a little room above that.
    if (many > 0 && few > 0 && floor > 0) {
        std::printf("\nkestrova-shade, %s palettes / floor: %.2fx (goal: at most 2x)\n",
                    most.c_str(), many / floor);
        std::printf("kestrova-shade, %s palettes / 200:   %.2fx (goal: at most 11x)\n",
                    most.c_str(), many / few);
    }
    if (many > 0 && tables > 0)
        std::printf("kestrova-shade --table --format raw / images, %s palettes: %.2fx "
                    "(goal: at most 2x)\n",
                    most.c_str(), tables / many);
    // One thread's time is on top, so above 1x means the extra cores help. hardware_concurrency
    // may print 0 where the count is unknown.
    if (tables > 0 && tablesOneThread > 0)
        std::printf("kestrova-shade --table, %s palettes, -j 1 / every core (%u): %.2fx\n",
                    most.c_str(), std::thread::hardware_concurrency(), tablesOneThread / tables);
    benchmark::Shutdown();
    return 0;
}
