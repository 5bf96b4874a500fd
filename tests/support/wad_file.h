#pragma once

// A Doom-engine WAD for the window tests: a map lump, then a PLAYPAL lump of the palettes given,
// each 256 colours of red, green and blue, and the directory last.

#include "palette/palette.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrova::testing_support {

inline std::vector<std::uint8_t> WadOf(const std::vector<Palette>& palettes) {
    std::vector<std::uint8_t> bytes;
    const auto little = [&bytes](std::size_t value) {
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
    };
    const auto name = [&bytes](const std::string& text) {
        std::string padded = text;
        padded.resize(8, '\0');
        bytes.insert(bytes.end(), padded.begin(), padded.end());
    };
    const std::size_t mapSize = 8;
    const std::size_t playpalSize = palettes.size() * PaletteEntryCount * 3;
    bytes.insert(bytes.end(), {'I', 'W', 'A', 'D'});
    little(2);
    little(12 + mapSize + playpalSize);
    bytes.insert(bytes.end(), mapSize, 0);
    for (const Palette& palette : palettes)
        for (const ColorValue colour : palette)
            bytes.insert(bytes.end(), {RedOf(colour), GreenOf(colour), BlueOf(colour)});
    little(12);
    little(mapSize);
    name("MAP01");
    little(12 + mapSize);
    little(playpalSize);
    name("PLAYPAL");
    return bytes;
}

} // namespace kestrova::testing_support
