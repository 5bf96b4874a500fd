#pragma once

// Everything in a folder as the tests compare it before and after a run: each file's kind,
// bytes, mode, owner, group and number of links, and where each symbolic link points.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrova::testing_support {

struct FileState {
    char kind = '?'; // 'f' file, 'd' folder, 'l' symbolic link, 'p' FIFO, '?' anything else
    std::uintmax_t size = 0;
    std::uint64_t checksum = 0; // of files up to ChecksummedUpTo bytes
    unsigned mode = 0;
    unsigned owner = 0;
    unsigned group = 0;
    unsigned links = 0;
    std::string linkTarget;
    bool operator==(const FileState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FileState& state) {
    out << state.kind << " size " << state.size << " checksum " << state.checksum << " mode 0"
        << std::oct << state.mode << std::dec << " owner " << state.owner << ":" << state.group
        << " links " << state.links;
    if (!state.linkTarget.empty())
        out << " to " << state.linkTarget;
    return out;
}

// Above this size a file is described by its size alone, so a sparse palette of gigabytes is
// never read back.
constexpr std::uintmax_t ChecksummedUpTo = 1 << 20;

// FNV-1a: any changed, lost or added byte shows.
template <class Bytes> std::uint64_t Checksum(const Bytes& bytes) {
    std::uint64_t hash = 14695981039346656037u;
    for (const auto byte : bytes)
        hash = (hash ^ static_cast<std::uint8_t>(byte)) * 1099511628211u;
    return hash;
}

inline FileState StateOf(const std::filesystem::path& path) {
    struct stat info {};
    FileState state;
    if (::lstat(path.c_str(), &info) != 0)
        return state;
    state.mode = info.st_mode & 07777;
    state.owner = info.st_uid;
    state.group = info.st_gid;
    state.links = static_cast<unsigned>(info.st_nlink);
    if (S_ISLNK(info.st_mode)) {
        state.kind = 'l';
        state.linkTarget = std::filesystem::read_symlink(path).string();
    } else if (S_ISDIR(info.st_mode)) {
        state.kind = 'd';
        state.links = 0; // a folder's count follows its subfolders
    } else if (S_ISFIFO(info.st_mode)) {
        state.kind = 'p';
    } else if (S_ISREG(info.st_mode)) {
        state.kind = 'f';
        state.size = static_cast<std::uintmax_t>(info.st_size);
        if (state.size <= ChecksummedUpTo) {
            std::ifstream in(path, std::ios::binary);
            state.checksum = Checksum(std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    return state;
}

// Everything under a folder, hidden temporary files included, by relative name.
inline std::map<std::string, FileState> FilesUnder(const std::filesystem::path& folder) {
    std::map<std::string, FileState> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files[entry.path().lexically_relative(folder).generic_string()] = StateOf(entry.path());
    return files;
}

} // namespace kestrova::testing_support
