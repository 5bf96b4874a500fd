#pragma once

#include "files/file_identity.h"

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kestrova::cli {

enum class OutputConflict {
    None,
    ReplacesPalette, // the output is one of the palettes of this run, its own or another
    AlreadyWritten,  // an earlier palette of this run has already written its image there
    Pending,         // an earlier palette's image is on its way there: settle it, then check again
};

// Where an output goes: the file it names, or, for a name with no file yet, its folder and the
// last part of the name.
struct OutputKey {
    FileIdentity identity;
    std::string newName; // empty when identity is the file's own
    bool operator==(const OutputKey&) const = default;
};

struct OutputKeyHash {
    std::size_t operator()(const OutputKey& key) const {
        return FileIdentityHash{}(key.identity) ^ std::hash<std::string>{}(key.newName);
    }
};

struct OutputCheck {
    OutputConflict conflict = OutputConflict::None;
    std::optional<OutputKey> key; // nothing when the name leads nowhere a file could be made
};

// Keeps a run from destroying its own input or the images it has just made. Files are compared
// by identity, kept in hash sets, so each name is looked at a fixed number of times however many
// palettes the run has.
class OutputGuard {
  public:
    explicit OutputGuard(const std::vector<std::string>& palettes);

    OutputCheck Check(const std::filesystem::path& output);
    // The image is on its way to the checked output.
    void RecordPending(const OutputCheck& check);
    // The pending images have been settled; saved holds the identity of each image now on disk.
    void RecordSettled(const std::vector<FileIdentity>& saved);

  private:
    std::optional<FileIdentity> FolderIdentity(const std::string& folder);

    std::unordered_set<FileIdentity, FileIdentityHash> palettes_;
    std::unordered_set<FileIdentity, FileIdentityHash> written_;
    std::unordered_set<OutputKey, OutputKeyHash> pending_;
    std::unordered_map<std::string, std::optional<FileIdentity>> folders_;
};

} // namespace kestrova::cli
