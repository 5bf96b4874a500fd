#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kestrova {

// What tells one file from every other on the machine, however it is named: device and inode on
// POSIX, volume serial number and file index on Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& identity) const {
        return std::hash<std::uint64_t>{}(identity.file * 0x9E3779B97F4A7C15u ^ identity.volume);
    }
};

// The identity of the file a name leads to, through links; nothing when it leads to none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The name a save to path writes: its symbolic links followed, also to a file that does not exist
// yet. A name that is no link, or a chain of links too long to follow, is given back as it is.
std::string FinalName(const std::string& path);

} // namespace kestrova
