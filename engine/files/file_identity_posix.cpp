/*
 * Resolves names through symbolic links, either to the device and inode of an existing file or,
 * link by link, to the name a save should write.
 */
#include "files/file_identity.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

std::string FinalName(const std::string& path) {
    // The system's own limit on links followed in one lookup.
    constexpr int MostLinks = 40;
    std::string name = path;
    for (int followed = 0; followed < MostLinks; ++followed) {
        struct stat info {};
        // A missing file ends the walk too, so a dangling link yields the name still to be made.
        if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return name;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.c_str(), target, sizeof target);
        // readlink cuts long targets silently and adds no terminator, so a full buffer may hold
        // only part of a name.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
            return name;
        const std::string linked(target, static_cast<std::size_t>(length));
        // For example, "/data/link" holding "new/file" becomes "/data/new/file".
        const std::size_t slash = name.rfind('/');
        // A relative link is read from the folder the link is in.
        if (linked.front() == '/' || slash == std::string::npos)
            name = linked;
        else
            name = name.substr(0, slash + 1) + linked;
    }
    return path;
}

} // namespace kestrova
