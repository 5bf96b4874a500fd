/*
 * Asks the processor and the system which instruction sets can run here and picks one for callers.
 * A forced set, held in a function-local static, wins over the best one, which is worked out once
 * and kept. The check that builds the list also guards what may be forced.
 */
#include "colour/instruction_set.h"

#include <xsimd/config/xsimd_cpuid.hpp>

#include <stdexcept>
#include <string>

namespace kestrova {

namespace {

std::optional<InstructionSet>& Forced() {
    static std::optional<InstructionSet> forced;
    return forced;
}

// xsimd reads what the processor has; GCC's check also asks whether the system saves the wider
// registers, without which the processor's word is not enough.
bool Runs(InstructionSet set) {
    const auto& has = xsimd::available_architectures();
    switch (set) {
    case InstructionSet::Sse2:
        return true;
    case InstructionSet::Avx2:
        // A processor with AVX2 but without FMA does not qualify, since both must be present.
        return has.avx2 && has.fma3_avx2 && __builtin_cpu_supports("avx2") &&
               __builtin_cpu_supports("fma");
    case InstructionSet::Avx512:
        return has.avx512f && __builtin_cpu_supports("avx512f");
    }
    return false;
}

} // namespace

std::string_view InstructionSetName(InstructionSet set) {
    switch (set) {
    case InstructionSet::Sse2:
        return "sse2";
    case InstructionSet::Avx2:
        return "avx2";
    case InstructionSet::Avx512:
        return "avx512";
    }
    throw std::invalid_argument("unknown instruction set");
}

std::vector<InstructionSet> InstructionSetsOfThisMachine() {
    std::vector<InstructionSet> sets;
    // The order matters: ChosenInstructionSet takes the last entry as the best.
    for (InstructionSet set : {InstructionSet::Sse2, InstructionSet::Avx2, InstructionSet::Avx512})
        if (Runs(set))
            sets.push_back(set);
    return sets;
}

InstructionSet ChosenInstructionSet() {
    if (Forced())
        return *Forced();
    // Runs accepts SSE2 unconditionally, so the list is never empty and back() has an element.
    static const InstructionSet best = InstructionSetsOfThisMachine().back();
    return best;
}

void ForceInstructionSet(std::optional<InstructionSet> set) {
    // Checked before the store, so a refused set leaves the earlier choice standing.
    if (set && !Runs(*set))
        throw std::invalid_argument("this machine cannot run " +
                                    std::string(InstructionSetName(*set)));
    Forced() = set;
}

} // namespace kestrova
