/*
 * Instantiates the shared lane code for SSE2 and returns its kernels.
 */
#include "colour/colour_lanes_impl.h"

namespace kestrova::lanes {

Kernels Sse2Kernels() {
    return LanesOf<xsimd::sse2>::Make();
}

} // namespace kestrova::lanes
