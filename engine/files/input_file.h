#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kestrova {

// A file opened for reading only; closing happens in the destructor, so every path closes it.
class InputFile {
  public:
    virtual ~InputFile() = default;
    // The file's size, found by moving the position to its end; nothing when it has no size.
    virtual std::optional<std::uint64_t> SeekToEnd() = 0;
    virtual bool SeekToStart() = 0;
    // Moves the position to offset bytes from the start, so a large file is searched instead of
    // read whole. This fallback reads its way there; the real files seek.
    virtual bool SeekTo(std::uint64_t offset) {
        if (!SeekToStart())
            return false;
        std::uint8_t skipped[4096];
        while (offset > 0) {
            const std::size_t step = offset < sizeof skipped ? offset : sizeof skipped;
            if (Read(std::span(skipped, step)) != step)
                return false;
            offset -= step;
        }
        return true;
    }
    // Fills as much of the buffer as the file gives before its end or an error; returns the count.
    virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
};

// Opens an existing regular file for reading, others may read it too. Nothing when it cannot:
// a missing file, a folder, no access. Never waits on a pipe or a device.
std::unique_ptr<InputFile> OpenInputFile(const std::string& path);

// The system's own words for why the last OpenInputFile on this thread gave nothing, without a
// closing full stop ("No such file or directory"); asked at once after it, before any other call.
std::string OpenFailureReason();

using InputFileOpener = std::function<std::unique_ptr<InputFile>(const std::string& path)>;

} // namespace kestrova
