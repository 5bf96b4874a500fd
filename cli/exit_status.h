#pragma once

namespace kestrova::cli {

enum class ExitStatus : int {
    AllWritten = 0,
    SomeFailed = 1, // a palette could not be read or its image not saved
    UsageError = 2, // nothing was written
};

} // namespace kestrova::cli
