#include "tables/shade_table.h"

#include "tables/match_spaces.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace kestrova {

namespace {

constexpr int Columns = ShadingImage::Width;

// The candidates of one set of columns, sorted by the space's key so a search can start where the
// wanted colour's key falls and stop as soon as the bound lets it.
template <class Space> class SortedCandidates {
  public:
    SortedCandidates(const Palette& palette, const std::bitset<256>& allowed) {
        std::vector<int> order;
        for (int i = 0; i < 256; ++i)
            if (allowed[i])
                order.push_back(i);
        std::vector<typename Space::Point> points(256);
        for (int i : order)
            points[i] = Space::Of(palette[i]);
        // Equal keys keep index order; the search does not rely on it, only the tie rule does.
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            return Space::Key(points[x]) < Space::Key(points[y]);
        });
        for (int i : order) {
            keys_.push_back(Space::Key(points[i]));
            points_.push_back(points[i]);
            indices_.push_back(static_cast<std::uint8_t>(i));
        }
    }

    std::uint8_t Nearest(const typename Space::Point& wanted) const {
        using Distance = typename Space::Distance;
        Distance best = std::numeric_limits<Distance>::has_infinity
                            ? std::numeric_limits<Distance>::infinity()
                            : std::numeric_limits<Distance>::max();
        int bestIndex = 256;
        const auto measure = [&](std::size_t at) {
            const Distance d = Space::Between(wanted, points_[at]);
            if (d < best || (d == best && indices_[at] < bestIndex)) {
                best = d;
                bestIndex = indices_[at];
            }
        };
        const std::size_t start = static_cast<std::size_t>(
            std::lower_bound(keys_.begin(), keys_.end(), Space::Key(wanted)) - keys_.begin());
        for (std::size_t up = start; up < points_.size(); ++up) {
            if (Space::Beyond(wanted, points_[up], best))
                break;
            measure(up);
        }
        for (std::size_t down = start; down-- > 0;) {
            if (Space::Beyond(wanted, points_[down], best))
                break;
            measure(down);
        }
        return static_cast<std::uint8_t>(bestIndex);
    }

  private:
    std::vector<decltype(Space::Key(typename Space::Point{}))> keys_;
    std::vector<typename Space::Point> points_;
    std::vector<std::uint8_t> indices_;
};

// The answers already found, by colour and candidate set: shades that clamp to black or white,
// and palettes that repeat colours, ask the same question many times.
class AnswerCache {
  public:
    AnswerCache() : keys_(Slots, Empty), answers_(Slots) {}

    template <class Find> std::uint8_t Get(ColorValue color, int set, Find&& find) {
        const std::uint64_t key = std::uint64_t{color} | std::uint64_t(set) << 24;
        std::size_t slot = (key * 0x9E3779B97F4A7C15u) >> (64 - SlotBits);
        while (keys_[slot] != Empty) {
            if (keys_[slot] == key)
                return answers_[slot];
            slot = (slot + 1) & (Slots - 1);
        }
        keys_[slot] = key;
        return answers_[slot] = find();
    }

  private:
    // Twice the cells of a table: the cache is never more than half full.
    static constexpr int SlotBits = 15;
    static constexpr std::size_t Slots = std::size_t{1} << SlotBits;
    static constexpr std::uint64_t Empty = ~std::uint64_t{0};
    std::vector<std::uint64_t> keys_;
    std::vector<std::uint8_t> answers_;
};

template <class Space>
ShadeTable Fill(const ShadingImage& image, const Palette& palette, const TableOptions& options) {
    // Columns that choose from the same indices share one sorted set.
    std::vector<std::bitset<256>> sets;
    std::vector<SortedCandidates<Space>> searches;
    std::array<int, Columns> setOfColumn{};
    for (int x = 0; x < Columns; ++x) {
        if (options.fullbright[x])
            continue;
        const std::bitset<256> candidates = CandidatesOfColumn(options, x);
        const auto found = std::find(sets.begin(), sets.end(), candidates);
        setOfColumn[x] = static_cast<int>(found - sets.begin());
        if (found == sets.end()) {
            sets.push_back(candidates);
            searches.emplace_back(palette, candidates);
        }
    }

    ShadeTable table{};
    AnswerCache cache;
    for (int y = 0; y < ShadingImage::Height; ++y)
        for (int x = 0; x < Columns; ++x) {
            std::uint8_t& cell = table[static_cast<std::size_t>(y * Columns + x)];
            if (y == ShadingImage::BaseRow || options.fullbright[x]) {
                cell = static_cast<std::uint8_t>(x);
                continue;
            }
            const ColorValue wanted = image.Pixel(x, y);
            const SortedCandidates<Space>& search = searches[setOfColumn[x]];
            cell = cache.Get(wanted, setOfColumn[x],
                             [&] { return search.Nearest(Space::Of(wanted)); });
        }
    return table;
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
    if (!LeavesCandidates(options))
        throw std::invalid_argument("no palette index is left to choose from");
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
