#include "atomic_file.h"

#include <windows.h>

#include <algorithm>

namespace kestrova {

namespace {

std::string SystemText(DWORD error) {
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    if (length == 0)
        return "System error " + std::to_string(error);
    std::string result(text, length);
    ::LocalFree(text);
    return result;
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, DWORD error) {
    throw FileSaveError(CannotCreateFileMessage(path, SystemText(error)));
}

bool WriteAll(HANDLE handle, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto wanted =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, MAXDWORD));
        DWORD wrote = 0;
        if (!::WriteFile(handle, bytes.data() + done, wanted, &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

// A new file beside the target, in the same folder so that moving it over the target is a rename.
HANDLE CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    const std::string stem = path + "." + std::to_string(::GetCurrentProcessId()) + ".";
    DWORD error = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        temporary = stem + std::to_string(::GetTickCount64() + attempt) + ".tmp";
        const HANDLE handle = ::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return handle;
        error = ::GetLastError();
    }
    ThrowCannotCreate(path, error);
}

} // namespace

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    // A rename may replace a read-only file where writing it would be refused; it is kept instead.
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        ThrowCannotCreate(path, ERROR_ACCESS_DENIED);

    std::string temporary;
    const HANDLE handle = CreateTemporaryBeside(path, temporary);
    const bool written = WriteAll(handle, bytes) && ::FlushFileBuffers(handle);
    if (!::CloseHandle(handle) || !written) {
        ::DeleteFileA(temporary.c_str());
        throw FileSaveError(StreamWriteErrorMessage);
    }
    // One rename, so readers see the old file or the new one, never a part of either.
    if (!::MoveFileExA(temporary.c_str(), path.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        ::DeleteFileA(temporary.c_str());
        ThrowCannotCreate(path, error);
    }
}

} // namespace kestrova
