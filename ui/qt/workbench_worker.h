#pragma once

// The workbench's engine work, off the window's thread: one thread a workbench, taking only the
// newest job waiting, handing each result to the window's thread. Closing never waits for it: the
// thread finishes the job it has and ends, and its result goes nowhere.

#include "workbench_session.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace kestrova::qt {

class WorkbenchWorker : public std::enable_shared_from_this<WorkbenchWorker> {
  public:
    // done runs on the window's thread with each result, while the worker is open.
    using Done = std::function<void(std::uint64_t number, ui::WorkbenchResult result)>;

    static std::shared_ptr<WorkbenchWorker> Start(Done done);

    // The job replaces any still waiting.
    void Post(std::shared_ptr<const ui::WorkbenchJob> job);
    // From the window's thread: no result is handed on after this returns.
    void Close();

  private:
    explicit WorkbenchWorker(Done done) : done_(std::move(done)) {}
    void Run();

    Done done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<const ui::WorkbenchJob> waiting_;
    bool closed_ = false;
};

} // namespace kestrova::qt
