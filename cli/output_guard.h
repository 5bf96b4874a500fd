#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrova::cli {

enum class OutputConflict {
    None,
    ReplacesPalette, // the output is one of the palettes of this run, its own or another
    AlreadyWritten,  // an earlier palette of this run has already written its image there
};

// Keeps a run from destroying its own input or the images it has just made.
class OutputGuard {
  public:
    explicit OutputGuard(const std::vector<std::string>& palettes);

    OutputConflict Check(const std::filesystem::path& output) const;
    void RecordWritten(const std::filesystem::path& output);

  private:
    std::vector<std::filesystem::path> palettes_;
    std::vector<std::filesystem::path> written_;
};

// Whether two names lead to one existing file, through links and however they are spelt.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace kestrova::cli
