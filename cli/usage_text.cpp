/*
 * Composes the texts for help, the version and a wrong command line. Each of the three public
 * functions returns a complete text that ends with a line break, so it can be written as it
 * stands. Only the calibration range in the help is built from constants; the other limits,
 * defaults and option names are typed into the text and have to be changed together with the code
 * that enforces them. The version and error texts take the program's name from ProgramName, while
 * the help spells it out in its usage line.
 */
#include "usage_text.h"

#include "program_name.h"
#include "shading/color_shading.h"

namespace kestrova::cli {

namespace {

// "a whole number from 0 to 5 (default 3)"
std::string CalibrationRange() {
    // Built from the calibration constants so that the help for --dark and --light follows a
    // change to them. The text has no full stop and no line break because HelpText puts it at the
    // end of an option's line, after 'dark calibration, ' and again after 'light calibration, '.
    // Both options therefore show the same range and the same default.
    return "a whole number from " + std::to_string(MinCalibration) + " to " +
           std::to_string(MaxCalibration) + " (default " + std::to_string(DefaultCalibration) + ")";
}

} // namespace

// Joins three raw string literals with two calls of CalibrationRange between them. Adding the
// std::string from CalibrationRange to the first literal makes the whole chain a std::string; two
// literals joined directly with + would not compile. The second and third literals open with a
// line break, which ends the option line that the range was added to. Without it the entry for
// --light would run on along the line of --dark.
std::string HelpText() {
    // Everything between the raw delimiters is printed as typed: a backslash starts no escape,
    // spaces align the columns, and a closing parenthesis followed directly by a double quote
    // would end the literal. An option such as --fade appears twice, in the usage line and in the
    // list below it. The brackets of the usage line show dependence: --ramps stands inside the
    // group of --table and --preview-colours inside that of --preview, two rules that StyleProblem
    // enforces. The limits of --hue-shift are those ParseHueShift checks and SetStyleOption
    // repeats in its message.
    return R"(Usage: kestrova-shade [-d N | --dark N] [-l N | --light N] [-o FILE | --output-dir DIR] [--format bmp|png|raw] [--table [--match MATCHER] [--exclude LIST] [--fullbright LIST] [--ramps LIST] [--layout LAYOUT [--shades N]] [--blend PCT [--blend-mode alpha|add] [--blend-space srgb|linear]] [--compare FILE]] [--report FILE] [--report-image FILE] [--shading linear|oklab] [--hue-shift DEGREES] [--fade COLOR] [--preview FILE [--preview-colours RANGE]] [--palette-format FORMAT] [--palette-index N] [--write-palette FILE [--no-image]] [-j N | --jobs N] PALETTE...
Draws the land-shading image of each palette file (256 colours) and saves it as a 256 x 64
Windows bitmap beside the palette, its extension replaced by .bmp. With --table it saves
instead the shading table of palette indices that palette engines shade with.

Options:
  -d, --dark N          dark calibration, )" +
           CalibrationRange() + R"(
  -l, --light N         light calibration, )" +
           CalibrationRange() + R"(
  -o, --output FILE     write the image to FILE exactly as given (one palette only);
                        without --format, a FILE ending in .png, .bmp or .raw (any
                        case) says the format; "-o -" writes it to standard output;
                        with --layout doom, a FILE ending in .wad is a PWAD
      --output-dir DIR  write each image into DIR, named after its palette
      --format bmp|png|raw
                        the file's format, named .bmp, .png or .raw after its palette:
                        bmp (the default) a 32-bit Windows bitmap, png an 8-bit RGB
                        PNG; for a table, bmp an 8-bit bitmap and png an indexed PNG,
                        each holding the palette, and raw the 16384 cells alone
      --table           write the shading table instead of the image: 256 x 64 bytes,
                        each the index of the palette colour nearest to the image's
                        pixel there; row 32 maps each colour to itself
      --match MATCHER   how the table measures nearness (default oklab):
                          rgb        squared distance of red, green and blue
                          redmean    red, green and blue weighted by their mean red
                          oklab      distance in OKLab
                          ciede2000  CIEDE2000 in CIELAB
      --exclude LIST    indices the table chooses for no cell but their own in row
                        32; LIST is indices and ranges, e.g. 0,224-255
      --fullbright LIST
                        columns the table leaves unshaded, whose indices no other
                        column chooses
      --layout LAYOUT   the table's shape (default kestrova):
                          kestrova  256 x 64, the colour in row 32
                          doom      COLORMAP lump, 34 x 256: 32 light levels, the
                                    inverse grey row and the fade colour's row
                          quake     colormap.lmp, 64 x 256 and the fullbright count;
                                    fullbright 224-255 unless --fullbright says
                          build     PALETTE.DAT: the 6-bit palette, the shades and a
                                    translucency table
                        -d and -l do not apply to doom, quake and build; these and
                        --blend tables are written raw unless --format or -o says
      --shades N        with --layout build: the shade count, 1 to 64 (default 32)
      --blend PCT       write the translucency table, 256 x 256, cell bg * 256 + fg
                        the colour fg drawn at PCT percent (0 to 100) over bg; with
                        --layout doom, -o NAME.wad holds it as TRANMAP; with --layout
                        build, the file's translucency table (default 66)
      --blend-mode alpha|add
                        alpha (the default) mixes fg and bg; add adds PCT percent of
                        fg to bg
      --blend-space srgb|linear
                        blend the sRGB values (the default) or in linear light
      --compare FILE    add to the report how the table in FILE (raw, a lump, or a
                        WAD's COLORMAP or TRANMAP) compares with ours; without -o
                        only the report is written
      --report FILE     write how close each image or table came to its shades, one
                        JSON line a palette; "-" writes it to standard output
      --report-image FILE
                        write a 256 x 64 PNG heat map of each cell's distance in
                        OKLab (one palette only); "-" writes it to standard output
      --palette-format FORMAT
                        how the palettes are read (default auto):
                          auto      by the file's marks, then its name and size,
                                    then 1024 bytes for a Kestrova palette
                          kestrova  1024 bytes, 4 per colour: red, green, blue, unused
                          gpl       GIMP palette
                          jasc      JASC palette (Paint Shop Pro .pal)
                          riff      RIFF palette (Microsoft .pal)
                          act       Photoshop colour table, 768 or 772 bytes
                          rgb       up to 768 bytes, 3 per colour: red, green, blue
                          hex       one RRGGBB a line (.hex)
                          paintnet  Paint.NET palette: AARRGGBB lines, alpha ignored
                          ase       Adobe Swatch Exchange: RGB, Gray and LAB swatches
                          image     PNG: an indexed one's palette, or a grid of swatch
                                    blocks of one colour each; 8-bit BMP: its colours
                          playpal   Doom-engine PLAYPAL lump, 768 bytes a palette
                          wad       the last PLAYPAL lump of an IWAD or PWAD
                          build     Build-engine PALETTE.DAT, 6-bit values
                          vga6      up to 768 bytes of 6-bit red, green, blue (0-63)
                        A palette of fewer than 256 colours is filled up with black,
                        and said so on standard error; one of none is refused
      --palette-index N
                        which palette of a PLAYPAL lump or WAD to read, counting
                        from 0 (the default); one past the file's last is a wrong
                        command line
      --write-palette FILE
                        write the palette (one only) to FILE as a 1024-byte Kestrova
                        palette, each fourth byte 0; "-" writes it to standard output
      --no-image        write no image, only the palette of --write-palette or the preview
      --shading linear|oklab
                        how shades are made: linear (the default) moves every component
                        alike; oklab keeps the colour's hue and chroma at the lightness of
                        the linear shade, narrowing chroma where sRGB cannot show it
      --hue-shift DEGREES
                        with --shading oklab: the hue turns -DEGREES by row 0 and +DEGREES
                        by row 63, in proportion between (-180 to 180, default 0)
      --fade COLOR      the dark rows blend toward COLOR (#RRGGBB) instead of darkening,
                        reaching it at row 0 with a dark calibration of 5
      --ramps LIST      with --table: each column takes only indices of its own ramp;
                        LIST is a ramp size (16) or ranges (0-15,16-31,32-63)
      --preview FILE    also write a 512 x 256 PNG of a landscape shaded with the run's
                        table or image; with --output-dir, one per palette named
                        PALETTE-FILE in that folder
      --preview-colours FIRST-LAST
                        the columns the landscape's heights spread over (default 0-255,
                        or the colours a shorter palette gives)
  -j, --jobs N          work on N palettes at once (1 to 256; default as many as the
                        machine has cores); the files, messages and report are the
                        same whatever N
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
    // The explicit std::string gives the first + a string to work on, so the name, the space, the
    // version and the line break join into one string.
    return std::string(ProgramName) + " " + KESTROVA_VERSION + "\n";
}

// Takes the problem as a bare phrase, without the program's name, a closing full stop or a line
// break, which is how StyleProblem words it. Given "option '--ramps' needs '--table'", the first
// line is the program's name, a colon and that phrase, and the second line is the hint.
std::string UsageErrorText(const std::string& problem) {
    // Converted to a std::string once because the name is used twice below, before the complaint
    // and in the command the user is told to try.
    const std::string name(ProgramName);
    return name + ": " + problem + "\nTry '" + name + " --help' for more information.\n";
}

} // namespace kestrova::cli
