/*
 * Instantiates the shared kernels for AVX-512F batches of sixteen floats.
 */
#include "colour/colour_lanes_impl.h"

namespace kestrova::lanes {

Kernels Avx512Kernels() {
    return LanesOf<xsimd::avx512f>::Make();
}

} // namespace kestrova::lanes
