#include "files/atomic_file.h"
#include "files/system_text_win32.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace kestrova {

namespace {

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

FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber,
            std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

// A new file beside the target, in the same folder so that moving it over the target is a rename.
// Its name is the target's, cut short where the whole would pass the 255 characters a name may
// have, and a number.
HANDLE CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    const std::size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string pid = std::to_string(::GetCurrentProcessId());
    DWORD error = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        const std::string suffix =
            "." + pid + "." + std::to_string(::GetTickCount64() + attempt) + ".tmp";
        temporary =
            folder + name.substr(0, 255 - std::min<std::size_t>(255, suffix.size())) + suffix;
        const HANDLE handle = ::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return handle;
        error = ::GetLastError();
    }
    ThrowCannotCreate(path, error);
}

} // namespace

struct SaveBatch::Impl {
    struct Entry {
        std::string path;
        std::string temporary; // empty when the target itself was written
        FileIdentity identity;
        std::string failure;
    };

    // A file with several names is written where it is, so every name shows the new bytes.
    bool WriteInPlaceIfLinked(Entry& entry, std::span<const std::uint8_t> bytes) {
        const HANDLE handle = ::CreateFileA(entry.path.c_str(), GENERIC_WRITE, 0, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND)
                return false;
            ThrowCannotCreate(entry.path, error);
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(handle, &info) || info.nNumberOfLinks < 2) {
            ::CloseHandle(handle);
            return false;
        }
        const bool written =
            WriteAll(handle, bytes) && ::SetEndOfFile(handle) && ::FlushFileBuffers(handle);
        if (!::CloseHandle(handle) || !written)
            throw FileSaveError(StreamWriteErrorMessage);
        entry.identity = IdentityFrom(info);
        return true;
    }

    std::vector<Entry> entries;
};

SaveBatch::SaveBatch() : impl_(std::make_unique<Impl>()) {}

// Files are closed as soon as they are flushed, so only memory bounds a batch.
std::size_t SaveBatch::MostFiles() {
    return 1024;
}

SaveBatch::~SaveBatch() {
    for (const Impl::Entry& entry : impl_->entries)
        if (!entry.temporary.empty())
            ::DeleteFileA(entry.temporary.c_str());
}

// There is no sync of a whole volume for a user here, so each file is flushed as it is written.
void SaveBatch::Add(const std::string& path, std::span<const std::uint8_t> bytes) {
    // A rename may replace a read-only file where writing it would be refused; it is kept instead.
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        ThrowCannotCreate(path, ERROR_ACCESS_DENIED);

    Impl::Entry entry;
    entry.path = path;
    if (attributes != INVALID_FILE_ATTRIBUTES && impl_->WriteInPlaceIfLinked(entry, bytes)) {
        impl_->entries.push_back(std::move(entry));
        return;
    }
    const HANDLE handle = CreateTemporaryBeside(path, entry.temporary);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool written = WriteAll(handle, bytes) && ::FlushFileBuffers(handle) &&
                         ::GetFileInformationByHandle(handle, &info);
    if (!::CloseHandle(handle) || !written) {
        ::DeleteFileA(entry.temporary.c_str());
        throw FileSaveError(StreamWriteErrorMessage);
    }
    entry.identity = IdentityFrom(info);
    impl_->entries.push_back(std::move(entry));
}

std::size_t SaveBatch::Size() const {
    return impl_->entries.size();
}

std::vector<SavedFile> SaveBatch::Commit() {
    std::vector<SavedFile> saved;
    for (Impl::Entry& entry : impl_->entries) {
        // One rename, so readers see the old file or the new one, never a part of either.
        if (!entry.temporary.empty() &&
            !::MoveFileExA(entry.temporary.c_str(), entry.path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = ::GetLastError();
            ::DeleteFileA(entry.temporary.c_str());
            entry.failure = CannotCreateFileMessage(entry.path, SystemText(error));
        }
        entry.temporary.clear();
        saved.push_back({std::move(entry.failure), entry.identity});
    }
    impl_->entries.clear();
    return saved;
}

} // namespace kestrova
