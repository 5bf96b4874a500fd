/*
 * Checks how a list of command-line arguments becomes a ParsedCommand: the options of a run, a
 * stop for help or the version, or a usage error with its exact wording. Most tests are tables: a
 * case struct pairs arguments with what they should give, an empty fixture class makes that struct
 * the test parameter, a TEST_P body parses and compares, and an instantiation supplies the rows
 * and names the tests after them. The bodies reach the parser through Parse, and those that read
 * options first assert that the kind is Shade. Nothing mutable is shared, so rows can run alone or
 * in any order.
 */
#include "command_line.h"
#include "image_encoding.h"
#include "tables/index_list.h"

#include <gtest/gtest.h>

#include <bitset>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kestrova::cli {
namespace {

using Arguments = std::vector<std::string>;

// Failures name the row instead of dumping its bytes.
template <class Case>
requires requires(const Case& c) {
    // Having a name member is the whole condition, so this one template serves all the case
    // structs used as parameters below. Whether the name can be streamed isn't tested here; a type
    // whose name can't be would fail to compile in the body.
    c.name;
}
// GoogleTest finds this by argument-dependent lookup on the case type, so it has to stay in the
// same unnamed namespace as the structs. Moved elsewhere it would no longer be found, and the byte
// dump would come back without any compile error.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The list holds what follows the program's name, not the name itself: an empty list counts as no
// palette given, and the first element may already be a palette.
ParsedCommand Parse(const Arguments& arguments) {
    return ParseCommandLine(arguments);
}

// Rows fill the fields by position, so their order is part of every row. Neighbours of the same
// type, such as dark and light, would swap without a compile error.
struct AcceptedCase {
    std::string name;
    Arguments arguments;
    // The calibration expected after parsing, which is 3 when no argument sets it. The accepted
    // values run from 0 to 5, and the rows use both ends.
    int dark;
    int light;
    // Tells apart the ways of giving an output: -o with a name, -o with a lone dash, --output-dir,
    // or none of them.
    OutputMode mode;
    // The value as typed after -o or --output-dir, including the "-" of standard output. It is
    // empty when the mode is BesidePalette.
    std::string output;
    // The palettes in the order given, wherever options stood between them. The first "--" is
    // dropped, but a later one is kept as a palette name.
    std::vector<std::string> palettes;
};

// Has no setup of its own; it ties the row type to the suite name that TEST_P and the
// instantiation must both use.
class AcceptedCommandLine : public ::testing::TestWithParam<AcceptedCase> {};

// GoogleTest makes a separate test of each row, so a failing row doesn't keep the others from
// running. All the fields are compared each time, which also proves that an option leaves the
// unrelated ones at their defaults.
TEST_P(AcceptedCommandLine, GivesTheOptions) {
    const AcceptedCase& c = GetParam();
    const ParsedCommand command = Parse(c.arguments);
    // An assertion rather than an expectation: after a refusal the options mean nothing, and
    // comparing them would bury the cause. The parser's own message is printed with the failure to
    // show why the row was refused.
    ASSERT_EQ(command.kind, CommandKind::Shade) << command.usageError;
    EXPECT_EQ(command.options.darkCalibration, c.dark);
    EXPECT_EQ(command.options.lightCalibration, c.light);
    EXPECT_EQ(command.options.outputMode, c.mode);
    EXPECT_EQ(command.options.output, c.output);
    EXPECT_EQ(command.options.palettes, c.palettes);
}

// Shortens the rows below, where this is the mode expected whenever no output option is given.
const OutputMode Beside = OutputMode::BesidePalette;

// Short and long names set the same option, and the later one counts: "-d1" followed by "--dark 2"
// gives dark 2, while light stays 3. After the first "--" nothing is an option, so "-d 1 -- -l --
// x.dat" gives dark 1 and the palettes "-l", "--" and "x.dat". An option that needs a value takes
// the next argument whatever it looks like, so "-o -d" names a file "-d" and leaves dark at 3. The
// lambda turns row names into test names, which GoogleTest requires to be unique within the suite
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedCommandLine,
    ::testing::Values(
        AcceptedCase{"defaults", {"p.dat"}, 3, 3, Beside, "", {"p.dat"}},
        AcceptedCase{
            "short_separate", {"-d", "0", "-l", "5", "p.dat"}, 0, 5, Beside, "", {"p.dat"}},
        AcceptedCase{"short_attached", {"-d4", "-l1", "p.dat"}, 4, 1, Beside, "", {"p.dat"}},
        AcceptedCase{
            "long_separate", {"--dark", "2", "--light", "0", "p.dat"}, 2, 0, Beside, "", {"p.dat"}},
        AcceptedCase{
            "long_equals", {"--dark=5", "--light=4", "p.dat"}, 5, 4, Beside, "", {"p.dat"}},
        AcceptedCase{
            "last_value_wins", {"-d1", "--dark", "2", "p.dat"}, 2, 3, Beside, "", {"p.dat"}},
        AcceptedCase{"options_between_palettes",
                     {"a.dat", "-l", "1", "b.dat"},
                     3,
                     1,
                     Beside,
                     "",
                     {"a.dat", "b.dat"}},
        AcceptedCase{"double_dash_ends_options",
                     {"-d", "1", "--", "-l", "--", "x.dat"},
                     1,
                     3,
                     Beside,
                     "",
                     {"-l", "--", "x.dat"}},
        AcceptedCase{"lone_dash_is_a_palette", {"-"}, 3, 3, Beside, "", {"-"}},
        AcceptedCase{"output_file",
                     {"-o", "out.img", "p.dat"},
                     3,
                     3,
                     OutputMode::ToFile,
                     "out.img",
                     {"p.dat"}},
        AcceptedCase{"output_file_attached",
                     {"-oout.img", "p.dat"},
                     3,
                     3,
                     OutputMode::ToFile,
                     "out.img",
                     {"p.dat"}},
        AcceptedCase{"output_file_long",
                     {"p.dat", "--output=out.img"},
                     3,
                     3,
                     OutputMode::ToFile,
                     "out.img",
                     {"p.dat"}},
        AcceptedCase{"output_value_may_start_with_dash",
                     {"-o", "-d", "p.dat"},
                     3,
                     3,
                     OutputMode::ToFile,
                     "-d",
                     {"p.dat"}},
        AcceptedCase{"standard_output",
                     {"-o", "-", "p.dat"},
                     3,
                     3,
                     OutputMode::ToStandardOutput,
                     "-",
                     {"p.dat"}},
        AcceptedCase{"output_dir",
                     {"--output-dir", "imgs", "a.dat", "b.dat"},
                     3,
                     3,
                     OutputMode::IntoFolder,
                     "imgs",
                     {"a.dat", "b.dat"}},
        AcceptedCase{"output_dir_equals",
                     {"--output-dir=imgs", "a.dat"},
                     3,
                     3,
                     OutputMode::IntoFolder,
                     "imgs",
                     {"a.dat"}}),
    [](const auto& info) { return info.param.name; });

