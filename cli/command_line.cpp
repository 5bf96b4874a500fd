/*
 * Turns the argument list into one ParsedCommand: a shading run with its options, a request for
 * help or the version, or a usage error with its message. Parser walks the arguments from left to
 * right, lets Recognise split each option from a value glued to it, and stores what it reads in
 * the result and in its own notes of what was given. Only when the whole list is read does it
 * judge how the options fit together, so the order in which different options are written does not
 * matter. The first failure changes the kind of the result, and that ends the reading.
 */
#include "command_line.h"

#include "output_naming.h"
#include "style_options.h"
#include "tables/index_list.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova::cli {

namespace {

// Several table rows may share one value, as the six Style rows do; code that needs to tell them
// apart must use the long name.
enum class Option {
    Dark,
    Light,
    Output,
    OutputDir,
    Format,
    PaletteFormat,
    PaletteIndex,
    WritePalette,
    NoImage,
    Table,
    Match,
    Exclude,
    Fullbright,
    Report,
    ReportImage,
    Jobs,
    Layout,
    Shades,
    Blend,
    BlendMode,
    BlendSpace,
    Compare,
    Style, // one of the style options, told apart by name
    Help,
    Version
};

// takesValue decides whether Apply may consume the next argument, so a wrong flag here would shift
// the meaning of everything after the option.
struct OptionName {
    Option option;
    char shortName; // '\0' when there is none
    std::string_view longName;
    bool takesValue;
};

// The count must equal the number of rows. Too small does not compile; too large leaves blank rows
// whose empty long name would match an argument such as "--=5". The order matters as well:
// Suggestion keeps the earlier row when two names are equally near.
constexpr std::array<OptionName, 30> OptionNames{{
    {Option::Dark, 'd', "dark", true},
    {Option::Light, 'l', "light", true},
    {Option::Output, 'o', "output", true},
    {Option::OutputDir, '\0', "output-dir", true},
    {Option::Format, '\0', "format", true},
    {Option::PaletteFormat, '\0', "palette-format", true},
    {Option::PaletteIndex, '\0', "palette-index", true},
    {Option::WritePalette, '\0', "write-palette", true},
    {Option::NoImage, '\0', "no-image", false},
    {Option::Table, '\0', "table", false},
    {Option::Match, '\0', "match", true},
    {Option::Exclude, '\0', "exclude", true},
    {Option::Fullbright, '\0', "fullbright", true},
    {Option::Report, '\0', "report", true},
    {Option::ReportImage, '\0', "report-image", true},
    {Option::Jobs, 'j', "jobs", true},
    {Option::Layout, '\0', "layout", true},
    {Option::Shades, '\0', "shades", true},
    {Option::Blend, '\0', "blend", true},
    {Option::BlendMode, '\0', "blend-mode", true},
    {Option::BlendSpace, '\0', "blend-space", true},
    {Option::Compare, '\0', "compare", true},
    {Option::Style, '\0', "shading", true},
    {Option::Style, '\0', "hue-shift", true},
    {Option::Style, '\0', "fade", true},
    {Option::Style, '\0', "ramps", true},
    {Option::Style, '\0', "preview", true},
    {Option::Style, '\0', "preview-colours", true},
    {Option::Help, 'h', "help", false},
    {Option::Version, '\0', "version", false},
}};

// One option as written: "--dark=4" and "-d4" carry their value, "--dark" and "-d" do not.
struct WrittenOption {
    // Points into OptionNames, which lives as long as the program; null means the option is
    // unknown.
    const OptionName* name = nullptr;
    // What the user typed, without the value, so that messages say "-d" or "--dark" as it was
    // written.
    std::string spelling;
    // Empty text and no value differ: "--output=" carries an empty value and does not take the
    // next argument, while "--output" does.
    std::optional<std::string> attachedValue;
};

// Needs an argument of at least two characters that starts with "-", since it reads argument[1].
// Parse sees to that by treating a lone "-" as a palette.
WrittenOption Recognise(const std::string& argument) {
    WrittenOption written;
    if (argument.starts_with("--")) {
        // Only the first "=" splits, so a value may hold more of them: "--output=a=b" gives
        // "--output" and "a=b". Without one, equals is npos and substr takes the whole argument.
        const std::size_t equals = argument.find('=');
        written.spelling = argument.substr(0, equals);
        if (equals != std::string::npos)
            written.attachedValue = argument.substr(equals + 1);
        for (const OptionName& name : OptionNames) {
            if (written.spelling.substr(2) == name.longName)
                written.name = &name;
        }
        return written;
    }
    written.spelling = argument.substr(0, 2);
    for (const OptionName& name : OptionNames) {
        // Rows without a short name hold '\0', which must not count as a letter to match.
        if (name.shortName != '\0' && argument[1] == name.shortName)
            written.name = &name;
    }
    if (argument.size() > 2) {
        // Only an option with a value can have something glued to it: "-hx" is not "-h".
        if (written.name && !written.name->takesValue)
            written.name = nullptr;
        // Everything after the letter is the value, an equals sign included: "-d4" gives "4", but
        // "-d=4" gives "=4".
        written.attachedValue = argument.substr(2);
        // For an unknown option the message quotes the whole argument, "-hx" and not just "-h".
        if (!written.name)
            written.spelling = argument;
    }
    return written;
}

// Optimal string alignment distance: each insertion, deletion, substitution or swap of two
// neighbours counts one, so "tabel" is one from "table".
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b. The extra
    // row and column stand for an empty prefix, which costs one insertion or deletion for each
    // character.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + substitution});
            // A swap continues from the cell two back in both directions. For "tabel" and "table"
            // the last two letters are crossed, so d[5][5] becomes d[3][3] + 1 = 1, where two
            // substitutions would make it 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// What to add to "unknown option" for a long option that is a slip away from a real one: one
// mistake in three letters at most, the nearest option (the first listed on a tie).
std::string Suggestion(const std::string& spelling) {
    // A short option is a single letter, too little to judge nearness by, so it gets no
    // suggestion.
    if (!spelling.starts_with("--"))
        return {};
    const std::string_view written = std::string_view(spelling).substr(2);
    // Integer division, with one mistake allowed even in the shortest names: 5 letters allow 1, 14
    // letters allow 4.
    const std::size_t allowed = std::max<std::size_t>(1, written.size() / 3);
    const OptionName* nearest = nullptr;
    // Starting one above the limit lets the strict comparison below do two jobs: a distance over
    // the limit is never taken, and a later row at the same distance does not replace an earlier
    // one.
    std::size_t nearestDistance = allowed + 1;
    for (const OptionName& name : OptionNames) {
        const std::size_t distance = EditDistance(written, name.longName);
        if (distance < nearestDistance) {
            nearest = &name;
            nearestDistance = distance;
        }
    }
    return nearest ? "; did you mean '--" + std::string(nearest->longName) + "'?" : "";
}

// More threads than this only wait on one another and on the disk.
constexpr unsigned MostJobs = 256;
// Compares without regard to case, so "OUT.WAD" counts. A file named just ".wad" does not, because
// std::filesystem sees no extension in a name whose only dot comes first.
bool IsWadName(const std::string& name) {
    std::string extension = std::filesystem::path(name).extension().string();
    // The parameter is unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold.
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".wad";
}

// The whole text must be the number: "4x" stops before the end, and "+4", " 4", empty text and a
// number too large for int are errors of from_chars. All of these give nullopt, as does a value
// outside the calibration range.
std::optional<int> ParseCalibration(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || value < MinCalibration || value > MaxCalibration)
        return std::nullopt;
    return value;
}

