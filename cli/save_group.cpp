/*
 * Queues images in a batch and messages in a list, then commits the one and prints the other in
 * the order they came. Save settles only a full group, so the owner has to call Settle once more
 * at the end.
 */
#include "save_group.h"

#include "files/path_name.h"
#include "program_name.h"

namespace kestrova::cli {

SaveGroup::SaveGroup(OutputGuard& guard, std::ostream& errors) : guard_(guard), errors_(errors) {}

void SaveGroup::Save(const std::string& palette, const std::filesystem::path& output,
                     const OutputCheck& check, std::span<const std::uint8_t> bytes) {
    try {
        batch_.Add(NameFromPath(output), bytes);
    } catch (const FileSaveError& failure) {
        return Fail(palette, failure.what());
    }
    // Has to come before Settle, which empties the pending set; added afterwards, the key would
    // stay pending for an image already dealt with.
    guard_.RecordPending(check);
    outcomes_.push_back({palette, {}, true});
    if (batch_.Size() >= mostFiles_)
        Settle();
}

void SaveGroup::Fail(const std::string& palette, std::string failure) {
    outcomes_.push_back({palette, std::move(failure), false});
}

void SaveGroup::Note(const std::string& palette, std::string text) {
    outcomes_.push_back({palette, std::move(text), false, true});
}

void SaveGroup::Settle() {
    const std::vector<SavedFile> saved = batch_.Commit();
    std::vector<FileIdentity> written;
    auto next = saved.begin();
    for (Outcome& outcome : outcomes_) {
        // Relies on one commit result for each file added, in the order of adding; Fail and Note
        // entries take none.
        if (outcome.inBatch) {
            outcome.failure = next->failure;
            if (outcome.failure.empty())
                written.push_back(next->identity);
            ++next;
        }
        if (!outcome.failure.empty()) {
            errors_ << ProgramName << ": " << outcome.palette << ": " << outcome.failure << '\n';
            anyFailed_ = anyFailed_ || !outcome.note;
        }
    }
    outcomes_.clear();
    guard_.RecordSettled(written);
}

} // namespace kestrova::cli
