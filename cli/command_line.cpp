#include "command_line.h"

#include "output_naming.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

namespace kestrova::cli {

namespace {

enum class Option {
    Dark,
    Light,
    Output,
    OutputDir,
    Format,
    PaletteFormat,
    WritePalette,
    NoImage,
    Help,
    Version
};

struct OptionName {
    Option option;
    char shortName; // '\0' when there is none
    std::string_view longName;
    bool takesValue;
};

constexpr std::array<OptionName, 10> OptionNames{{
    {Option::Dark, 'd', "dark", true},
    {Option::Light, 'l', "light", true},
    {Option::Output, 'o', "output", true},
    {Option::OutputDir, '\0', "output-dir", true},
    {Option::Format, '\0', "format", true},
    {Option::PaletteFormat, '\0', "palette-format", true},
    {Option::WritePalette, '\0', "write-palette", true},
    {Option::NoImage, '\0', "no-image", false},
    {Option::Help, 'h', "help", false},
    {Option::Version, '\0', "version", false},
}};

// One option as written: "--dark=4" and "-d4" carry their value, "--dark" and "-d" do not.
struct WrittenOption {
    const OptionName* name = nullptr;
    std::string spelling;
    std::optional<std::string> attachedValue;
};

WrittenOption Recognise(const std::string& argument) {
    WrittenOption written;
    if (argument.starts_with("--")) {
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
        if (name.shortName != '\0' && argument[1] == name.shortName)
            written.name = &name;
    }
    if (argument.size() > 2) {
        // Only an option with a value can have something glued to it: "-hx" is not "-h".
        if (written.name && !written.name->takesValue)
            written.name = nullptr;
        written.attachedValue = argument.substr(2);
        if (!written.name)
            written.spelling = argument;
    }
    return written;
}

std::optional<int> ParseCalibration(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end || value < MinCalibration || value > MaxCalibration)
        return std::nullopt;
    return value;
}

class Parser {
  public:
    explicit Parser(std::span<const std::string> arguments) : arguments_(arguments) {}

    ParsedCommand Parse() {
        bool optionsEnded = false;
        for (next_ = 0; next_ < arguments_.size() && result_.kind == CommandKind::Shade;) {
            const std::string& argument = arguments_[next_++];
            if (optionsEnded || argument == "-" || !argument.starts_with("-"))
                result_.options.palettes.push_back(argument);
            else if (argument == "--")
                optionsEnded = true;
            else
                Apply(Recognise(argument));
        }
        if (result_.kind == CommandKind::Shade)
            CheckCombination();
        return result_;
    }

  private:
    void Apply(const WrittenOption& written) {
        if (!written.name)
            return Fail("unknown option '" + written.spelling + "'");
        if (!written.name->takesValue) {
            if (written.attachedValue)
                return Fail("option '" + written.spelling + "' takes no value");
            if (written.name->option == Option::NoImage)
                result_.options.writeImage = false;
            else
                result_.kind =
                    written.name->option == Option::Help ? CommandKind::Help : CommandKind::Version;
            return;
        }
        std::optional<std::string> value = written.attachedValue;
        if (!value && next_ < arguments_.size())
            value = arguments_[next_++];
        if (!value)
            return Fail("option '" + written.spelling + "' needs a value");
        SetValue(written, *value);
    }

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
            return;
        }
        case Option::Output:
        case Option::OutputDir:
            if (value.empty())
                return Fail("option '" + written.spelling + "' needs a value");
            if (written.name->option == Option::Output) {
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
            if (value == "bmp" || value == "png") {
                formatGiven_ = value == "png" ? ImageFormat::Png : ImageFormat::Bmp;
                return;
            }
            return Fail("option '" + written.spelling + "' needs bmp or png, not '" + value + "'");
        case Option::PaletteFormat:
            if (const std::optional<PaletteFormat> format = PaletteFormatNamed(value)) {
                options.paletteFormat = *format;
                return;
            }
            return Fail("option '" + written.spelling +
                        "' needs auto, kestrova, gpl, jasc, riff, act or rgb, not '" + value + "'");
        case Option::WritePalette:
            if (value.empty())
                return Fail("option '" + written.spelling + "' needs a value");
            options.paletteOutput = value;
            return;
        case Option::NoImage:
        case Option::Help:
        case Option::Version:
            return;
        }
    }

    // Without --format, a file named by -o says the format by its extension; else a bitmap.
    void ChooseFormat() {
        ShadeOptions& options = result_.options;
        std::optional<ImageFormat> format = formatGiven_;
        if (!format && options.outputMode == OutputMode::ToFile)
            format = FormatOfFileName(options.output);
        options.imageFormat = format.value_or(ImageFormat::Bmp);
    }

    void CheckCombination() {
        ChooseFormat();
        if (result_.kind != CommandKind::Shade)
            return;
        const ShadeOptions& options = result_.options;
        const std::size_t palettes = options.palettes.size();
        const bool writesPalette = !options.paletteOutput.empty();
        if (outputFileGiven_ && outputDirGiven_)
            Fail("options '-o' and '--output-dir' cannot be used together");
        else if (!options.writeImage && !writesPalette)
            Fail("option '--no-image' needs '--write-palette'");
        else if (!options.writeImage && (outputFileGiven_ || outputDirGiven_))
            Fail(std::string("options '--no-image' and '") +
                 (outputFileGiven_ ? "-o" : "--output-dir") + "' cannot be used together");
        else if (options.outputMode == OutputMode::ToStandardOutput && options.paletteOutput == "-")
            Fail("options '-o -' and '--write-palette -' cannot both write to standard output");
        else if (palettes == 0)
            Fail("no palette file given");
        else if (outputFileGiven_ && palettes > 1)
            Fail(TakesOnePalette("-o", palettes));
        else if (writesPalette && palettes > 1)
            Fail(TakesOnePalette("--write-palette", palettes));
    }

    static std::string TakesOnePalette(const std::string& option, std::size_t palettes) {
        return "option '" + option + "' takes one palette, but " + std::to_string(palettes) +
               " were given";
    }

    void Fail(std::string message) {
        result_.kind = CommandKind::UsageError;
        result_.usageError = std::move(message);
    }

    std::span<const std::string> arguments_;
    std::size_t next_ = 0;
    ParsedCommand result_;
    bool outputFileGiven_ = false;
    bool outputDirGiven_ = false;
    std::optional<ImageFormat> formatGiven_;
};

} // namespace

ParsedCommand ParseCommandLine(std::span<const std::string> arguments) {
    return Parser(arguments).Parse();
}

} // namespace kestrova::cli
