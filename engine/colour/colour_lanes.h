#pragma once

// The colour conversions and distances of colour_difference.h in single precision, many at a
// time in vector lanes, for a quick first pass that only rules candidates out: each is within a
// known bound of its double-precision counterpart, and the exact answer is still decided in double
// precision.

#include "colour/instruction_set.h"
#include "palette/color_value.h"

#include <cstddef>
#include <cstdint>

namespace kestrova::lanes {

// Every OKLab coordinate from Oklab() lies within this of SrgbToOklab's, for every one of the
// 2^24 colours and every instruction set (the tests go through them all).
constexpr double OklabError = 2e-6;

// The lanes of the widest instruction set built in; coordinate arrays are padded to a multiple of
// this.
constexpr std::size_t MostLanes = 16;

// How a squared distance is summed from the three coordinates of two colours.
enum class Formula {
    Euclidean, // d0^2 + d1^2 + d2^2
    Redmean,   // (1024 + r1 + r2) dr^2 + 2048 dg^2 + (1534 - r1 - r2) db^2, coordinates r, g, b
};

struct Kernels {
    // OKLab L, a, b of count colours; the fourth byte is ignored.
    void (*oklab)(const ColorValue* colours, std::size_t count, float* L, float* a, float* b);
    // The squared distances from wanted to the candidates [0, count) of c0, c1, c2 into out, and
    // their least. Reads and writes up to MostLanes - 1 places past count, which the caller pads.
    float (*distances)(Formula formula, const float* c0, const float* c1, const float* c2,
                       std::size_t count, const float wanted[3], float* out);
    // The places in [0, count) of the candidates that may still be nearest to wanted: squared
    // distances as distances() gives them, s the least, those kept whose root r satisfies
    //     r (1 - rho) - eta <= sqrt(s) (1 + rho) + eta,
    // in increasing order; returns their count (at least one). squared: room for count +
    // MostLanes. Padding as for distances().
    std::size_t (*near)(Formula formula, const float* c0, const float* c1, const float* c2,
                        std::size_t count, const float wanted[3], double rho, double eta,
                        float* squared, std::uint16_t* places);
    // The places of the candidates that may be nearest to some point of the box [lo, hi]: as
    // near() for a point, squared holding each candidate's least squared distance to the box and
    // s the least of the candidates' greatest squared distances to it. Padding as for near().
    std::size_t (*nearBox)(Formula formula, const float* c0, const float* c1, const float* c2,
                           std::size_t count, const float lo[3], const float hi[3], double rho,
                           double eta, float* squared, std::uint16_t* places);
    // For each of count wanted colours, coordinates w0[k], w1[k], w2[k], the place among the
    // candidates [0, candidates) of its least squared distance, the first of equals; and whether
    // every other candidate is certainly farther by near()'s rule, decided[k] 1 then, else 0.
    // Reads up to MostLanes - 1 wanted colours past count, which the caller pads.
    void (*nearestMany)(Formula formula, const float* c0, const float* c1, const float* c2,
                        std::size_t candidates, const float* w0, const float* w1, const float* w2,
                        std::size_t count, double rho, double eta, std::uint16_t* places,
                        std::uint8_t* decided);
    // The first candidate of [0, count) at the least squared distance from wanted, with the same
    // padding rule (padding must be farther than every candidate).
    std::size_t (*nearest)(Formula formula, const float* c0, const float* c1, const float* c2,
                           std::size_t count, const float wanted[3]);
};

// Throws std::invalid_argument for an instruction set this machine cannot run.
const Kernels& KernelsFor(InstructionSet set);

// The kernels of ChosenInstructionSet().
const Kernels& ChosenKernels();

} // namespace kestrova::lanes