// The fields follow the order of the rows' initialisers, with the one that has a default at the
// end so that rows can leave it out.
struct FormatOptionsCase {
    std::string name;
    Arguments arguments;
    // Bmp in all the rows here, since none names another image format; formats taken from the
    // output name have their own suite.
    ImageFormat image;
    // The format the palette is to be read as. Auto is both the default and a value that can be
    // given to undo an earlier choice.
    PaletteFormat palette;
    // The value of --write-palette as typed, with "-" for standard output, or empty when the
    // option isn't given.
    std::string paletteOutput;
    // True unless --no-image is given. The row that turns it off also asks for a palette output,
    // because --no-image with nothing else to write is refused.
    bool writeImage;
    // Zero matches the parser's default, so a row that doesn't mention --palette-index still
    // checks that the index stays 0.
    std::size_t paletteIndex = 0;
};

class FormatOptions : public ::testing::TestWithParam<FormatOptionsCase> {};

// Image format, palette format and palette output are independent settings, so all of them are
// compared in each row: asking for one palette format, say, must not turn off the image or change
// its format.
TEST_P(FormatOptions, GiveTheFormatsAndThePaletteOutput) {
    const FormatOptionsCase& c = GetParam();
    const ParsedCommand command = Parse(c.arguments);
    // Also what makes the rows with long lists of formats useful: one unknown name among them ends
    // in a usage error here, before any value is compared.
    ASSERT_EQ(command.kind, CommandKind::Shade) << command.usageError;
    EXPECT_EQ(command.options.imageFormat, c.image);
    EXPECT_EQ(command.options.paletteFormat, c.palette);
    EXPECT_EQ(command.options.paletteOutput, c.paletteOutput);
    EXPECT_EQ(command.options.writeImage, c.writeImage);
    EXPECT_EQ(command.options.paletteIndex, c.paletteIndex);
}

