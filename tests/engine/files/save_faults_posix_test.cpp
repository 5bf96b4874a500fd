// Saving when the system says no: size limits, full devices, pipes, locked folders, links.

#include "as_nobody_posix.h"
#include "files/atomic_file.h"
#include "image_files/bitmap_file.h"
#include "save_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {
namespace {

using testing_support::ReadBytes;
using testing_support::SaveError;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Copies into a vector so that the result compares directly with what ReadBytes returns.
std::vector<std::uint8_t> Encoded(const ShadingImage& image) {
    const BitmapBytes bytes = EncodeBitmap(image);
    return {bytes.begin(), bytes.end()};
}

// Lowers the file-size limit for the scope; SIGXFSZ ignored so the write fails instead of
// killing the process.
class FileSizeLimit {
  public:
    // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process
    // can raise the soft one again in the destructor.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // A copy would restore the limit and the handler a second time, perhaps in the middle of
    // another scope.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // The limit goes back first; with the old handler back under the lowered limit, a large write
    // could still kill the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST(SaveFaults, WriteFailingHalfWayKeepsTheOldFileAndLeavesNoDebris) {
    TempFolder folder;
    const std::vector<std::uint8_t> old(3000, 0xAB);
    WriteBytes(folder / "shade.bmp", old);
    {
        // 4096 lies between the 3000 bytes of the old file and the 65590 of the bitmap, so the
        // write can begin but not finish. The inner scope ends before the checks, which run under
        // the normal limit.
        FileSizeLimit limit(4096);
        EXPECT_EQ(SaveError(folder / "shade.bmp"), "Stream write error");
    }
    EXPECT_EQ(ReadBytes(folder / "shade.bmp"), old);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shade.bmp"});
}

// With no old file to fall back on, even a partly written shade.bmp would count as debris.
TEST(SaveFaults, WriteFailingHalfWayOnANewNameLeavesNothing) {
    TempFolder folder;
    {
        FileSizeLimit limit(4096);
        EXPECT_EQ(SaveError(folder / "shade.bmp"), "Stream write error");
    }
    EXPECT_TRUE(folder.Entries().empty());
}

// /dev/full opens normally and fails each write with ENOSPC, so the message is the one for
// writing, not the one for creating.
TEST(SaveFaults, FullDeviceIsAWriteError) {
    EXPECT_EQ(SaveError("/dev/full"), "Stream write error");
}

TEST(SaveFaults, DeviceIsWrittenInPlace) {
    EXPECT_EQ(SaveError("/dev/null"), "(saved)");
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    // Moving a finished file over the name would have left a regular file here instead of the
    // character device.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(SaveFaults, PipeWithoutReaderIsRefusedAtOnce) {
    TempFolder folder;
    const std::string fifo = folder / "shade.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // ENXIO is what a non-blocking open for writing gives on a pipe nobody reads. A blocking open
    // would hang the test.
    EXPECT_EQ(SaveError(fifo), "Cannot create file \"" + fifo + "\". " + std::strerror(ENXIO));
}

TEST(SaveFaults, PipeWithReaderGetsTheBitmap) {
    TempFolder folder;
    const std::string fifo = folder / "shade.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // O_NONBLOCK lets the reading end open before there is a writer. It stays open during the
    // save, so the writer finds a reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // The whole bitmap fits in a pipe buffer once it is enlarged, so the save cannot block.
    ASSERT_GE(::fcntl(reader, F_SETPIPE_SZ, 1 << 17), 1 << 17);
    EXPECT_EQ(SaveError(fifo), "(saved)");
    // One byte more than expected, so surplus output shows up as a wrong count.
    std::vector<std::uint8_t> got(BitmapFileSize + 1);
    // The save has finished, so the whole bitmap is waiting in the pipe and one read can take it
    // all.
    const ssize_t count = ::read(reader, got.data(), got.size());
    ::close(reader);
    ASSERT_EQ(count, static_cast<ssize_t>(BitmapFileSize));
    got.resize(BitmapFileSize);
    EXPECT_EQ(got, Encoded(ShadingImage{}));
}

// A folder that takes no new files: a new name is refused, and so is an image the user may not
// write in place.
TEST(SaveFaults, ReadOnlyFolderRefusesAndKeepsTheOldFile) {
    // Root passes permission checks whatever the mode bits say, so the refusals can only be seen
    // as an ordinary user.
    testing_support::RunAsNobodyIfRoot([] {
        TempFolder folder;
        const std::vector<std::uint8_t> old(10, 1);
        WriteBytes(folder / "shade.bmp", old);
        ASSERT_EQ(::chmod((folder / "shade.bmp").c_str(), 0444), 0);
        // Comes after the file is written, because 0555 stops new entries. The folder can still be
        // listed and entered, and it is made writable again before TempFolder has to remove it.
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
        // The first name exists but is read-only, the second does not exist; both must end in
        // EACCES.
        for (const char* name : {"shade.bmp", "new.bmp"})
            EXPECT_EQ(SaveError(folder / name),
                      "Cannot create file \"" + (folder / name) + "\". " + std::strerror(EACCES));
        ::chmod(folder.Path().c_str(), 0755);
        EXPECT_EQ(ReadBytes(folder / "shade.bmp"), old);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shade.bmp"});
    });
}

TEST(SaveFaults, FolderInTheWayCannotBeCreated) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "shade.bmp");
    EXPECT_EQ(SaveError(folder / "shade.bmp"),
              "Cannot create file \"" + (folder / "shade.bmp") + "\". " + std::strerror(EISDIR));
    // An empty folder could be swapped for a file by a careless replace, so its survival is
    // checked apart from the message.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "shade.bmp"));
}

TEST(SaveImage, ThroughALinkReplacesTheLinkedFileAndKeepsTheLink) {
    TempFolder folder;
    WriteBytes(folder / "real.bmp", {1, 2, 3});
    // The relative target is resolved from the link's own folder, not from the current directory.
    std::filesystem::create_symlink("real.bmp", folder / "link.bmp");
    SaveImage(ShadingImage{}, folder / "link.bmp");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.bmp"));
    EXPECT_EQ(ReadBytes(folder / "real.bmp"), Encoded(ShadingImage{}));
}

TEST(SaveImage, NewFileFollowsTheUmaskAndAReplacedFileKeepsItsMode) {
    TempFolder folder;
    // The mask belongs to the whole process, so it is fixed for the two saves and then put back.
    // With 022 a file created with 0666 ends up as 0644.
    const mode_t savedMask = ::umask(022);
    SaveImage(ShadingImage{}, folder / "new.bmp");
    WriteBytes(folder / "old.bmp", {1});
    // 0640 differs from the 0644 of a new file, so a replacement that took the default mode would
    // be noticed.
    ASSERT_EQ(::chmod((folder / "old.bmp").c_str(), 0640), 0);
    SaveImage(ShadingImage{}, folder / "old.bmp");
    ::umask(savedMask);
    struct stat created {};
    struct stat replaced {};
    ASSERT_EQ(::stat((folder / "new.bmp").c_str(), &created), 0);
    ASSERT_EQ(::stat((folder / "old.bmp").c_str(), &replaced), 0);
    // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(created.st_mode & 07777, 0644u);
    EXPECT_EQ(replaced.st_mode & 07777, 0640u);
}

} // namespace
} // namespace kestrova
