/*
 * Checks the name a file is saved under, made from the name chosen in the dialog and the type
 * chosen with it. Bitmaps have ".bmp" appended without looking at the name, while PNG images and
 * index tables, which share ".png", first check for an extension already there.
 */
#include "file_dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova::ui {
namespace {

struct NameCase {
    const char* name;
    SaveType type;
    // The name as the dialog returns it, with or without folders.
    const char* chosen;
    const char* written;
};

class SavedFileNameOf : public testing::TestWithParam<NameCase> {};

TEST_P(SavedFileNameOf, HasTheTypesExtension) {
    EXPECT_EQ(SavedFileName(GetParam().chosen, GetParam().type), GetParam().written);
}

// The full stop belongs to the extension looked for, so "xpng" still becomes "xpng.png". Only the
// end of the whole text counts: neither "x.png.old" nor a folder named "a.png" spares a name its
// extension. An extension that is found keeps its case, so "X.PNG" is not rewritten.
INSTANTIATE_TEST_SUITE_P(
    Names, SavedFileNameOf,
    testing::Values(
        // A bitmap's name gets ".bmp" whatever it ends with.
        NameCase{"bitmap_plain_name", SaveType::Bitmap, "x", "x.bmp"},
        NameCase{"bitmap_name_with_bmp", SaveType::Bitmap, "x.bmp", "x.bmp.bmp"},
        NameCase{"bitmap_upper_case_bmp", SaveType::Bitmap, "X.BMP", "X.BMP.bmp"},
        NameCase{"bitmap_other_extension", SaveType::Bitmap, "x.png", "x.png.bmp"},
        NameCase{"bitmap_trailing_full_stop", SaveType::Bitmap, "x.", "x..bmp"},
        NameCase{"bitmap_full_path", SaveType::Bitmap, "/tmp/a b/x", "/tmp/a b/x.bmp"},
        // The others get theirs unless the name ends with it, in any case.
        NameCase{"png_plain_name", SaveType::Png, "x", "x.png"},
        NameCase{"png_name_with_png", SaveType::Png, "x.png", "x.png"},
        NameCase{"png_upper_case_png", SaveType::Png, "X.PNG", "X.PNG"},
        NameCase{"png_mixed_case_png", SaveType::Png, "x.Png", "x.Png"},
        NameCase{"png_other_extension", SaveType::Png, "x.bmp", "x.bmp.png"},
        NameCase{"png_png_not_at_the_end", SaveType::Png, "x.png.old", "x.png.old.png"},
        NameCase{"png_without_full_stop", SaveType::Png, "xpng", "xpng.png"},
        NameCase{"png_only_the_extension", SaveType::Png, ".png", ".png"},
        NameCase{"png_full_path", SaveType::Png, "/tmp/a.png/x", "/tmp/a.png/x.png"},
        NameCase{"table_plain_name", SaveType::IndexTable, "x", "x.png"},
        NameCase{"table_name_with_png", SaveType::IndexTable, "x.PNG", "x.PNG"},
        NameCase{"table_other_extension", SaveType::IndexTable, "x.dat", "x.dat.png"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova::ui