// The two "each" rows string many --palette-format options together. A name that the parser didn't
// know would give a usage error and fail the row, while the last name decides the value: rgb gives
// RawRgb and wad gives Wad. The same rule of the last one counting lets "auto" undo "act", and
// lets index 0 replace 27 even with a palette between the two. Palette names here have varied
// extensions, yet the format stays Auto unless an option sets it, so parsing doesn't settle it
// from the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatOptions,
    ::testing::Values(
        FormatOptionsCase{"defaults", {"p.dat"}, ImageFormat::Bmp, PaletteFormat::Auto, "", true},
        FormatOptionsCase{
            "bmp", {"--format", "bmp", "p.dat"}, ImageFormat::Bmp, PaletteFormat::Auto, "", true},
        FormatOptionsCase{"each_palette_format",
                          {"--palette-format=gpl", "--palette-format", "jasc",
                           "--palette-format=riff", "--palette-format=act",
                           "--palette-format=kestrova", "--palette-format=rgb", "p.raw"},
                          ImageFormat::Bmp,
                          PaletteFormat::RawRgb,
                          "",
                          true},
        FormatOptionsCase{"each_new_palette_format",
                          {"--palette-format=hex", "--palette-format=paintnet",
                           "--palette-format=ase", "--palette-format=image",
                           "--palette-format=playpal", "--palette-format=build",
                           "--palette-format=vga6", "--palette-format", "wad", "doom.wad"},
                          ImageFormat::Bmp,
                          PaletteFormat::Wad,
                          "",
                          true},
        FormatOptionsCase{"palette_index",
                          {"--palette-index", "13", "PLAYPAL.lmp"},
                          ImageFormat::Bmp,
                          PaletteFormat::Auto,
                          "",
                          true,
                          13},
        FormatOptionsCase{"palette_index_last_given_counts",
                          {"--palette-index=27", "hexen.wad", "--palette-index=0"},
                          ImageFormat::Bmp,
                          PaletteFormat::Auto,
                          "",
                          true,
                          0},
        FormatOptionsCase{"palette_format_auto_again",
                          {"--palette-format=act", "--palette-format=auto", "p.dat"},
                          ImageFormat::Bmp,
                          PaletteFormat::Auto,
                          "",
                          true},
        FormatOptionsCase{"write_palette_with_the_image",
                          {"--write-palette", "pal0-x.dat", "x.gpl"},
                          ImageFormat::Bmp,
                          PaletteFormat::Auto,
                          "pal0-x.dat",
                          true},
        FormatOptionsCase{"write_palette_alone_to_standard_output",
                          {"--no-image", "--write-palette=-", "--palette-format", "act", "x.act"},
                          ImageFormat::Bmp,
                          PaletteFormat::Act,
                          "-",
                          false}),
    [](const auto& info) { return info.param.name; });

// The indices of inclusive ranges.
std::bitset<256> Indices(std::initializer_list<std::pair<int, int>> ranges) {
    // Starts with all bits clear, so an empty list of ranges gives an empty set.
    std::bitset<256> indices;
    // Both ends count: {224, 231} sets eight bits and {0, 0} sets one. Overlapping ranges do no
    // harm, and a range whose first is above its last sets nothing. An index outside 0 to 255
    // makes bitset::set throw std::out_of_range, so a mistyped row fails loudly instead of
    // expecting the wrong set.
    for (const auto& [first, last] : ranges)
        for (int i = first; i <= last; ++i)
            indices.set(static_cast<std::size_t>(i));
    return indices;
}

// Holds two bitsets and two strings side by side, so the compiler can't notice a row that swaps
// excluded with fullbright or report with reportImage.
struct TableOptionsCase {
    std::string name;
    Arguments arguments;
    bool table;
    // Oklab is expected when no --match is given, even in rows that make no table.
    Matcher matcher;
    // Bit i is set when palette index i is listed, so the order and grouping of the typed list
    // make no difference to the comparison.
    std::bitset<256> excluded;
    std::bitset<256> fullbright;
    ImageFormat format;
    // The value of --report as typed, where "-" is standard output, or empty when no report is
    // asked for. It doesn't depend on table: images can have a report too.
    std::string report;
    // The value of --report-image. Its extension has no effect on format, which describes the main
    // output.
    std::string reportImage;
};

class TableCommandLine : public ::testing::TestWithParam<TableOptionsCase> {};

