#include "files/file_identity.h"

#include <windows.h>

namespace kestrova {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    // No access asked for: enough to read the identity, and open to folders too.
    const HANDLE handle =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

} // namespace kestrova

namespace kestrova {

// Saves here replace the file a name leads to; links are not followed by name.
std::string FinalName(const std::string& path) {
    return path;
}

} // namespace kestrova
