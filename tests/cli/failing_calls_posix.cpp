// Linked into a copy of kestrova-shade with -Wl,--wrap, so that its syncs or its renames fail as
// on a failing disk: KESTROVA_FAIL=sync or KESTROVA_FAIL=rename. KESTROVA_FAIL=sync:NAME fails
// every sync of a whole file system and the syncs of files whose name holds NAME only;
// KESTROVA_FAIL=rename:NAME fails the renames onto a name that holds NAME. Anything else passes
// through. With KESTROVA_CALLS=FILE, each rename and each sync of a folder is also appended to
// FILE, in the order made, as "rename FOLDER" (the folder the new name is in) or "sync FOLDER".

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Failing(const char* call) {
    const char* failing = std::getenv("KESTROVA_FAIL");
    return failing != nullptr && std::strcmp(failing, call) == 0;
}

// Whether the name holds what follows "CALL:" in KESTROVA_FAIL.
bool FailingFor(const char* call, const char* name) {
    const char* failing = std::getenv("KESTROVA_FAIL");
    const std::string prefix = std::string(call) + ":";
    return failing != nullptr && std::strncmp(failing, prefix.c_str(), prefix.size()) == 0 &&
           std::strstr(name, failing + prefix.size()) != nullptr;
}

std::string NameOf(int fd) {
    char name[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    return ::readlink(link.c_str(), name, sizeof name - 1) > 0 ? name : "";
}

// Whether the sync of fd fails: any sync under "sync", under "sync:NAME" only that of a file
// whose name holds NAME.
bool SyncFails(int fd) {
    return Failing("sync") || FailingFor("sync", NameOf(fd).c_str());
}

bool SyncOfAFileSystemFails() {
    const char* failing = std::getenv("KESTROVA_FAIL");
    return failing != nullptr && std::strncmp(failing, "sync", 4) == 0;
}

void Record(const std::string& call, const std::string& folder) {
    if (const char* calls = std::getenv("KESTROVA_CALLS"))
        std::ofstream(calls, std::ios::app) << call << ' ' << folder << '\n';
}

// The full name of the folder a path is in, as /proc names an open folder.
std::string FullFolderOf(const char* path) {
    std::string folder = path;
    const std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    char* full = ::realpath(folder.c_str(), nullptr);
    if (full == nullptr)
        return folder;
    folder = full;
    std::free(full);
    return folder;
}

} // namespace

extern "C" {

int __real_fsync(int fd);
int __real_syncfs(int fd);
int __real_rename(const char* from, const char* to);

int __wrap_fsync(int fd) {
    if (SyncFails(fd)) {
        errno = EIO;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
        Record("sync", NameOf(fd));
    return __real_fsync(fd);
}

int __wrap_syncfs(int fd) {
    if (SyncOfAFileSystemFails()) {
        errno = EIO;
        return -1;
    }
    return __real_syncfs(fd);
}

int __wrap_rename(const char* from, const char* to) {
    if (Failing("rename") || FailingFor("rename", to)) {
        errno = EIO;
        return -1;
    }
    const int renamed = __real_rename(from, to);
    if (renamed == 0)
        Record("rename", FullFolderOf(to));
    return renamed;
}
}
