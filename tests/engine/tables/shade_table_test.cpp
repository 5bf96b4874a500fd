/*
 * Builds shade tables along each search path this machine offers and holds them against answers
 * worked out by hand and against a plain reference loop. A case shades a palette into an image,
 * may overwrite single pixels with the colours it asks about, and then has MakeBy build the table.
 * MakeBy forces an instruction set, which is state shared by the whole process, and releases it
 * again before it returns. The tiny palettes pin single rules such as ties, exclusion and
 * fullbright columns, while the fixtures and random palettes at the end compare all 16384 cells.
 */
#include "colour/colour_difference.h"
#include "colour/instruction_set.h"
#include "palette/palette.h"
#include "reference_shade_table.h"
#include "tables/shade_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrova {
namespace {

constexpr Matcher AllMatchers[] = {Matcher::Rgb, Matcher::Redmean, Matcher::Oklab,
                                   Matcher::Ciede2000};

// Cells lie row after row, so (100, 5) is element 5 * 256 + 100 = 1380.
std::uint8_t Cell(const ShadeTable& table, int x, int y) {
    return table[static_cast<std::size_t>(y * ShadingImage::Width + x)];
}

// Fills the whole image, so a test that wants a particular colour in a cell must set that pixel
// afterwards.
ShadingImage Shaded(const Palette& palette, int dark = 3, int light = 3) {
    ShadingImage image;
    GenerateShading(palette, dark, light, image, [] {});
    return image;
}

std::bitset<256> Indices(std::initializer_list<int> indices) {
    std::bitset<256> set;
    for (int i : indices)
        set.set(static_cast<std::size_t>(i));
    return set;
}

// The matcher stays at its default until the test sets it. An empty columnCandidates leaves the
// columns unrestricted; otherwise it must hold one set for each of the 256 columns.
TableOptions Options(std::bitset<256> excluded, std::bitset<256> fullbright = {},
                     std::vector<std::bitset<256>> columnCandidates = {}) {
    TableOptions options;
    options.excluded = excluded;
    options.fullbright = fullbright;
    options.columnCandidates = std::move(columnCandidates);
    return options;
}

// Every entry the same dull grey far from the colours a case asks about, except the few it sets.
Palette DullPalette(std::initializer_list<std::pair<int, ColorValue>> entries) {
    Palette palette;
    palette.fill(MakeColor(128, 128, 128));
    for (const auto& [index, color] : entries)
        palette[static_cast<std::size_t>(index)] = color;
    return palette;
}

// The round trip alone would still pass if a name were changed, so two names are also compared
// with literals. Lookup is case-sensitive, and an unknown or empty name gives nullopt instead of a
// default.
TEST(MatcherNamed, KnowsTheFourNamesAndNothingElse) {
    for (Matcher matcher : AllMatchers)
        EXPECT_EQ(MatcherNamed(MatcherName(matcher)), matcher);
    EXPECT_EQ(MatcherName(Matcher::Ciede2000), "ciede2000");
    EXPECT_EQ(MatcherNamed("oklab"), Matcher::Oklab);
    EXPECT_EQ(MatcherNamed("OKLAB"), std::nullopt);
    EXPECT_EQ(MatcherNamed(""), std::nullopt);
    EXPECT_EQ(TableOptions{}.matcher, Matcher::Oklab);
}

// One way of searching a table: the tree, or the lanes with one instruction set forced.
struct SearchPath {
    std::string name;
    TableSearch search;
    // Empty forces no set, as for the tree and for the lanes on three threads.
    std::optional<InstructionSet> set;
    unsigned threads = 1;
};

// GoogleTest finds this overload by argument-dependent lookup when it describes a parameter;
// without it, the output would be a dump of the object's bytes.
void PrintTo(const SearchPath& path, std::ostream* out) {
    *out << path.name;
}

// The plain tree must stay first, because the CIEDE2000 instantiation at the end takes front() as
// its single-threaded path. The names become parts of test names, so they have to be unique and
// consist of letters, digits and underscores.
std::vector<SearchPath> PathsOfThisMachine() {
    std::vector<SearchPath> paths = {{"tree", TableSearch::Tree, std::nullopt}};
    for (InstructionSet set : InstructionSetsOfThisMachine())
        paths.push_back({std::string(InstructionSetName(set)), TableSearch::Lanes, set});
    // The columns spread over threads in uneven parts, each part with answers of its own.
    paths.push_back({"tree_on_3_threads", TableSearch::Tree, std::nullopt, 3});
    // 256 columns do not divide evenly by 3, so at least one part differs in size from the others.
    paths.push_back({"lanes_on_3_threads", TableSearch::Lanes, std::nullopt, 3});
    return paths;
}

// Builds the table along one path. The thread count comes from the path and replaces whatever the
// options held.
ShadeTable MakeBy(const SearchPath& path, const ShadingImage& image, const Palette& palette,
                  const TableOptions& options) {
    // The destructor runs after the table has been built and also when building throws, so a
    // forced instruction set cannot leak into the next test.
    struct Released {
        ~Released() { ForceInstructionSet(std::nullopt); }
    } released;
    ForceInstructionSet(path.set);
    // Works on a copy, so the options a test later hands to the reference loop keep their own
    // thread count.
    TableOptions onThreads = options;
    onThreads.threads = path.threads;
    return MakeShadeTableBy(path.search, image, palette, onThreads);
}

// A small question asked of the table: the colour wanted at a cell and the index it must get.
struct Ask {
    int x, y;
    ColorValue wanted;
    std::uint8_t expected;
};

// The matchers are listed per case because some answers hold for a few of them only: an exact tie
// in RGB need not be one in OKLab.
struct PlainCase {
    const char* name;
    std::vector<Matcher> matchers;
    Palette palette;
    TableOptions options;
    std::vector<Ask> asks;
};

void PrintTo(const PlainCase& c, std::ostream* out) {
    *out << c.name;
}

class TableOfTinyPalette : public testing::TestWithParam<std::tuple<PlainCase, SearchPath>> {};

// Checks the hand-worked cells first and then the whole table against the reference loop. The
// first check would also expose a mistake that the search and the reference share.
TEST_P(TableOfTinyPalette, ChoosesThePlainAnswer) {
    const auto& [c, path] = GetParam();
    for (Matcher matcher : c.matchers) {
        SCOPED_TRACE(std::string(MatcherName(matcher)));
        // Made afresh for each matcher; the asked pixels have to be set after the shading, which
        // would overwrite them.
        ShadingImage image = Shaded(c.palette);
        for (const Ask& ask : c.asks)
            image.SetPixel(ask.x, ask.y, ask.wanted);
        TableOptions options = c.options;
        options.matcher = matcher;
        const ShadeTable table = MakeBy(path, image, c.palette, options);
        for (const Ask& ask : c.asks)
            EXPECT_EQ(Cell(table, ask.x, ask.y), ask.expected)
                << "cell (" << ask.x << ", " << ask.y << ")";
        EXPECT_EQ(table, reference::PlainShadeTable(image, c.palette, options));
    }
}

// MakeShadeTable takes no path, so this ties it to the lanes that the other tests exercise by
// name. No instruction set is forced here, which leaves both calls the same choice.
TEST(MakeShadeTable, IsTheLanesWithTheChosenInstructionSet) {
    const Palette palette = DullPalette({{9, MakeColor(0, 30, 0)}, {4, MakeColor(0, 10, 0)}});
    const ShadingImage image = Shaded(palette);
    for (Matcher matcher : AllMatchers) {
        TableOptions options;
        options.matcher = matcher;
        EXPECT_EQ(MakeShadeTable(image, palette, options),
                  MakeShadeTableBy(TableSearch::Lanes, image, palette, options));
    }
}

const std::vector<Matcher> Every(std::begin(AllMatchers), std::end(AllMatchers));

// Each of the six cases runs once per search path. Row 32 is the base row, where a column keeps
// its own index whatever the options say: excluded index 3 gives way to 50 at (3, 20) but stays at
// (3, 32). A fullbright column keeps its index in the other rows too, so 250 stays in rows 0 and
// 63 although black and white are wanted there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableOfTinyPalette,
    testing::Combine(
        testing::Values(
            // Green steps weigh the same in both RGB matchers, so 20 lies exactly between 10
            // and 30.
            PlainCase{"TieGoesToTheLowestIndex",
                      {Matcher::Rgb, Matcher::Redmean},
                      DullPalette({{9, MakeColor(0, 30, 0)}, {4, MakeColor(0, 10, 0)}}),
                      {},
                      {{100, 5, MakeColor(0, 20, 0), 4}}},
            PlainCase{"SameColourTwiceGoesToTheLowestIndex",
                      Every,
                      DullPalette({{200, MakeColor(250, 10, 10)}, {7, MakeColor(250, 10, 10)}}),
                      {},
                      {{100, 5, MakeColor(250, 10, 10), 7}, {200, 40, MakeColor(250, 10, 10), 7}}},
            // Column 200 holds the same colour as 7 and still maps to itself in its base row.
            PlainCase{"BaseRowIsTheIdentityEvenForADuplicate",
                      Every,
                      DullPalette({{200, MakeColor(250, 10, 10)}, {7, MakeColor(250, 10, 10)}}),
                      {},
                      {{200, 32, MakeColor(250, 10, 10), 200}, {7, 32, MakeColor(250, 10, 10), 7}}},
            PlainCase{"ExcludedIndexOnlyInItsBaseCell",
                      Every,
                      DullPalette({{3, MakeColor(0, 0, 255)}, {50, MakeColor(0, 0, 200)}}),
                      Options(Indices({3})),
                      {{100, 5, MakeColor(0, 0, 255), 50},
                       {3, 20, MakeColor(0, 0, 255), 50},
                       {3, 32, MakeColor(0, 0, 255), 3}}},
            PlainCase{"FullbrightColumnsUnshadedAndNeverChosenElsewhere",
                      Every,
                      DullPalette({{250, MakeColor(255, 255, 0)}, {60, MakeColor(220, 220, 0)}}),
                      Options({}, Indices({250, 251, 252, 253, 254, 255})),
                      {{100, 5, MakeColor(255, 255, 0), 60},
                       {250, 0, MakeColor(0, 0, 0), 250},
                       {250, 63, MakeColor(255, 255, 255), 250}}},
            PlainCase{"ColumnChoosesOnlyItsOwnCandidates",
                      Every,
                      DullPalette({{1, MakeColor(255, 0, 0)}, {2, MakeColor(200, 0, 0)}}),
                      Options({}, {},
                              [] {
                                  // All 256 columns need a set, so the others get every index.
                                  // Column 100 may take 2 or 5; 5 is the dull grey, so the red
                                  // wanted goes to 2, while column 101 still reaches the exact
                                  // match at 1.
                                  std::vector<std::bitset<256>> sets(256, ~std::bitset<256>{});
                                  sets[100] = Indices({2, 5});
                                  return sets;
                              }()),
                      {{100, 5, MakeColor(255, 0, 0), 2}, {101, 5, MakeColor(255, 0, 0), 1}}}),
        testing::ValuesIn(PathsOfThisMachine())),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// Two colours at OKLab distances from a wanted one so close that single precision orders them
// the other way round on this machine's instruction sets: only the double-precision decision gets
// the nearer one, which lies at the higher index.
struct NearTie {
    const char* name;
    ColorValue wanted, nearer, farther;
};

void PrintTo(const NearTie& c, std::ostream* out) {
    *out << c.name;
}

class OklabNearTie : public testing::TestWithParam<std::tuple<NearTie, SearchPath>> {};

// Confirms in double precision that the pair really is a near tie in the stated order before it
// asks the table. Without that, a changed colour conversion could turn the case into an easy one
// that passes for the wrong reason.
TEST_P(OklabNearTie, GoesToTheNearerInDoublePrecision) {
    const auto& [c, path] = GetParam();
    const Oklab wanted = SrgbToOklab(c.wanted);
    const double nearer = DeltaEOkSquared(wanted, SrgbToOklab(c.nearer));
    const double farther = DeltaEOkSquared(wanted, SrgbToOklab(c.farther));
    ASSERT_LT(nearer, farther);
    // The squared distances may differ by less than one part in ten thousand of the nearer one.
    ASSERT_LT(farther - nearer, nearer * 1e-4) << "not a near tie";
    // The farther colour gets the lower index on purpose: a search that took the two for equal
    // would give 4 by the tie rule, and so would one that ordered them wrongly.
    const Palette palette = DullPalette({{4, c.farther}, {9, c.nearer}});
    ShadingImage image = Shaded(palette);
    image.SetPixel(100, 5, c.wanted);
    TableOptions options;
    options.matcher = Matcher::Oklab;
    const ShadeTable table = MakeBy(path, image, palette, options);
    EXPECT_EQ(Cell(table, 100, 5), 9);
    EXPECT_EQ(table, reference::PlainShadeTable(image, palette, options));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, OklabNearTie,
    testing::Combine(testing::Values(NearTie{"Red", 0x2828c8, 0x3832cc, 0x2917d1},
                                     NearTie{"Blue", 0xc85a1e, 0xc1550d, 0xc35f2d},
                                     NearTie{"Green", 0x3ca028, 0x439b13, 0x349b0a}),
                     testing::ValuesIn(PathsOfThisMachine())),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

class GreyRampTable : public testing::TestWithParam<Matcher> {};

// Every shade of a grey is itself a grey of the ramp, so each cell is the grey it wants and the
// ramp's order is kept in every column.
TEST_P(GreyRampTable, KeepsTheRampsOrder) {
    Palette ramp{};
    for (int i = 0; i < 256; ++i)
        ramp[static_cast<std::size_t>(i)] =
            MakeColor(std::uint8_t(i), std::uint8_t(i), std::uint8_t(i));
    const ShadingImage image = Shaded(ramp, 2, 5);
    TableOptions options;
    options.matcher = GetParam();
    const ShadeTable table = MakeShadeTable(image, ramp, options);
    // Entry i is grey i, so the red component of a wanted grey is the index it must get: level 90
    // needs index 90. The assertion stops at the first wrong cell instead of reporting thousands.
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 64; ++y)
            ASSERT_EQ(Cell(table, x, y), RedOf(image.Pixel(x, y)))
                << "cell (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(Matchers, GreyRampTable, testing::ValuesIn(AllMatchers),
                         [](const auto& info) { return std::string(MatcherName(info.param)); });

struct CandidatesCase {
    const char* name;
    TableOptions options;
    bool leaves;
};

void PrintTo(const CandidatesCase& c, std::ostream* out) {
    *out << c.name;
}

class LeavesCandidatesWhen : public testing::TestWithParam<CandidatesCase> {};

// Ties the check to the builder: options that LeavesCandidates turns down must also make
// MakeShadeTable throw. The opposite direction, that accepted options build, is not tried here.
TEST_P(LeavesCandidatesWhen, SomethingIsLeftForEveryShadedColumn) {
    EXPECT_EQ(LeavesCandidates(GetParam().options), GetParam().leaves);
    if (!GetParam().leaves) {
        EXPECT_THROW(MakeShadeTable(ShadingImage{}, Palette{}, GetParam().options),
                     std::invalid_argument);
    }
}

// In ExcludedAndFullbrightCoverAll the right shift leaves bits 0 to 127 excluded and the left
// shift makes 128 to 255 fullbright. Columns 0 to 127 are still shaded and find nothing to choose
// from, although neither set covers the palette alone.
INSTANTIATE_TEST_SUITE_P(
    Options, LeavesCandidatesWhen,
    testing::Values(CandidatesCase{"NothingKeptOut", {}, true},
                    CandidatesCase{"OneIndexLeft", Options(~Indices({17})), true},
                    CandidatesCase{"AllExcluded", Options(~std::bitset<256>{}), false},
                    CandidatesCase{"ExcludedAndFullbrightCoverAll",
                                   Options(~std::bitset<256>{} >> 128, ~std::bitset<256>{} << 128),
                                   false},
                    // No column is shaded, so no column needs a candidate.
                    CandidatesCase{"AllFullbright", Options({}, ~std::bitset<256>{}), true},
                    CandidatesCase{"OneColumnWithoutCandidates",
                                   Options({}, {},
                                           [] {
                                               // Every column may take index 0 except column 9,
                                               // whose set is emptied; one such column is enough
                                               // for the answer to be false.
                                               std::vector<std::bitset<256>> sets(256,
                                                                                  Indices({0}));
                                               sets[9].reset();
                                               return sets;
                                           }()),
                                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of the three sets is full, so it is their number, 3 instead of 256, that has to be refused.
TEST(MakeShadeTable, RefusesColumnCandidatesThatAreNotOneSetPerColumn) {
    TableOptions options;
    options.columnCandidates.resize(3, ~std::bitset<256>{});
    EXPECT_THROW(MakeShadeTable(ShadingImage{}, Palette{}, options), std::invalid_argument);
}

// The exactness property: the table's search picks what the plain loop over all candidates
// picks, in every cell, ties included.

Palette ExamplePalette() {
    Palette palette{};
    const std::filesystem::path file =
        std::filesystem::path(KESTROVA_EXAMPLES_DIR) / "pal0-terrain.dat";
    // Runs while the test cases are being generated, outside any test, where a GoogleTest
    // assertion would have no test to fail; hence the exception.
    if (LoadPalette(file.string(), palette) != PaletteReadStatus::Ok)
        throw std::runtime_error("cannot read " + file.string());
    return palette;
}

// Components drawn from `levels` evenly spaced values: few levels give many duplicates and many
// candidates at exactly the same distance.
Palette RandomPalette(unsigned seed, int levels) {
    // A fixed seed repeats the same palette with a given standard library. The engine's numbers
    // are set by the standard but the distribution's are not, so another library may give other
    // palettes.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, levels - 1);
    const auto component = [&] {
        // Needs at least two levels, or it divides by zero. Four levels give 0, 85, 170 and 255;
        // 256 levels give each byte value once.
        return static_cast<std::uint8_t>(level(random) * 255 / (levels - 1));
    };
    Palette palette{};
    for (PaletteEntry& entry : palette) {
        // Drawn one after the other in separate initialisers, which fixes their order. As
        // arguments of MakeColor they could be evaluated in any order, and the palette would
        // depend on the compiler.
        const std::uint8_t r = component(), g = component(), b = component();
        entry = MakeColor(r, g, b);
    }
    return palette;
}

// Excludes about 13 of the 256 indices and makes about as many fullbright; the two draws are
// independent, so an index can be both. Even seeds also restrict the columns.
TableOptions RandomOptions(unsigned seed, Matcher matcher) {
    std::mt19937 random(seed);
    std::bernoulli_distribution rarely(0.05);
    TableOptions options;
    options.matcher = matcher;
    for (int i = 0; i < 256; ++i) {
        options.excluded[static_cast<std::size_t>(i)] = rarely(random);
        options.fullbright[static_cast<std::size_t>(i)] = rarely(random);
    }
    if (seed % 2 == 0) {
        // Columns restricted to one of four ramps of 64 indices.
        options.columnCandidates.resize(256);
        // Column 70 lies in block 1 and so takes indices 64 to 127, plus about one in twenty of
        // the rest. Those strays keep the sets from being plain ranges.
        for (int x = 0; x < 256; ++x)
            for (int i = 0; i < 256; ++i)
                options.columnCandidates[static_cast<std::size_t>(x)][static_cast<std::size_t>(i)] =
                    i / 64 == x / 64 || rarely(random);
    }
    return options;
}

struct ExactnessCase {
    std::string name;
    Palette palette;
    int dark, light;
    bool randomOptions;
};

void PrintTo(const ExactnessCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixtures, then `seeds` pairs of random palettes.
std::vector<ExactnessCase> ExactnessCases(unsigned seeds) {
    std::vector<ExactnessCase> cases = {{"Example", ExamplePalette(), 3, 3, false},
                                        {"ExampleFarSteps", ExamplePalette(), 5, 5, false}};
    // The products wrap modulo 256: at x = 40, x * 7 is 280 and is stored as 24. Neighbouring
    // entries can therefore lie far apart in colour.
    Palette asymmetric{}, ramps{};
    for (int x = 0; x < 256; ++x) {
        asymmetric[static_cast<std::size_t>(x)] =
            MakeColor(std::uint8_t(x), std::uint8_t(255 - x / 2), std::uint8_t(x * 7));
        ramps[static_cast<std::size_t>(x)] =
            MakeColor(std::uint8_t(x), std::uint8_t(x * 5), std::uint8_t(255 - x));
    }
    cases.push_back({"AsymmetricFixture", asymmetric, 2, 4, false});
    cases.push_back({"RampsFixture", ramps, 2, 4, true});
    // The two shading arguments of a Random palette add up to 5, as 2 and 3 for seed 2. FewLevels
    // starts at 4 levels, which allow 64 colours for 256 entries, so duplicates are certain.
    // Random options go to the first palette of a pair for odd seeds and to the second for even
    // ones.
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        cases.push_back({"Random" + std::to_string(seed), RandomPalette(seed, 256), int(seed % 6),
                         int(5 - seed % 6), seed % 2 == 1});
        cases.push_back({"FewLevels" + std::to_string(seed), RandomPalette(seed, 3 + int(seed)),
                         int(seed), 3, seed % 2 == 0});
    }
    return cases;
}

class ExactAgainstPlainLoop
    : public testing::TestWithParam<std::tuple<Matcher, ExactnessCase, SearchPath>> {};

TEST_P(ExactAgainstPlainLoop, InEveryCell) {
    const auto& [matcher, c, path] = GetParam();
    const ShadingImage image = Shaded(c.palette, c.dark, c.light);
    TableOptions options;
    // Seeded from the palette's first entry, so the options differ between palettes yet repeat
    // from run to run. An odd entry gives an even seed and with it restricted columns.
    if (c.randomOptions)
        options = RandomOptions(c.palette[0] + 7, matcher);
    options.matcher = matcher;
    // Random exclusions could leave a shaded column with nothing to choose, and building would
    // then throw; this reports such a draw as a failed precondition.
    ASSERT_TRUE(LeavesCandidates(options));
    const ShadeTable fast = MakeBy(path, image, c.palette, options);
    const ShadeTable plain = reference::PlainShadeTable(image, c.palette, options);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(Cell(fast, x, y), Cell(plain, x, y)) << "cell (" << x << ", " << y << ")";
}

// Shared by both instantiations below. Their prefixes, Palettes and SlowMatcher, keep the full
// test names apart.
const auto ExactnessName = [](const auto& info) {
    return std::string(MatcherName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name +
           "_" + std::get<2>(info.param).name;
};

// Four seeds make 4 + 2 * 4 = 12 cases, so three matchers give 36 tests per search path. CIEDE2000
// below gets 4 + 2 = 6 cases on two paths, 12 tests.
INSTANTIATE_TEST_SUITE_P(
    Palettes, ExactAgainstPlainLoop,
    testing::Combine(testing::Values(Matcher::Rgb, Matcher::Redmean, Matcher::Oklab),
                     testing::ValuesIn(ExactnessCases(4)), testing::ValuesIn(PathsOfThisMachine())),
    ExactnessName);

// The plain CIEDE2000 loop is slow: the fixtures and one pair of random palettes. It has no lanes:
// every path is the tree, on one thread or three.
INSTANTIATE_TEST_SUITE_P(
    SlowMatcher, ExactAgainstPlainLoop,
    testing::Combine(testing::Values(Matcher::Ciede2000), testing::ValuesIn(ExactnessCases(1)),
                     testing::Values(PathsOfThisMachine().front(),
                                     SearchPath{"tree_on_3_threads", TableSearch::Tree,
                                                std::nullopt, 3})),
    ExactnessName);

} // namespace
} // namespace kestrova
