#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Ramps of related colours that a table keeps apart. "16": a ramp every 16 indices from 0, the
// last one shorter where 256 is not a multiple; "0-15,16-31,40": each item one ramp, an index or
// a range, no index in two ramps. On error, ramps is empty and error says what and where
// (e.g. "index 300 at character 7 is outside 0..255"); the caller prefixes the option name.
struct RampList {
    std::vector<std::bitset<256>> ramps;
    std::string error;
};
RampList ParseRampList(std::string_view text);

// For each of the 256 columns, the indices its cells may take: those of the ramp its own index
// belongs to, or all 256 where it belongs to none.
std::vector<std::bitset<256>> RampCandidates(const RampList& ramps);

} // namespace kestrova
