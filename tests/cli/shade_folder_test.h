#pragma once

// What every test of kestrova-shade run as a user runs it needs: the built program started in a
// fresh folder, files written into it and read back by their UTF-8 names, and its output captured.

#include "child_process.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace kestrova::testing_support {

// Named rows print as their names.
template <class Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The test's names are UTF-8 on every system: a char8_t path reads them as such.
inline std::filesystem::path Utf8Path(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

class ShadeFolderTest : public ::testing::Test {
  protected:
    using Arguments = std::vector<std::string>;
    using Bytes = std::vector<std::uint8_t>;

    std::filesystem::path Work() const { return work_.Path(); }
    ChildOutcome Run(const Arguments& arguments) const {
        return RunChild(KESTROVA_SHADE_PATH, arguments, work_.Path(), capture_.Path() / "stdout",
                        capture_.Path() / "stderr");
    }
    void Write(const std::string& name, const Bytes& bytes) const {
        const std::filesystem::path path = Work() / Utf8Path(name);
        std::filesystem::create_directories(path.parent_path());
        WriteBytes(path, bytes);
    }
    Bytes Read(const std::string& name) const { return ReadBytes(Work() / Utf8Path(name)); }
    // Every file, by its UTF-8 name relative to the folder: a name garbled on the way shows here.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Work()))
            if (!entry.is_directory()) {
                const std::u8string name =
                    entry.path().lexically_relative(Work()).generic_u8string();
                names.insert({name.begin(), name.end()});
            }
        return names;
    }

  private:
    TempFolder work_;
    TempFolder capture_;
};

} // namespace kestrova::testing_support
