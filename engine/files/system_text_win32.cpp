/*
 * Asks Windows for an error's text and falls back to the bare number, so the result is never
 * empty.
 */
#include "files/system_text_win32.h"

#include <windows.h>

namespace kestrova {

std::string SystemText(unsigned long error) {
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    if (length == 0)
        return "System error " + std::to_string(error);
    // Copied before LocalFree gives back the buffer FormatMessageA allocated.
    std::string result(text, length);
    ::LocalFree(text);
    return result;
}

} // namespace kestrova
