#pragma once

#include "import_hook.h"

#include <string>

namespace kestrova::win32_testing {

// While it lives, reading the file (found by its volume and file number, whatever name opens it)
// gives its first 512 bytes and then a device error, as a failing disk would. The file's size is
// still its size, so only the read goes wrong. Wine does not refuse a read over another handle's
// byte-range lock, so this program's own import of ReadFile is pointed here instead; every read of
// other files goes straight on.
class FailingDisk {
  public:
    explicit FailingDisk(const std::string& path);
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // How many reads of the file failed so far.
    static int FailedReads();

  private:
    ImportHook readFile_;
};

} // namespace kestrova::win32_testing
