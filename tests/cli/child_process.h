#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrova::testing_support {

struct ChildOutcome {
    int exitStatus = -1; // -1 when the child did not exit by itself
    std::vector<std::uint8_t> standardOutput;
    std::string standardError;
};

// Runs program with arguments in folder, standard input empty. Standard output goes to
// outputFile and is read back when that is a regular file; standard error goes to errorFile and
// comes back with its line ends as "\n" on every system.
ChildOutcome RunChild(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder, const std::filesystem::path& outputFile,
                      const std::filesystem::path& errorFile);

} // namespace kestrova::testing_support
