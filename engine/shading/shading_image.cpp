/*
 * Resets an optional image to white, creating it only when empty.
 */
#include "shading/shading_image.h"

namespace kestrova {

void ClearImage(std::optional<ShadingImage>& image) {
    if (!image)
        image.emplace();
    image->Fill(White);
}

} // namespace kestrova
