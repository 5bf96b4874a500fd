#include "files/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kestrova {

namespace {

[[noreturn]] void ThrowCannotCreate(const std::string& path, int error) {
    throw FileSaveError(CannotCreateFileMessage(path, std::strerror(error)));
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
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
    const int flags = ::fcntl(fd, F_GETFL);
    const bool written =
        flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && WriteAll(fd, bytes);
    if (::close(fd) != 0 || !written)
        throw FileSaveError(StreamWriteErrorMessage);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

FileIdentity IdentityFrom(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::size_t LongestNameIn(const std::string& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

// ".NAME.XXXXXX" beside the target, NAME cut short (never inside a UTF-8 character) where the
// whole would pass the folder's limit on the length of a name.
std::string TemporaryPattern(const std::string& target, std::size_t longest) {
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    const std::size_t added = std::strlen("..XXXXXX");
    std::size_t kept = name.size();
    if (added + kept > longest) {
        kept = longest > added ? longest - added : 0;
        while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
            --kept;
    }
    return (folder == "/" ? "" : folder) + "/." + name.substr(0, kept) + ".XXXXXX";
}

// Gives the new file the owner, group and mode of the one it replaces; false when it cannot
// have them all.
bool TakeOwnerAndMode(int fd, const struct stat& replaced) {
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return false;
    if ((made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid) &&
        ::fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-user and set-group bits.
    if (::fchmod(fd, replaced.st_mode & 07777) != 0 || ::fstat(fd, &made) != 0)
        return false;
    return made.st_uid == replaced.st_uid && made.st_gid == replaced.st_gid &&
           (made.st_mode & 07777) == (replaced.st_mode & 07777);
}

// Writes the bytes, then gives back the set-user and set-group bits of the mode, which a write by
// anyone but root clears.
bool WriteKeepingMode(int fd, std::span<const std::uint8_t> bytes, mode_t mode) {
    if (!WriteAll(fd, bytes))
        return false;
    struct stat written {};
    if ((mode & (S_ISUID | S_ISGID)) == 0 || ::fstat(fd, &written) != 0 ||
        (written.st_mode & 07777) == (mode & 07777))
        return true;
    return ::fchmod(fd, mode & 07777) == 0;
}

// Syncs the whole file system fd is on, in one call, where the system has such a call.
bool SyncFileSystemOf(int fd) {
#ifdef __linux__
    return ::syncfs(fd) == 0;
#else
    (void)fd;
    return false;
#endif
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

struct SaveBatch::Impl {
    std::string Temporary(const std::string& target) {
        const std::string folder = FolderOf(target);
        auto known = longestNames.find(folder);
        if (known == longestNames.end())
            known = longestNames.emplace(folder, LongestNameIn(folder)).first;
        return TemporaryPattern(target, known->second);
    }

    struct Entry {
        std::string path;      // as given, for messages
        std::string target;    // the name written, links followed
        std::string temporary; // empty when the target itself was written
        int fd = -1;           // open until its bytes are on disk
        dev_t device = 0;
        FileIdentity identity;
        std::string failure;
    };

    void AddNew(Entry& entry, std::span<const std::uint8_t> bytes) {
        std::string temporary = Temporary(entry.target);
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            ThrowCannotCreate(entry.path, errno);
        Keep(entry, fd, temporary, ::fchmod(fd, newFileMode) == 0 && WriteAll(fd, bytes));
    }

    void AddReplacing(Entry& entry, const struct stat& existing,
                      std::span<const std::uint8_t> bytes) {
        // Opening the target for writing decides whether it may be replaced at all: a file the
        // user may not write, read-only for instance, is refused as the system refuses it.
        const int targetFd = ::open(entry.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (targetFd < 0)
            ThrowCannotCreate(entry.path, errno);
        // A new file would leave the target's other names with the old bytes.
        if (existing.st_nlink == 1) {
            std::string temporary = Temporary(entry.target);
            const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
            if (fd >= 0 && TakeOwnerAndMode(fd, existing)) {
                ::close(targetFd);
                return Keep(entry, fd, temporary, WriteKeepingMode(fd, bytes, existing.st_mode));
            }
            const int error = errno;
            if (fd >= 0) {
                ::close(fd);
                ::unlink(temporary.c_str());
            } else if (error != EACCES && error != EPERM) {
                ::close(targetFd);
                ThrowCannotCreate(entry.path, error);
            }
        }
        // In place: the target keeps its name, links, owner and mode; a failure half-way loses
        // the old bytes.
        const bool written = WriteAll(targetFd, bytes) &&
                             ::ftruncate(targetFd, static_cast<off_t>(bytes.size())) == 0;
        Keep(entry, targetFd, {}, written);
    }

    // The written file stays open until Commit has made its bytes durable.
    void Keep(Entry& entry, int fd, const std::string& temporary, bool written) {
        struct stat info {};
        if (!written || ::fstat(fd, &info) != 0) {
            ::close(fd);
            if (!temporary.empty())
                ::unlink(temporary.c_str());
            throw FileSaveError(StreamWriteErrorMessage);
        }
        entry.fd = fd;
        entry.temporary = temporary;
        entry.device = info.st_dev;
        entry.identity = IdentityFrom(info);
    }

    // One sync per file system where it covers several files; alone, a file syncs itself. Where
    // the whole sync fails, each file is synced alone to find the ones that did not get there.
    void MakeDurable() {
        std::map<dev_t, std::vector<Entry*>> bySystem;
        for (Entry& entry : entries)
            if (entry.fd >= 0)
                bySystem[entry.device].push_back(&entry);
        for (auto& [device, group] : bySystem) {
            if (group.size() > 1 && SyncFileSystemOf(group.front()->fd))
                continue;
            for (Entry* entry : group)
                if (::fsync(entry->fd) != 0)
                    entry->failure = StreamWriteErrorMessage;
        }
        for (Entry& entry : entries) {
            if (entry.fd >= 0 && ::close(entry.fd) != 0 && entry.failure.empty())
                entry.failure = StreamWriteErrorMessage;
            entry.fd = -1;
        }
    }

    void PutInPlace() {
        std::set<std::string> folders;
        for (Entry& entry : entries) {
            if (entry.temporary.empty())
                continue;
            if (entry.failure.empty() &&
                ::rename(entry.temporary.c_str(), entry.target.c_str()) == 0) {
                folders.insert(FolderOf(entry.target));
            } else {
                if (entry.failure.empty())
                    entry.failure = CannotCreateFileMessage(entry.path, std::strerror(errno));
                ::unlink(entry.temporary.c_str());
            }
            entry.temporary.clear();
        }
        for (const std::string& folder : folders)
            SyncFolder(folder);
    }

    std::vector<Entry> entries;
    const mode_t newFileMode = NewFileMode();
    std::map<std::string, std::size_t> longestNames;
};

SaveBatch::SaveBatch() : impl_(std::make_unique<Impl>()) {}

std::size_t SaveBatch::MostFiles() {
    // Every group costs a sync of its file systems and one of each folder, whatever its size, so
    // groups are made as large as the files held open allow. Each file stays open until the
    // commit; the soft limit on open files is raised to the hard one (nothing here uses select(),
    // which the soft limit protects), and half of it is left free. 4096 keeps memory bounded.
    constexpr std::size_t Most = 4096;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return 1024;
    if (files.rlim_cur != files.rlim_max) {
        rlimit raised = files;
        raised.rlim_cur = files.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            files = raised;
    }
    if (files.rlim_cur == RLIM_INFINITY)
        return Most;
    return std::clamp<std::size_t>(static_cast<std::size_t>(files.rlim_cur / 2), 1, Most);
}

SaveBatch::~SaveBatch() {
    for (const Impl::Entry& entry : impl_->entries) {
        if (entry.fd >= 0)
            ::close(entry.fd);
        if (!entry.temporary.empty())
            ::unlink(entry.temporary.c_str());
    }
}

void SaveBatch::Add(const std::string& path, std::span<const std::uint8_t> bytes) {
    Impl::Entry entry;
    entry.path = path;
    entry.target = path;
    struct stat existing {};
    bool exists = ::lstat(path.c_str(), &existing) == 0;
    if (exists && S_ISLNK(existing.st_mode)) {
        entry.target = FinalName(path);
        exists = ::stat(entry.target.c_str(), &existing) == 0;
    }
    if (!exists && errno != ENOENT)
        ThrowCannotCreate(path, errno);
    if (exists && !S_ISREG(existing.st_mode)) {
        WriteDirectly(path, bytes);
        entry.identity = IdentityFrom(existing);
    } else if (exists) {
        impl_->AddReplacing(entry, existing, bytes);
    } else {
        impl_->AddNew(entry, bytes);
    }
    impl_->entries.push_back(std::move(entry));
}

std::size_t SaveBatch::Size() const {
    return impl_->entries.size();
}

std::vector<SavedFile> SaveBatch::Commit() {
    impl_->MakeDurable();
    impl_->PutInPlace();
    std::vector<SavedFile> saved;
    for (Impl::Entry& entry : impl_->entries)
        saved.push_back({std::move(entry.failure), entry.identity});
    impl_->entries.clear();
    return saved;
}

} // namespace kestrova
