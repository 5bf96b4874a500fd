/*
 * Decodes a fuzz input into table options, two calibrations and a palette, shades the palette into
 * an image and makes shade tables from it in several ways. The plain reference loop is the
 * yardstick: MakeShadeTable, the tree search and the lanes must each give the same table. The
 * rules for fullbright and excluded indices are then tested on the table itself, so that a mistake
 * shared with the reference can still show. Options that leave no candidates must be refused
 * instead.
 */
#include "colour/instruction_set.h"
#include "fuzz_checks.h"
#include "reference_shade_table.h"
#include "tables/shade_table.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace kestrova::fuzz {

namespace {

// The input's bytes from `at` on, zeros past its end.
class Bytes {
  public:
    // Keeps the pointer without copying, so the input must outlive this object.
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t At(std::size_t at) const { return at < size_ ? data_[at] : 0; }
    std::bitset<256> Set(std::size_t at) const {
        std::bitset<256> set;
        // Lowest bit first: with at = 4, index 10 is bit 2 of byte 5.
        for (std::size_t i = 0; i < 256; ++i)
            set[i] = (At(at + i / 8) >> (i % 8) & 1) != 0;
        return set;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

std::string Where(int x, int y) {
    return " at cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

} // namespace

// Layout: matcher, dark, light, flags; 32 bytes of excluded indices, 32 of fullbright; then the
// palette's red, green, blue triples. Flag 1 keeps each column to its quarter of the palette and
// the bits of the byte at 68 + column / 8.
void CheckShadeTable(const std::uint8_t* data, std::size_t size) {
    const Bytes bytes(data, size);
    TableOptions options;
    options.matcher = static_cast<Matcher>(bytes.At(0) % 4);
    const int dark = bytes.At(1) % 6, light = bytes.At(2) % 6;
    options.excluded = bytes.Set(4);
    options.fullbright = bytes.Set(36);
    std::size_t paletteAt = 68;
    if (bytes.At(3) & 1) {
        options.columnCandidates.resize(256);
        // Column 70 may take indices 64 to 127, plus any index i whose bit i % 8 is set in byte
        // 76. That one byte serves all 256 indices, so its pattern repeats every eight.
        for (int x = 0; x < 256; ++x)
            for (int i = 0; i < 256; ++i)
                options.columnCandidates[static_cast<std::size_t>(x)][static_cast<std::size_t>(i)] =
                    i / 64 == x / 64 || (bytes.At(68 + x / 8) >> (i % 8) & 1) != 0;
        // One byte for every eight columns makes 32, so the palette starts at 100 instead of 68.
        paletteAt += 32;
    }
    Palette palette{};
    for (std::size_t i = 0; i < 256; ++i)
        palette[i] = MakeColor(bytes.At(paletteAt + 3 * i), bytes.At(paletteAt + 3 * i + 1),
                               bytes.At(paletteAt + 3 * i + 2));
    ShadingImage image;
    GenerateShading(palette, dark, light, image, [] {});

    // Settled before any comparison, because the plain loop also throws std::invalid_argument when
    // a searched cell has no candidate.
    if (!LeavesCandidates(options)) {
        try {
            MakeShadeTable(image, palette, options);
        } catch (const std::invalid_argument&) {
            return;
        }
        throw CheckFailure("MakeShadeTable made a table with nothing to choose from");
    }
    const ShadeTable table = MakeShadeTable(image, palette, options);
    const ShadeTable plain = reference::PlainShadeTable(image, palette, options);
    if (table != plain)
        throw CheckFailure("MakeShadeTable disagrees with the plain loop");
    if (MakeShadeTableBy(TableSearch::Tree, image, palette, options) != plain)
        throw CheckFailure("the tree disagrees with the plain loop");
    // The lanes with each instruction set this machine runs, not only the best.
    for (InstructionSet set : InstructionSetsOfThisMachine()) {
        ForceInstructionSet(set);
        // The result is stored first, so that a mismatch throws only after the forced set has been
        // lifted.
        const bool same = MakeShadeTableBy(TableSearch::Lanes, image, palette, options) == plain;
        ForceInstructionSet(std::nullopt);
        if (!same)
            throw CheckFailure("the lanes with " + std::string(InstructionSetName(set)) +
                               " disagree with the plain loop");
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            // Row by row, 256 cells each: cell (3, 2) is at 515.
            const int index = table[static_cast<std::size_t>(y * 256 + x)];
            const bool base = y == ShadingImage::BaseRow;
            if (base && index != x)
                throw CheckFailure("the base row is not the identity" + Where(x, y));
            if (options.fullbright[static_cast<std::size_t>(x)] && index != x)
                throw CheckFailure("a fullbright column is shaded" + Where(x, y));
            if (index != x && options.fullbright[static_cast<std::size_t>(index)])
                throw CheckFailure("a fullbright index is chosen in another column" + Where(x, y));
            // The base row and fullbright columns keep their own index without a search, so an
            // excluded index may stand there.
            if (!base && options.excluded[static_cast<std::size_t>(index)] &&
                !options.fullbright[static_cast<std::size_t>(x)])
                throw CheckFailure("an excluded index is chosen" + Where(x, y));
        }
}

} // namespace kestrova::fuzz
