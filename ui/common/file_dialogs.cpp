/*
 * Forms the name an image is written under from the chosen name and type.
 */
#include "file_dialogs.h"

#include <algorithm>
#include <cctype>

namespace kestrova::ui {

namespace {

bool EndsWithInAnyCase(std::string_view name, std::string_view ending) {
    // std::tolower is undefined for negative values other than EOF, so the char is made unsigned
    // first.
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    return name.size() >= ending.size() &&
           std::ranges::equal(name.substr(name.size() - ending.size()), ending, {}, lower, lower);
}

} // namespace

std::string SavedFileName(std::string_view fileName, SaveType type) {
    std::string name(fileName);
    if (type == SaveType::Bitmap)
        return name + ".bmp";
    // "a.PNG" stays as it is; "a.bmp" becomes "a.bmp.png".
    if (!EndsWithInAnyCase(name, ".png"))
        name += ".png";
    return name;
}

} // namespace kestrova::ui
