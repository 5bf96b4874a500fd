#pragma once

#include <QString>

namespace kestrova::window_testing {

// While it lives, reading the file (found by its device and inode, whatever name opens it) gives
// its first 512 bytes and then an input/output error, as a failing disk would. The file's size
// is still its size, so only the read goes wrong.
class FailingDisk {
  public:
    explicit FailingDisk(const QString& path);
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // How many reads of the file failed so far.
    static int FailedReads();
};

} // namespace kestrova::window_testing