// Good for one command line: the result and the notes of given options build up during Parse and
// are never reset.
class Parser {
  public:
    explicit Parser(std::span<const std::string> arguments) : arguments_(arguments) {}

    // Reads all arguments, then checks their combination. Nothing is thrown for bad input; the
    // caller learns of it from the kind of the result.
    ParsedCommand Parse() {
        bool optionsEnded = false;
        // The loop ends as soon as the kind is no longer Shade, so whatever comes first wins:
        // "--help --bogus" shows the help, "--bogus --help" reports the unknown option. Apply also
        // moves next_ when it takes a separate value, which is why the loop header has no step.
        for (next_ = 0; next_ < arguments_.size() && result_.kind == CommandKind::Shade;) {
            const std::string& argument = arguments_[next_++];
            // A lone "-" is kept as a palette name. After "--" every argument is a palette, so a
            // file called "-d" can still be named.
            if (optionsEnded || argument == "-" || !argument.starts_with("-"))
                result_.options.palettes.push_back(argument);
            else if (argument == "--")
                optionsEnded = true;
            else
                Apply(Recognise(argument));
        }
        // Help and version skip the checks, which would otherwise complain that no palette file
        // was given.
        if (result_.kind == CommandKind::Shade)
            CheckCombination();
        return result_;
    }

