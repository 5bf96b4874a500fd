#include "output_guard.h"

#include <algorithm>
#include <system_error>

namespace kestrova::cli {

OutputGuard::OutputGuard(const std::vector<std::string>& palettes)
    : palettes_(palettes.begin(), palettes.end()) {}

OutputConflict OutputGuard::Check(const std::filesystem::path& output) const {
    const auto sameAsOutput = [&output](const std::filesystem::path& p) {
        return SameFile(output, p);
    };
    if (std::ranges::any_of(palettes_, sameAsOutput))
        return OutputConflict::ReplacesPalette;
    if (std::ranges::any_of(written_, sameAsOutput))
        return OutputConflict::AlreadyWritten;
    return OutputConflict::None;
}

void OutputGuard::RecordWritten(const std::filesystem::path& output) {
    written_.push_back(output);
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    const bool same = std::filesystem::equivalent(a, b, error);
    if (!error)
        return same;
    // Two names of which neither exists have no file to lose.
    if (error == std::errc::no_such_file_or_directory)
        return false;
    // One cannot be looked at (no search permission, a loop of links): compare what the names
    // resolve to.
    std::error_code errorA;
    std::error_code errorB;
    const std::filesystem::path canonicalA = std::filesystem::weakly_canonical(a, errorA);
    const std::filesystem::path canonicalB = std::filesystem::weakly_canonical(b, errorB);
    return !errorA && !errorB && canonicalA == canonicalB;
}

} // namespace kestrova::cli
