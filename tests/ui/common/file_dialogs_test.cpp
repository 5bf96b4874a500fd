#include "file_dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova::ui {
namespace {

struct NameCase {
    const char* name;
    const char* chosen;
    const char* written;
};

class AppendBitmapExtensionTo : public testing::TestWithParam<NameCase> {};

TEST_P(AppendBitmapExtensionTo, WhateverTheNameEndsWith) {
    EXPECT_EQ(AppendBitmapExtension(GetParam().chosen), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Names, AppendBitmapExtensionTo,
                         testing::Values(NameCase{"plain_name", "x", "x.bmp"},
                                         NameCase{"name_with_bmp", "x.bmp", "x.bmp.bmp"},
                                         NameCase{"upper_case_bmp", "X.BMP", "X.BMP.bmp"},
                                         NameCase{"other_extension", "x.png", "x.png.bmp"},
                                         NameCase{"trailing_full_stop", "x.", "x..bmp"},
                                         NameCase{"full_path", "/tmp/a b/x", "/tmp/a b/x.bmp"}),
                         [](const testing::TestParamInfo<NameCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace kestrova::ui
