#pragma once

// Lists of palette indices as a command line writes them: "0,224-255".

#include <bitset>
#include <string>
#include <string_view>

namespace kestrova {

struct IndexList {
    std::bitset<256> indices;
    // Empty when the text is a list; else what is wrong and at which character (from 1), and then
    // indices is empty. The caller puts the option's name in front.
    std::string error;
};

// Indices and ranges from..to (inclusive, from <= to), separated by commas, each 0..255; blanks
// around them are allowed. An empty text is not a list.
IndexList ParseIndexList(std::string_view text);

} // namespace kestrova
