#include "colour/colour_difference.h"
#include "palette/palette.h"
#include "tables/engine_files.h"
#include "tables/engine_layout.h"
#include "tables/precise_match.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace kestrova {
namespace {

std::uint8_t Cell(const EngineTable& table, int x, int y) {
    return table.cells[static_cast<std::size_t>(y) * 256 + static_cast<std::size_t>(x)];
}

// Random colours, some of them repeated so that ties must go to the lowest index.
Palette RandomPalette(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> component(0, 255);
    Palette palette{};
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        palette[i] = MakeColor(static_cast<std::uint8_t>(component(random)),
                               static_cast<std::uint8_t>(component(random)),
                               static_cast<std::uint8_t>(component(random)));
    for (std::size_t i = 200; i < 216; ++i)
        palette[i] = palette[i - 150];
    return palette;
}

// The index of least squared distance to target / scale, worked out in whole numbers, ties to
// the lowest index: the way the Doom community's generator chooses.
int NearestScaled(const Palette& palette, std::int64_t r, std::int64_t g, std::int64_t b,
                  std::int64_t scale) {
    int best = 0;
    std::int64_t bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        const ColorValue c = palette[static_cast<std::size_t>(i)];
        const std::int64_t dr = r - RedOf(c) * scale;
        const std::int64_t dg = g - GreenOf(c) * scale;
        const std::int64_t db = b - BlueOf(c) * scale;
        const std::int64_t d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

std::vector<std::uint8_t> ExpectedColormap(const Palette& palette) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 32; ++i)
        for (const ColorValue c : palette)
            bytes.push_back(static_cast<std::uint8_t>(NearestScaled(
                palette, RedOf(c) * (32 - i), GreenOf(c) * (32 - i), BlueOf(c) * (32 - i), 32)));
    std::fesetround(FE_TONEAREST);
    for (const ColorValue c : palette) {
        const double luma = 0.2126 * RedOf(c) + 0.7152 * GreenOf(c) + 0.0722 * BlueOf(c);
        const auto grey = 255 - static_cast<std::int64_t>(std::nearbyint(luma));
        bytes.push_back(static_cast<std::uint8_t>(NearestScaled(palette, grey, grey, grey, 1)));
    }
    for (std::size_t x = 0; x < 256; ++x)
        bytes.push_back(static_cast<std::uint8_t>(NearestScaled(palette, 0, 0, 0, 1)));
    return bytes;
}

TEST(DoomLayout, IsTheCommunityGeneratorsColormapByteForByte) {
    Palette palette = RandomPalette(25);
    // Colours whose luma is a half in double precision, and one just below a half.
    palette[1] = MakeColor(0, 41, 44);
    palette[2] = MakeColor(0, 69, 196);
    palette[3] = MakeColor(5, 210, 225);
    TableOptions options;
    options.matcher = Matcher::Rgb;
    const EngineTable table = MakeEngineTable(Layout::Doom, palette, {}, options);
    ASSERT_EQ(table.cells.size(), 8704u);
    EXPECT_EQ(table.rows, 34);
    EXPECT_EQ(table.specialRowsFrom, 32);
    EXPECT_EQ(table.cells, ExpectedColormap(palette));
    // A repeated colour goes to its lowest index in row 0 too.
    EXPECT_EQ(Cell(table, 200, 0), 50);
}

TEST(InverseGrey, RoundsLumaInDoublePrecisionHalvesToEven) {
    const struct {
        const char* name;
        ColorValue colour;
        int grey;
    } cases[] = {
        {"black", MakeColor(0, 0, 0), 255},
        {"white", MakeColor(255, 255, 255), 0},
        {"half rounds down to even 32", MakeColor(0, 41, 44), 255 - 32},
        {"half rounds up to even 64", MakeColor(0, 69, 196), 255 - 64},
        {"just below a half in doubles", MakeColor(5, 210, 225), 255 - 167},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InverseGrey(c.colour), c.grey) << c.name;
}