  private:
    // Handles the options without a value itself and finds the value for the others, leaving its
    // meaning to SetValue.
    void Apply(const WrittenOption& written) {
        if (!written.name)
            return Fail("unknown option '" + written.spelling + "'" + Suggestion(written.spelling));
        if (!written.name->takesValue) {
            // Even an empty value is refused here, so "--table=" fails just like "--table=yes".
            if (written.attachedValue)
                return Fail("option '" + written.spelling + "' takes no value");
            if (written.name->option == Option::NoImage)
                result_.options.writeImage = false;
            else if (written.name->option == Option::Table)
                result_.options.writeTable = true;
            else
                result_.kind =
                    written.name->option == Option::Help ? CommandKind::Help : CommandKind::Version;
            return;
        }
        std::optional<std::string> value = written.attachedValue;
        // The next argument is taken whatever it looks like. This is what makes "-o -" work, and
        // it also means that in "--dark --light" the text "--light" is the value of "--dark" and
        // is refused as a number.
        if (!value && next_ < arguments_.size())
            value = arguments_[next_++];
        if (!value)
            return Fail("option '" + written.spelling + "' needs a value");
        SetValue(written, *value);
    }

    // Checks a value on its own and stores it; anything that depends on other options waits for
    // Problem. When an option is repeated the later value replaces the earlier one, but the note
    // that it was given stays.
    void SetValue(const WrittenOption& written, const std::string& value) {
        ShadeOptions& options = result_.options;
        switch (written.name->option) {
        case Option::Dark:
        case Option::Light: {
            const std::optional<int> calibration = ParseCalibration(value);
            if (!calibration)
                return Fail("option '" + written.spelling + "' needs a whole number from " +
                            std::to_string(MinCalibration) + " to " +
                            std::to_string(MaxCalibration) + ", not '" + value + "'");
            (written.name->option == Option::Dark ? options.darkCalibration
                                                  : options.lightCalibration) = *calibration;
            // Remembers the spelling and not just the fact, so that LayoutProblem can name the
            // option as the user wrote it.
            calibrationGiven_ = written.spelling;
            return;
        }
        case Option::Output:
        case Option::OutputDir:
            if (value.empty())
                return Fail("option '" + written.spelling + "' needs a value");
            if (written.name->option == Option::Output) {
                // outputMode holds only the latest choice, so "-o" and "--output-dir" each leave a
                // note of their own; without both, Problem could not see that they were used
                // together.
                outputFileGiven_ = true;
                options.outputMode =
                    value == "-" ? OutputMode::ToStandardOutput : OutputMode::ToFile;
            } else {
                outputDirGiven_ = true;
                options.outputMode = OutputMode::IntoFolder;
            }
            options.output = value;
            return;
        case Option::Format:
            if (const std::optional<ImageFormat> format = FormatNamed(value)) {
                // Not written to the options yet: the final format also depends on the file name,
                // the layout and the blend, which may follow later. ChooseFormat settles it.
                formatGiven_ = *format;
                return;
            }
            return Fail("option '" + written.spelling + "' needs bmp, png or raw, not '" + value +
                        "'");
        case Option::PaletteFormat:
            if (const std::optional<PaletteFormat> format = PaletteFormatNamed(value)) {
                options.paletteFormat = *format;
                return;
            }
            return Fail("option '" + written.spelling + "' needs " +
                        std::string(PaletteFormatNames()) + ", not '" + value + "'");
        case Option::PaletteIndex: {
            std::size_t index = 0;
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, index);
            // from_chars accepts no minus sign for an unsigned type, so "-1" is refused and does
            // not wrap to a huge index. No upper limit is checked here.
            if (value.empty() || error != std::errc{} || stop != end)
                return Fail("option '" + written.spelling + "' needs a whole number from 0, not '" +
                            value + "'");
            options.paletteIndex = index;
            return;
        }
        case Option::WritePalette:
            if (value.empty())
                return Fail("option '" + written.spelling + "' needs a value");
            options.paletteOutput = value;
            return;
        case Option::Match:
            if (const std::optional<Matcher> matcher = MatcherNamed(value)) {
                options.table.matcher = *matcher;
                matchGiven_ = true;
                return;
            }
            return Fail("option '" + written.spelling +
                        "' needs rgb, redmean, oklab or ciede2000, not '" + value + "'");
        case Option::Exclude:
        case Option::Fullbright: {
            const IndexList list = ParseIndexList(value);
            if (!list.error.empty())
                return Fail("option '" + written.spelling + "': " + list.error);
            if (written.name->option == Option::Exclude) {
                // The list is assigned, not merged: with "--exclude" given twice, only the second
                // list counts.
                options.table.excluded = list.indices;
                excludeGiven_ = true;
            } else {
                options.table.fullbright = list.indices;
                fullbrightGiven_ = true;
            }
            return;
        }
        case Option::Report:
        case Option::ReportImage:
            if (value.empty())
                return Fail("option '" + written.spelling + "' needs a value");
            (written.name->option == Option::Report ? options.reportOutput
                                                    : options.reportImageOutput) = value;
            return;
        case Option::Jobs: {
            unsigned jobs = 0;
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, jobs);
            if (value.empty() || error != std::errc{} || stop != end || jobs < 1 || jobs > MostJobs)
                return Fail("option '" + written.spelling + "' needs a whole number from 1 to " +
                            std::to_string(MostJobs) + ", not '" + value + "'");
            options.jobs = jobs;
            return;
        }
        case Option::Layout:
            if (const std::optional<Layout> layout = LayoutNamed(value)) {
                options.layout = *layout;
                layoutGiven_ = true;
                return;
            }
            return Fail("option '" + written.spelling +
                        "' needs kestrova, doom, quake or build, not '" + value + "'");
        case Option::Shades:
        case Option::Blend: {
            // The two options share the number parsing and differ in range: shades run from 1 to
            // MostBuildShades, a blend from 0 to 100 percent. A blend of 0 is therefore a real
            // choice, and blendGiven_ is needed to tell it from no blend at all.
            const bool shades = written.name->option == Option::Shades;
            const int least = shades ? 1 : 0;
            const int most = shades ? MostBuildShades : 100;
            int number = 0;
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, number);
            if (value.empty() || error != std::errc{} || stop != end || number < least ||
                number > most)
                return Fail("option '" + written.spelling + "' needs a whole number from " +
                            std::to_string(least) + " to " + std::to_string(most) + ", not '" +
                            value + "'");
            if (shades) {
                options.shades = number;
                shadesGiven_ = true;
            } else {
                blendGiven_ = true;
                blend_.percent = number;
            }
            return;
        }
        case Option::BlendMode:
            if (const std::optional<BlendMode> mode = BlendModeNamed(value)) {
                blend_.mode = *mode;
                blendStyleGiven_ = written.spelling;
                return;
            }
            return Fail("option '" + written.spelling + "' needs alpha or add, not '" + value +
                        "'");
        case Option::BlendSpace:
            if (const std::optional<BlendSpace> space = BlendSpaceNamed(value)) {
                blend_.space = *space;
                blendStyleGiven_ = written.spelling;
                return;
            }
            return Fail("option '" + written.spelling + "' needs srgb or linear, not '" + value +
                        "'");
        case Option::Compare:
            if (value.empty())
                return Fail("option '" + written.spelling + "' needs a value");
            options.compare = value;
            return;
        case Option::Style:
            // The long name tells SetStyleOption which of the style options this is; the spelling
            // goes along for its message. A returned text is the problem, no text means the value
            // was stored.
            if (std::optional<std::string> problem =
                    SetStyleOption(written.name->longName, written.spelling, value, options.styles))
                return Fail(std::move(*problem));
            return;
        // Apply has dealt with these before SetValue is called; they are listed so that the switch
        // names every option.
        case Option::NoImage:
        case Option::Table:
        case Option::Help:
        case Option::Version:
            return;
        }
    }

    // Without --format, a file named by -o says the format by its extension; else a bitmap.
    std::optional<std::string> ChooseFormat() {
        ShadeOptions& options = result_.options;
        std::optional<ImageFormat> format = formatGiven_;
        // True when the format is to be read from the file name. It also picks the wording of the
        // message below, which blames "-o" or "--format" accordingly.
        const bool named = !format && options.outputMode == OutputMode::ToFile;
        // A .wad name makes the format raw even against "--format". formatGiven_ keeps the user's
        // choice, so LayoutProblem can still refuse "--format png" beside it.
        if (options.outputMode == OutputMode::ToFile && IsWadName(options.output)) {
            options.wadOutput = true;
            format = ImageFormat::Raw;
        } else if (named) {
            format = FormatOfFileName(options.output);
        }
        // An engine's table is wanted as the engine loads it.
        const bool engineShape =
            options.writeTable && (options.layout != Layout::Kestrova || blendGiven_);
        // A format already found wins, and the shape of the table only decides the default:
        // "--table --layout doom" into a folder becomes raw, "--table" alone a bitmap.
        options.imageFormat = format.value_or(engineShape ? ImageFormat::Raw : ImageFormat::Bmp);
        // The build layout gets blend settings even without "--blend", using the defaults of
        // BlendOptions for whatever was not given. In other layouts they stay unset unless
        // "--blend" was written.
        if (blendGiven_ || options.layout == Layout::Build)
            options.blend = blend_;
        if (options.imageFormat == ImageFormat::Raw && !options.writeTable)
            return named ? "option '-o': a .raw file is only for tables ('--table')"
                         : "option '--format': raw is only for tables ('--table')";
        return std::nullopt;
    }

    // Reads wadOutput and the fullbright set, so it must run after Problem has called ChooseFormat
    // and filled in the fullbright indices.
    std::optional<std::string> TableProblem() const {
        const ShadeOptions& options = result_.options;
        // Options that only shape a table are refused without one, not silently ignored. The first
        // in the list that was given is the one reported.
        if (!options.writeTable) {
            for (const auto& [given, name] :
                 {std::pair{matchGiven_, "--match"}, std::pair{excludeGiven_, "--exclude"},
                  std::pair{fullbrightGiven_, "--fullbright"}, std::pair{layoutGiven_, "--layout"},
                  std::pair{shadesGiven_, "--shades"}, std::pair{blendGiven_, "--blend"},
                  std::pair{!options.compare.empty(), "--compare"}}) {
                if (given)
                    return std::string("option '") + name + "' needs '--table'";
            }
            if (!blendStyleGiven_.empty())
                return "option '" + blendStyleGiven_ + "' needs '--table'";
            return std::nullopt;
        }
        if (!options.writeImage)
            return "options '--no-image' and '--table' cannot be used together";
        if (std::optional<std::string> problem = LayoutProblem())
            return problem;
        if (!LeavesCandidates(options.table))
            return std::string(fullbrightGiven_ ? "options '--exclude' and '--fullbright' leave"
                                                : "option '--exclude' leaves") +
                   " no index to choose from";
        // A ramp whose every index is excluded or fullbright leaves its columns nothing.
        TableOptions withRamps = options.table;
        // Set on a copy: the candidates of the ramps are needed for this test only and must not
        // end up in the table options of the result.
        withRamps.columnCandidates = options.styles.rampCandidates;
        if (!LeavesCandidates(withRamps)) {
            std::vector<std::string> names;
            if (excludeGiven_)
                names.push_back("'--exclude'");
            if (fullbrightGiven_)
                names.push_back("'--fullbright'");
            std::string text = "options ";
            // Joins the names so that "'--ramps'" can follow: one name gives "'--exclude' and
            // '--ramps'", two give "'--exclude', '--fullbright' and '--ramps'".
            for (const std::string& name : names)
                text += name + (names.size() == 2 && name == names[0] ? ", " : " and ");
            return text + "'--ramps' leave no index to choose from";
        }
        return std::nullopt;
    }

    // What the engine layouts and translucency tables do not take.
    std::optional<std::string> LayoutProblem() const {
        const ShadeOptions& options = result_.options;
        const Layout layout = options.layout;
        const std::string name(LayoutName(layout));
        if (layout != Layout::Kestrova && !calibrationGiven_.empty())
            return "option '" + calibrationGiven_ + "' does not apply to the " + name + " layout";
        if (shadesGiven_ && layout != Layout::Build)
            return std::string("option '--shades' needs '--layout build'");
        // The build layout is exempt because its table always has blend settings, so a mode or
        // space means something there without "--blend".
        if (!blendStyleGiven_.empty() && !blendGiven_ && layout != Layout::Build)
            return "option '" + blendStyleGiven_ + "' needs '--blend'";
        if (blendGiven_ && layout == Layout::Quake)
            return std::string("option '--blend' does not apply to the quake layout");
        if (options.wadOutput && layout != Layout::Doom)
            return std::string("option '-o': a .wad file is only for '--layout doom'");
        if (blendGiven_ && layout == Layout::Doom && !options.wadOutput)
            return std::string("options '--blend' and '--layout doom' need '-o NAME.wad'");
        // Raw is what a .wad holds, so asking for it is harmless. Only png and bmp reach the
        // message, which is why two words are enough.
        if (options.wadOutput && formatGiven_ && *formatGiven_ != ImageFormat::Raw)
            return std::string("option '-o': a .wad file holds raw tables, not '--format ") +
                   (*formatGiven_ == ImageFormat::Png ? "png" : "bmp") + "'";
        const bool engineShape = layout != Layout::Kestrova || blendGiven_;
        if (engineShape && !options.styles.preview.empty())
            return std::string("option '--preview' needs the kestrova layout without '--blend'");
        if (!options.compare.empty() && options.reportOutput.empty())
            return std::string("option '--compare' needs '--report'");
        return std::nullopt;
    }

    // The reports need the main output to be made, so neither goes with "--no-image".
    std::optional<std::string> ReportProblem() const {
        const ShadeOptions& options = result_.options;
        for (const auto& [output, name] :
             {std::pair{&options.reportOutput, "--report"},
              std::pair{&options.reportImageOutput, "--report-image"}}) {
            if (!output->empty() && !options.writeImage)
                return std::string("options '--no-image' and '") + name +
                       "' cannot be used together";
        }
        return std::nullopt;
    }

    // At most one output may go to standard output.
    std::optional<std::string> StandardOutputProblem() const {
        const ShadeOptions& options = result_.options;
        // Collects the options that chose "-", spelled as the message shows them. With three of
        // them the message names the first two.
        std::vector<std::string> writers;
        if (options.outputMode == OutputMode::ToStandardOutput)
            writers.push_back("-o -");
        for (const auto& [output, name] :
             {std::pair{&options.paletteOutput, "--write-palette -"},
              std::pair{&options.reportOutput, "--report -"},
              std::pair{&options.reportImageOutput, "--report-image -"}}) {
            if (*output == "-")
                writers.push_back(name);
        }
        if (writers.size() < 2)
            return std::nullopt;
        return "options '" + writers[0] + "' and '" + writers[1] +
               "' cannot both write to standard output";
    }

    // Returns the first problem found, so the order of the checks decides which message the user
    // sees. It is not const because it also completes the options on the way: format, blend and
    // the fullbright indices.
    std::optional<std::string> Problem() {
        const ShadeOptions& options = result_.options;
        const std::size_t palettes = options.palettes.size();
        const bool writesPalette = !options.paletteOutput.empty();
        const bool previews = !options.styles.preview.empty();
        // Worked out here but reported only after the output, format and table checks, so that a
        // clash among those is named first.
        const std::optional<std::string> styleProblem =
            StyleProblem(options.styles, {options.writeTable, outputDirGiven_, palettes});
        if (outputFileGiven_ && outputDirGiven_)
            return "options '-o' and '--output-dir' cannot be used together";
        if (!options.writeImage && !writesPalette && !previews)
            return "option '--no-image' needs '--write-palette' or '--preview'";
        // "--output-dir" is allowed beside "--no-image" when there is a preview to go into the
        // folder; "-o" never is.
        if (!options.writeImage && (outputFileGiven_ || (outputDirGiven_ && !previews)))
            return std::string("options '--no-image' and '") +
                   (outputFileGiven_ ? "-o" : "--output-dir") + "' cannot be used together";
        // Comes before the checks below because LayoutProblem relies on the wadOutput that it
        // sets.
        if (std::optional<std::string> problem = ChooseFormat())
            return problem;
        // Quake's own fullbright colours, unless the user chose others.
        if (result_.options.layout == Layout::Quake && !fullbrightGiven_)
            for (std::size_t i = 224; i < 256; ++i)
                result_.options.table.fullbright.set(i);
        // Member pointers let the three checks run in a fixed order and stop at the first problem.
        for (auto check :
             {&Parser::TableProblem, &Parser::ReportProblem, &Parser::StandardOutputProblem}) {
            if (std::optional<std::string> problem = (this->*check)())
                return problem;
        }
        if (styleProblem)
            return styleProblem;
        // Asked late on purpose of order: a wrong combination of options is reported even when the
        // palette is missing too.
        if (palettes == 0)
            return "no palette file given";
        // Each of these names or fills a single file, so a second palette would have nowhere to
        // go. "--output-dir" is not in the list and takes several.
        for (const auto& [given, name] :
             {std::pair{outputFileGiven_, "-o"}, std::pair{writesPalette, "--write-palette"},
              std::pair{!options.compare.empty(), "--compare"},
              std::pair{!options.reportImageOutput.empty(), "--report-image"}}) {
            if (given && palettes > 1)
                return TakesOnePalette(name, palettes);
        }
        return std::nullopt;
    }

    void CheckCombination() {
        if (std::optional<std::string> problem = Problem())
            Fail(std::move(*problem));
    }

    static std::string TakesOnePalette(const std::string& option, std::size_t palettes) {
        return "option '" + option + "' takes one palette, but " + std::to_string(palettes) +
               " were given";
    }

    // Leaves the options read so far in place; the kind alone says that they are not to be used.
    // It returns nothing, so callers can write "return Fail(...)" to report and leave in one step.
    void Fail(std::string message) {
        result_.kind = CommandKind::UsageError;
        result_.usageError = std::move(message);
    }

    // Only a view: the strings must outlive the Parser.
    std::span<const std::string> arguments_;
    std::size_t next_ = 0;
    ParsedCommand result_;
    // These notes exist because a default value in the options looks the same as that value
    // written out, and the checks need to know which options were really used.
    bool outputFileGiven_ = false;
    bool outputDirGiven_ = false;
    std::optional<ImageFormat> formatGiven_;
    bool matchGiven_ = false;
    bool excludeGiven_ = false;
    bool fullbrightGiven_ = false;
    std::string calibrationGiven_; // as written, "-d" or "--light"
    bool layoutGiven_ = false;
    bool shadesGiven_ = false;
    bool blendGiven_ = false;
    std::string blendStyleGiven_; // "--blend-mode" or "--blend-space" as written
    // Gathers percent, mode and space in whatever order they come; ChooseFormat copies it into the
    // options only when a blend is wanted.
    BlendOptions blend_;
};

} // namespace

// The list must not include the program name: its first element is already read as an option or a
// palette.
ParsedCommand ParseCommandLine(std::span<const std::string> arguments) {
    return Parser(arguments).Parse();
}

} // namespace kestrova::cli
