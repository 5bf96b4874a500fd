// The workbench's flows, once for both windows: the session driven through a fake workbench,
// with real palette files and saves in a temporary folder, and the command line it copies run.

#include "workbench_session.h"

#include "fake_workbench_view.h"
#include "image_files/png_file.h"
#include "shading_samples.h"
#include "tables/index_list.h"
#include "tables/quality_heat_map.h"
#include "tables/ramp_list.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace kestrova::ui {
namespace {

using testing_support::EngineImage;
using testing_support::FirstDifference;
using testing_support::PaletteFileBytes;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::TestPalette;
using testing_support::WriteBytes;

using Change = std::function<void(WorkbenchSession&)>;

// Shared ground for the tests that drive a session. Load writes the palette to disk, starts the
// session, hands it the same palette and finishes the first job, so a test begins with a result
// already shown. From there a test calls a setter, which records a job in view.started when new
// work is needed; view.FinishNewest hands the newest job's result back, and the test then reads
// what the view was told or what session.Result holds. Tests that count jobs or results take their
// counts after that finishing step, so that only the change under test is counted.
class WorkbenchTest : public testing::Test {
  protected:
    // A palette whose name a shell would take apart, in a folder of its own.
    void Load(const std::string& name = "my pal's $x.dat") {
        // The folder has to exist before WriteBytes. The commands copied by the session put their
        // outputs here beside the palette, which keeps them apart from the saves made in "saved".
        std::filesystem::create_directories(folder.Path() / "palettes");
        paletteName = (folder.Path() / "palettes" / name).string();
        // The file is written from the same palette that the session gets below, so a command line
        // reading the file works from the colours the workbench has.
        WriteBytes(paletteName, PaletteFileBytes(palette));
        // Start comes before the palette is set. The test without a palette calls Start itself, so
        // a test calls either Load or Start, not both.
        session.Start();
        session.SetPalette(paletteName, palette, PaletteEntryCount);
        // ASSERT_TRUE returns without a value when it fails, which is why Load has to return void.
        ASSERT_TRUE(view.FinishNewest(session));
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the session
    // and the view.
    TempFolder folder;
    Palette palette = TestPalette(7);
    std::string paletteName;
    FakeWorkbenchView view;
    // The session is built from the view, so it stays declared after it: the view is then ready
    // before the session and goes away after it.
    WorkbenchSession session{view};
};

// One choice made on a session that already has OKLab shading and a table, with what should come
// of it.
struct ChangeCase {
    std::string name;
    Change change;
    // Whether the change makes new work, and what its options then hold.
    bool redraws;
    // Null where redraws is false. The test returns before calling it then, because calling an
    // empty std::function throws.
    std::function<bool(const cli::ShadeOptions&)> holds;
};

class WorkbenchChangeTest : public WorkbenchTest, public testing::WithParamInterface<ChangeCase> {};

// Every change starts one job, with options made of every choice; its result redraws every view.
TEST_P(WorkbenchChangeTest, RedrawsWithTheChoice) {
    Load();
    // Starting from OKLab with the table on lets the hue shift, matcher and list cases apply, and
    // makes "linear" and "table_off" real changes instead of repeats of the defaults.
    session.SetModel(ShadingModel::Oklab);
    session.SetTable(true);
    ASSERT_TRUE(view.FinishNewest(session));
    // Counted once the set-up's jobs are behind, so the comparison below sees the tested change
    // alone.
    const std::size_t jobs = view.started.size();
    const int results = view.results;
    GetParam().change(session);
    // Exactly one more job, or none: a setter that started two jobs would fail here as surely as
    // one that started nothing.
    ASSERT_EQ(view.started.size(), jobs + (GetParam().redraws ? 1 : 0));
    if (!GetParam().redraws)
        return;
    EXPECT_TRUE(GetParam().holds(view.started.back()->options));
    EXPECT_TRUE(view.FinishNewest(session));
    // Finishing the one job must give the view one result, not one for each pane.
    EXPECT_EQ(view.results, results + 1);
}

// The rows change one thing each from OKLab shading, a table and calibrations of 3 and 3. A row
// whose change left that state as it was would need redraws set to false.
INSTANTIATE_TEST_SUITE_P(
    Choices, WorkbenchChangeTest,
    testing::Values(
        ChangeCase{"dark",
                   [](WorkbenchSession& s) {
                       // The dark calibration is the first number and the light one the second, so
                       // only dark moves here, from 3 to 5.
                       s.SetCalibrations({5, 3});
                   },
                   true, [](const cli::ShadeOptions& o) { return o.darkCalibration == 5; }},
        ChangeCase{"light",
                   [](WorkbenchSession& s) {
                       // Zero is a calibration like the others and has to reach the options as 0,
                       // not be taken for "not set".
                       s.SetCalibrations({3, 0});
                   },
                   true, [](const cli::ShadeOptions& o) { return o.lightCalibration == 0; }},
        ChangeCase{"same_calibrations",
                   [](WorkbenchSession& s) {
                       // 3 and 3 are what the session already has, so choosing them again must not
                       // start a job.
                       s.SetCalibrations({3, 3});
                   },
                   false, nullptr},
        ChangeCase{"linear", [](WorkbenchSession& s) { s.SetModel(ShadingModel::Linear); }, true,
                   [](const cli::ShadeOptions& o) {
                       return o.styles.style.model == ShadingModel::Linear;
                   }},
        ChangeCase{"hue_shift", [](WorkbenchSession& s) { s.SetHueShift(-12.5); }, true,
                   [](const cli::ShadeOptions& o) { return o.styles.style.hueShift == -12.5; }},
        ChangeCase{
            "fade", [](WorkbenchSession& s) { s.SetFade(MakeColor(1, 2, 3)); }, true,
            [](const cli::ShadeOptions& o) { return o.styles.style.fade == MakeColor(1, 2, 3); }},
        ChangeCase{"table_off", [](WorkbenchSession& s) { s.SetTable(false); }, true,
                   [](const cli::ShadeOptions& o) { return !o.writeTable; }},
        ChangeCase{"matcher", [](WorkbenchSession& s) { s.SetMatcher(Matcher::Redmean); }, true,
                   [](const cli::ShadeOptions& o) { return o.table.matcher == Matcher::Redmean; }},
        ChangeCase{"excluded",
                   [](WorkbenchSession& s) { s.SetList(WorkbenchList::Excluded, "0,224-255"); },
                   true,
                   [](const cli::ShadeOptions& o) {
                       // The options hold parsed indices, not the text typed. "0,224-255" stands
                       // for index 0 and the 32 from 224 on, 33 in all, and the same parser gives
                       // the expected value.
                       return o.table.excluded == ParseIndexList("0,224-255").indices;
                   }},
        ChangeCase{"fullbright",
                   [](WorkbenchSession& s) { s.SetList(WorkbenchList::Fullbright, "240-255"); },
                   true,
                   [](const cli::ShadeOptions& o) {
                       return o.table.fullbright == ParseIndexList("240-255").indices;
                   }},
        ChangeCase{"ramps", [](WorkbenchSession& s) { s.SetList(WorkbenchList::Ramps, "16"); },
                   true,
                   [](const cli::ShadeOptions& o) {
                       // The ramp list goes through two steps, parsing and then RampCandidates, so
                       // the expected value is made by both.
                       return o.styles.rampCandidates == RampCandidates(ParseRampList("16"));
                   }},
        ChangeCase{
            "preview_colours",
            [](WorkbenchSession& s) { s.SetList(WorkbenchList::PreviewColours, "16-31"); }, true,
            [](const cli::ShadeOptions& o) {
                // Both ends of the typed range belong to it, so "16-31" arrives as first 16 and
                // last 31.
                return o.styles.previewColours.first == 16 && o.styles.previewColours.last == 31;
            }},
        ChangeCase{"invalid_list",
                   [](WorkbenchSession& s) { s.SetList(WorkbenchList::Excluded, "0,300"); }, false,
                   nullptr}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// A list's text that must be refused, and the exact message to show for it.
struct ListCase {
    std::string name;
    // Choices that must be in force before the text is typed, for texts refused only in company
    // with another choice; null when there are none.
    Change before;
    WorkbenchList list;
    std::string text;
    std::string problem;
};

// Kept as a fixture of its own because a parameterised suite has one parameter type.
class WorkbenchListTest : public WorkbenchTest, public testing::WithParamInterface<ListCase> {};

// A list that does not parse shows the command line's message beside it; the views keep the last
// list taken, and a list that parses takes the message away.
TEST_P(WorkbenchListTest, KeepsTheLastValidList) {
    Load();
    // The lists other than the preview colours apply only with a table, so it is turned on first.
    session.SetTable(true);
    if (GetParam().before)
        GetParam().before(session);
    // Work started by the table or by the case's own change is finished here, before jobs are
    // counted.
    ASSERT_TRUE(view.FinishNewest(session));
    // Copied by value, so that the comparison after SetList still has the lists as they were
    // before it.
    const WorkbenchChoices kept = session.Choices();
    const std::size_t jobs = view.started.size();
    session.SetList(GetParam().list, GetParam().text);
    EXPECT_EQ(view.listProblems[GetParam().list], GetParam().problem);
    // The refused text must not enter the choices; otherwise the next unrelated change would start
    // a job with it.
    EXPECT_EQ(session.Choices().lists, kept.lists);
    EXPECT_EQ(view.started.size(), jobs);
    // "3" is valid for each kind of list used in the rows: an index, a ramp, a preview colour, a
    // number of shades and a percentage. A new row's earlier choices have to leave it valid too.
    session.SetList(GetParam().list, "3");
    EXPECT_EQ(view.listProblems[GetParam().list], "");
    EXPECT_EQ(session.Choices().List(GetParam().list), "3");
    // One more than before the refused text: that text started nothing and the valid one started a
    // single job.
    EXPECT_EQ(view.started.size(), jobs + 1);
}

// The first three rows put the option's name before the parser's own error, so they follow its
// wording; the others spell the message out. Some texts are refused only together with another
// list: excluding 0-127 is fine, but fullbrights 128-255 then take the other half and leave none
// of the 256 indices. In the same way, excluding 16-31 takes away the whole ramp at 16. "65" is
// one above the most shades allowed.
INSTANTIATE_TEST_SUITE_P(
    Lists, WorkbenchListTest,
    testing::Values(
        ListCase{"index_outside", nullptr, WorkbenchList::Excluded, "0,300",
                 "option '--exclude': " + ParseIndexList("0,300").error},
        ListCase{"range_unfinished", nullptr, WorkbenchList::Fullbright, "240-",
                 "option '--fullbright': " + ParseIndexList("240-").error},
        ListCase{"ramps_overlap", nullptr, WorkbenchList::Ramps, "0-15,10-20",
                 "option '--ramps': " + ParseRampList("0-15,10-20").error},
        ListCase{"preview_colours_not_a_range", nullptr, WorkbenchList::PreviewColours, "5-x",
                 "option '--preview-colours' needs a range FIRST-LAST of indices 0 to 255, not "
                 "'5-x'"},
        ListCase{"every_index_excluded", nullptr, WorkbenchList::Excluded, "0-255",
                 "option '--exclude' leaves no index to choose from"},
        ListCase{"fullbright_takes_the_rest",
                 [](WorkbenchSession& s) { s.SetList(WorkbenchList::Excluded, "0-127"); },
                 WorkbenchList::Fullbright, "128-255",
                 "options '--exclude' and '--fullbright' leave no index to choose from"},
        ListCase{"shades_above_the_most", [](WorkbenchSession& s) { s.SetLayout(Layout::Build); },
                 WorkbenchList::Shades, "65",
                 "option '--shades' needs a whole number from 1 to 64, not '65'"},
        ListCase{"translucency_not_a_number", nullptr, WorkbenchList::Blend, "half",
                 "option '--blend' needs a whole number from 0 to 100, not 'half'"},
        ListCase{"ramp_wholly_excluded",
                 [](WorkbenchSession& s) { s.SetList(WorkbenchList::Ramps, "16"); },
                 WorkbenchList::Excluded, "16-31",
                 "options '--exclude' and '--ramps' leave no index to choose from"}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// A result that comes after newer settings were chosen is dropped, whichever order the work
// ends in; the newest one is shown.
TEST_F(WorkbenchTest, NewestSettingsWin) {
    Load();
    session.SetCalibrations({5, 3});
    // Holding the shared pointer keeps the older job at hand to be run after the newer one has
    // been started.
    const std::shared_ptr<const WorkbenchJob> older = view.started.back();
    session.SetCalibrations({1, 3});
    const std::shared_ptr<const WorkbenchJob> newer = view.started.back();
    const int results = view.results;
    // The older job ends first while the newer is still out. Finished must turn it down by its
    // number even though nothing newer has been shown yet.
    EXPECT_FALSE(session.Finished(older->number, RunWorkbenchJob(*older)));
    EXPECT_EQ(view.results, results);
    // What is shown is still the result from Load, so the shown and newest numbers differ until
    // the newer job ends.
    EXPECT_NE(session.ShownJob(), session.NewestJob());
    EXPECT_TRUE(session.Finished(newer->number, RunWorkbenchJob(*newer)));
    // The other order: the older job ends after the newer one was taken, and must not replace it.
    EXPECT_FALSE(session.Finished(older->number, RunWorkbenchJob(*older)));
    // Of the three calls to Finished, only the one that was taken may reach the view.
    EXPECT_EQ(view.results, results + 1);
    EXPECT_EQ(session.ShownJob(), newer->number);
    // The image must be that of calibrations 1 and 3, the newer choice. FirstDifference gives an
    // empty text when the two images agree.
    EXPECT_EQ(FirstDifference(session.Result()->products.image, EngineImage(palette, 1, 3)), "");
}

// A set of choices and the availability expected for each control, written as one line of text.
struct StatesCase {
    std::string name;
    // False leaves the session started but without a palette.
    bool palette;
    Change change;
    // "hue", "matcher", "lists", "raw", "saves", "table save" and "copy": on, or off with the
    // reason.
    std::string expected;
};

// Puts the states into one string, so that a failed comparison shows the reasons side by side. The
// order is fixed: the lists go excluded, fullbright, ramps, preview colours, and the saves go
// image, preview, report. Expected texts have to keep to it.
std::string Described(const WorkbenchStates& states) {
    // The reason is shown only for a disabled choice; a reason left on an enabled one would not be
    // noticed here.
    const auto of = [](const ChoiceState& state) {
        return state.enabled ? std::string("on") : "off (" + state.reason + ")";
    };
    return "hue " + of(states.hueShift) + "; matcher " + of(states.matcher) + "; lists " +
           of(states.List(WorkbenchList::Excluded)) + " " +
           of(states.List(WorkbenchList::Fullbright)) + " " +
           of(states.List(WorkbenchList::Ramps)) + " " +
           of(states.List(WorkbenchList::PreviewColours)) + "; raw " + of(states.rawFormat) +
           "; saves " + of(states.saveImage) + " " + of(states.savePreview) + " " +
           of(states.saveReport) + "; table save " + of(states.saveTable) + "; copy " +
           of(states.copyCommandLine);
}

class WorkbenchStatesTest : public WorkbenchTest, public testing::WithParamInterface<StatesCase> {};

TEST_P(WorkbenchStatesTest, SaysWhyAChoiceDoesNotApply) {
    if (GetParam().palette)
        Load();
    else
        session.Start();
    if (GetParam().change)
        GetParam().change(session);
    // Jobs started by the change have not been finished at this point, so the states must follow
    // from the choices at once and not wait for a result.
    EXPECT_EQ(Described(view.states), GetParam().expected);
    // With a palette the text must be empty, so the notice has to go away once one is set.
    EXPECT_EQ(view.noPalette, GetParam().palette ? "" : NoPaletteText);
}

// These carry the "off (...)" wrapping that Described adds, so rows can join them directly. A
// change to a reason's wording in the session has to be made here too.
const std::string NeedsTable = "off (Needs the table: tick Table)";
const std::string NeedsOklab = "off (Needs the OKLab shading model: choose OKLab under Shading)";
const std::string NeedsPalette = "off (Needs a palette: open one with Open Palette)";

// The preview colours stay on without a table, unlike the other three lists. The table's save has
// two possible reasons, and the missing palette comes first: the first row expects that one
// although there is no table either, and the second row, with a palette, expects the table's.
INSTANTIATE_TEST_SUITE_P(
    States, WorkbenchStatesTest,
    testing::Values(
        StatesCase{"no_palette", false, nullptr,
                   "hue " + NeedsOklab + "; matcher " + NeedsTable + "; lists " + NeedsTable + " " +
                       NeedsTable + " " + NeedsTable + " on; raw " + NeedsTable + "; saves " +
                       NeedsPalette + " " + NeedsPalette + " " + NeedsPalette + "; table save " +
                       NeedsPalette + "; copy " + NeedsPalette},
        StatesCase{"linear_without_table", true, nullptr,
                   "hue " + NeedsOklab + "; matcher " + NeedsTable + "; lists " + NeedsTable + " " +
                       NeedsTable + " " + NeedsTable + " on; raw " + NeedsTable +
                       "; saves on on on; table save " + NeedsTable + "; copy on"},
        StatesCase{"oklab_with_table", true,
                   [](WorkbenchSession& s) {
                       // OKLab is what turns the hue shift on; the table turns on the matcher, the
                       // other lists, the raw format and the table's save.
                       s.SetModel(ShadingModel::Oklab);
                       s.SetTable(true);
                   },
                   "hue on; matcher on; lists on on on on; raw on; saves on on on; table save "
                   "on; copy on"}),
    [](const testing::TestParamInfo<StatesCase>& info) { return info.param.name; });

// Like StatesCase, for the choices that depend on the table's layout and translucency.
struct EngineStatesCase {
    std::string name;
    // Called without a check for null, so a row that changes nothing gives an empty lambda.
    Change change;
    // "layout", "shades", "blend", "blend style", "preview colours" and "preview save".
    std::string expected;
};

class WorkbenchEngineStatesTest : public WorkbenchTest,
                                  public testing::WithParamInterface<EngineStatesCase> {};

// The engines' choices apply where the command line takes them.
TEST_P(WorkbenchEngineStatesTest, SaysWhyAChoiceDoesNotApply) {
    Load();
    GetParam().change(session);
    const auto of = [](const ChoiceState& state) {
        return state.enabled ? std::string("on") : "off (" + state.reason + ")";
    };
    // Read after the change, and without finishing its jobs, as the states depend on the choices
    // alone.
    const WorkbenchStates& states = view.states;
    // The names and their order are part of the expected text, so a control added here has to be
    // added to each row as well.
    EXPECT_EQ("layout " + of(states.layout) + "; shades " + of(states.List(WorkbenchList::Shades)) +
                  "; blend " + of(states.List(WorkbenchList::Blend)) + "; blend style " +
                  of(states.blendStyle) + "; preview colours " +
                  of(states.List(WorkbenchList::PreviewColours)) + "; preview save " +
                  of(states.savePreview),
              GetParam().expected);
}

// Wrapped like the reasons above, ready to be joined into the rows.
const std::string NeedsBuild = "off (Needs the build layout: choose build under Table layout)";
const std::string NeedsBlend = "off (Needs a translucency: type a percentage under Translucency %)";
const std::string NotOfEngines =
    "off (The land preview is of the kestrova layout without translucency)";

// Where several reasons could apply, the rows fix which one is shown. Without a table the shades
// name the table, not the build layout; once the table is on, they name the layout.
INSTANTIATE_TEST_SUITE_P(
    States, WorkbenchEngineStatesTest,
    testing::Values(
        EngineStatesCase{"without_table", [](WorkbenchSession&) {},
                         "layout " + NeedsTable + "; shades " + NeedsTable + "; blend " +
                             NeedsTable + "; blend style " + NeedsTable +
                             "; preview colours on; preview save on"},
        EngineStatesCase{"kestrova_table", [](WorkbenchSession& s) { s.SetTable(true); },
                         "layout on; shades " + NeedsBuild + "; blend on; blend style " +
                             NeedsBlend + "; preview colours on; preview save on"},
        EngineStatesCase{"translucency",
                         [](WorkbenchSession& s) {
                             // Typing a translucency does two things: it turns the blend style on,
                             // and it turns the preview's colours and save off, since the layout
                             // is still the usual one but no longer without translucency.
                             s.SetTable(true);
                             s.SetList(WorkbenchList::Blend, "50");
                         },
                         "layout on; shades " + NeedsBuild +
                             "; blend on; blend style on; preview colours " + NotOfEngines +
                             "; preview save " + NotOfEngines},
        EngineStatesCase{"quake",
                         [](WorkbenchSession& s) {
                             // Here the blend controls are off because of the layout itself, so
                             // the reason is not the one asking for a percentage.
                             s.SetTable(true);
                             s.SetLayout(Layout::Quake);
                         },
                         "layout on; shades " + NeedsBuild +
                             "; blend off (The quake layout has no translucency table); blend "
                             "style off (The quake layout has no translucency table); preview "
                             "colours " +
                             NotOfEngines + "; preview save " + NotOfEngines},
        EngineStatesCase{"build",
                         [](WorkbenchSession& s) {
                             // The build layout lets the blend style be chosen with no percentage
                             // typed, where the kestrova layout asks for one first.
                             s.SetTable(true);
                             s.SetLayout(Layout::Build);
                         },
                         "layout on; shades on; blend on; blend style on; preview colours " +
                             NotOfEngines + "; preview save " + NotOfEngines}),
    [](const testing::TestParamInfo<EngineStatesCase>& info) { return info.param.name; });

// One argument and its quoted form for each of the two shells.
struct QuotingCase {
    std::string name;
    std::string argument;
    // Single quotes stop the shell from reading $, * or # inside them. They cannot hold a single
    // quote, so the text is closed, an escaped quote added and the text opened again: it's becomes
    // 'it'\''s'.
    std::string posix;
    // Double quotes, with an inner one escaped by a backslash. Backslashes before the closing
    // quote are doubled, or the last would escape it: the path ending in one backslash ends in
    // two. A percent sign is put outside the quotes behind a caret, so that %x% is not replaced by
    // a variable's value.
    std::string cmd;
};

class QuotingTest : public testing::TestWithParam<QuotingCase> {};

TEST_P(QuotingTest, QuotesForEachShell) {
    EXPECT_EQ(QuotedArgument(GetParam().argument, Shell::Posix), GetParam().posix);
    EXPECT_EQ(QuotedArgument(GetParam().argument, Shell::Cmd), GetParam().cmd);
}

// Plain words stay bare to keep the command readable. The empty argument must still be quoted, or
// it would vanish from the line. The same text can need quotes in one shell only: 100%x% is plain
// to a POSIX shell but not to cmd.exe.
INSTANTIATE_TEST_SUITE_P(
    Arguments, QuotingTest,
    testing::Values(QuotingCase{"plain", "--dark", "--dark", "--dark"},
                    QuotingCase{"list", "0,224-255", "0,224-255", "0,224-255"},
                    QuotingCase{"empty", "", "''", "\"\""},
                    QuotingCase{"space", "my pal.dat", "'my pal.dat'", "\"my pal.dat\""},
                    QuotingCase{"single_quote", "it's", "'it'\\''s'", "\"it's\""},
                    QuotingCase{"dollar_and_star", "$HOME*", "'$HOME*'", "\"$HOME*\""},
                    QuotingCase{"colour", "#102030", "'#102030'", "\"#102030\""},
                    QuotingCase{"double_quote", "a\"b", "'a\"b'", "\"a\\\"b\""},
                    QuotingCase{"folder_path", "C:\\pal s\\", "'C:\\pal s\\'", "\"C:\\pal s\\\\\""},
                    QuotingCase{"percent", "100%x%", "100%x%", "\"100\"^%\"x\"^%\"\""},
                    QuotingCase{"ampersand", "a&b", "'a&b'", "\"a&b\""},
                    QuotingCase{"utf8", "Grün.gpl", "'Grün.gpl'", "\"Grün.gpl\""}),
    [](const testing::TestParamInfo<QuotingCase>& info) { return info.param.name; });

#ifndef _WIN32
// The POSIX text, read back by a real shell, gives each argument whole.
TEST(QuotingShellTest, ShellReadsTheArgumentsBack) {
    // Each holds something that quoting could lose: spaces, quotes, a variable, a backslash, a
    // wildcard, nothing at all, a letter outside ASCII, a percent sign, or the characters that
    // separate commands.
    const std::vector<std::string> arguments{"a b", "it's", "$HOME", "\"q\"", "x\\y",
                                             "*",   "",     "Grün",  "100%",  "a;b|c&d"};
    // printf uses its format again for each argument left over, so they come back as <a b><it's>
    // and so on. An argument split in two would show as an extra pair of brackets, and the empty
    // one still shows as <>.
    FILE* shell = popen(("printf '<%s>' " + CommandLineText(arguments, Shell::Posix)).c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string read;
    char buffer[256];
    // fread gives 0 at the end of the output, which ends the loop. The buffer has no terminating
    // zero, so the count says how much to append.
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, shell))
        read.append(buffer, count);
    // pclose waits for the shell and gives its exit status, so a syntax error in the quoted text
    // fails here as well.
    EXPECT_EQ(pclose(shell), 0);
    std::string expected;
    for (const std::string& argument : arguments)
        expected += "<" + argument + ">";
    EXPECT_EQ(read, expected);
}
#endif

// Choices, the options the copied command must name for them, and which files it writes.
struct CommandCase {
    std::string name;
    Change change;
    // The options before the outputs.
    std::string options;
    // The table's file's extension, when not the format's; whether a preview is written.
    std::string extension = {};
    // False for the engines' layouts and for translucency, which have no land preview. To set it,
    // a row has to give the extension too; {} there means the format's own.
    bool preview = true;
};

class WorkbenchCommandTest : public WorkbenchTest,
                             public testing::WithParamInterface<CommandCase> {};

// The command copied names every choice and the palette's full name, and writes byte for byte
// what the workbench saves.
TEST_P(WorkbenchCommandTest, WritesWhatTheWorkbenchSaves) {
    Load();
    if (GetParam().change)
        GetParam().change(session);
    // The saves and the heat map below come from the finished result, so the newest job must be
    // done before they are compared.
    ASSERT_TRUE(view.FinishNewest(session));
    session.CopyCommandLine(Shell::Posix);
    // The outputs are named after the palette without its ".dat" and lie beside it. This has to
    // match the default name in Load.
    const std::string stem = (folder.Path() / "palettes" / "my pal's $x").string();
    const bool table = session.Choices().table;
    // A row's own extension wins. Without one the chosen format decides, and a format that is
    // neither raw nor bitmap means PNG.
    const std::string extension =
        !GetParam().extension.empty() ? GetParam().extension
        : session.Choices().format == cli::ImageFormat::Raw
            ? ".raw"
            : (session.Choices().format == cli::ImageFormat::Bmp ? ".bmp" : ".png");
    const bool preview = GetParam().preview;
    const auto quoted = [](const std::string& text) { return QuotedArgument(text, Shell::Posix); };
    // The whole text is compared, so the order of the options counts too. The "--" before the
    // palette ends the options, so that a name beginning with a dash is not read as one.
    EXPECT_EQ(view.clipboard,
              "kestrova-shade " + GetParam().options + " --output " + quoted(stem + extension) +
                  (preview ? " --preview " + quoted(stem + "-preview.png") : "") + " --report " +
                  quoted(stem + "-report.json") + " --report-image " +
                  quoted(stem + "-heat-map.png") + " -- " + quoted(paletteName));

    // The workbench's own saves, in a folder of their own.
    std::filesystem::create_directories(folder.Path() / "saved");
    // Joining an empty name leaves a separator at the end, so a file's name can simply be added to
    // the text.
    const std::string saved = (folder.Path() / "saved" / "").string();
    // The answers are used up in order, one for each save's dialog: the image or table first, then
    // the report.
    view.answers = {saved + "shading", saved + "report"};
    // The command has a single --output, which is the table when there is one and the image
    // otherwise, so the matching save is chosen here.
    session.Save(table ? WorkbenchSave::Table : WorkbenchSave::Image);
    session.Save(WorkbenchSave::Report);
    if (preview) {
        // Given only where a preview can be saved, so no answer is left waiting in the other
        // cases.
        view.answers = {saved + "preview"};
        session.Save(WorkbenchSave::Preview);
    }
    // Comparing with an empty list, rather than checking for emptiness, prints the messages when a
    // save failed.
    ASSERT_EQ(view.errors, std::vector<std::string>{});

#ifndef _WIN32
    // The text itself, run by the shell with the program built beside these tests.
    const std::string text = view.clipboard;
    // The first space ends the program's name in the copied text. All before it is replaced by the
    // path of the program under test, and the options are kept exactly as copied.
    const std::string command =
        std::string("'") + KESTROVA_SHADE_PATH + "'" + text.substr(text.find(' '));
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
#else
    // The text copied for Windows, run by cmd.exe as if pasted at its prompt, with the program
    // built beside these tests; cmd /c takes away one pair of quotes around the whole line.
    session.CopyCommandLine(Shell::Cmd);
    const std::string text = view.clipboard;
    // The path is made absolute and given backslashes, the form cmd.exe expects for a program's
    // name.
    const std::string program =
        std::filesystem::absolute(KESTROVA_SHADE_PATH).make_preferred().string();
    const std::string command = "\"\"" + program + "\"" + text.substr(text.find(' ')) + "\"";
    // The text is UTF-8. Going through char8_t makes the path class convert it as such and not by
    // the system's code page, so letters outside ASCII survive into the wide call.
    const std::u8string utf8(command.begin(), command.end());
    ASSERT_EQ(_wsystem(std::filesystem::path(utf8).wstring().c_str()), 0) << command;
#endif
    // Both files come from separate runs, one by the program and one by the session, so equal
    // bytes show that the options named in the text carry the choices over in full.
    EXPECT_EQ(ReadBytes(stem + extension), ReadBytes(saved + "shading"));
    if (preview)
        EXPECT_EQ(ReadBytes(stem + "-preview.png"), ReadBytes(saved + "preview"));
    else
        EXPECT_FALSE(std::filesystem::exists(stem + "-preview.png"));
    EXPECT_EQ(ReadBytes(stem + "-report.json"), ReadBytes(saved + "report"));
    // The heat map shown is the one the command line draws.
    const CellColours& heatMap = session.Result()->heatMap;
    // The width is fixed at 256 columns, but the height comes from the map, because an engine's
    // table has a row count of its own.
    EXPECT_EQ(ReadBytes(stem + "-heat-map.png"), EncodeRgbPng(256, heatMap.rows, heatMap.cells));
}

// The options come in a fixed order, whatever order the setters were called in. The shading is
// named in each row, and the matcher whenever there is a table, even if left at its default.
// Others appear only when they matter: the layout when it is not the kestrova one, the dark and
// light calibrations only with that layout, the hue shift and fade only once set.
INSTANTIATE_TEST_SUITE_P(
    Combinations, WorkbenchCommandTest,
    testing::Values(
        CommandCase{"defaults", nullptr, "--dark 3 --light 3 --shading linear --format png"},
        CommandCase{"calibrations_and_bitmap",
                    [](WorkbenchSession& s) {
                        s.SetCalibrations({5, 0});
                        s.SetFormat(cli::ImageFormat::Bmp);
                    },
                    "--dark 5 --light 0 --shading linear --format bmp"},
        CommandCase{"oklab_hue_fade",
                    [](WorkbenchSession& s) {
                        s.SetModel(ShadingModel::Oklab);
                        // The fraction must come through unrounded, as -12.25, or the command's
                        // image would differ from the saved one.
                        s.SetHueShift(-12.25);
                        // The fade is written as six hexadecimal digits, #1020A0, and quoted
                        // because an unquoted # would start a comment in the shell.
                        s.SetFade(MakeColor(0x10, 0x20, 0xA0));
                    },
                    "--dark 3 --light 3 --shading oklab --hue-shift -12.25 --fade '#1020A0' "
                    "--format png"},
        CommandCase{
            "table_with_every_list",
            [](WorkbenchSession& s) {
                s.SetTable(true);
                s.SetMatcher(Matcher::Ciede2000);
                // The text is passed on as typed, space included, so it needs quotes here while
                // "240-255" does not.
                s.SetList(WorkbenchList::Excluded, "0, 224-231");
                s.SetList(WorkbenchList::Fullbright, "240-255");
                s.SetList(WorkbenchList::Ramps, "16");
                s.SetList(WorkbenchList::PreviewColours, "32-95");
            },
            "--dark 3 --light 3 --shading linear --table --match ciede2000 --exclude '0, "
            "224-231' --fullbright 240-255 --ramps 16 --preview-colours 32-95 --format png"},
        CommandCase{"raw_table",
                    [](WorkbenchSession& s) {
                        // No matcher is chosen, yet the command names oklab, so it does not lean
                        // on the program's default.
                        s.SetTable(true);
                        s.SetFormat(cli::ImageFormat::Raw);
                    },
                    "--dark 3 --light 3 --shading linear --table --match oklab --format raw"},
        CommandCase{"doom_layout",
                    [](WorkbenchSession& s) {
                        // With this layout the calibrations are no options, so --dark and --light
                        // are missing from the expected text.
                        s.SetTable(true);
                        s.SetLayout(Layout::Doom);
                    },
                    "--shading linear --table --match oklab --layout doom --format png",
                    {},
                    false},
        CommandCase{"quake_raw_with_fullbrights",
                    [](WorkbenchSession& s) {
                        s.SetTable(true);
                        s.SetLayout(Layout::Quake);
                        s.SetFormat(cli::ImageFormat::Raw);
                        // Chosen after the format but expected before it: the command's order is
                        // its own.
                        s.SetList(WorkbenchList::Fullbright, "240-255");
                    },
                    "--shading linear --table --match oklab --layout quake --fullbright 240-255 "
                    "--format raw",
                    {},
                    false},
        CommandCase{"build_shades_and_translucency_style",
                    [](WorkbenchSession& s) {
                        s.SetTable(true);
                        s.SetModel(ShadingModel::Oklab);
                        s.SetLayout(Layout::Build);
                        s.SetFormat(cli::ImageFormat::Raw);
                        // Set after the build layout, the only one that takes a number of shades.
                        s.SetList(WorkbenchList::Shades, "16");
                        // The blend mode and space are named without any --blend, as the build
                        // layout takes a blend style with no percentage typed.
                        s.SetBlendMode(BlendMode::Add);
                        s.SetBlendSpace(BlendSpace::Linear);
                    },
                    "--shading oklab --table --match oklab --layout build --shades 16 "
                    "--blend-mode add --blend-space linear --format raw",
                    {},
                    false},
        CommandCase{"doom_with_translucency_in_a_wad",
                    [](WorkbenchSession& s) {
                        s.SetTable(true);
                        s.SetLayout(Layout::Doom);
                        // With a translucency the doom layout goes into a .wad and --format is
                        // left out. The row has to give the extension, because the session's
                        // format alone would lead to .png.
                        s.SetList(WorkbenchList::Blend, "33");
                    },
                    "--shading linear --table --match oklab --layout doom --blend 33", ".wad",
                    false},
        CommandCase{"translucency_table",
                    [](WorkbenchSession& s) {
                        s.SetTable(true);
                        s.SetMatcher(Matcher::Rgb);
                        // Translucency with the kestrova layout keeps the calibrations and the PNG
                        // format, but there is still no preview.
                        s.SetList(WorkbenchList::Blend, "50");
                        s.SetBlendSpace(BlendSpace::Linear);
                    },
                    "--dark 3 --light 3 --shading linear --table --match rgb --blend 50 "
                    "--blend-space linear --format png",
                    {},
                    false},
        // Lists and the matcher stay chosen while the table is off, but are no option then.
        CommandCase{"lists_kept_while_the_table_is_off",
                    [](WorkbenchSession& s) {
                        s.SetTable(true);
                        s.SetMatcher(Matcher::Rgb);
                        s.SetList(WorkbenchList::Excluded, "5");
                        s.SetTable(false);
                    },
                    "--dark 3 --light 3 --shading linear --format png"}),
    [](const testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// Saves go through the command line's guard: a palette is never written over, and a save
// cancelled writes nothing.
TEST_F(WorkbenchTest, SaveKeepsOffThePaletteAndCancelWritesNothing) {
    Load();
    const std::vector<std::uint8_t> before = ReadBytes(paletteName);
    // The first save is answered with the palette's own path, the second with no path, which is
    // what a cancelled dialog gives.
    view.answers = {paletteName, std::nullopt};
    session.Save(WorkbenchSave::Image);
    // Asserted, not just expected, because the next line reads the first error.
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0], "Output \"" + paletteName + "\" would replace a palette");
    EXPECT_EQ(ReadBytes(paletteName), before);
    session.Save(WorkbenchSave::Preview);
    // Still the one error from the first save: cancelling is not reported as a failure.
    EXPECT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(std::filesystem::directory_iterator(folder.Path() / "palettes")->path(),
              std::filesystem::path(paletteName));
    const std::string stem = (folder.Path() / "palettes" / "my pal's $x").string();
    // Each dialog was opened once, offering a name made from the palette's, the same names that
    // the copied command line uses for its outputs.
    EXPECT_EQ(view.dialogs, (std::vector<std::string>{"image save " + stem + ".png",
                                                      "preview save " + stem + "-preview.png"}));
}

// A point on a pane and the cell whose details the status line must show.
struct HoverCase {
    std::string name;
    bool table;
    WorkbenchPane pane;
    int x;
    int y;
    // The cell the status is of; nothing for no status.
    std::optional<std::pair<int, int>> cell;
};

class WorkbenchHoverTest : public WorkbenchTest, public testing::WithParamInterface<HoverCase> {};

// Builds the expected status from the session's own result, so the rows hold positions only and no
// colours.
TEST_P(WorkbenchHoverTest, StatusNamesTheCell) {
    Load();
    session.SetTable(GetParam().table);
    ASSERT_TRUE(view.FinishNewest(session));
    // A leftover text shows the difference between a status that was cleared and one never
    // touched.
    view.status = "old";
    session.Hover(GetParam().pane, GetParam().x, GetParam().y);
    if (!GetParam().cell) {
        EXPECT_EQ(view.status, "");
        return;
    }
    const auto [column, row] = *GetParam().cell;
    const WorkbenchResult& result = *session.Result();
    // Cells are stored row by row, 256 to a row: column 200 of row 3 is cell 3 * 256 + 200 = 968.
    // The conversion comes before the multiplication to keep it in the unsigned type.
    const std::size_t cell = std::size_t(row) * 256 + std::size_t(column);
    char delta[32];
    std::snprintf(delta, sizeof delta, "%.4f", result.products.quality->deltaEOkOfCell[cell]);
    // The table holds palette indices, so the colour is looked up in the palette. It is read only
    // when the case has a table; without one there is nothing to dereference.
    const std::string chosen =
        GetParam().table ? ", chosen index " + std::to_string((*result.products.table)[cell]) +
                               " " + ColourText(palette[(*result.products.table)[cell]])
                         : ", no table";
    EXPECT_EQ(view.status, "column " + std::to_string(column) + ", row " + std::to_string(row) +
                               ": wanted " + ColourText(result.products.image.Pixel(column, row)) +
                               chosen + ", ΔE_ok " + delta);
}

// The heat map row tests the last cell, column 255 of row 63. The last two rows lie one step
// outside, at column 256 and at row -1, where the status must be empty.
INSTANTIATE_TEST_SUITE_P(
    Panes, WorkbenchHoverTest,
    testing::Values(HoverCase{"image", false, WorkbenchPane::Image, 7, 40, std::pair(7, 40)},
                    HoverCase{"table", true, WorkbenchPane::Table, 200, 3, std::pair(200, 3)},
                    HoverCase{"heat_map", true, WorkbenchPane::HeatMap, 255, 63,
                              std::pair(255, 63)},
                    HoverCase{"past_the_image", true, WorkbenchPane::Table, 256, 0, std::nullopt},
                    HoverCase{"above_the_image", true, WorkbenchPane::Image, 0, -1, std::nullopt}),
    [](const testing::TestParamInfo<HoverCase>& info) { return info.param.name; });

// An engine's table is shown with its own rows: its cells named on it and on its heat map, its
// special rows as such, nothing below its last row.
TEST_F(WorkbenchTest, EngineTableHoverIsOfItsOwnRows) {
    Load();
    session.SetTable(true);
    session.SetLayout(Layout::Doom);
    ASSERT_TRUE(view.FinishNewest(session));
    // This refers to the session's current result, so no other job may be finished while it is in
    // use below.
    const WorkbenchResult& result = *session.Result();
    ASSERT_TRUE(result.engine);
    // Rows 0 to 33, against the 64 rows of the image; both the table and its heat map must have
    // the engine's height.
    EXPECT_EQ(result.table.rows, 34);
    EXPECT_EQ(result.heatMap.rows, 34);
    const cli::EngineProducts& made = *result.engine;
    session.Hover(WorkbenchPane::HeatMap, 9, 20);
    // The same row-by-row layout as above: row 20, column 9 is cell 20 * 256 + 9 = 5129.
    const std::uint8_t chosen = made.table.cells[20 * 256 + 9];
    EXPECT_TRUE(view.status.starts_with("column 9, row 20: wanted #")) << view.status;
    EXPECT_NE(view.status.find(", chosen index " + std::to_string(chosen) + " " +
                               ColourText(palette[chosen]) + ", ΔE_ok "),
              std::string::npos)
        << view.status;
    // Row 33 is the last one. It is a special row, so the status gives only its index and colour,
    // with no wanted colour and no ΔE_ok.
    session.Hover(WorkbenchPane::Table, 9, 33);
    const std::uint8_t special = made.table.cells[33 * 256 + 9];
    EXPECT_EQ(view.status, "column 9, row 33: a special row, index " + std::to_string(special) +
                               " " + ColourText(palette[special]));
    // One below the last row. The image would still have a row 34, so the limit must come from the
    // table on show.
    session.Hover(WorkbenchPane::Table, 9, 34);
    EXPECT_EQ(view.status, "");
    // The image is still the image, without a table.
    session.Hover(WorkbenchPane::Image, 9, 40);
    EXPECT_NE(view.status.find(", no table"), std::string::npos) << view.status;
}

// On the preview, the status is of the cell that point of the land shows.
TEST_F(WorkbenchTest, PreviewHoverIsOfTheLandsCell) {
    Load();
    // No preview colours were chosen, so the land is made with the whole range of indices, 0 to
    // 255.
    const std::vector<LandCell> land = LandCells({0, 255});
    // Points are stored line by line, so y is multiplied by the width: this is x 300, y 100, the
    // same point that Hover is given with x first.
    const LandCell cell = land[100 * PreviewImage::Width + 300];
    session.Hover(WorkbenchPane::Preview, 300, 100);
    // The colon after the row is part of the text compared, so that row 1 cannot pass for row 12.
    EXPECT_TRUE(view.status.starts_with("column " + std::to_string(cell.column) + ", row " +
                                        std::to_string(cell.row) + ":"))
        << view.status;
    // The last column is Width - 1, so this point is just past the right edge.
    session.Hover(WorkbenchPane::Preview, PreviewImage::Width, 0);
    EXPECT_EQ(view.status, "");
}

// Figures of a table's quality and the phrases the summary must contain.
struct ClosenessCase {
    std::string name;
    bool table;
    double visibleShare; // of cells 0.03 away, the rest 0
    int reversals;
    // Empty when no ramps were kept apart; the summary then has no cost to tell.
    std::optional<RampCost> ramps;
    std::vector<std::string> parts;
};

class ClosenessTest : public testing::TestWithParam<ClosenessCase> {};

TEST_P(ClosenessTest, SaysHowCloseAtAGlance) {
    TableQuality quality;
    // 16384 is 64 rows of 256 cells. A share of 0.25 makes the first 4096 cells differ by 0.03,
    // above the 0.02 that counts as visible, and the rest by 0.
    const auto visible = static_cast<std::size_t>(GetParam().visibleShare * 16384);
    for (std::size_t i = 0; i < quality.deltaEOkOfCell.size(); ++i)
        quality.deltaEOkOfCell[i] = i < visible ? 0.03 : 0.0;
    // Mean, 95th percentile and maximum are set directly and are not those of the cells filled
    // above, so the text must take the averages from here and only the visible share from the
    // cells. The mean 0.0125 is printed as 0.013.
    quality.deltaEOk = {0.0125, 0.03, 0.05};
    // The mean 1.25 is printed as 1.2: it lies exactly between two values, and the tie goes to the
    // even digit.
    quality.deltaE2000 = {1.25, 4.0, 9.5};
    quality.lightnessReversals = GetParam().reversals;
    const std::string text = ClosenessText(quality, GetParam().table, GetParam().ramps);
    // Only these phrases are looked for, so the wording around them can change without touching
    // the rows.
    for (const std::string& part : GetParam().parts)
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

// The first row has no table, so the figures set in the test must not matter to its phrase. The
// last row has a single reversal and so expects the singular, with a colon after it, and gives its
// ramp cost in ΔE_ok to three decimals: 0.01 becomes 0.010.
INSTANTIATE_TEST_SUITE_P(
    Reports, ClosenessTest,
    testing::Values(
        ClosenessCase{"image",
                      false,
                      0,
                      0,
                      std::nullopt,
                      {"No table: every cell is its wanted shade itself"}},
        ClosenessCase{"table",
                      true,
                      0.25,
                      0,
                      std::nullopt,
                      {"ΔE_ok mean 0.013, p95 0.030, max 0.050: 25% of cells differ visibly "
                       "(above 0.02",
                       "ΔE2000 mean 1.2, p95 4.0, max 9.5", "No lightness reversals"}},
        ClosenessCase{"reversal_and_ramps",
                      true,
                      0.5,
                      1,
                      RampCost{3, {0.004, 0.01}, {0.5, 1.5}},
                      {"50% of cells", "1 lightness reversal:",
                       "Ramps kept apart moved 3 cells, their ΔE_ok grown by 0.004 on average, "
                       "0.010 at most"}}),
    [](const testing::TestParamInfo<ClosenessCase>& info) { return info.param.name; });

} // namespace
} // namespace kestrova::ui
