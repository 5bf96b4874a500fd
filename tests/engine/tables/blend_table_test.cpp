/*
 * Checks the blending of two colours and the 256 by 256 tables of palette indices made from it.
 * Blended is held to results worked out by hand, for alpha and additive blends in sRGB values and
 * in linear light. One table is then checked for its diagonal, a searched cell and the indices
 * barred as answers. Last, the tree and lanes searches must give the same cells as the plain loop,
 * which is the reference; that test forces instruction sets and has to undo it.
 */
#include "colour/instruction_set.h"
#include "palette/palette.h"
#include "tables/blend_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrova {
namespace {

// The background picks the row and the foreground the column, so Cell(table, 5, 4) reads cell 5 *
// 256 + 4 = 1284. Blended takes the two the other way round, foreground first.
std::uint8_t Cell(const EngineTable& table, int bg, int fg) {
    return table.cells[static_cast<std::size_t>(bg) * 256 + static_cast<std::size_t>(fg)];
}

TEST(Blended, EachModeAndSpaceByHand) {
    const ColorValue fg = MakeColor(200, 255, 0);
    const ColorValue bg = MakeColor(100, 0, 200);
    const struct {
        const char* name;
        BlendOptions options;
        PreciseColour blend;
    } cases[] = {
        // 0.66 * 200 + 0.34 * 100 = 166, 0.66 * 255 = 168.3, 0.34 * 200 = 68
        {"alpha srgb", {66, BlendMode::Alpha, BlendSpace::Srgb}, {166, 168.3, 68}},
        // 100 + 100 = 200, 0 + 127.5, 200 + 0
        {"add srgb", {50, BlendMode::Add, BlendSpace::Srgb}, {200, 127.5, 200}},
    };
    for (const auto& c : cases) {
        const PreciseColour got = Blended(fg, bg, c.options);
        EXPECT_NEAR(got.r, c.blend.r, 1e-9) << c.name;
        EXPECT_NEAR(got.g, c.blend.g, 1e-9) << c.name;
        EXPECT_NEAR(got.b, c.blend.b, 1e-9) << c.name;
    }
    const ColorValue white = MakeColor(255, 255, 255);
    const ColorValue black = MakeColor(0, 0, 0);
    // Half of white's light and none of black's is 0.5, sRGB 0.735357 * 255 = 187.516.
    const PreciseColour alphaLinear =
        Blended(white, black, {50, BlendMode::Alpha, BlendSpace::Linear});
    EXPECT_NEAR(alphaLinear.g, 187.516, 1e-3);
    // Added in light: half of white's light on grey 128's (0.21586) is 0.71586, sRGB 0.86283 *
    // 255 = 220.02; on white it stays white.
    const PreciseColour addLinear =
        Blended(white, MakeColor(128, 128, 128), {50, BlendMode::Add, BlendSpace::Linear});
    EXPECT_NEAR(addLinear.r, 220.02, 0.01);
    // Here the sum is 1 + 0.5 = 1.5 in light, which has to be held at 1 before it is encoded.
    EXPECT_DOUBLE_EQ(Blended(white, white, {50, BlendMode::Add, BlendSpace::Linear}).b, 255);
}

TEST(BlendTable, DiagonalIdentityAndExcludedIndices) {
    Palette palette{};
    for (std::size_t i = 0; i < 256; ++i)
        palette[i] = MakeColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>((i * 7) & 0xFF));
    palette[40] = palette[30]; // a repeat keeps its own diagonal cell all the same
    // This is the blend of entries 4 and 5 with 168.3 rounded to 168, only 0.3 away, so no other
    // whole colour can be nearer.
    palette[3] = MakeColor(166, 168, 68);
    palette[4] = MakeColor(200, 255, 0);
    palette[5] = MakeColor(100, 0, 200);
    TableOptions options;
    options.matcher = Matcher::Rgb;
    options.excluded.set(9);
    options.fullbright.set(10);
    const EngineTable table =
        MakeBlendTable(palette, {66, BlendMode::Alpha, BlendSpace::Srgb}, options);
    ASSERT_EQ(table.cells.size(), 65536u);
    // A search alone could not give this diagonal: entry 40 would go to its lower twin 30, and 9
    // and 10 are barred as answers.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(Cell(table, i, i), i) << i;
    // Colour 4 over colour 5 is (166, 168.3, 68): index 3.
    EXPECT_EQ(Cell(table, 5, 4), 3);
    for (int bg = 0; bg < 256; ++bg) {
        for (int fg = 0; fg < 256; ++fg) {
            if (bg != fg) {
                ASSERT_NE(Cell(table, bg, fg), 9) << bg << "," << fg;
                ASSERT_NE(Cell(table, bg, fg), 10) << bg << "," << fg;
            }
        }
    }
}

TEST(BlendTable, LanesAndTreeAreThePlainLoop) {
    Palette palette{};
    // The factors are odd, so each component takes all 256 values once and no two entries are the
    // same colour.
    for (std::size_t i = 0; i < 256; ++i)
        palette[i] = MakeColor(static_cast<std::uint8_t>((i * 37) & 0xFF),
                               static_cast<std::uint8_t>((i * 91) & 0xFF),
                               static_cast<std::uint8_t>((i * 13) & 0xFF));
    for (Matcher matcher : {Matcher::Rgb, Matcher::Oklab}) {
        TableOptions options;
        options.matcher = matcher;
        const BlendOptions blend{30, BlendMode::Add, BlendSpace::Linear};
        const auto plain = MakeBlendTable(palette, blend, options, PreciseSearch::Plain).cells;
        EXPECT_EQ(MakeBlendTable(palette, blend, options, PreciseSearch::Tree).cells, plain)
            << MatcherName(matcher) << " tree";
        for (InstructionSet set : InstructionSetsOfThisMachine()) {
            ForceInstructionSet(set);
            EXPECT_EQ(MakeBlendTable(palette, blend, options, PreciseSearch::Lanes).cells, plain)
                << MatcherName(matcher) << " lanes " << InstructionSetName(set);
        }
        // The forced set stays in effect until it is cleared, and the next matcher's plain table
        // must not be made under it. The checks above are EXPECTs, so a mismatch still reaches
        // this line.
        ForceInstructionSet(std::nullopt);
    }
}

} // namespace
} // namespace kestrova
