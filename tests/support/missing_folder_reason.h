#pragma once

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace kestrova::testing_support {

// The system's own words for a name whose folder does not exist, as a save reports them.
inline std::string MissingFolderReason() {
#ifdef _WIN32
    char text[512] = {};
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     ERROR_PATH_NOT_FOUND, 0, text, sizeof text, nullptr);
    return text;
#else
    return std::strerror(ENOENT);
#endif
}

} // namespace kestrova::testing_support
