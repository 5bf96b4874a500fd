#pragma once

#include "files/file_identity.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrova {

// A save that failed; what() is the text to show the user.
class FileSaveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "Cannot create file "<absolute path>". <system text without trailing blanks or full stops>"
std::string CannotCreateFileMessage(const std::string& path, std::string systemText);
inline const char* const StreamWriteErrorMessage = "Stream write error";

// What became of one file of a batch.
struct SavedFile {
    std::string failure; // the text to show; empty when the file was saved
    FileIdentity identity;
};

// Saves files so that, whenever power is lost, each target holds its old bytes whole or its new
// bytes whole, and no new file takes its name before its bytes are on disk. Each file is written
// beside its target as it is added; Commit makes them all durable with as few syncs as the system
// allows, puts each in its place and syncs each folder touched once.
//
// A file is written in its target's place, not beside it, where replacing it would lose what the
// target is: a file with more than one name, or one whose owner, group or mode a new file cannot
// get, or in a folder where no new file can be made. An existing target that is not a regular
// file (a device, a FIFO) is written directly. Symbolic links are followed, also to a file not
// made yet; the link stays.
class SaveBatch {
  public:
    SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
    // Whatever was added and not committed is removed again.
    ~SaveBatch();

    // Throws FileSaveError when this file cannot be written; the batch goes on without it.
    void Add(const std::string& path, std::span<const std::uint8_t> bytes);
    std::size_t Size() const;
    // How many files a batch should hold at most, for the files it keeps open.
    static std::size_t MostFiles();
    // One entry for each file added, in order; the batch is empty again afterwards.
    std::vector<SavedFile> Commit();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One file saved as a batch of one. Throws FileSaveError with the text to show.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace kestrova
