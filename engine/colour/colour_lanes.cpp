/*
 * Picks the kernel table for an instruction set and supplies the linear-light floats that the
 * kernels look components up in. ChosenKernels goes through KernelsFor, so both ways of asking are
 * checked against the sets this machine runs.
 */
#include "colour/colour_lanes.h"

#include "colour/colour_difference.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace kestrova::lanes {

// Each built for its own instruction set (colour_lanes_<set>.cpp).
Kernels Sse2Kernels();
Kernels Avx2Kernels();
Kernels Avx512Kernels();

// Built on the first call and kept until the program ends, so the pointer stays valid between
// calls.
const float* LinearLightFloats() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int c = 0; c < 256; ++c)
            values[static_cast<std::size_t>(c)] =
                static_cast<float>(SrgbToLinear(static_cast<std::uint8_t>(c)));
        return values;
    }();
    return table.data();
}

const Kernels& KernelsFor(InstructionSet set) {
    static const Kernels sse2 = Sse2Kernels();
    static const Kernels avx2 = Avx2Kernels();
    static const Kernels avx512 = Avx512Kernels();
    // Checked before a table is handed out, since a kernel using instructions the processor lacks
    // would crash.
    const auto runs = InstructionSetsOfThisMachine();
    if (std::find(runs.begin(), runs.end(), set) == runs.end())
        throw std::invalid_argument("this machine cannot run " +
                                    std::string(InstructionSetName(set)));
    switch (set) {
    case InstructionSet::Sse2:
        return sse2;
    case InstructionSet::Avx2:
        return avx2;
    case InstructionSet::Avx512:
        return avx512;
    }
    throw std::invalid_argument("unknown instruction set");
}

const Kernels& ChosenKernels() {
    return KernelsFor(ChosenInstructionSet());
}

} // namespace kestrova::lanes
