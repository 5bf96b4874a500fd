/*
 * Computes the colour wanted in each cell of an engine's light table, then has palette indices
 * chosen for them. MakeEngineTable gets its rows from PlanOf, fills in the wanted colours column
 * by column, settles the cells whose index is fixed, and hands the rest to MatchPrecise in one
 * call, with the candidate sets they may choose from. Cells are stored row by row, so column x of
 * row y is at y * 256 + x. Light fractions fall from row to row and start above 1 in the Quake
 * layout.
 */
#include "tables/engine_layout.h"

#include "colour/colour_difference.h"
#include "shading/styled_shading.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kestrova {

namespace {

constexpr int Columns = 256;

// Which rows of a layout are shaded and what the special rows want of each colour.
struct RowPlan {
    std::vector<double> fractions;
    // One function for each special row, in the order the rows follow the shaded ones.
    std::vector<PreciseColour (*)(ColorValue colour, ColorValue fade)> special;
};

PreciseColour InverseGreyOf(ColorValue colour, ColorValue) {
    const double grey = InverseGrey(colour);
    return {grey, grey, grey};
}

PreciseColour FadeOf(ColorValue, ColorValue fade) {
    return PreciseOf(fade);
}

RowPlan PlanOf(Layout layout, int shades) {
    // LightFractions throws for the Kestrova layout and for a Build count out of range, so a plan
    // that is returned has at least one shaded row.
    RowPlan plan{LightFractions(layout, shades), {}};
    if (layout == Layout::Doom)
        plan.special = {&InverseGreyOf, &FadeOf};
    return plan;
}

// The turn of the hue at light fraction f: -degrees at the darkest row, 0 at the colour, and
// +degrees at the brightest row brighter than the colour.
double HueTurn(double degrees, double f, double darkest, double brightest) {
    // For 30 degrees in the Quake layout, row 47 has f = 0.5 and turns by -30 * 0.5 / 1 = -15,
    // while row 0 turns by the full +30. The tests on darkest and brightest keep the divisors
    // above zero.
    if (f < 1 && darkest < 1)
        return -degrees * (1 - f) / (1 - darkest);
    if (f > 1 && brightest > 1)
        return degrees * (f - 1) / (brightest - 1);
    return 0;
}

} // namespace

std::optional<Layout> LayoutNamed(std::string_view name) {
    // The match is exact, case included. A new layout must be added to this list as well as to
    // LayoutName before it can be found.
    for (Layout layout : {Layout::Kestrova, Layout::Doom, Layout::Quake, Layout::Build})
        if (LayoutName(layout) == name)
            return layout;
    return std::nullopt;
}

std::string_view LayoutName(Layout layout) {
    switch (layout) {
    case Layout::Kestrova:
        return "kestrova";
    case Layout::Doom:
        return "doom";
    case Layout::Quake:
        return "quake";
    case Layout::Build:
        return "build";
    }
    throw std::invalid_argument("unknown layout");
}

std::vector<double> LightFractions(Layout layout, int shades) {
    std::vector<double> fractions;
    switch (layout) {
    case Layout::Kestrova:
        break;
    case Layout::Doom:
        for (int i = 0; i < 32; ++i)
            fractions.push_back((32 - i) / 32.0);
        return fractions;
    case Layout::Quake:
        // Row 0 is 63 / 32 = 1.96875, row 31 is exactly 1 and row 63 is 0.
        for (int y = 0; y < 64; ++y)
            fractions.push_back((63 - y) / 32.0);
        return fractions;
    case Layout::Build:
        // Checked before shades is used as a divisor. With 4 shades the rows are 1, 0.75, 0.5 and
        // 0.25, so the last row stops short of the fade colour.
        if (shades < 1 || shades > MostBuildShades)
            throw std::invalid_argument("Build's shade count is 1 to 64");
        for (int s = 0; s < shades; ++s)
            fractions.push_back(static_cast<double>(shades - s) / shades);
        return fractions;
    }
    throw std::invalid_argument("the Kestrova layout has no light fractions");
}

PreciseColour EngineShade(ColorValue colour, double f, const ShadingStyle& style, double hueTurn) {
    const PreciseColour c = PreciseOf(colour);
    const PreciseColour fade = PreciseOf(style.fade.value_or(MakeColor(0, 0, 0)));
    // Above f = 1 the fade colour is subtracted: at 1.96875, a component of 100 with a fade of 64
    // gives 196.875 - 62 = 134.875. Bright components pass 255 there, hence the clamp.
    const auto mix = [f](double component, double toward) {
        return std::clamp(component * f + toward * (1 - f), 0.0, 255.0);
    };
    const PreciseColour linear{mix(c.r, fade.r), mix(c.g, fade.g), mix(c.b, fade.b)};
    if (style.model == ShadingModel::Linear)
        return linear;
    // Hue and chroma come from the unshaded colour; only the lightness is taken from the linear
    // mix.
    const Oklab turned = Rotation::Of(hueTurn).Apply(SrgbToOklab(colour));
    const LinearRgb light = IntoSrgbLight({PreciseToOklab(linear).L, turned.a, turned.b});
    return {PreciseFromLinear(light.r), PreciseFromLinear(light.g), PreciseFromLinear(light.b)};
}

