#include "tables/shade_table.h"

#include "colour/colour_lanes.h"
#include "tables/candidate_tree.h"
#include "tables/column_parts.h"
#include "tables/lane_search.h"
#include "tables/match_spaces.h"
#include "tables/scratch_pool.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kestrova {

namespace {

constexpr int Columns = ShadingImage::Width;

// The answers already found, by colour and candidate set: shades that clamp to black or white,
// palettes that repeat colours and ramps whose shades meet ask the same question many times.
class AnswerCache {
  public:
    AnswerCache() : keys_(Slots, Empty), answers_(Slots) {}

    // The answer, or -1 when there is none yet.
    int Find(ColorValue color, int set) const {
        const std::uint64_t key = Key(color, set);
        for (std::size_t slot = Slot(key); keys_[slot] != Empty; slot = (slot + 1) & (Slots - 1))
            if (keys_[slot] == key)
                return answers_[slot];
        return -1;
    }

    void Add(ColorValue color, int set, std::uint8_t answer) {
        const std::uint64_t key = Key(color, set);
        std::size_t slot = Slot(key);
        while (keys_[slot] != Empty && keys_[slot] != key)
            slot = (slot + 1) & (Slots - 1);
        keys_[slot] = key;
        answers_[slot] = answer;
    }

  private:
    // Twice the cells of a table: the cache is never more than half full.
    static constexpr int SlotBits = 15;
    static constexpr std::size_t Slots = std::size_t{1} << SlotBits;
    static constexpr std::uint64_t Empty = ~std::uint64_t{0};

