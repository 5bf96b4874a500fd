/*
 * Decides whether an image may go to an output by comparing file identities with the run's
 * palettes, the images already saved and those still on their way. Check records no output itself:
 * the caller follows it with RecordPending once the image is queued, and with RecordSettled once
 * the group is done, or a later Check would not see the earlier image.
 */
#include "output_guard.h"

#include "files/path_name.h"

#include <algorithm>
#include <cctype>

namespace kestrova::cli {

namespace {

// Windows names differ in case only in spelling.
std::string ComparableName(std::string name) {
#ifdef _WIN32
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // a signed char gives above 127.
    std::ranges::transform(name, name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
#endif
    return name;
}

} // namespace

OutputGuard::OutputGuard(const std::vector<std::string>& palettes) {
    for (const std::string& palette : palettes) {
        if (const std::optional<FileIdentity> identity = IdentityOf(palette))
            palettes_.insert(*identity);
    }
}

OutputCheck OutputGuard::Check(const std::filesystem::path& output) {
    OutputCheck check;
    if (const std::optional<FileIdentity> identity = IdentityOf(NameFromPath(output))) {
        check.key = OutputKey{*identity, {}};
        // Palettes are asked first, so a file that is in both sets is reported as a palette.
        if (palettes_.contains(*identity))
            check.conflict = OutputConflict::ReplacesPalette;
        else if (written_.contains(*identity))
            check.conflict = OutputConflict::AlreadyWritten;
    } else {
        // No file yet: the image would be made under the name a save follows links to.
        const std::filesystem::path made = PathFromName(FinalName(NameFromPath(output)));
        // A bare name such as a.bmp has an empty parent, so the current folder is looked up as
        // ".".
        const std::filesystem::path folder = made.parent_path();
        const std::optional<FileIdentity> folderIdentity =
            FolderIdentity(folder.empty() ? "." : NameFromPath(folder));
        if (folderIdentity && made.has_filename())
            check.key = OutputKey{*folderIdentity, ComparableName(NameFromPath(made.filename()))};
    }
    // Two palettes that lead to the same new file get equal keys, folder identity and last name
    // alike, so the second is told to wait.
    if (check.conflict == OutputConflict::None && check.key && pending_.contains(*check.key))
        check.conflict = OutputConflict::Pending;
    return check;
}

void OutputGuard::RecordPending(const OutputCheck& check) {
    if (check.key)
        pending_.insert(*check.key);
}

void OutputGuard::RecordSettled(const std::vector<FileIdentity>& saved) {
    // Failed images leave the pending set too, but only saved ones enter written_.
    pending_.clear();
    written_.insert(saved.begin(), saved.end());
}

std::optional<FileIdentity> OutputGuard::FolderIdentity(const std::string& folder) {
    const auto known = folders_.find(folder);
    if (known != folders_.end())
        return known->second;
    // An empty answer is kept as well, so a missing folder is looked up once.
    return folders_[folder] = IdentityOf(folder);
}

} // namespace kestrova::cli