// The image format belongs with the table options because raw is accepted together with --table
// and refused without it, so its accepted rows have to be here.
TEST_P(TableCommandLine, GiveTheTableAndItsReport) {
    const TableOptionsCase& c = GetParam();
    const ParsedCommand command = Parse(c.arguments);
    // Options that need --table end in a usage error without it, so a row that forgets --table
    // stops here with the parser's message.
    ASSERT_EQ(command.kind, CommandKind::Shade) << command.usageError;
    EXPECT_EQ(command.options.writeTable, c.table);
    EXPECT_EQ(command.options.table.matcher, c.matcher);
    // Compared as whole sets of 256 bits, so an index too many fails as surely as one too few.
    EXPECT_EQ(command.options.table.excluded, c.excluded);
    EXPECT_EQ(command.options.table.fullbright, c.fullbright);
    EXPECT_EQ(command.options.imageFormat, c.format);
    EXPECT_EQ(command.options.reportOutput, c.report);
    EXPECT_EQ(command.options.reportImageOutput, c.reportImage);
}

// The empty set, expected when a row gives no --exclude or no --fullbright list.
const std::bitset<256> NoIndex;

// The list "0,224-231" must become the nine indices {0} and {224 to 231}, and "240-255" the
// sixteen at the end. Of two matchers the last counts, so rgb followed by ciede2000 gives
// Ciede2000, and --table may come after the palette and after --match. The name "t.RAW" chooses
// the raw format in spite of its capitals. In the last row "heat.png" names just the heat map, so
// the table's own format stays Bmp. A report may cover several palettes, as "r.json" does for two.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableCommandLine,
    ::testing::Values(
        TableOptionsCase{"image_by_default",
                         {"p.dat"},
                         false,
                         Matcher::Oklab,
                         NoIndex,
                         NoIndex,
                         ImageFormat::Bmp,
                         "",
                         ""},
        TableOptionsCase{"table_matched_in_oklab_by_default",
                         {"--table", "p.dat"},
                         true,
                         Matcher::Oklab,
                         NoIndex,
                         NoIndex,
                         ImageFormat::Bmp,
                         "",
                         ""},
        TableOptionsCase{"last_matcher_wins",
                         {"--table", "--match", "rgb", "--match=ciede2000", "p.dat"},
                         true,
                         Matcher::Ciede2000,
                         NoIndex,
                         NoIndex,
                         ImageFormat::Bmp,
                         "",
                         ""},
        TableOptionsCase{"redmean",
                         {"p.dat", "--match=redmean", "--table"},
                         true,
                         Matcher::Redmean,
                         NoIndex,
                         NoIndex,
                         ImageFormat::Bmp,
                         "",
                         ""},
        TableOptionsCase{"excluded_and_fullbright_lists",
                         {"--table", "--exclude", "0,224-231", "--fullbright=240-255", "p.dat"},
                         true,
                         Matcher::Oklab,
                         Indices({{0, 0}, {224, 231}}),
                         Indices({{240, 255}}),
                         ImageFormat::Bmp,
                         "",
                         ""},
        TableOptionsCase{"raw_table",
                         {"--table", "--format", "raw", "p.dat"},
                         true,
                         Matcher::Oklab,
                         NoIndex,
                         NoIndex,
                         ImageFormat::Raw,
                         "",
                         ""},
        TableOptionsCase{"raw_named_by_the_output",
                         {"--table", "-o", "t.RAW", "p.dat"},
                         true,
                         Matcher::Oklab,
                         NoIndex,
                         NoIndex,
                         ImageFormat::Raw,
                         "",
                         ""},
        TableOptionsCase{"report_of_images",
                         {"--report", "r.json", "a.dat", "b.dat"},
                         false,
                         Matcher::Oklab,
                         NoIndex,
                         NoIndex,
                         ImageFormat::Bmp,
                         "r.json",
                         ""},
        TableOptionsCase{"report_and_heat_map_of_a_table",
                         {"--table", "--report=-", "--report-image", "heat.png", "p.dat"},
                         true,
                         Matcher::Oklab,
                         NoIndex,
                         NoIndex,
                         ImageFormat::Bmp,
                         "-",
                         "heat.png"}),
    [](const auto& info) { return info.param.name; });

// The format expected from the arguments as a whole, whether it comes from the output's extension,
// from --format or from the default.
struct InferredFormatCase {
    std::string name;
    Arguments arguments;
    ImageFormat format;
};

class InferredFormat : public ::testing::TestWithParam<InferredFormatCase> {};

