#pragma once

// Root is stopped by no permission, and the tests run as root on CI. A test about permissions
// calls RunThisTestAsNobody when it runs as root: the same test program runs that one test again
// as nobody through setpriv, and this test passes only if that one ran and passed.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace kestrova::testing_support {

inline void RunThisTestAsNobody() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "setpriv --reuid=65534 --regid=65534 --clear-groups '" + program +
                                "' '--gtest_filter=" + name + "' 2>&1";
    FILE* run = ::popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr) << command;
    std::string output;
    char chunk[4096];
    for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, run)) > 0;)
        output.append(chunk, read);
    EXPECT_EQ(::pclose(run), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
}

} // namespace kestrova::testing_support
