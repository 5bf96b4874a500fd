/*
 * Words the failure to create a file, and saves a single file through a batch of one, turning the
 * failure text recorded there into a thrown FileSaveError.
 */
#include "files/atomic_file.h"
#include "files/path_name.h"

#include <filesystem>
#include <system_error>

namespace kestrova {

std::string CannotCreateFileMessage(const std::string& path, std::string systemText) {
    // System texts may bring their own ending: "Access is denied.\r\n" is cut back to "Access is
    // denied".
    while (!systemText.empty()) {
        const char last = systemText.back();
        if (last != ' ' && last != '\t' && last != '\r' && last != '\n' && last != '.')
            break;
        systemText.pop_back();
    }
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(PathFromName(path), ignored);
    const std::string shown =
        ignored ? path : NameFromPath(absolute.lexically_normal().make_preferred());
    return "Cannot create file \"" + shown + "\". " + systemText;
}

void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    SaveBatch batch;
    batch.Add(path, bytes);
    const std::vector<SavedFile> saved = batch.Commit();
    // One file was added, so the front entry is its result.
    if (!saved.front().failure.empty())
        throw FileSaveError(saved.front().failure);
}

} // namespace kestrova
