// Linked into a copy of kestrova-shade with -Wl,--wrap, so that its syncs or its renames fail as
// on a failing disk: KESTROVA_FAIL=sync or KESTROVA_FAIL=rename. KESTROVA_FAIL=sync:NAME fails
// every sync of a whole file system and the syncs of files whose name holds NAME only. Anything
// else passes through.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

bool Failing(const char* call) {
    const char* failing = std::getenv("KESTROVA_FAIL");
    return failing != nullptr && std::strcmp(failing, call) == 0;
}

// Whether the sync of fd fails: any sync under "sync", under "sync:NAME" only that of a file
// whose name holds NAME.
bool SyncFails(int fd) {
    if (Failing("sync"))
        return true;
    const char* failing = std::getenv("KESTROVA_FAIL");
    const std::string prefix = "sync:";
    if (failing == nullptr || std::strncmp(failing, prefix.c_str(), prefix.size()) != 0)
        return false;
    char name[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    return ::readlink(link.c_str(), name, sizeof name - 1) > 0 &&
           std::strstr(name, failing + prefix.size()) != nullptr;
}

bool SyncOfAFileSystemFails() {
    const char* failing = std::getenv("KESTROVA_FAIL");
    return failing != nullptr && std::strncmp(failing, "sync", 4) == 0;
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
    if (Failing("rename")) {
        errno = EIO;
        return -1;
    }
    return __real_rename(from, to);
}
}
