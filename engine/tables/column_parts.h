#pragma once

#include <exception>
#include <thread>
#include <vector>

namespace kestrova {

// Runs fill(part, first, end) for `parts` runs of columns of nearly equal length, the first on the
// calling thread and each other on a thread of its own, and returns once all are done. An
// exception of any part is thrown again here, after every thread has ended.
template <class Fill> void FillColumnsInParts(int columns, unsigned parts, Fill fill) {
    if (parts <= 1 || columns <= 1) {
        fill(0u, 0, columns);
        return;
    }
    if (parts > static_cast<unsigned>(columns))
        parts = static_cast<unsigned>(columns);
    const auto first = [&](unsigned part) {
        return static_cast<int>(static_cast<long>(columns) * part / parts);
    };
    std::vector<std::exception_ptr> failures(parts);
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    const auto run = [&](unsigned part) {
        try {
            fill(part, first(part), first(part + 1));
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    try {
        for (unsigned part = 1; part < parts; ++part)
            threads.emplace_back(run, part);
    } catch (...) {
        // A thread that could not start: its part is done here instead.
        for (unsigned part = static_cast<unsigned>(threads.size()) + 1; part < parts; ++part)
            run(part);
    }
    run(0);
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace kestrova
