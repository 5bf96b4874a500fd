#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrova {

// File names are kept as UTF-8 on Windows (the programs' code page) and as the system's own bytes
// elsewhere. Read as char8_t they become a path unchanged on both; a plain char name would go
// through the C locale on Windows and lose every character outside ASCII.
inline std::filesystem::path PathFromName(std::string_view name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string NameFromPath(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

} // namespace kestrova
