#include "files/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {

namespace {

class PosixInputFile final : public InputFile {
  public:
    explicit PosixInputFile(int fd) : fd_(fd) {}
    PosixInputFile(const PosixInputFile&) = delete;
    PosixInputFile& operator=(const PosixInputFile&) = delete;
    ~PosixInputFile() override { ::close(fd_); }

    std::optional<std::uint64_t> SeekToEnd() override {
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        if (end < 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(end);
    }

    bool SeekToStart() override { return ::lseek(fd_, 0, SEEK_SET) == 0; }

    bool SeekTo(std::uint64_t offset) override {
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
            return false;
        const auto to = static_cast<off_t>(offset);
        return ::lseek(fd_, to, SEEK_SET) == to;
    }

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        std::size_t total = 0;
        // A read may return fewer bytes than asked before the end; only 0 or an error ends it.
        while (total < buffer.size()) {
            const ssize_t got = ::read(fd_, buffer.data() + total, buffer.size() - total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            total += static_cast<std::size_t>(got);
        }
        return total;
    }

  private:
    int fd_;
};

} // namespace

std::unique_ptr<InputFile> OpenInputFile(const std::string& path) {
    // Non-blocking, so a FIFO without a writer or a terminal cannot hold the open or the read.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<PosixInputFile>(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        file.reset();
        errno = error;
        return nullptr;
    }
    // A folder opens here but not on Windows; it is not a file to read.
    if (S_ISDIR(info.st_mode)) {
        file.reset();
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

std::string OpenFailureReason() {
    return std::strerror(errno);
}

} // namespace kestrova