TEST(QuakeLayout, KeepsFullbrightColumnsAndNeverChoosesTheTransparentIndex) {
    Palette palette = RandomPalette(7);
    // Black only at 255, which is not fullbright here, and at a fullbright index: the darkest
    // rows must find another colour.
    palette[255] = MakeColor(0, 0, 0);
    palette[230] = MakeColor(0, 0, 0);
    for (std::size_t i = 0; i < 255; ++i)
        if (i != 230 && palette[i] == MakeColor(0, 0, 0))
            palette[i] = MakeColor(1, 1, 1);
    TableOptions options;
    for (std::size_t i = 224; i < 255; ++i)
        options.fullbright.set(i);
    const EngineTable table = MakeEngineTable(Layout::Quake, palette, {}, options);
    ASSERT_EQ(table.rows, 64);
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 64; ++y) {
            const int cell = Cell(table, x, y);
            if (x >= 224 && x < 255)
                ASSERT_EQ(cell, x) << x << "," << y;
            else
                ASSERT_LT(cell, 224) << x << "," << y;
        }
    }
    // Row 63 is black for every colour; the nearest allowed is the near-black grey or darker.
    EXPECT_NE(Cell(table, 0, 63), 255);
    const std::vector<std::uint8_t> file = QuakeColormapBytes(table, options.fullbright);
    ASSERT_EQ(file.size(), 16385u);
    EXPECT_EQ(file.back(), 31);
    // Row 31 is the colour, rows above it brighter and clamped.
    EXPECT_EQ(table.wanted[31 * 256 + 5], PreciseOf(palette[5]));
    const PreciseColour brightest = table.wanted[5];
    EXPECT_DOUBLE_EQ(brightest.r, std::min(255.0, RedOf(palette[5]) * 63 / 32.0));
}

TEST(BuildLayout, WritesSixBitPaletteShadeCountAndExpandedColours) {
    Palette palette = RandomPalette(3);
    palette[9] = MakeColor(255, 130, 3);
    const Palette shown = BuildShownPalette(palette);
    EXPECT_EQ(shown[9], MakeColor(255, 130, 0));
    TableOptions options;
    options.matcher = Matcher::Rgb;
    const EngineTable shades = MakeEngineTable(Layout::Build, shown, {}, options, 5);
    EngineTable translucency;
    translucency.rows = 256;
    translucency.cells.assign(65536, 7);
    const std::vector<std::uint8_t> file = BuildPaletteBytes(palette, shades, translucency);
    ASSERT_EQ(file.size(), LayoutFileSize(Layout::Build, 5));
    ASSERT_EQ(file.size(), 768u + 2 + 5 * 256 + 65536);
    EXPECT_EQ(file[9 * 3], 63);
    EXPECT_EQ(file[9 * 3 + 1], 32);
    EXPECT_EQ(file[9 * 3 + 2], 0);
    EXPECT_EQ(file[768], 5);
    EXPECT_EQ(file[769], 0);
    // The 6-bit values read back and expanded are the colours the table was made for.
    for (std::size_t i = 0; i < 256; ++i) {
        const auto expand = [&](std::size_t at) {
            return static_cast<std::uint8_t>((file[at] << 2) | (file[at] >> 4));
        };
        ASSERT_EQ(MakeColor(expand(i * 3), expand(i * 3 + 1), expand(i * 3 + 2)), shown[i]) << i;
    }
    // Shade 0 is the colour itself, shade s at (n - s) / n.
    EXPECT_EQ(shades.wanted[9], PreciseOf(shown[9]));
    EXPECT_DOUBLE_EQ(shades.wanted[2 * 256 + 9].r, 255 * 3 / 5.0);
    EXPECT_EQ(file[770 + 9], Cell(shades, 9, 0));
    EXPECT_EQ(file.back(), 7);
}

TEST(EngineLayouts, FadeAndExcludedRules) {
    const Palette palette = RandomPalette(11);
    TableOptions options;
    options.matcher = Matcher::Rgb;
    options.excluded.set(17);
    ShadingStyle style;
    style.fade = MakeColor(40, 80, 120);
    const EngineTable table = MakeEngineTable(Layout::Doom, palette, style, options);
    // Row 33 stands for the fade colour, and shades head toward it.
    EXPECT_EQ(table.wanted[33 * 256 + 4], PreciseOf(MakeColor(40, 80, 120)));
    EXPECT_DOUBLE_EQ(table.wanted[16 * 256 + 4].g, GreenOf(palette[4]) * 0.5 + 40);
    // The excluded index keeps its own colour's cell and is chosen for no other.
    EXPECT_EQ(Cell(table, 17, 0), 17);
    for (std::size_t cell = 0; cell < table.cells.size(); ++cell) {
        if (cell != 17) {
            ASSERT_NE(table.cells[cell], 17) << cell;
        }
    }
}

TEST(EngineLayouts, OklabModelKeepsTheLinearShadesLightness) {
    const Palette palette = RandomPalette(5);
    ShadingStyle style;
    style.model = ShadingModel::Oklab;
    const EngineTable table = MakeEngineTable(Layout::Build, palette, style, {}, 8);
    for (int x = 0; x < 256; x += 17) {
        const PreciseColour linear = EngineShade(palette[static_cast<std::size_t>(x)], 0.5, {}, 0);
        const PreciseColour shade = table.wanted[4 * 256 + static_cast<std::size_t>(x)];
        EXPECT_NEAR(PreciseToOklab(shade).L, PreciseToOklab(linear).L, 1e-6) << x;
    }
}

} // namespace
} // namespace kestrova
