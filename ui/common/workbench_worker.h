#pragma once

// The workbench's engine work, off the window's thread: one thread a workbench, taking only the
// newest job waiting. Each result waits in the worker until the window's thread takes it, woken by
// a note the window posts to itself. Closing never waits for the thread: it finishes the job it
// has and ends, and its result goes nowhere.

#include "workbench_session.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace kestrova::ui {

class WorkbenchWorker : public std::enable_shared_from_this<WorkbenchWorker> {
  public:
    // Runs on the worker's thread each time a result waits, while the worker is open; it posts a
    // note to the window's thread, which then calls Take. It is handed the worker, which may be
    // gone by the time the note arrives.
    using Ready = std::function<void(std::weak_ptr<WorkbenchWorker> worker)>;

    struct Done {
        std::uint64_t number = 0;
        WorkbenchResult result;
    };

    static std::shared_ptr<WorkbenchWorker> Start(Ready ready);

    // The job replaces any still waiting.
    void Post(std::shared_ptr<const WorkbenchJob> job);
    // From the window's thread: the result waiting, nothing once closed.
    std::optional<Done> Take();
    // From the window's thread: no note is posted and nothing taken after this returns.
    void Close();

  private:
    explicit WorkbenchWorker(Ready ready) : ready_(std::move(ready)) {}
    void Run();

    Ready ready_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<const WorkbenchJob> waiting_;
    std::optional<Done> done_;
    bool closed_ = false;
};

} // namespace kestrova::ui