// As many palettes at once as asked; by default 0, which the run takes for the machine's cores.
TEST(JobsOption, GivesTheNumberOfPalettesAtOnce) {
    // A plain loop over a local table instead of a parameterised suite. The struct needs no name
    // because nothing outside this test uses it.
    const struct {
        const char* name;
        Arguments arguments;
        // Covers both ends of the accepted range, 1 and 256. The 0 of the default row can't be
        // typed: "-j 0" is refused, so 0 can only mean that the option wasn't given.
        unsigned jobs;
    } cases[] = {
        {"default", {"a.dat"}, 0},
        {"short", {"-j", "2", "a.dat"}, 2},
        {"short_attached", {"-j7", "a.dat"}, 7},
        {"long_most", {"--jobs=256", "a.dat"}, 256},
        {"last_given_counts", {"--jobs", "3", "a.dat", "-j", "1"}, 1},
    };
    for (const auto& c : cases) {
        // The loop is a single test, so a failure wouldn't say which row it came from; the trace
        // adds the row's name to the message.
        SCOPED_TRACE(c.name);
        const ParsedCommand command = Parse(c.arguments);
        // Leaves the whole test, not just this pass of the loop, so the rows after a refused one
        // aren't run.
        ASSERT_EQ(command.kind, CommandKind::Shade) << command.usageError;
        EXPECT_EQ(command.options.jobs, c.jobs);
    }
}

// Compares the format alone. How the output name itself is stored and which mode it gives are
// covered by the AcceptedCommandLine rows.
TEST_P(InferredFormat, ComesFromTheOutputNameWhenNotGiven) {
    const InferredFormatCase& c = GetParam();
    const ParsedCommand command = Parse(c.arguments);
    ASSERT_EQ(command.kind, CommandKind::Shade) << command.usageError;
    EXPECT_EQ(command.options.imageFormat, c.format);
}

// The text after the last dot of the file's own name decides, whatever its case: "a.png.bmp" is
// Bmp and "SHADES.PNG" is Png. A dot in a folder, as in "out.png/x", or at the start of the name,
// as in ".png", makes no extension, and without a known one the format is Bmp. An explicit
// --format wins on either side of -o, so the name must not overwrite a format already given. The
// value of --output-dir is a folder and is never searched for an extension, so "shades.png" there
// still gives Bmp.
INSTANTIATE_TEST_SUITE_P(
    Cases, InferredFormat,
    ::testing::Values(
        InferredFormatCase{"png", {"-o", "shades.png", "p.dat"}, ImageFormat::Png},
        InferredFormatCase{"png_in_capitals", {"--output=SHADES.PNG", "p.dat"}, ImageFormat::Png},
        InferredFormatCase{"bmp_in_mixed_case", {"-o", "shades.Bmp", "p.dat"}, ImageFormat::Bmp},
        InferredFormatCase{
            "only_the_last_extension", {"-o", "a.png.bmp", "p.dat"}, ImageFormat::Bmp},
        InferredFormatCase{
            "other_extension_is_a_bitmap", {"-o", "x.img", "p.dat"}, ImageFormat::Bmp},
        InferredFormatCase{"no_extension_is_a_bitmap", {"-o", "shades", "p.dat"}, ImageFormat::Bmp},
        InferredFormatCase{
            "dot_in_the_folder_only", {"-o", "out.png/x", "p.dat"}, ImageFormat::Bmp},
        InferredFormatCase{
            "hidden_file_has_no_extension", {"-o", ".png", "p.dat"}, ImageFormat::Bmp},
        InferredFormatCase{"format_given_first_wins",
                           {"--format", "bmp", "-o", "x.png", "p.dat"},
                           ImageFormat::Bmp},
        InferredFormatCase{
            "format_given_last_wins", {"-o", "x.png", "--format=bmp", "p.dat"}, ImageFormat::Bmp},
        InferredFormatCase{"output_folder_is_no_file_name",
                           {"--output-dir", "shades.png", "p.dat"},
                           ImageFormat::Bmp},
        InferredFormatCase{"standard_output_is_a_bitmap", {"-o", "-", "p.dat"}, ImageFormat::Bmp}),
    [](const auto& info) { return info.param.name; });

// Holds no expected options or message, because these rows are about which outcome is reached
// first.
struct StopCase {
    std::string name;
    Arguments arguments;
    // Includes Shade, for the row in which something that looks like a stopping option is really a
    // palette name.
    CommandKind kind;
};

class StoppingOption : public ::testing::TestWithParam<StopCase> {};