std::uint8_t InverseGrey(ColorValue colour) {
    const double luma = 0.2126 * RedOf(colour) + 0.7152 * GreenOf(colour) + 0.0722 * BlueOf(colour);
    double whole = std::floor(luma);
    const double rest = luma - whole;
    // A tie goes up only from an odd number: 2.5 becomes 2 and 3.5 becomes 4. Pure red has luma
    // 54.213, which rounds to 54 and gives 201.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0))
        whole += 1;
    return static_cast<std::uint8_t>(255 - std::clamp(whole, 0.0, 255.0));
}

EngineTable MakeEngineTable(Layout layout, const Palette& palette, const ShadingStyle& style,
                            const TableOptions& options, int shades, PreciseSearch search) {
    const RowPlan plan = PlanOf(layout, shades);
    const int shaded = static_cast<int>(plan.fractions.size());
    EngineTable table;
    table.rows = shaded + static_cast<int>(plan.special.size());
    table.specialRowsFrom = shaded;
    const auto cellCount = static_cast<std::size_t>(table.rows) * Columns;
    table.cells.assign(cellCount, 0);
    table.wanted.assign(cellCount, {});
    std::vector<std::uint16_t> setOfCell(cellCount, NoSearch);

    // The plan has at least one fraction, so both iterators can be dereferenced.
    const auto [darkest, brightest] =
        std::minmax_element(plan.fractions.begin(), plan.fractions.end());
    std::vector<std::bitset<256>> sets;
    for (int x = 0; x < Columns; ++x) {
        const auto column = static_cast<std::size_t>(x);
        const ColorValue colour = palette[column];
        const auto cell = [&](int y) { return static_cast<std::size_t>(y) * Columns + column; };
        for (int y = 0; y < shaded; ++y) {
            const double f = plan.fractions[static_cast<std::size_t>(y)];
            table.wanted[cell(y)] =
                EngineShade(colour, f, style, HueTurn(style.hueShift, f, *darkest, *brightest));
        }
        for (std::size_t s = 0; s < plan.special.size(); ++s)
            table.wanted[cell(shaded + static_cast<int>(s))] =
                plan.special[s](colour, style.fade.value_or(MakeColor(0, 0, 0)));
        // These cells stay at NoSearch in setOfCell because their index is settled here. Their
        // wanted colours are already filled in, and MeasureEngineTable reads those too.
        if (options.fullbright[column]) {
            for (int y = 0; y < table.rows; ++y)
                table.cells[cell(y)] = static_cast<std::uint8_t>(x);
            continue;
        }
        std::bitset<256> candidates = CandidatesOfColumn(options, x);
        // Quake draws index 255 as a hole.
        if (layout == Layout::Quake)
            candidates.reset(255);
        const auto found = std::find(sets.begin(), sets.end(), candidates);
        // For a new set this is the index push_back is about to give it. It is worked out first
        // because push_back may invalidate found. Columns with equal candidates share a set, so
        // there are at most 256.
        const auto set = static_cast<std::uint16_t>(found - sets.begin());
        if (found == sets.end())
            sets.push_back(candidates);
        for (int y = 0; y < table.rows; ++y) {
            // The test of y comes first because special rows have no fraction. Comparing with 1.0
            // exactly works since that row's fraction is a number divided by itself.
            const bool ownRow = y < shaded && plan.fractions[static_cast<std::size_t>(y)] == 1.0;
            if (ownRow && options.excluded[column])
                table.cells[cell(y)] = static_cast<std::uint8_t>(x);
            else
                setOfCell[cell(y)] = set;
        }
    }
    MatchPrecise(options.matcher, palette, {table.wanted, setOfCell, sets}, table.cells, search,
                 options.threads);
    return table;
}

Palette BuildShownPalette(const Palette& palette) {
    Palette shown{};
    const auto expand = [](std::uint8_t v) {
        // The top two of the six bits fill the low end, so full brightness survives: 255 becomes
        // 63 and then 255 again, while 200 becomes 50 and then 203.
        const auto w = static_cast<std::uint8_t>(v >> 2);
        return static_cast<std::uint8_t>((w << 2) | (w >> 4));
    };
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        shown[i] = MakeColor(expand(RedOf(palette[i])), expand(GreenOf(palette[i])),
                             expand(BlueOf(palette[i])));
    return shown;
}

} // namespace kestrova
