/*
 * Decodes a big-endian swatch file by walking its blocks and turning each colour block into an
 * sRGB value. A block's length is checked against the file before its body is read, and each field
 * of a colour block against that block's end. RGB and Gray values are scaled straight to bytes,
 * LAB goes through XYZ, and any other model ends the decoding. Colours are added in file order and
 * settled once, after the last block.
 */
#include "palette/byte_fields.h"
#include "palette/palette_decoding.h"
#include "palette/palette_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>

namespace kestrova {

namespace {

using namespace byte_fields;

constexpr std::size_t HeaderSize = 12;
constexpr std::size_t BlockHeaderSize = 6;
constexpr std::uint16_t ColourBlock = 0x0001;

// Reinterprets the assembled 32 bits as a float without converting their value, so infinities and
// NaNs come through and the caller has to test for them.
float BigFloat(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::bit_cast<float>(Big32(bytes, at));
}

// A fraction of full scale as a byte; nothing when it is not a number within 0..1 once rounded.
std::optional<std::uint8_t> Scaled(double fraction) {
    // Rounding before the range test forgives tiny overshoots: 1.001 gives 255.255 and passes as
    // 255, while 1.01 gives 258 and is refused.
    const double scaled = std::round(fraction * 255.0);
    // Written as a negated test because comparisons with NaN are false, which sends NaN to the
    // refusal too.
    if (!(scaled >= 0.0 && scaled <= 255.0))
        return std::nullopt;
    return static_cast<std::uint8_t>(scaled);
}

std::uint8_t SrgbByte(double linear) {
    // Clamping comes first because a negative base under a fractional power gives NaN. It also
    // keeps the result within 0..255, so the cast cannot wrap.
    const double clamped = std::clamp(linear, 0.0, 1.0);
    const double encoded =
        clamped <= 0.0031308 ? 12.92 * clamped : 1.055 * std::pow(clamped, 1.0 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(encoded * 255.0));
}

// CIELAB relative to D50, as swatch files keep it, to sRGB: XYZ under D50, Bradford-adapted to
// D65, then sRGB's primaries and transfer curve. Colours outside sRGB are clipped to it.
ColorValue LabToSrgb(double lightness, double a, double b) {
    // Undoes CIELAB's cube root. Below 6/29 the curve is a straight line, which meets the cube at
    // that point with the same value.
    const auto inverse = [](double t) {
        constexpr double Delta = 6.0 / 29.0;
        return t > Delta ? t * t * t : 3.0 * Delta * Delta * (t - 4.0 / 29.0);
    };
    // For lightness 100 with a and b at 0, fy is 1 and all three inverses give 1. That leaves the
    // D50 white point itself, which the next two matrices carry to 255, 255, 255.
    const double fy = (lightness + 16.0) / 116.0;
    const double x = 0.96422 * inverse(fy + a / 500.0);
    const double y = 1.0 * inverse(fy);
    const double z = 0.82521 * inverse(fy - b / 200.0);
    const double x65 = 0.9555766 * x - 0.0230393 * y + 0.0631636 * z;
    const double y65 = -0.0282895 * x + 1.0099416 * y + 0.0210077 * z;
    const double z65 = 0.0122982 * x - 0.0204830 * y + 1.3299098 * z;
    return MakeColor(SrgbByte(3.2404542 * x65 - 1.5371385 * y65 - 0.4985314 * z65),
                     SrgbByte(-0.9692660 * x65 + 1.8760108 * y65 + 0.0415560 * z65),
                     SrgbByte(0.0556434 * x65 - 0.2040259 * y65 + 1.0572252 * z65));
}

// A swatch's name, UTF-16BE, as UTF-8; units that make no character become U+FFFD.
std::string NameOf(std::span<const std::uint8_t> units) {
    std::string name;
    // Appends one code point as one to four UTF-8 bytes, six bits to each continuation byte:
    // U+20AC becomes E2 82 AC.
    const auto append = [&name](std::uint32_t code) {
        if (code < 0x80) {
            name += static_cast<char>(code);
        } else if (code < 0x800) {
            name += static_cast<char>(0xC0 | code >> 6);
            name += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            name += static_cast<char>(0xE0 | code >> 12);
            name += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            name += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            name += static_cast<char>(0xF0 | code >> 18);
            name += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            name += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            name += static_cast<char>(0x80 | (code & 0x3F));
        }
    };
    const std::size_t count = units.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t unit = Big16(units, 2 * i);
        // A zero unit ends the name even when the stored length counts it or goes on after it.
        if (unit == 0)
            break;
        // A high surrogate counts only with a low one right after it: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600. The extra increment steps over the low half.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count) {
            const std::uint32_t low = Big16(units, 2 * i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                append(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // An unpaired surrogate is replaced alone; the unit after it is still looked at in its own
        // right.
        append(unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
    return name;
}

std::string Shown(float value) {
    char text[32];
    // The longest %g text of a float, such as -3.40282e+38, fits well inside the buffer.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

} // namespace

PaletteDecoding DecodeAsePalette(std::span<const std::uint8_t> bytes) {
    const std::string_view title = PaletteFormatTitle(PaletteFormat::Ase);
    PaletteDecoding decoded;
    // Clears the result first, so colours taken from earlier blocks are not handed back beside a
    // problem.
    const auto fail = [&decoded, title](std::size_t at, const std::string& problem) {
        decoded = {};
        decoded.problem = std::string(title) + " byte " + std::to_string(at) + ": " + problem;
        return decoded;
    };
    if (!MarkAt(bytes, 0, "ASEF"))
        return fail(0, "expected \"ASEF\"");
    if (bytes.size() < HeaderSize)
        return fail(bytes.size(), "the file ends inside its header");
    if (Big16(bytes, 4) != 1 || Big16(bytes, 6) != 0)
        return fail(4, "version " + std::to_string(Big16(bytes, 4)) + "." +
                           std::to_string(Big16(bytes, 6)) + ", expected 1.0");
    const std::uint32_t blocks = Big32(bytes, 8);

    FoundColours found;
    std::size_t at = HeaderSize;
    // The count is only believed as far as the file bears it out: each block is read in turn.
    for (std::uint32_t block = 0; block < blocks; ++block) {
        // The subtraction cannot wrap: the position starts at 12, within the checked header, and
        // moves only to block ends already found to lie inside the file.
        if (bytes.size() - at < BlockHeaderSize)
            return fail(bytes.size(), "the file ends after " + std::to_string(block) + " of " +
                                          std::to_string(blocks) + " blocks");
        const std::uint16_t type = Big16(bytes, at);
        const std::uint32_t length = Big32(bytes, at + 2);
        const std::size_t body = at + BlockHeaderSize;
        // Compares with the bytes that remain instead of adding the length to the position, so a
        // huge length cannot overflow the sum.
        if (length > bytes.size() - body)
            return fail(at + 2, "the block of " + std::to_string(length) +
                                    " bytes runs past the end of the file at byte " +
                                    std::to_string(bytes.size()));
        const std::size_t end = body + length;
        // Moves on before the type is looked at, so skipped blocks advance too. The stored length
        // alone decides where the next block starts.
        at = end;
        // Groups only hold colours between their start and end blocks; they are no colour.
        if (type != ColourBlock)
            continue;

        if (length < 2)
            return fail(body, "the colour block ends before its name");
        // Counts 16-bit units, not bytes. With 4 units the colour model starts 10 bytes into the
        // body: 2 for the count and 8 for the name.
        const std::size_t units = Big16(bytes, body);
        const std::size_t model = body + 2 + 2 * units;
        if (model + 4 > end)
            return fail(body, "the name of " + std::to_string(units) +
                                  " characters runs past the end of its block");
        const std::string name = NameOf(bytes.subspan(body + 2, 2 * units));
        // The four bytes are compared whole, so the blank that ends "RGB " and "LAB " is part of
        // the match.
        const std::string_view modelName(reinterpret_cast<const char*>(&bytes[model]), 4);
        std::size_t values = 0;
        if (modelName == "RGB " || modelName == "LAB ")
            values = 3;
        else if (modelName == "Gray")
            values = 1;
        else if (modelName == "CMYK")
            return fail(model, "swatch \"" + name +
                                   "\" is CMYK, which has no single RGB value; convert it to RGB "
                                   "in the program that made the file");
        else
            return fail(model, "swatch \"" + name + "\" has the colour model \"" +
                                   std::string(modelName) + "\", not RGB, Gray or LAB");
        const std::size_t first = model + 4;
        // The two bytes of the swatch's type must be present though they are not used. An RGB
        // swatch therefore needs 14 bytes after its model.
        if (first + 4 * values + 2 > end)
            return fail(first, "swatch \"" + name + "\" ends before its values and type");
        std::array<float, 3> value{};
        for (std::size_t v = 0; v < values; ++v) {
            value[v] = BigFloat(bytes, first + 4 * v);
            // The LAB path has no range check of its own, so infinities and NaNs have to be
            // stopped here.
            if (!std::isfinite(value[v]))
                return fail(first + 4 * v, "swatch \"" + name + "\" has a value that is no number");
        }

        ColorValue colour = 0;
        if (modelName == "LAB ") {
            // Lightness is kept as a fraction of 100.
            colour = LabToSrgb(100.0 * value[0], value[1], value[2]);
        } else {
            std::array<std::uint8_t, 3> scaled{};
            for (std::size_t v = 0; v < 3; ++v) {
                // Gray has one value, which serves for red, green and blue alike; a problem then
                // points at that value's own bytes.
                const std::size_t from = values == 1 ? 0 : v;
                const std::optional<std::uint8_t> byte = Scaled(value[from]);
                if (!byte)
                    return fail(first + 4 * from, "swatch \"" + name + "\" has the value " +
                                                      Shown(value[from]) + ", outside 0..1");
                scaled[v] = *byte;
            }
            colour = MakeColor(scaled[0], scaled[1], scaled[2]);
        }
        found.Add(decoded, colour);
    }
    found.Settle(decoded, title);
    return decoded;
}

} // namespace kestrova