// Arguments are taken from left to right and the first one that settles the outcome ends the
// parsing, so what follows it isn't judged.
TEST_P(StoppingOption, TakesEffectWhereMet) {
    EXPECT_EQ(Parse(GetParam().arguments).kind, GetParam().kind);
}

// The two mixed rows show the order: "--help --bogus" gives Help because the unknown option is
// never reached, while "--bogus --help" gives UsageError. Help needs no palette and may also stand
// between palettes. After "--" the text "--help" is an ordinary palette name, so that row gives
// Shade.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoppingOption,
    ::testing::Values(StopCase{"help_short", {"-h"}, CommandKind::Help},
                      StopCase{"help_long", {"--help"}, CommandKind::Help},
                      StopCase{"help_before_a_fault", {"--help", "--bogus"}, CommandKind::Help},
                      StopCase{"help_with_palettes", {"a.dat", "-h", "b.dat"}, CommandKind::Help},
                      StopCase{"version", {"--version"}, CommandKind::Version},
                      StopCase{"fault_before_help", {"--bogus", "--help"}, CommandKind::UsageError},
                      StopCase{"help_after_double_dash", {"--", "--help"}, CommandKind::Shade}),
    [](const auto& info) { return info.param.name; });

// An arguments list may be empty here, which is how a run without any arguments is tested.
struct RejectedCase {
    std::string name;
    Arguments arguments;
    // The full text, compared character by character, so any change in the parser's wording or
    // quoting has to be made in these rows too.
    std::string message;
};

class RejectedCommandLine : public ::testing::TestWithParam<RejectedCase> {};

// The expected message also fixes which fault is reported, so a refusal for the wrong reason
// fails.
TEST_P(RejectedCommandLine, SaysWhatIsWrong) {
    const ParsedCommand command = Parse(GetParam().arguments);
    // An expectation, not an assertion, so that a wrong kind still lets the message be compared
    // and printed, which helps to explain it.
    EXPECT_EQ(command.kind, CommandKind::UsageError);
    EXPECT_EQ(command.usageError, GetParam().message);
}

// The middle of the message for a bad calibration; rows put the option before it and the quoted
// value after it. The spaces at both ends are needed: "option '-d'", this and "'6'" join into
// "option '-d' needs a whole number from 0 to 5, not '6'".
const std::string NotCalibration = " needs a whole number from 0 to 5, not ";

