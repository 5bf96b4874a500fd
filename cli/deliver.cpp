#include "deliver.h"

#include "files/path_name.h"
#include "standard_output.h"

namespace kestrova::cli {

namespace {

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + NameFromPath(path) + "\"";
}

} // namespace

// Writes one output of a palette, or says why it is not written.
void Deliver(const std::string& paletteName, const OutputTarget& target,
             std::span<const std::uint8_t> bytes, OutputGuard& guard, SaveGroup& group) {
    if (target.toStandardOutput) {
        if (!WriteStandardOutput(bytes))
            group.Fail(paletteName, StreamWriteErrorMessage);
        return;
    }
    OutputCheck check = guard.Check(target.file);
    if (check.conflict == OutputConflict::Pending) {
        // Whether the earlier file got there decides; it is settled first.
        group.Settle();
        check = guard.Check(target.file);
    }
    switch (check.conflict) {
    case OutputConflict::None:
    case OutputConflict::Pending:
        break;
    case OutputConflict::ReplacesPalette:
        return group.Fail(paletteName,
                          "Output " + Quoted(target.file) + " would replace a palette");
    case OutputConflict::AlreadyWritten:
        return group.Fail(paletteName,
                          "Output " + Quoted(target.file) + " was already written by this run");
    }
    group.Save(paletteName, target.file, check, bytes);
}

} // namespace kestrova::cli
