// Linked into a copy of kestrova-shade with -Wl,--wrap, so that its syncs or its renames fail as
// on a failing disk: KESTROVA_FAIL=sync or KESTROVA_FAIL=rename. Anything else passes through.

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool Failing(const char* call) {
    const char* failing = std::getenv("KESTROVA_FAIL");
    return failing != nullptr && std::strcmp(failing, call) == 0;
}

} // namespace

extern "C" {

int __real_fsync(int fd);
int __real_syncfs(int fd);
int __real_rename(const char* from, const char* to);

int __wrap_fsync(int fd) {
    if (Failing("sync")) {
        errno = EIO;
        return -1;
    }
    return __real_fsync(fd);
}

int __wrap_syncfs(int fd) {
    if (Failing("sync")) {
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
