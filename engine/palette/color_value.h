#pragma once

#include <cstdint>

namespace kestrova {

// A colour as the palette file stores it: byte 0 red, byte 1 green, byte 2 blue, byte 3 unused.
using ColorValue = std::uint32_t;

constexpr std::uint8_t RedOf(ColorValue c) {
    return static_cast<std::uint8_t>(c);
}
constexpr std::uint8_t GreenOf(ColorValue c) {
    return static_cast<std::uint8_t>(c >> 8);
}
constexpr std::uint8_t BlueOf(ColorValue c) {
    return static_cast<std::uint8_t>(c >> 16);
}

constexpr ColorValue MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return ColorValue{red} | ColorValue{green} << 8 | ColorValue{blue} << 16;
}

constexpr ColorValue White = MakeColor(255, 255, 255);

} // namespace kestrova
