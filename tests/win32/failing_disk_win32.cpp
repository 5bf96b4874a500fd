/*
 * Points the program's ReadFile import at FailingReadFile, which compares the handle of a
 * synchronous read with one recorded file identity and lets only the bytes below offset 512
 * through. Constructing a FailingDisk records the identity, installs the hook and then keeps the
 * system's function, to which reads of other files go on. This state belongs to the whole process,
 * so each new FailingDisk replaces the recorded file and restarts the count.
 */
#include "failing_disk.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace kestrova::win32_testing {

namespace {

using ReadFileFunction = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);

constexpr LONGLONG ReadableBytes = 512;

ReadFileFunction systemReadFile = nullptr;
BY_HANDLE_FILE_INFORMATION failing{};
int failedReads = 0;

BY_HANDLE_FILE_INFORMATION IdentityOf(const std::string& path) {
    // Access 0 asks for the file's attributes alone, which is enough to learn its identity.
    const HANDLE file = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    if (!known)
        throw std::runtime_error("FailingDisk: no file " + path);
    return info;
}

bool IsFailingFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(file, &info) &&
           info.dwVolumeSerialNumber == failing.dwVolumeSerialNumber &&
           info.nFileIndexHigh == failing.nFileIndexHigh &&
           info.nFileIndexLow == failing.nFileIndexLow;
}

BOOL WINAPI FailingReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read,
                            LPOVERLAPPED overlapped) {
    if (!overlapped && IsFailingFile(file)) {
        LARGE_INTEGER at{};
        if (!::SetFilePointerEx(file, LARGE_INTEGER{}, &at, FILE_CURRENT) ||
            at.QuadPart >= ReadableBytes) {
            ++failedReads;
            if (read)
                *read = 0;
            ::SetLastError(ERROR_IO_DEVICE);
            return FALSE;
        }
        // At offset 500 a request for 100 bytes is cut to 12; the next read starts at 512 and
        // fails.
        count = static_cast<DWORD>(std::min<LONGLONG>(count, ReadableBytes - at.QuadPart));
    }
    return systemReadFile(file, buffer, count, read, overlapped);
}

// The replacement for ReadFile, failing reads of the file at path from now on.
void* ReadsFailingOn(const std::string& path) {
    // Runs while the hook's arguments are evaluated, so the identity is known before the first
    // redirected read.
    failing = IdentityOf(path);
    failedReads = 0;
    return reinterpret_cast<void*>(&FailingReadFile);
}

} // namespace

FailingDisk::FailingDisk(const std::string& path)
    : readFile_("kernel32.dll", "ReadFile", ReadsFailingOn(path)) {
    systemReadFile = reinterpret_cast<ReadFileFunction>(readFile_.Original());
}

int FailingDisk::FailedReads() {
    return failedReads;
}

} // namespace kestrova::win32_testing
