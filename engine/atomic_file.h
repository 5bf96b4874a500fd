#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace kestrova {

// A save that failed; what() is the text to show the user.
class FileSaveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "Cannot create file "<absolute path>". <system text without trailing blanks or full stops>"
std::string CannotCreateFileMessage(const std::string& path, std::string systemText);
inline const char* const StreamWriteErrorMessage = "Stream write error";

// Replaces path with bytes: written to a temporary file beside it, flushed and renamed over it,
// so a failure leaves an existing file untouched and no partial file behind. An existing target
// that is not a regular file (a device, a FIFO) is written directly.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace kestrova
