/*
 * Instantiates the shared kernels for AVX2 batches with fused multiply-add.
 */
#include "colour/colour_lanes_impl.h"

namespace kestrova::lanes {

Kernels Avx2Kernels() {
    return LanesOf<xsimd::fma3<xsimd::avx2>>::Make();
}

} // namespace kestrova::lanes
