#pragma once

// Root is stopped by no permission, and the tests run as root on CI. A test about permissions
// runs the part that permissions must stop through RunAsNobodyIfRoot: as root, a forked child
// becomes nobody and runs it, and the test passes only if the child got through it without a
// failure. Nothing is started again by its name, so the clone and the build folder need not be
// reachable by nobody (a clone in a `mktemp -d` folder or in root's home is not); what the part
// itself uses must be, and HandToNobody and ProgramNobodyCanRun make it so.

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrova::testing_support {

inline constexpr uid_t NobodyUser = 65534;
inline constexpr gid_t NobodyGroup = 65534;

inline bool RunsAsRoot() {
    return ::geteuid() == 0;
}

inline void RunAsNobodyIfRoot(const std::function<void()>& part) {
    if (!RunsAsRoot())
        return part();
    // What is buffered now would otherwise be written twice, once by each process.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        int status = 3; // could not become nobody
        if (::setgroups(0, nullptr) == 0 && ::setgid(NobodyGroup) == 0 &&
            ::setuid(NobodyUser) == 0 && ::geteuid() == NobodyUser) {
            part();
            status = ::testing::Test::HasFailure() ? 1 : 0;
        }
        std::cout.flush();
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        ASSERT_EQ(errno, EINTR) << "waitpid failed";
    ASSERT_TRUE(WIFEXITED(status)) << "the part run as nobody ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_NE(WEXITSTATUS(status), 3) << "could not become nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the part run as nobody failed (its failures are above)";
}

// Gives a folder made by the test to nobody, when the part that uses it runs as nobody.
inline void HandToNobody(const std::filesystem::path& folder) {
    if (RunsAsRoot()) {
        ASSERT_EQ(::chown(folder.c_str(), NobodyUser, NobodyGroup), 0) << folder;
    }
}

// A program nobody can start: as root, a copy in a folder of its own under the temporary folder,
// since the build folder may lie where nobody cannot reach; otherwise the program itself.
class ProgramNobodyCanRun {
  public:
    explicit ProgramNobodyCanRun(const std::filesystem::path& program) : path_(program) {
        if (!RunsAsRoot())
            return;
        std::filesystem::permissions(folder_.Path(), std::filesystem::perms(0755));
        path_ = folder_.Path() / program.filename();
        std::filesystem::copy_file(program, path_);
        std::filesystem::permissions(path_, std::filesystem::perms(0755));
    }

    const std::filesystem::path& Path() const { return path_; }

  private:
    TempFolder folder_;
    std::filesystem::path path_;
};

} // namespace kestrova::testing_support
