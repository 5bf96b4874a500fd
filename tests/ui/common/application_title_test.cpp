/*
 * Pins down how a program's path becomes the application's title: the text after the last
 * separator, cut at its first full stop, with all but the first character lowered. The separators
 * and the lower-casing are passed in, so the Windows and the slash-only rules both run on any
 * platform. A table covers the results, and a last test looks at what the lower-casing is given.
 */
#include "application_title.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova::ui {
namespace {

// Lower case for ASCII and Latin-1 letters; the windows hand in the platform's full tables.
std::u16string LowerLatin1(std::u16string_view text) {
    std::u16string lower(text);
    // Capitals lie 0x20 below their small letters, as U+00C4 and U+00E4 do. 0xD7 sits among the
    // Latin-1 capitals but is the multiplication sign, so it must stay.
    for (char16_t& unit : lower)
        if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7))
            unit = static_cast<char16_t>(unit + 0x20);
    return lower;
}

struct TitleCase {
    // Becomes part of the test's name, so GoogleTest needs it unique in the list and made of
    // letters, digits and underscores.
    const char* name;
    std::u16string path;
    // Each character in here ends a folder's name by itself; the text is not one long separator.
    std::u16string_view separators;
    std::u16string title;
};

class TitleFromThePath : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleFromThePath, DropsTheFoldersCutsAtTheFullStopAndLowersAllButTheFirst) {
    const TitleCase& row = GetParam();
    EXPECT_EQ(ApplicationTitleFromPath(row.path, row.separators, LowerLatin1), row.title);
}

constexpr std::u16string_view Slash = u"/";
constexpr std::u16string_view Backslash = u"\\";
constexpr std::u16string_view Both = u"\\/";

// The folders go before the cut, or "/opt/v1.2/Tool" would end at "v1". With only the backslash as
// separator, "C:/Tools/Name.exe" is all name: the cut leaves "C:/Tools/Name" and the lowering
// "C:/tools/name". A name that is missing or starts with a full stop gives an empty title.
INSTANTIATE_TEST_SUITE_P(
    Paths, TitleFromThePath,
    testing::Values(
        TitleCase{"this_program", u"/usr/bin/kestrova-land-shading", Slash,
                  u"kestrova-land-shading"},
        TitleCase{"windows_program", u"C:\\Tools\\Kestrova\\Project1.exe", Backslash, u"Project1"},
        TitleCase{"upper_case", u"C:\\TOOLS\\KESTROVA.EXE", Backslash, u"Kestrova"},
        TitleCase{"first_full_stop", u"/opt/Kestrova.Land.Shading", Slash, u"Kestrova"},
        TitleCase{"mixed_case", u"/opt/LandShade", Slash, u"Landshade"},
        TitleCase{"blank_kept", u"/opt/Land SHADE.bin", Slash, u"Land shade"},
        TitleCase{"full_stop_in_a_folder", u"/opt/v1.2/Tool", Slash, u"Tool"},
        TitleCase{"trailing_full_stop", u"/opt/Tool.", Slash, u"Tool"},
        TitleCase{"leading_full_stop", u"/opt/.Tool", Slash, u""},
        TitleCase{"no_name", u"/opt/", Slash, u""}, TitleCase{"empty", u"", Slash, u""},
        TitleCase{"no_separator", u"BareName.exe", Slash, u"Barename"},
        TitleCase{"one_letter", u"/opt/K", Slash, u"K"},
        TitleCase{"other_separator_kept", u"C:/Tools/Name.exe", Backslash, u"C:/tools/name"},
        TitleCase{"backslash_is_a_character_here", u"/opt/A\\B", Slash, u"A\\b"},
        TitleCase{"windows_slash_after_backslash", u"C:\\Tools/Name.exe", Both, u"Name"},
        TitleCase{"windows_backslash_after_slash", u"C:/Tools\\Name.exe", Both, u"Name"},
        TitleCase{"accented", u"/opt/\u00C4RGER.exe", Slash, u"\u00C4rger"},
        TitleCase{"accented_lower_first", u"/opt/\u00E9COLE", Slash, u"\u00E9cole"},
        TitleCase{"first_beyond_16_bits", u"/opt/\U0001D538BC", Slash, u"\U0001D538bc"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(ApplicationTitle, OnlyTheRestOfTheNameGoesThroughTheLowerCasing) {
    std::u16string lowered;
    // Returns a mark instead of lowered text, so the title shows that the result is used as
    // returned, while the copy shows that neither the first letter nor the extension was passed.
    const auto record = [&](std::u16string_view text) {
        lowered = text;
        return std::u16string(u"*");
    };
    EXPECT_EQ(ApplicationTitleFromPath(u"/bin/KESTROVA.EXE", u"/", record), u"K*");
    EXPECT_EQ(lowered, u"ESTROVA");
}

} // namespace
} // namespace kestrova::ui
