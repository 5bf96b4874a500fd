/*
 * Reads a text as a list of indices twice, once with ParseIndexList and once by plain splitting,
 * and holds the two outcomes together. PlainList gives up at the first bad item, so its absent
 * result stands for a refusal. A refusal must leave no indices behind and carry a printable
 * message that names a character or says that the list is empty.
 */
#include "fuzz_checks.h"
#include "tables/index_list.h"

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::fuzz {

namespace {

// A text of nothing but spaces and tabs becomes empty, which PlainIndex then refuses.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One index the plain way: digits only, at most 255.
std::optional<int> PlainIndex(std::string_view text) {
    text = Trimmed(text);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    // Leading zeros do not count towards the three digits, so 0007 is 7 and a run of zeros is 0.
    // The limit keeps std::stoi from throwing on a number too large for an int.
    const std::size_t first = text.find_first_not_of('0');
    if (first != std::string_view::npos && text.size() - first > 3)
        return std::nullopt;
    const int value = std::stoi(std::string(text));
    return value <= 255 ? std::optional<int>(value) : std::nullopt;
}

// The list read by splitting at commas and dashes, nothing shared with the parser.
std::optional<std::bitset<256>> PlainList(std::string_view text) {
    std::bitset<256> indices;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        const std::size_t dash = item.find('-');
        const auto from = PlainIndex(item.substr(0, dash));
        // Cut at the first dash only: in 1-2-3 the second part is 2-3, which PlainIndex refuses. A
        // single index counts as a range from itself to itself.
        const auto to = dash == std::string_view::npos ? from : PlainIndex(item.substr(dash + 1));
        if (!from || !to || *to < *from)
            return std::nullopt;
        for (int i = *from; i <= *to; ++i)
            indices.set(static_cast<std::size_t>(i));
        // The end is tested only after an item has been read, so an empty text or a trailing comma
        // leaves an empty item and the list is refused.
        if (comma == std::string_view::npos)
            return indices;
        text.remove_prefix(comma + 1);
    }
}

} // namespace

void CheckIndexList(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IndexList list = ParseIndexList(text);
    const auto plain = PlainList(text);
    if (list.error.empty() != plain.has_value())
        throw CheckFailure(list.error.empty() ? "ParseIndexList accepted a malformed list"
                                              : "ParseIndexList refused a list: " + list.error);
    if (plain && list.indices != *plain)
        throw CheckFailure("ParseIndexList read other indices than the list names");
    if (!plain && list.indices.any())
        throw CheckFailure("ParseIndexList kept indices along with an error");
    if (!plain && list.error.find("character") == std::string::npos &&
        list.error != "the list is empty")
        throw CheckFailure("ParseIndexList's error does not say where: " + list.error);
    for (const unsigned char c : list.error)
        if (c < 0x20 || c >= 0x7F)
            throw CheckFailure("ParseIndexList's error holds an unprintable byte");
}

} // namespace kestrova::fuzz
