#include "usage_text.h"

#include "color_shading.h"
#include "program_name.h"

namespace kestrova::cli {

namespace {

// "a whole number from 0 to 5 (default 3)"
std::string CalibrationRange() {
    return "a whole number from " + std::to_string(MinCalibration) + " to " +
           std::to_string(MaxCalibration) + " (default " + std::to_string(DefaultCalibration) + ")";
}

} // namespace

std::string HelpText() {
    return R"(Usage: kestrova-shade [-d N | --dark N] [-l N | --light N] [-o FILE | --output-dir DIR] [--format bmp|png] [--palette-format FORMAT] [--write-palette FILE [--no-image]] PALETTE...
Draws the land-shading image of each palette file (256 colours) and saves it as a 256 x 64
Windows bitmap beside the palette, its extension replaced by .bmp.

Options:
  -d, --dark N          dark calibration, )" +
           CalibrationRange() + R"(
  -l, --light N         light calibration, )" +
           CalibrationRange() + R"(
  -o, --output FILE     write the image to FILE exactly as given (one palette only);
                        without --format, a FILE ending in .png or .bmp (any case)
                        says the format; "-o -" writes it to standard output
      --output-dir DIR  write each image into DIR, named after its palette
      --format bmp|png  the image's format: a 32-bit Windows bitmap (bmp, the default) or
                        an 8-bit RGB PNG (png), named .bmp or .png after its palette
      --palette-format FORMAT
                        how the palettes are read (default auto):
                          auto      a Kestrova palette, or a gpl, jasc or riff file
                                    told apart by its first bytes
                          kestrova  1024 bytes, 4 per colour: red, green, blue, unused
                          gpl       GIMP palette
                          jasc      JASC palette (Paint Shop Pro .pal)
                          riff      RIFF palette (Microsoft .pal)
                          act       Photoshop colour table, 768 or 772 bytes
                          rgb       up to 768 bytes, 3 per colour: red, green, blue
                        A palette of fewer than 256 colours is filled up with black,
                        and said so on standard error; one of none is refused
      --write-palette FILE
                        write the palette (one only) to FILE as a 1024-byte Kestrova
                        palette, each fourth byte 0; "-" writes it to standard output
      --no-image        write no image, only the palette of --write-palette
  -h, --help            show this help and exit
      --version         show the version and exit

No file is written over a palette of the same run, nor over a file the run has written.

Exit status:
  0  everything asked for was written
  1  a palette could not be read or a file not saved; the other palettes are still done
  2  the command line is wrong; nothing was written
)";
}

std::string VersionText() {
    return std::string(ProgramName) + " " + KESTROVA_VERSION + "\n";
}

std::string UsageErrorText(const std::string& problem) {
    const std::string name(ProgramName);
    return name + ": " + problem + "\nTry '" + name + " --help' for more information.\n";
}

} // namespace kestrova::cli
