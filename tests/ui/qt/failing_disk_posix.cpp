// The test program's own read() stands in for the C library's, so every read in the process,
// the engine's included, passes here first. All but reads of the chosen file go straight on.

#include "failing_disk.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> failing{false};
dev_t failingDevice = 0;
ino_t failingInode = 0;
std::atomic<int> failedReads{0};

constexpr off_t ReadableBytes = 512;

ssize_t SystemRead(int fd, void* buffer, size_t count) {
    return static_cast<ssize_t>(::syscall(SYS_read, fd, buffer, count));
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    if (failing.load()) {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_dev == failingDevice &&
            info.st_ino == failingInode) {
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            if (at < 0 || at >= ReadableBytes) {
                ++failedReads;
                errno = EIO;
                return -1;
            }
            if (count > static_cast<size_t>(ReadableBytes - at))
                count = static_cast<size_t>(ReadableBytes - at);
        }
    }
    return SystemRead(fd, buffer, count);
}

namespace kestrova::window_testing {

FailingDisk::FailingDisk(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        qFatal("FailingDisk: no file %s", qPrintable(path));
    failingDevice = info.st_dev;
    failingInode = info.st_ino;
    failedReads = 0;
    failing = true;
}

FailingDisk::~FailingDisk() {
    failing = false;
}

int FailingDisk::FailedReads() {
    return failedReads.load();
}

} // namespace kestrova::window_testing
