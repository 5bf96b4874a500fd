// One libFuzzer program per check: KESTROVA_FUZZ_CHECK names the check this one runs.
#include "fuzz_checks.h"

#ifndef KESTROVA_FUZZ_CHECK
#error "KESTROVA_FUZZ_CHECK names the check, e.g. CheckGimpPalette"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrova::fuzz::KESTROVA_FUZZ_CHECK(data, size);
    return 0;
}
