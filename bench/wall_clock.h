#pragma once

// Wall-clock time for the benchmarks that drive a window: milliseconds since a moment, and the
// median of several runs.

#include <algorithm>
#include <chrono>
#include <vector>

namespace kestrova::bench {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace kestrova::bench
