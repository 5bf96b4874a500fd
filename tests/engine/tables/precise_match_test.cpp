/*
 * Checks that MatchPrecise finds the nearest allowed palette entry for wanted colours with
 * fractional components, and the lowest index when several are equally near. The plain loop is the
 * reference: the tree and lanes searches must give its answers, on one thread or three and with
 * the instruction sets this machine has. Random colours are joined by lattices, greys and repeats
 * that force ties, where a search visiting entries in another order would go wrong. Small palettes
 * with known answers check the tie rule and the handling of fractions directly.
 */
#include "colour/instruction_set.h"
#include "palette/palette.h"
#include "tables/precise_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

namespace kestrova {
namespace {

// A lattice of colours in shuffled order, and wanted colours halfway between its points: exact
// ties whose lowest index the tree may come upon last.
TEST(MatchPrecise, TreeBreaksTiesAsThePlainLoop) {
    std::mt19937 random(9);
    std::vector<int> order(256);
    // Each lattice point is used once, at a shuffled index, so an entry's place in the palette
    // says nothing about its place in colour space.
    for (int i = 0; i < 256; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), random);
    Palette palette{};
    for (std::size_t i = 0; i < 256; ++i) {
        const int at = order[i];
        // The number is split into 8 reds, 8 greens and 4 blues: 77 gives 77 % 8 = 5, 77 / 8 % 8 =
        // 1 and 77 / 64 = 1, the colour (160, 32, 64).
        palette[i] = MakeColor(static_cast<std::uint8_t>(at % 8 * 32),
                               static_cast<std::uint8_t>(at / 8 % 8 * 32),
                               static_cast<std::uint8_t>(at / 64 * 64));
    }
    std::vector<PreciseColour> wanted;
    // The steps are half the lattice spacing, 16 in red and green and 32 in blue. In RGB a step
    // along one axis lies equally near two points, and the last step, along all three, equally
    // near eight, except at the lattice's upper edges.
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b)
                for (const PreciseColour step :
                     {PreciseColour{16, 0, 0}, PreciseColour{0, 16, 0}, PreciseColour{0, 0, 32},
                      PreciseColour{16, 16, 32}})
                    wanted.push_back({r * 32 + step.r, g * 32 + step.g, b * 64 + step.b});
    const std::vector<std::bitset<256>> sets{~std::bitset<256>{}};
    // A cell names its set of allowed indices by position in sets; here all cells use the one set
    // that allows everything.
    const std::vector<std::uint16_t> setOfCell(wanted.size(), 0);
    for (Matcher matcher : {Matcher::Rgb, Matcher::Redmean}) {
        std::vector<std::uint8_t> tree(wanted.size()), plain(wanted.size());
        MatchPrecise(matcher, palette, {wanted, setOfCell, sets}, tree, PreciseSearch::Tree);
        MatchPrecise(matcher, palette, {wanted, setOfCell, sets}, plain, PreciseSearch::Plain);
        EXPECT_EQ(tree, plain) << MatcherName(matcher);
    }
}

