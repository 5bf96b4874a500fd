#pragma once

#include <windows.h>

#include <string>

namespace kestrova::testing_support {

// Another opener of a file, as a second program would hold it, for the life of the object.
class HandleHolder {
  public:
    HandleHolder(const std::string& path, DWORD access, DWORD share)
        : handle_(::CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    HandleHolder(const HandleHolder&) = delete;
    HandleHolder& operator=(const HandleHolder&) = delete;
    ~HandleHolder() {
        if (IsOpen())
            ::CloseHandle(handle_);
    }

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

// Whether nobody else has the file open: only then can it be opened without sharing.
inline bool NobodyHolds(const std::string& path) {
    return HandleHolder(path, GENERIC_READ | GENERIC_WRITE, 0).IsOpen();
}

} // namespace kestrova::testing_support
