#include "usage_text.h"

#include "program_name.h"

namespace kestrova::cli {

std::string HelpText() {
    return R"(Usage: kestrova-shade [-d N | --dark N] [-l N | --light N] [-o FILE | --output-dir DIR] PALETTE...
Draws the land-shading image of each Kestrova palette file (256 colours, 1024 bytes) and saves
it as a 256 x 64 Windows bitmap beside the palette, its extension replaced by .bmp.

Options:
  -d, --dark N          dark calibration, a whole number from 0 to 5 (default 3)
  -l, --light N         light calibration, a whole number from 0 to 5 (default 3)
  -o, --output FILE     write the image to FILE exactly as given (one palette only);
                        "-o -" writes it to standard output
      --output-dir DIR  write each image into DIR, named after its palette
  -h, --help            show this help and exit
      --version         show the version and exit

No image is written over a palette of the same run, nor over an image the run has written.

Exit status:
  0  every image was written
  1  a palette could not be read or an image not saved; the other palettes are still done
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
