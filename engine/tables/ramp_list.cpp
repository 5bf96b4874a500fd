/*
 * Turns a text into sets of indices, and those sets into the choice each column has. The parser
 * walks the text with one position, which ReadNumber moves past the digits it reads, and the first
 * problem ends it with a message and no ramps. Digits alone are a ramp length; anything else is
 * read as a comma-separated list. RampCandidates relies on the parser's rule that no index is in
 * two ramps.
 */
#include "tables/ramp_list.h"

#include <charconv>
#include <optional>

namespace kestrova {

namespace {

// Reads a whole number at text[at...], advancing at; nothing when there are no digits.
std::optional<int> ReadNumber(std::string_view text, std::size_t& at) {
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return std::nullopt; // from_chars would take a sign
    int value = 0;
    const char* begin = text.data() + at;
    // On overflow from_chars leaves value alone but still moves stop past all the digits, so at
    // ends up after the number in that case too.
    const auto [stop, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (stop == begin)
        return std::nullopt;
    at += static_cast<std::size_t>(stop - begin);
    if (error != std::errc{})
        return 1 << 30; // too long for an int: outside every bound all the same
    return value;
}

std::string Where(std::size_t at) {
    return " at character " + std::to_string(at + 1);
}

RampList Failure(std::string message) {
    return {{}, std::move(message)};
}

RampList EveryNIndices(int size) {
    RampList list;
    for (int first = 0; first < 256; first += size) {
        std::bitset<256> ramp;
        for (int i = first; i < first + size && i < 256; ++i)
            ramp.set(static_cast<std::size_t>(i));
        list.ramps.push_back(ramp);
    }
    return list;
}

} // namespace

RampList ParseRampList(std::string_view text) {
    if (text.empty())
        return Failure("the list is empty");
    // A lone number is a length, so a list of just the index 16 has to be written 16-16.
    const bool oneNumber = text.find_first_not_of("0123456789") == std::string_view::npos;
    if (oneNumber) {
        std::size_t at = 0;
        const int size = *ReadNumber(text, at);
        if (size < 1 || size > 256)
            return Failure("a ramp of " + std::string(text) + " indices is not 1 to 256 long");
        return EveryNIndices(size);
    }
    RampList list;
    std::bitset<256> taken;
    std::size_t at = 0;
    while (true) {
        const std::size_t start = at;
        const std::optional<int> first = ReadNumber(text, at);
        if (!first)
            return Failure("expected an index" + Where(start));
        int last = *first;
        std::size_t lastAt = start;
        if (at < text.size() && text[at] == '-') {
            lastAt = ++at;
            const std::optional<int> end = ReadNumber(text, at);
            if (!end)
                return Failure("expected an index" + Where(lastAt));
            last = *end;
        }
        // The bounds are checked before the loop below, since test and set throw for a position
        // past 255.
        if (*first > 255)
            return Failure("index " + std::to_string(*first) + Where(start) + " is outside 0..255");
        if (last > 255)
            return Failure("index " + std::to_string(last) + Where(lastAt) + " is outside 0..255");
        if (last < *first)
            return Failure("range " + std::to_string(*first) + "-" + std::to_string(last) +
                           Where(start) + " runs backwards");
        std::bitset<256> ramp;
        for (int i = *first; i <= last; ++i) {
            if (taken.test(static_cast<std::size_t>(i)))
                return Failure("index " + std::to_string(i) + Where(start) +
                               " is already in a ramp");
            ramp.set(static_cast<std::size_t>(i));
        }
        taken |= ramp;
        list.ramps.push_back(ramp);
        // The text may end only after a whole item: "0-15," goes round again and fails with an
        // index expected at character 6.
        if (at == text.size())
            return list;
        if (text[at] != ',')
            return Failure("unexpected '" + std::string(1, text[at]) + "'" + Where(at));
        ++at;
    }
}

std::vector<std::bitset<256>> RampCandidates(const RampList& ramps) {
    // A column in no ramp keeps this full set: with 0-15 as the one ramp, column 3 gets 0..15 and
    // column 20 all 256.
    std::vector<std::bitset<256>> candidates(256, std::bitset<256>().set());
    for (const std::bitset<256>& ramp : ramps.ramps)
        for (std::size_t i = 0; i < 256; ++i)
            if (ramp.test(i))
                candidates[i] = ramp;
    return candidates;
}

} // namespace kestrova
