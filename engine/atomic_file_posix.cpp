/*
 * Saves by filling a hidden temporary file in the target's own folder, renaming it over the target
 * once the data is flushed and closed, and syncing the folder last. Existing paths that are not
 * regular files take the direct route instead. Error messages name the path the caller gave, not
 * the resolved target of a link.
 */
#include "atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {

namespace {

[[noreturn]] void ThrowCannotCreate(const std::string& path, int error) {
    throw FileSaveError(CannotCreateFileMessage(path, std::strerror(error)));
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal came before any byte was taken, so the same range is tried again.
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        // A write may be short: if 4 of 10 bytes go out, the next call starts at offset 4 and asks
        // for 6.
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Devices and FIFOs cannot be renamed over; they get the bytes as they are.
void WriteDirectly(const std::string& path, std::span<const std::uint8_t> bytes) {
    // Non-blocking open, so a FIFO nobody reads is refused instead of hanging the program.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        ThrowCannotCreate(path, errno);
    // Back to blocking before the data goes out, or a full pipe would fail the write with EAGAIN.
    const int flags = ::fcntl(fd, F_GETFL);
    const bool written =
        flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && WriteAll(fd, bytes);
    if (::close(fd) != 0 || !written)
        throw FileSaveError(StreamWriteErrorMessage);
}

mode_t NewFileMode() {
    // The mask can only be read by setting it, so it is put back at once; a mask of 022 gives mode
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Saving through a link replaces the file it points to, not the link.
std::string ResolvedTarget(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // The data is already safe in the file; this only hurries the new name to disk.
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return WriteDirectly(path, bytes);

    const std::string target = ResolvedTarget(path);
    const std::string folder = FolderOf(target);
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // The same folder keeps the rename within one file system. mkostemp replaces the X's in this
    // string, which then names the file to rename or unlink.
    std::string temporary = (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";

    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        ThrowCannotCreate(path, errno);

    // mkostemp creates the file for its owner only, so the mode has to be set explicitly.
    const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        throw FileSaveError(StreamWriteErrorMessage);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        // Kept before unlink, which may overwrite errno.
        const int error = errno;
        ::unlink(temporary.c_str());
        ThrowCannotCreate(path, error);
    }
    SyncFolder(folder);
}

} // namespace kestrova
