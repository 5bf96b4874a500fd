#pragma once

#include "files/atomic_file.h"
#include "output_guard.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace kestrova::cli {

// The images of a run, saved a group at a time: each is written beside its target as it comes,
// and the group is made durable and put in place together, for a few syncs per group instead of
// two per image. Only a group's files are held open at once. Failures are reported once their
// group is settled, one line each, in the order of the palettes.
class SaveGroup {
  public:
    SaveGroup(OutputGuard& guard, std::ostream& errors);

    void Save(const std::string& palette, const std::filesystem::path& output,
              const OutputCheck& check, std::span<const std::uint8_t> bytes);
    void Fail(const std::string& palette, std::string failure);
    // Something to say about a palette that is not a failure, reported in its place.
    void Note(const std::string& palette, std::string text);
    // Makes the group's images durable, puts them in place and reports the group's failures.
    void Settle();
    bool AnyFailed() const { return anyFailed_; }

  private:
    struct Outcome {
        std::string palette;
        std::string failure;
        bool inBatch = false; // the failure comes from the commit
        bool note = false;    // the text is said, but is no failure
    };

    OutputGuard& guard_;
    std::ostream& errors_;
    SaveBatch batch_;
    const std::size_t mostFiles_ = SaveBatch::MostFiles();
    std::vector<Outcome> outcomes_;
    bool anyFailed_ = false;
};

} // namespace kestrova::cli
