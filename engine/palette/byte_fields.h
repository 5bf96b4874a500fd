/*
 * Builds integers from single bytes with shifts, so neither the host's byte order nor the data's
 * alignment matters. The integer readers index without checking, whereas MarkAt compares the
 * length itself and can be called on data of any size.
 */
#pragma once

// Whole numbers stored in a file's bytes; the caller has checked that they lie inside it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrova::byte_fields {

inline std::uint16_t Little16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline std::uint32_t Little32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
    // reach the sign bit.
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

inline std::uint16_t Big16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

inline std::uint32_t Big32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

inline bool MarkAt(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view mark) {
    return bytes.size() >= at + mark.size() &&
           std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, mark.size()) == mark;
}

} // namespace kestrova::byte_fields