    static std::uint64_t Key(ColorValue color, int set) {
        return std::uint64_t{color} | std::uint64_t(set) << 24;
    }
    static std::size_t Slot(std::uint64_t key) {
        return (key * 0x9E3779B97F4A7C15u) >> (64 - SlotBits);
    }

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint8_t> answers_;
};

// Shades a few rows apart lie close together, so a few at a time share one look into the tree.
constexpr int ChunkRows = 4;

// The shaded cells of one column on one side of the base row, outward from it.
template <class Space> class ColumnSide {
  public:
    using Point = typename Space::Point;
    using Distance = typename Space::Distance;
    using Coordinate = typename Space::Coordinate;

    ColumnSide(const matching::CandidateTree<Space>& tree, AnswerCache& cache, int set)
        : tree_(tree), cache_(cache), set_(set) {}

    // hint: a candidate near the first shade (the column's own index), or -1.
    void Fill(const ShadingImage& image, int x, int step, int hint, ShadeTable& table) {
        const auto cell = [&](int y) -> std::uint8_t& {
            return table[static_cast<std::size_t>(y * Columns + x)];
        };
        const auto inside = [](int y) { return y >= 0 && y < ShadingImage::Height; };
        for (int y = ShadingImage::BaseRow + step; inside(y);) {
            // The chunk's shades not answered before.
            std::array<int, ChunkRows> rows;
            std::array<Point, ChunkRows> wanted;
            std::size_t open = 0;
            int last = y;
            for (int r = 0; r < ChunkRows && inside(y); ++r, y += step) {
                last = y;
                const int known = cache_.Find(image.Pixel(x, y), set_);
                if (known >= 0) {
                    cell(y) = static_cast<std::uint8_t>(known);
                    continue;
                }
                rows[open] = y;
                wanted[open++] = Space::Of(image.Pixel(x, y));
            }
            if (open > 0) {
                if (hint < 0)
                    hint = tree_.NearestTo(wanted[0]);
                // The hint lies within limit of every open shade, so the nearest of each is in
                // the leaves the tree cannot rule out for the box around them.
                std::array<Distance, ChunkRows> fromHint;
                matching::Box<Coordinate> box = matching::PointBox(Space::Coordinates(wanted[0]));
                for (std::size_t k = 0; k < open; ++k) {
                    fromHint[k] = Space::Between(wanted[k], tree_.PointOf(hint));
                    const std::array<Coordinate, 3> at = Space::Coordinates(wanted[k]);
                    for (std::size_t axis = 0; axis < 3; ++axis) {
                        box.lo[axis] = std::min(box.lo[axis], at[axis]);
                        box.hi[axis] = std::max(box.hi[axis], at[axis]);
                    }
                }
                const Distance limit = *std::max_element(fromHint.begin(), fromHint.begin() + open);
                typename matching::CandidateTree<Space>::LeafList leaves;
                const std::size_t count = tree_.Within(box, limit, leaves);
                for (std::size_t k = 0; k < open; ++k) {
                    matching::Nearest<Distance> nearest;
                    nearest.Offer(fromHint[k], hint);
                    for (std::size_t leaf = 0; leaf < count; ++leaf)
                        tree_.Measure(wanted[k], leaves[leaf], nearest);
                    cell(rows[k]) = static_cast<std::uint8_t>(nearest.index);
                    cache_.Add(image.Pixel(x, rows[k]), set_, cell(rows[k]));
                }
            }
            hint = cell(last);
        }
    }

  private:
    const matching::CandidateTree<Space>& tree_;
    AnswerCache& cache_;
    int set_;
};

template <class Space>
ShadeTable Fill(const ShadingImage& image, const Palette& palette, const TableOptions& options) {
    std::array<typename Space::Point, 256> points{};
    for (std::size_t i = 0; i < 256; ++i)
        points[i] = Space::Of(palette[i]);
    // Columns that choose from the same indices share one tree.
    std::vector<std::bitset<256>> sets;
    std::vector<matching::CandidateTree<Space>> trees;
    std::array<int, Columns> setOfColumn{};
    for (int x = 0; x < Columns; ++x) {
        if (options.fullbright[x])
            continue;
        const std::bitset<256> candidates = CandidatesOfColumn(options, x);
        const auto found = std::find(sets.begin(), sets.end(), candidates);
        setOfColumn[x] = static_cast<int>(found - sets.begin());
        if (found == sets.end()) {
            sets.push_back(candidates);
            trees.emplace_back(points, candidates);
        }
    }

    ShadeTable table{};
    // Each part of the columns writes only its own cells and keeps answers of its own.
    FillColumnsInParts(Columns, options.threads, [&](unsigned, int first, int end) {
        AnswerCache cache;
        for (int x = first; x < end; ++x) {
            if (options.fullbright[x]) {
                for (int y = 0; y < ShadingImage::Height; ++y)
                    table[static_cast<std::size_t>(y * Columns + x)] = static_cast<std::uint8_t>(x);
                continue;
            }
            table[static_cast<std::size_t>(ShadingImage::BaseRow * Columns + x)] =
                static_cast<std::uint8_t>(x);
            const auto set = static_cast<std::size_t>(setOfColumn[x]);
            ColumnSide<Space> side(trees[set], cache, setOfColumn[x]);
            // Each side starts from the column's own colour, its first shade's likely answer.
            const int hint = sets[set][static_cast<std::size_t>(x)] ? x : -1;
            side.Fill(image, x, -1, hint, table);
            side.Fill(image, x, 1, hint, table);
        }
    });
    return table;
}

// The shaded cells' colours, each distinct one once: clamped rows repeat one colour many times,
// and its conversion and search need doing only once.
class DistinctShades {
  public:
    // Those of this image's cells, but for the base row and fullbright columns.
    void Take(const ShadingImage& image, const TableOptions& options) {
        slots_.assign(Slots, 0);
        colours_.clear();
        colours_.reserve(ShadingImage::PixelCount);
        idOfCell_.fill(0);
        for (int x = 0; x < Columns; ++x) {
            if (options.fullbright[static_cast<std::size_t>(x)])
                continue;
            ColorValue previous = ~ColorValue{0};
            std::uint16_t previousId = 0;
            for (int y = 0; y < ShadingImage::Height; ++y) {
                if (y == ShadingImage::BaseRow)
                    continue;
                const ColorValue colour = image.Pixel(x, y);
                // Neighbouring shades of a column are often one colour.
                if (colour != previous) {
                    previous = colour;
                    previousId = Insert(colour);
                }
                idOfCell_[Cell(x, y)] = previousId;
            }
        }
    }

    const std::vector<ColorValue>& Colours() const { return colours_; }
    std::uint16_t IdOf(int x, int y) const { return idOfCell_[Cell(x, y)]; }

  private:
    // Twice the cells of a table: never more than half full.
    static constexpr int SlotBits = 15;
    static constexpr std::size_t Slots = std::size_t{1} << SlotBits;

    static std::size_t Cell(int x, int y) { return static_cast<std::size_t>(y * Columns + x); }

