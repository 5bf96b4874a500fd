#pragma once

// The system's own words for the faults the tests make happen, as the program reports them.

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace kestrova::testing_support {

#ifdef _WIN32
inline std::string SystemWords(DWORD error) {
    char text[512] = {};
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     text, sizeof text, nullptr);
    return text;
}
#endif

// A name whose folder does not exist, as a save reports it.
inline std::string MissingFolderReason() {
#ifdef _WIN32
    return SystemWords(ERROR_PATH_NOT_FOUND);
#else
    return std::strerror(ENOENT);
#endif
}

// As a palette that cannot be opened reports it: without the closing full stop.
inline std::string WithoutFullStop(std::string text) {
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

// A file that is not there.
inline std::string MissingFileReason() {
#ifdef _WIN32
    return WithoutFullStop(SystemWords(ERROR_FILE_NOT_FOUND));
#else
    return std::strerror(ENOENT);
#endif
}

// A folder named where a file is wanted: Windows does not open it for reading at all.
inline std::string FolderAsFileReason() {
#ifdef _WIN32
    return WithoutFullStop(SystemWords(ERROR_ACCESS_DENIED));
#else
    return std::strerror(EISDIR);
#endif
}

} // namespace kestrova::testing_support
