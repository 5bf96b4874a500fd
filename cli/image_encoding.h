#pragma once

#include "shade_options.h"
#include "shading/land_preview.h"
#include "shading/shading_image.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kestrova::cli {

// ".bmp", ".png" or ".raw".
std::string_view ImageFileExtension(ImageFormat format);

// The image file's bytes; not Raw, which only tables have.
std::vector<std::uint8_t> EncodeImage(const ShadingImage& image, ImageFormat format);

// The preview's PNG file.
std::vector<std::uint8_t> EncodePreview(const PreviewImage& preview);

} // namespace kestrova::cli