// A bad value is reported under the option as typed, '-d' or '--dark', but conflicts say '-o' even
// for "--output=x.bmp". Suggestions tolerate small slips, such as "--preveiw-colors" for
// '--preview-colours', and leave out anything after "=". List errors are built with
// ParseIndexList, so its wording can change without touching these rows. Excluding 0-127 with
// fullbright 128-255 covers all 256 indices. With ramps "0-3,4-7", excluding 4-5 and making 6-7
// fullbright empties the second ramp, which is refused although other indices remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedCommandLine,
    ::testing::Values(
        RejectedCase{"unknown_long", {"--bogus", "p.dat"}, "unknown option '--bogus'"},
        RejectedCase{"unknown_long_with_value", {"--bogus=1", "p.dat"}, "unknown option '--bogus'"},
        RejectedCase{"abbreviated_long",
                     {"--dar", "1", "p.dat"},
                     "unknown option '--dar'; did you mean '--dark'?"},
        RejectedCase{"swapped_letters",
                     {"--tabel", "p.dat"},
                     "unknown option '--tabel'; did you mean '--table'?"},
        RejectedCase{"two_slips_in_a_long_name",
                     {"--preveiw-colors", "0-15", "p.dat"},
                     "unknown option '--preveiw-colors'; did you mean '--preview-colours'?"},
        RejectedCase{"slip_with_value",
                     {"--ouput=x.bmp", "p.dat"},
                     "unknown option '--ouput'; did you mean '--output'?"},
        RejectedCase{"too_far_from_any", {"--glow", "p.dat"}, "unknown option '--glow'"},
        RejectedCase{"unknown_short", {"-x", "p.dat"}, "unknown option '-x'"},
        RejectedCase{"flag_with_glued_text", {"-hx", "p.dat"}, "unknown option '-hx'"},
        RejectedCase{"flag_with_value", {"--help=yes"}, "option '--help' takes no value"},
        RejectedCase{"dark_too_high", {"-d", "6", "p.dat"}, "option '-d'" + NotCalibration + "'6'"},
        RejectedCase{"light_negative",
                     {"--light=-1", "p.dat"},
                     "option '--light'" + NotCalibration + "'-1'"},
        RejectedCase{"dark_word",
                     {"--dark", "three", "p.dat"},
                     "option '--dark'" + NotCalibration + "'three'"},
        RejectedCase{"dark_fraction", {"-d2.5", "p.dat"}, "option '-d'" + NotCalibration + "'2.5'"},
        RejectedCase{
            "dark_plus_sign", {"-d", "+2", "p.dat"}, "option '-d'" + NotCalibration + "'+2'"},
        RejectedCase{
            "dark_leading_blank", {"-d", " 2", "p.dat"}, "option '-d'" + NotCalibration + "' 2'"},
        RejectedCase{"dark_empty", {"--dark=", "p.dat"}, "option '--dark'" + NotCalibration + "''"},
        RejectedCase{"dark_overflowing",
                     {"-l", "99999999999999999999", "p.dat"},
                     "option '-l'" + NotCalibration + "'99999999999999999999'"},
        RejectedCase{"value_missing_at_end", {"p.dat", "--dark"}, "option '--dark' needs a value"},
        RejectedCase{"output_empty", {"-o", "", "p.dat"}, "option '-o' needs a value"},
        RejectedCase{
            "output_dir_empty", {"--output-dir=", "p.dat"}, "option '--output-dir' needs a value"},
        RejectedCase{"nothing", {}, "no palette file given"},
        RejectedCase{"options_only", {"-d", "1", "--"}, "no palette file given"},
        RejectedCase{"output_with_two_palettes",
                     {"-o", "x.bmp", "a.dat", "b.dat"},
                     "option '-o' takes one palette, but 2 were given"},
        RejectedCase{"standard_output_with_three_palettes",
                     {"a.dat", "b.dat", "c.dat", "-o-"},
                     "option '-o' takes one palette, but 3 were given"},
        RejectedCase{"output_and_output_dir",
                     {"-o", "x.bmp", "--output-dir", "d", "a.dat"},
                     "options '-o' and '--output-dir' cannot be used together"},
        RejectedCase{"output_dir_and_output",
                     {"--output-dir", "d", "--output=x.bmp", "a.dat"},
                     "options '-o' and '--output-dir' cannot be used together"},
        RejectedCase{"unknown_image_format",
                     {"--format", "jpg", "a.dat"},
                     "option '--format' needs bmp, png or raw, not 'jpg'"},
        RejectedCase{"image_format_in_capitals",
                     {"--format=PNG", "a.dat"},
                     "option '--format' needs bmp, png or raw, not 'PNG'"},
        RejectedCase{"raw_image",
                     {"--format", "raw", "a.dat"},
                     "option '--format': raw is only for tables ('--table')"},
        RejectedCase{"raw_image_named_by_the_output",
                     {"-o", "shades.raw", "a.dat"},
                     "option '-o': a .raw file is only for tables ('--table')"},
        RejectedCase{
            "table_with_a_value", {"--table=yes", "a.dat"}, "option '--table' takes no value"},
        RejectedCase{"unknown_matcher",
                     {"--table", "--match", "lab", "a.dat"},
                     "option '--match' needs rgb, redmean, oklab or ciede2000, not 'lab'"},
        RejectedCase{"excluded_index_outside_the_palette",
                     {"--table", "--exclude", "0,300", "a.dat"},
                     "option '--exclude': " + ParseIndexList("0,300").error},
        RejectedCase{"fullbright_list_malformed",
                     {"--table", "--fullbright=240-", "a.dat"},
                     "option '--fullbright': " + ParseIndexList("240-").error},
        RejectedCase{
            "match_without_table", {"--match", "rgb", "a.dat"}, "option '--match' needs '--table'"},
        RejectedCase{"exclude_without_table",
                     {"--exclude=0", "a.dat"},
                     "option '--exclude' needs '--table'"},
        RejectedCase{"fullbright_without_table",
                     {"a.dat", "--fullbright", "255"},
                     "option '--fullbright' needs '--table'"},
        RejectedCase{"every_index_excluded",
                     {"--table", "--exclude", "0-255", "a.dat"},
                     "option '--exclude' leaves no index to choose from"},
        RejectedCase{"excluded_and_fullbright_leave_nothing",
                     {"--table", "--exclude", "0-127", "--fullbright", "128-255", "a.dat"},
                     "options '--exclude' and '--fullbright' leave no index to choose from"},
        RejectedCase{"ramp_wholly_excluded",
                     {"--table", "--ramps", "16", "--exclude", "16-31", "a.dat"},
                     "options '--exclude' and '--ramps' leave no index to choose from"},
        RejectedCase{
            "ramp_wholly_excluded_or_fullbright",
            {"--table", "--ramps", "0-3,4-7", "--exclude", "4-5", "--fullbright", "6-7", "a.dat"},
            "options '--exclude', '--fullbright' and '--ramps' leave no index to choose "
            "from"},
        RejectedCase{"table_with_no_image",
                     {"--table", "--no-image", "--write-palette", "p.dat", "a.gpl"},
                     "options '--no-image' and '--table' cannot be used together"},
        RejectedCase{"report_with_no_image",
                     {"--no-image", "--write-palette", "p.dat", "--report", "r.json", "a.gpl"},
                     "options '--no-image' and '--report' cannot be used together"},
        RejectedCase{"report_empty", {"--report=", "a.dat"}, "option '--report' needs a value"},
        RejectedCase{"heat_map_of_two_palettes",
                     {"--report-image", "heat.png", "a.dat", "b.dat"},
                     "option '--report-image' takes one palette, but 2 were given"},
        RejectedCase{"image_and_report_both_to_standard_output",
                     {"-o", "-", "--report", "-", "a.dat"},
                     "options '-o -' and '--report -' cannot both write to standard output"},
        RejectedCase{"report_and_heat_map_both_to_standard_output",
                     {"--report=-", "--report-image", "-", "a.dat"},
                     "options '--report -' and '--report-image -' cannot both write to "
                     "standard output"},
        RejectedCase{"unknown_palette_format",
                     {"--palette-format", "pal", "a.pal"},
                     "option '--palette-format' needs auto, kestrova, gpl, jasc, riff, act, rgb, "
                     "hex, paintnet, ase, image, playpal, wad, build or vga6, not 'pal'"},
        RejectedCase{"palette_index_negative",
                     {"--palette-index", "-1", "doom.wad"},
                     "option '--palette-index' needs a whole number from 0, not '-1'"},
        RejectedCase{"palette_index_not_a_number",
                     {"--palette-index=2x", "doom.wad"},
                     "option '--palette-index' needs a whole number from 0, not '2x'"},
        RejectedCase{"palette_index_empty",
                     {"--palette-index=", "doom.wad"},
                     "option '--palette-index' needs a whole number from 0, not ''"},
        RejectedCase{"palette_index_without_value",
                     {"doom.wad", "--palette-index"},
                     "option '--palette-index' needs a value"},
        RejectedCase{"jobs_zero",
                     {"-j", "0", "a.dat"},
                     "option '-j' needs a whole number from 1 to 256, not '0'"},
        RejectedCase{"jobs_past_the_most",
                     {"--jobs=257", "a.dat"},
                     "option '--jobs' needs a whole number from 1 to 256, not '257'"},
        RejectedCase{"jobs_not_a_number",
                     {"-j2x", "a.dat"},
                     "option '-j' needs a whole number from 1 to 256, not '2x'"},
        RejectedCase{"jobs_without_value", {"a.dat", "--jobs"}, "option '--jobs' needs a value"},
        RejectedCase{"write_palette_empty",
                     {"--write-palette=", "a.gpl"},
                     "option '--write-palette' needs a value"},
        RejectedCase{"write_palette_with_two_palettes",
                     {"--write-palette", "p.dat", "a.gpl", "b.gpl"},
                     "option '--write-palette' takes one palette, but 2 were given"},
        RejectedCase{"no_image_alone",
                     {"--no-image", "a.gpl"},
                     "option '--no-image' needs '--write-palette' or '--preview'"},
        RejectedCase{"no_image_with_a_value",
                     {"--no-image=yes", "--write-palette", "p.dat", "a.gpl"},
                     "option '--no-image' takes no value"},
        RejectedCase{"no_image_with_output",
                     {"--no-image", "--write-palette", "p.dat", "-o", "x.bmp", "a.gpl"},
                     "options '--no-image' and '-o' cannot be used together"},
        RejectedCase{"no_image_with_output_dir",
                     {"--no-image", "--write-palette", "p.dat", "--output-dir", "d", "a.gpl"},
                     "options '--no-image' and '--output-dir' cannot be used together"},
        RejectedCase{"palette_and_image_both_to_standard_output",
                     {"--write-palette", "-", "-o", "-", "a.gpl"},
                     "options '-o -' and '--write-palette -' cannot both write to standard "
                     "output"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace kestrova::cli
