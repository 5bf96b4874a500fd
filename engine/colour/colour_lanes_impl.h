/*
 * Converts colours and searches candidates for the nearest one, a batch of floats at a time, over
 * separate arrays for each coordinate. Near and NearBox each work out a limit and an array of
 * squared distances, then leave it to Keep to list the places that rounding cannot rule out.
 * NearestMany turns the loops round: its lanes hold different wanted colours, and the candidates
 * pass one by one. Candidate loops elsewhere step by whole batches and so rely on the caller's
 * padding. Make hands the functions out as a Kernels table.
 */
#pragma once

// The lanes' kernels for one instruction set, written once over xsimd's batches. Included only by
// colour_lanes_<set>.cpp, each built for its own instruction set: nothing here may be an inline
// function that other files also use, or the linker could keep this build of it for them.

#include "colour/colour_lanes.h"

#include <xsimd/xsimd.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace kestrova::lanes {

// The sRGB transfer function as floats, one per component value (colour_lanes.cpp).
const float* LinearLightFloats();

namespace {

// The unnamed namespace gives each including file its own copy, so the linker cannot merge builds
// made for different instruction sets.
template <class Arch> struct LanesOf {
    using Floats = xsimd::batch<float, Arch>;
    static constexpr std::size_t Width = Floats::size;
    // Callers pad for MostLanes; a wider batch would read and write beyond that padding.
    static_assert(Width <= MostLanes);

    static void Oklab(const ColorValue* colours, std::size_t count, float* L, float* a, float* b) {
        const float* linear = LinearLightFloats();
        for (std::size_t at = 0; at < count; at += Width) {
            alignas(64) float red[Width], green[Width], blue[Width];
            // With 10 colours and a Width of 8, the second batch has only 2 real ones.
            const std::size_t here = count - at < Width ? count - at : Width;
            for (std::size_t k = 0; k < Width; ++k) {
                // Spare lanes repeat the batch's first colour, so nothing past count is read and
                // the colour array needs no padding.
                const ColorValue colour = colours[at + (k < here ? k : 0)];
                // Not RedOf and the like: see above.
                red[k] = linear[colour & 0xFF];
                green[k] = linear[colour >> 8 & 0xFF];
                blue[k] = linear[colour >> 16 & 0xFF];
            }
            const Floats r = Floats::load_aligned(red);
            const Floats g = Floats::load_aligned(green);
            const Floats bl = Floats::load_aligned(blue);
            const Floats l =
                xsimd::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * bl);
            const Floats m =
                xsimd::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * bl);
            const Floats s =
                xsimd::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * bl);
            alignas(64) float out[3][Width];
            (0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s).store_aligned(out[0]);
            (1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s).store_aligned(out[1]);
            (0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s).store_aligned(out[2]);
            // Only the real lanes are copied out, so the output arrays need no padding either.
            for (std::size_t k = 0; k < here; ++k) {
                L[at + k] = out[0][k];
                a[at + k] = out[1][k];
                b[at + k] = out[2][k];
            }
        }
    }

    static Floats Squared(Formula formula, const float* c0, const float* c1, const float* c2,
                          std::size_t at, const Floats& w0, const Floats& w1, const Floats& w2) {
        const Floats x0 = Floats::load_unaligned(c0 + at);
        const Floats d0 = w0 - x0;
        const Floats d1 = w1 - Floats::load_unaligned(c1 + at);
        const Floats d2 = w2 - Floats::load_unaligned(c2 + at);
        if (formula == Formula::Euclidean)
            return d0 * d0 + d1 * d1 + d2 * d2;
        // The weights depend on both reds. For reds 200 and 100 with equal green and blue, redSum
        // is 300, the red weight 1324 and the result 1324 * 10000 = 13240000.
        const Floats redSum = w0 + x0;
        return (1024.0f + redSum) * (d0 * d0) + 2048.0f * (d1 * d1) +
               (1534.0f - redSum) * (d2 * d2);
    }

    static float Distances(Formula formula, const float* c0, const float* c1, const float* c2,
                           std::size_t count, const float wanted[3], float* out) {
        const Floats w0(wanted[0]), w1(wanted[1]), w2(wanted[2]);
        // Larger than any distance expected here, and the result when count is 0. Lanes past count
        // also enter the minimum, so padding must not lie nearer than the nearest candidate.
        Floats least(3.0e38f);
        for (std::size_t at = 0; at < count; at += Width) {
            const Floats d = Squared(formula, c0, c1, c2, at, w0, w1, w2);
            d.store_unaligned(out + at);
            least = xsimd::min(least, d);
        }
        return Least(least);
    }

    static std::size_t Near(Formula formula, const float* c0, const float* c1, const float* c2,
                            std::size_t count, const float wanted[3], double rho, double eta,
                            float* squared, std::uint16_t* places) {
        const float least = Distances(formula, c0, c1, c2, count, wanted, squared);
        return Keep(least, squared, count, rho, eta, places);
    }

    static std::size_t NearBox(Formula formula, const float* c0, const float* c1, const float* c2,
                               std::size_t count, const float lo[3], const float hi[3], double rho,
                               double eta, float* squared, std::uint16_t* places) {
        const Floats lo0(lo[0]), lo1(lo[1]), lo2(lo[2]);
        const Floats hi0(hi[0]), hi1(hi[1]), hi2(hi[2]);
        const Floats zero(0.0f);
        // Some candidate is at most this far from every point of the box, so one whose least
        // distance is greater cannot be nearest anywhere in it. On one axis, with a box from 10 to
        // 20, a candidate at 25 has gap 5 and far side 15; one at 40 has gap 20, and 400 exceeds
        // 225, so it is out unless the error margins are wide enough to keep it.
        Floats leastFarthest(3.0e38f);
        for (std::size_t at = 0; at < count; at += Width) {
            const Floats x0 = Floats::load_unaligned(c0 + at);
            const Floats x1 = Floats::load_unaligned(c1 + at);
            const Floats x2 = Floats::load_unaligned(c2 + at);
            // On each axis the gap to the box (0 inside it) and the distance to its far side.
            const Floats g0 = xsimd::max(xsimd::max(lo0 - x0, x0 - hi0), zero);
            const Floats g1 = xsimd::max(xsimd::max(lo1 - x1, x1 - hi1), zero);
            const Floats g2 = xsimd::max(xsimd::max(lo2 - x2, x2 - hi2), zero);
            const Floats f0 = xsimd::max(x0 - lo0, hi0 - x0);
            const Floats f1 = xsimd::max(x1 - lo1, hi1 - x1);
            const Floats f2 = xsimd::max(x2 - lo2, hi2 - x2);
            Floats nearest, farthest;
            if (formula == Formula::Euclidean) {
                nearest = g0 * g0 + g1 * g1 + g2 * g2;
                farthest = f0 * f0 + f1 * f1 + f2 * f2;
            } else {
                // Each weight at its least, or greatest, for the reds of the box.
                nearest = (1024.0f + lo0 + x0) * (g0 * g0) + 2048.0f * (g1 * g1) +
                          (1534.0f - hi0 - x0) * (g2 * g2);
                farthest = (1024.0f + hi0 + x0) * (f0 * f0) + 2048.0f * (f1 * f1) +
                           (1534.0f - lo0 - x0) * (f2 * f2);
            }
            nearest.store_unaligned(squared + at);
            leastFarthest = xsimd::min(leastFarthest, farthest);
        }
        return Keep(Least(leastFarthest), squared, count, rho, eta, places);
    }

    static void NearestMany(Formula formula, const float* c0, const float* c1, const float* c2,
                            std::size_t candidates, const float* w0, const float* w1,
                            const float* w2, std::size_t count, double rho, double eta,
                            std::uint16_t* places, std::uint8_t* decided) {
        // near()'s bound on the root of a kept candidate's squared distance, a r + b for the
        // least r, squared and rounded up past the few float roundings on the way.
        const Floats a(static_cast<float>((1 + rho) / (1 - rho)));
        // Solving near()'s rule for r gives r <= sqrt(s) (1 + rho) / (1 - rho) + 2 eta / (1 -
        // rho), which needs rho below 1.
        const Floats b(static_cast<float>(2 * eta / (1 - rho)));
        const Floats up(1 + 1e-5f);
        alignas(64) float where[Width];
        alignas(64) float sure[Width];
        for (std::size_t at = 0; at < count; at += Width) {
            const Floats x0 = Floats::load_unaligned(w0 + at);
            const Floats x1 = Floats::load_unaligned(w1 + at);
            const Floats x2 = Floats::load_unaligned(w2 + at);
            // Places travel as floats beside the distances so that one mask selects both; every
            // 16-bit place is exact in a float.
            Floats best(3.0e38f), second(3.0e38f), place(0.0f);
            // Each candidate is spread over all lanes, so the candidate arrays need no padding
            // here, unlike the wanted ones.
            for (std::size_t j = 0; j < candidates; ++j) {
                const Floats d0 = x0 - Floats(c0[j]);
                const Floats d1 = x1 - Floats(c1[j]);
                const Floats d2 = x2 - Floats(c2[j]);
                Floats d;
                if (formula == Formula::Euclidean) {
                    d = d0 * d0 + d1 * d1 + d2 * d2;
                } else {
                    const Floats redSum = x0 + Floats(c0[j]);
                    d = (1024.0f + redSum) * (d0 * d0) + 2048.0f * (d1 * d1) +
                        (1534.0f - redSum) * (d2 * d2);
                }
                // Strictly nearer only: an equal one becomes the second, and so undecided.
                const auto nearer = d < best;
                // This must come before best is overwritten, because the old best becomes the
                // second. Distances 9, 4, 4 leave best 4 at place 1 and second 4, so the tie stays
                // undecided.
                second = xsimd::select(nearer, best, xsimd::min(second, d));
                place = xsimd::select(nearer, Floats(static_cast<float>(j)), place);
                best = xsimd::select(nearer, d, best);
            }
            // With rho 0 and eta 0.5, a best of 9 has root 3 and reach 4, so keep is just above
            // 16: a second of 20 decides the colour, one of 15 does not.
            const Floats reach = a * xsimd::sqrt(best) + b;
            const Floats keep = reach * reach * up;
            place.store_aligned(where);
            xsimd::select(second > keep, Floats(1.0f), Floats(0.0f)).store_aligned(sure);
            // Lanes past count were computed from padding; their results are dropped.
            const std::size_t here = count - at < Width ? count - at : Width;
            for (std::size_t k = 0; k < here; ++k) {
                places[at + k] = static_cast<std::uint16_t>(where[k]);
                decided[at + k] = sure[k] != 0.0f;
            }
        }
    }

    // Reduces a batch to its smallest lane through a stored copy.
    static float Least(const Floats& values) {
        alignas(64) float lanes[Width];
        values.store_aligned(lanes);
        float result = lanes[0];
        for (std::size_t k = 1; k < Width; ++k)
            result = lanes[k] < result ? lanes[k] : result;
        return result;
    }

    // The places whose squared distance may still be as near as least's, by near()'s rule.
    static std::size_t Keep(float least, const float* squared, std::size_t count, double rho,
                            double eta, std::uint16_t* places) {
        // Worked in double so the limit itself adds little rounding. For least 4, rho 0 and eta
        // 0.1 the root may reach 2.2, so squared distances up to about 4.84 stay. With rho and eta
        // not negative, the nearest candidate itself passes.
        const double most = std::sqrt(double(least)) * (1 + rho) + eta;
        const double keep = (most + eta) / (1 - rho);
        // Rounded up past any rounding of the float it becomes.
        const float keepScalar = static_cast<float>(keep * keep * (1 + 1e-6));
        const Floats keepSquared(keepScalar);
        // Places are written in increasing order as 16-bit numbers, so count may not exceed 65536.
        std::size_t kept = 0;
        for (std::size_t at = 0; at < count; at += Width) {
            // Most batches can be passed over with this one test. Padding lanes may set it off
            // too, which is why the loop below stops at count and tests each value again.
            if (!xsimd::any(Floats::load_unaligned(squared + at) <= keepSquared))
                continue;
            const std::size_t end = count - at < Width ? count : at + Width;
            for (std::size_t k = at; k < end; ++k)
                if (squared[k] <= keepScalar)
                    places[kept++] = static_cast<std::uint16_t>(k);
        }
        return kept;
    }

    static std::size_t Nearest(Formula formula, const float* c0, const float* c1, const float* c2,
                               std::size_t count, const float wanted[3]) {
        const Floats w0(wanted[0]), w1(wanted[1]), w2(wanted[2]);
        alignas(64) float steps[Width];
        for (std::size_t k = 0; k < Width; ++k)
            steps[k] = static_cast<float>(k);
        // Holds the candidate index of each lane: 0 to 7 for a Width of 8, then 8 to 15 after the
        // loop adds Width.
        Floats place = Floats::load_aligned(steps);
        // With no candidates these stay as they are and the result is place 0, so the caller must
        // rule out a count of 0.
        Floats least(3.0e38f), where(0.0f);
        // Strictly nearer only, so each lane keeps its first nearest.
        for (std::size_t at = 0; at < count; at += Width, place += static_cast<float>(Width)) {
            const Floats d = Squared(formula, c0, c1, c2, at, w0, w1, w2);
            const auto nearer = d < least;
            least = xsimd::select(nearer, d, least);
            where = xsimd::select(nearer, place, where);
        }
        alignas(64) float lanes[Width], places[Width];
        least.store_aligned(lanes);
        where.store_aligned(places);
        std::size_t best = 0;
        // Lane order is not candidate order, so ties between lanes go to the smaller place. With a
        // Width of 8 and equal least distances at places 9 and 2, lane 1 is met first, but lane 2
        // wins because 2 is below 9.
        for (std::size_t k = 1; k < Width; ++k)
            if (lanes[k] < lanes[best] || (lanes[k] == lanes[best] && places[k] < places[best]))
                best = k;
        return static_cast<std::size_t>(places[best]);
    }

    // Filled by position, so the order here must follow the fields of Kernels.
    static Kernels Make() { return {Oklab, Distances, Near, NearBox, NearestMany, Nearest}; }
};

} // namespace

} // namespace kestrova::lanes
