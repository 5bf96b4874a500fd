/*
 * Passes each input libFuzzer generates, unchanged, to the colour table check.
 */
#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrova::fuzz::CheckActPalette(data, size);
    return 0;
}