    std::uint16_t Insert(ColorValue colour) {
        std::size_t slot = (colour * 0x9E3779B1u) >> (32 - SlotBits);
        while (slots_[slot] != 0) {
            const auto id = static_cast<std::uint16_t>(slots_[slot] - 1);
            if (colours_[id] == colour)
                return id;
            slot = (slot + 1) & (Slots - 1);
        }
        const auto id = static_cast<std::uint16_t>(colours_.size());
        slots_[slot] = static_cast<std::uint16_t>(id + 1);
        colours_.push_back(colour);
        return id;
    }

    // Each an id + 1, 0 for none: small enough to be cleared for every table at little cost.
    std::vector<std::uint16_t> slots_;
    std::vector<ColorValue> colours_;
    std::array<std::uint16_t, ShadingImage::PixelCount> idOfCell_;
};

template <class Space>
void LaneColumns(const TableOptions& options, const std::array<int, Columns>& setOfColumn,
                 const std::vector<matching::LaneSet<Space>>& laneSets,
                 const lanes::Kernels& kernels, const DistinctShades& shades,
                 const matching::LaneCoordinates<Space>& shadeAt,
                 std::vector<std::vector<std::int16_t>>& answers, matching::LaneBatchStore& store,
                 ShadeTable& table);

// The table through the lanes (lane_search.h): each distinct shade converted once in single
// precision and searched once per set of candidates.
template <class Space>
ShadeTable LaneFill(const ShadingImage& image, const Palette& palette, const TableOptions& options,
                    const lanes::Kernels& kernels) {
    std::array<typename Space::Point, 256> points{};
    for (std::size_t i = 0; i < 256; ++i)
        points[i] = Space::Of(palette[i]);
    matching::LaneCoordinates<Space> paletteAt;
    paletteAt.Assign(kernels, palette.data(), palette.size());

    std::vector<std::bitset<256>> sets;
    std::vector<matching::LaneSet<Space>> laneSets;
    std::array<int, Columns> setOfColumn{};
    for (int x = 0; x < Columns; ++x) {
        if (options.fullbright[static_cast<std::size_t>(x)])
            continue;
        const std::bitset<256> candidates = CandidatesOfColumn(options, x);
        const auto found = std::find(sets.begin(), sets.end(), candidates);
        setOfColumn[x] = static_cast<int>(found - sets.begin());
        if (found == sets.end()) {
            sets.push_back(candidates);
            laneSets.emplace_back(paletteAt, points, candidates);
        }
    }

    struct Scratch {
        DistinctShades shades;
        matching::LaneCoordinates<Space> shadeAt;
        std::vector<std::vector<std::int16_t>> answers;
        matching::LaneBatchStore batch;
    };
    // Never destroyed: a thread still making a table while the program ends can give back its own.
    static auto& pool = *new ScratchPool<Scratch>;
    const auto scratch = pool.Borrow();
    scratch->shades.Take(image, options);
    scratch->shadeAt.Assign(kernels, scratch->shades.Colours().data(),
                            scratch->shades.Colours().size());

    ShadeTable table{};
    LaneColumns<Space>(options, setOfColumn, laneSets, kernels, scratch->shades, scratch->shadeAt,
                       scratch->answers, scratch->batch, table);
    return table;
}

// The table through the lanes. answers: per set, each distinct shade's answer once found, -1
// before. It takes one thread: on two cores a second thread saved a fifth at most, and on some
// palettes cost time.
template <class Space>
void LaneColumns(const TableOptions& options, const std::array<int, Columns>& setOfColumn,
                 const std::vector<matching::LaneSet<Space>>& laneSets,
                 const lanes::Kernels& kernels, const DistinctShades& shades,
                 const matching::LaneCoordinates<Space>& shadeAt,
                 std::vector<std::vector<std::int16_t>>& answers, matching::LaneBatchStore& store,
                 ShadeTable& table) {
    answers.resize(std::max(answers.size(), laneSets.size()));
    for (auto& known : answers)
        known.clear();
    // Each set's shades not yet answered, all of them searched at once.
    std::vector<std::vector<std::uint32_t>> open(laneSets.size());
    for (int x = 0; x < Columns; ++x) {
        if (options.fullbright[static_cast<std::size_t>(x)])
            continue;
        const auto set = static_cast<std::size_t>(setOfColumn[x]);
        std::vector<std::int16_t>& known = answers[set];
        if (known.empty())
            known.assign(shades.Colours().size(), -1);
        for (int y = 0; y < ShadingImage::Height; ++y) {
            if (y == ShadingImage::BaseRow)
                continue;
            const std::uint16_t id = shades.IdOf(x, y);
            if (known[id] == -1) {
                known[id] = -2;
                open[set].push_back(id);
            }
        }
    }
    for (std::size_t set = 0; set < laneSets.size(); ++set)
        if (!open[set].empty())
            matching::LaneBatch<Space>(laneSets[set], store)
                .Answer(
                    kernels, shadeAt, open[set],
                    [&shades](std::uint32_t id) { return Space::Of(shades.Colours()[id]); },
                    answers[set]);
    for (int x = 0; x < Columns; ++x) {
        const auto cell = [&](int y) -> std::uint8_t& {
            return table[static_cast<std::size_t>(y * Columns + x)];
        };
        cell(ShadingImage::BaseRow) = static_cast<std::uint8_t>(x);
        if (options.fullbright[static_cast<std::size_t>(x)]) {
            for (int y = 0; y < ShadingImage::Height; ++y)
                cell(y) = static_cast<std::uint8_t>(x);
            continue;
        }
        const std::vector<std::int16_t>& known = answers[static_cast<std::size_t>(setOfColumn[x])];
        for (int y = 0; y < ShadingImage::Height; ++y)
            if (y != ShadingImage::BaseRow)
                cell(y) = static_cast<std::uint8_t>(known[shades.IdOf(x, y)]);
    }
}

} // namespace

