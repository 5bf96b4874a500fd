#include "files/input_file.h"
#include "files/system_text_win32.h"

#include <windows.h>

#include <algorithm>

namespace kestrova {

namespace {

class Win32InputFile final : public InputFile {
  public:
    explicit Win32InputFile(HANDLE handle) : handle_(handle) {}
    Win32InputFile(const Win32InputFile&) = delete;
    Win32InputFile& operator=(const Win32InputFile&) = delete;
    ~Win32InputFile() override { ::CloseHandle(handle_); }

    std::optional<std::uint64_t> SeekToEnd() override {
        // The high half too, so a file of 4 GiB and more is not taken for a small one.
        LONG high = 0;
        const DWORD low = ::SetFilePointer(handle_, 0, &high, FILE_END);
        if (low == INVALID_SET_FILE_POINTER && ::GetLastError() != NO_ERROR)
            return std::nullopt;
        return std::uint64_t{static_cast<DWORD>(high)} << 32 | low;
    }

    bool SeekToStart() override {
        LONG high = 0;
        return ::SetFilePointer(handle_, 0, &high, FILE_BEGIN) == 0 && high == 0;
    }

    bool SeekTo(std::uint64_t offset) override {
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(offset);
        LARGE_INTEGER at{};
        return offset <= static_cast<std::uint64_t>(INT64_MAX) &&
               ::SetFilePointerEx(handle_, to, &at, FILE_BEGIN) && at.QuadPart == to.QuadPart;
    }

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        std::size_t total = 0;
        while (total < buffer.size()) {
            const auto wanted =
                static_cast<DWORD>(std::min<std::size_t>(buffer.size() - total, MAXDWORD));
            // Only the count of bytes read decides; the call's own result is not consulted.
            DWORD got = 0;
            ::ReadFile(handle_, buffer.data() + total, wanted, &got, nullptr);
            if (got == 0)
                break;
            total += got;
        }
        return total;
    }

  private:
    HANDLE handle_;
};

} // namespace

std::unique_ptr<InputFile> OpenInputFile(const std::string& path) {
    // Without backup semantics a folder does not open, so it is refused here like a missing file.
    const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_unique<Win32InputFile>(handle);
}

std::string OpenFailureReason() {
    std::string text = SystemText(::GetLastError());
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

} // namespace kestrova
