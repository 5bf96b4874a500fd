/*
 * Works on views into the caller's path, so text is first copied when the result is built; the
 * case tables come in through toLower.
 */
#include "application_title.h"

namespace kestrova::ui {

namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

std::u16string ApplicationTitleFromPath(std::u16string_view executablePath,
                                        std::u16string_view separators,
                                        const LowerCaseFunction& toLower) {
    std::u16string_view name = executablePath;
    if (const auto separator = name.find_last_of(separators); separator != name.npos)
        name.remove_prefix(separator + 1);
    if (const auto fullStop = name.find(u'.'); fullStop != name.npos)
        name = name.substr(0, fullStop);
    const std::size_t first = name.size() > 1 && IsHighSurrogate(name[0]) ? 2 : 1;
    // Also catches an empty name, from a path ending in a separator or a name starting with a full
    // stop, where substr(first) would throw.
    if (name.size() <= first)
        return std::u16string(name);
    return std::u16string(name.substr(0, first)) + toLower(name.substr(first));
}

} // namespace kestrova::ui