std::optional<Matcher> MatcherNamed(std::string_view name) {
    for (Matcher matcher : {Matcher::Rgb, Matcher::Redmean, Matcher::Oklab, Matcher::Ciede2000})
        if (MatcherName(matcher) == name)
            return matcher;
    return std::nullopt;
}

std::string_view MatcherName(Matcher matcher) {
    switch (matcher) {
    case Matcher::Rgb:
        return "rgb";
    case Matcher::Redmean:
        return "redmean";
    case Matcher::Oklab:
        return "oklab";
    case Matcher::Ciede2000:
        return "ciede2000";
    }
    throw std::invalid_argument("unknown matcher");
}

std::bitset<256> CandidatesOfColumn(const TableOptions& options, int column) {
    if (!options.columnCandidates.empty() && options.columnCandidates.size() != Columns)
        throw std::invalid_argument("column candidates must be empty or one set per column");
    std::bitset<256> candidates = ~(options.excluded | options.fullbright);
    if (!options.columnCandidates.empty())
        candidates &= options.columnCandidates[static_cast<std::size_t>(column)];
    return candidates;
}

bool LeavesCandidates(const TableOptions& options) {
    for (int x = 0; x < Columns; ++x)
        if (!options.fullbright[x] && CandidatesOfColumn(options, x).none())
            return false;
    return true;
}

ShadeTable MakeShadeTable(const ShadingImage& image, const Palette& palette,
                          const TableOptions& options) {
    return MakeShadeTableBy(TableSearch::Lanes, image, palette, options);
}

ShadeTable MakeShadeTableBy(TableSearch search, const ShadingImage& image, const Palette& palette,
                            const TableOptions& options) {
    if (!LeavesCandidates(options))
        throw std::invalid_argument("no palette index is left to choose from");
    if (search == TableSearch::Lanes) {
        const lanes::Kernels& kernels = lanes::ChosenKernels();
        switch (options.matcher) {
        case Matcher::Rgb:
            return LaneFill<matching::RgbSpace>(image, palette, options, kernels);
        case Matcher::Redmean:
            return LaneFill<matching::RedmeanSpace>(image, palette, options, kernels);
        case Matcher::Oklab:
            return LaneFill<matching::OklabSpace>(image, palette, options, kernels);
        case Matcher::Ciede2000:
            break;
        }
    }
    switch (options.matcher) {
    case Matcher::Rgb:
        return Fill<matching::RgbSpace>(image, palette, options);
    case Matcher::Redmean:
        return Fill<matching::RedmeanSpace>(image, palette, options);
    case Matcher::Oklab:
        return Fill<matching::OklabSpace>(image, palette, options);
    case Matcher::Ciede2000:
        return Fill<matching::Ciede2000Space>(image, palette, options);
    }
    throw std::invalid_argument("unknown matcher");
}

} // namespace kestrova
