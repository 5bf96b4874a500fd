#pragma once

// The vector instruction sets the engine's lanes are built for, and the one they run with: the
// best this processor and its system offer, unless one is forced (the tests and benchmarks force
// each in turn).

#include <optional>
#include <string_view>
#include <vector>

namespace kestrova {

enum class InstructionSet { Sse2, Avx2, Avx512 };

std::string_view InstructionSetName(InstructionSet set);

// Those built in that this machine can run, oldest first; SSE2 is always among them.
std::vector<InstructionSet> InstructionSetsOfThisMachine();

// The forced one, or else the last of InstructionSetsOfThisMachine().
InstructionSet ChosenInstructionSet();

// Nothing returns to the best. Throws std::invalid_argument for one this machine cannot run.
// Not for use while a table is being made on another thread.
void ForceInstructionSet(std::optional<InstructionSet> set);

} // namespace kestrova
