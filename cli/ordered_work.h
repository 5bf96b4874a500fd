#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kestrova::cli {

// Makes the results of a run's items on several threads and hands them on one at a time, in the
// items' order (handOn(item, result)), on the calling thread: whatever the hand-off does (messages,
// saves, the report) happens exactly as if the items had been made one after another. At most
// `ahead` results wait to be handed on, so memory stays bounded however long the run. An exception
// thrown making an item is thrown again where that item would have been handed on.
template <typename Result, typename Make, typename HandOn>
void MakeInOrder(std::size_t count, unsigned threads, Make make, HandOn handOn) {
    if (threads <= 1 || count <= 1) {
        for (std::size_t item = 0; item < count; ++item) {
            Result result = make(item);
            handOn(item, result);
        }
        return;
    }
    struct Made {
        std::optional<Result> result;
        std::exception_ptr failure;
        bool done = false;
    };
    const std::size_t ahead = std::size_t{threads} * 4;
    std::mutex mutex;
    std::condition_variable madeOne; // the hand-off waits on it
    std::condition_variable roomNow; // the makers wait on it
    std::deque<Made> waiting;        // item handedOn + i at index i
    std::size_t nextToMake = 0;
    std::size_t handedOn = 0;
    bool stopping = false;

    auto maker = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            roomNow.wait(lock, [&] {
                return stopping || nextToMake >= count || nextToMake < handedOn + ahead;
            });
            if (stopping || nextToMake >= count)
                return;
            const std::size_t item = nextToMake++;
            waiting.resize(std::max(waiting.size(), item - handedOn + 1));
            lock.unlock();
            Made made;
            try {
                made.result.emplace(make(item));
            } catch (...) {
                made.failure = std::current_exception();
            }
            made.done = true;
            lock.lock();
            waiting[item - handedOn] = std::move(made);
            madeOne.notify_one();
        }
    };

    // Joined on every way out, a thrown hand-off included: no thread outlives the run.
    struct Makers {
        std::vector<std::thread> threads;
        std::mutex& mutex;
        std::condition_variable& roomNow;
        bool& stopping;
        ~Makers() {
            {
                std::lock_guard lock(mutex);
                stopping = true;
            }
            roomNow.notify_all();
            for (std::thread& thread : threads)
                thread.join();
        }
    } makers{{}, mutex, roomNow, stopping};
    for (unsigned i = 0; i < threads && i < count; ++i)
        makers.threads.emplace_back(maker);

    for (std::size_t item = 0; item < count; ++item) {
        Made made;
        {
            std::unique_lock lock(mutex);
            madeOne.wait(lock, [&] { return !waiting.empty() && waiting.front().done; });
            made = std::move(waiting.front());
            waiting.pop_front();
            ++handedOn;
        }
        roomNow.notify_all();
        if (made.failure)
            std::rethrow_exception(made.failure);
        handOn(item, *made.result);
    }
}

} // namespace kestrova::cli