TEST(MatchPrecise, LanesAndTreeAreThePlainLoopForEveryMatcher) {
    std::mt19937 random(2025);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_real_distribution<double> component(0.0, 255.0);
    Palette palette{};
    for (auto& colour : palette)
        colour = MakeColor(static_cast<std::uint8_t>(byte(random)),
                           static_cast<std::uint8_t>(byte(random)),
                           static_cast<std::uint8_t>(byte(random)));
    // Repeats, and a palette of greys only a step apart, make ties and near ties.
    for (std::size_t i = 0; i < 32; ++i)
        palette[224 + i] = palette[i];
    // Entries 100 to 163 become the greys 0, 4, 8 and so on to 252.
    for (std::size_t i = 0; i < 64; ++i)
        palette[100 + i] =
            MakeColor(static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(i * 4),
                      static_cast<std::uint8_t>(i * 4));
    std::vector<PreciseColour> wanted;
    for (int i = 0; i < 4000; ++i)
        wanted.push_back({component(random), component(random), component(random)});
    // Halfway between two greys: a tie in RGB.
    wanted.push_back({2, 2, 2});
    // Greys from 0 to 127.5 in half steps: 2, 6, 10 and so on fall midway between two palette
    // greys, the rest close to or on one.
    for (int i = 0; i < 256; ++i)
        wanted.push_back({i * 0.5, i * 0.5, i * 0.5});
    std::bitset<256> some;
    for (std::size_t i = 0; i < 256; i += 3)
        some.set(i);
    const std::vector<std::bitset<256>> sets{~std::bitset<256>{}, some};
    std::vector<std::uint16_t> setOfCell;
    // Even cells may use the whole palette and odd cells only every third index, so neighbouring
    // cells need different answers even for the same colour.
    for (std::size_t i = 0; i < wanted.size(); ++i)
        setOfCell.push_back(static_cast<std::uint16_t>(i % 2));
    for (Matcher matcher : {Matcher::Rgb, Matcher::Redmean, Matcher::Oklab, Matcher::Ciede2000}) {
        std::vector<std::uint8_t> plain(wanted.size());
        // Made before any instruction set is forced, and compared with every run below.
        MatchPrecise(matcher, palette, {wanted, setOfCell, sets}, plain, PreciseSearch::Plain);
        // On 3 threads the cells are split in uneven parts, each with answers of its own. The
        // lanes run with each instruction set this machine has, the tree once.
        std::vector<std::optional<InstructionSet>> forced{std::nullopt};
        for (InstructionSet set : InstructionSetsOfThisMachine())
            forced.push_back(set);
        for (PreciseSearch search : {PreciseSearch::Lanes, PreciseSearch::Tree})
            for (const std::optional<InstructionSet>& set : forced) {
                // The tree runs only for the empty entry, which leaves the instruction set
                // unforced.
                if (search == PreciseSearch::Tree && set)
                    continue;
                ForceInstructionSet(set);
                for (unsigned threads : {1u, 3u}) {
                    std::vector<std::uint8_t> fast(wanted.size());
                    MatchPrecise(matcher, palette, {wanted, setOfCell, sets}, fast, search,
                                 threads);
                    EXPECT_EQ(fast, plain)
                        << MatcherName(matcher) << " " << static_cast<int>(search) << " "
                        << (set ? InstructionSetName(*set) : "chosen") << " on " << threads
                        << " threads";
                }
                // Cleared after each search, so that the next matcher's plain run starts unforced.
                ForceInstructionSet(std::nullopt);
            }
        // The comparisons above only show that the searches agree; this checks that the plain loop
        // itself keeps to the restricted set in the odd cells.
        for (std::size_t i = 1; i < wanted.size(); i += 2)
            ASSERT_TRUE(some[plain[i]]) << i;
    }
    // {2, 2, 2} lies between the greys 0 (index 100) and 4 (index 101): the lower wins.
    std::vector<std::uint8_t> one(1);
    const std::vector<PreciseColour> between{{2, 2, 2}};
    const std::vector<std::uint16_t> all{0};
    Palette greys{};
    greys.fill(MakeColor(200, 0, 0));
    // Both greys are at squared distance 3 * 4 = 12 from the wanted colour. The lighter one has
    // the lower index, so neither taking the darker colour nor keeping the last tie would give 7.
    greys[7] = MakeColor(4, 4, 4);
    greys[9] = MakeColor(0, 0, 0);
    MatchPrecise(Matcher::Rgb, greys, {between, all, sets}, one);
    EXPECT_EQ(one[0], 7);
}

TEST(MatchPrecise, MatchesFractionsWithoutRoundingThemFirst) {
    Palette palette{};
    palette.fill(MakeColor(255, 0, 0));
    // The squared distances in RGB are 3 * 1.21 = 3.63 to this grey and 3 * 0.81 = 2.43 to the
    // next. The farther grey has the lower index, so a tie made by rounding would show as answer
    // 1.
    palette[1] = MakeColor(12, 12, 12);
    palette[2] = MakeColor(10, 10, 10);
    const std::vector<std::bitset<256>> sets{~std::bitset<256>{}};
    const std::vector<std::uint16_t> set{0};
    // Rounded, 10.9 would be 11, a tie that goes to index 1; as it is, 10 is nearer.
    const std::vector<PreciseColour> wanted{{10.9, 10.9, 10.9}};
    for (Matcher matcher : {Matcher::Rgb, Matcher::Redmean, Matcher::Oklab, Matcher::Ciede2000}) {
        std::vector<std::uint8_t> out(1);
        MatchPrecise(matcher, palette, {wanted, set, sets}, out);
        EXPECT_EQ(out[0], 2) << MatcherName(matcher);
    }
}

} // namespace
} // namespace kestrova
