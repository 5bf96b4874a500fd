#include "workbench_worker.h"

#include <exception>
#include <thread>

namespace kestrova::ui {

std::shared_ptr<WorkbenchWorker> WorkbenchWorker::Start(Ready ready) {
    std::shared_ptr<WorkbenchWorker> worker(new WorkbenchWorker(std::move(ready)));
    // Detached: it holds the worker alive itself, and nobody waits for it.
    std::thread([worker] { worker->Run(); }).detach();
    return worker;
}

void WorkbenchWorker::Post(std::shared_ptr<const WorkbenchJob> job) {
    {
        const std::lock_guard lock(mutex_);
        waiting_ = std::move(job);
    }
    wake_.notify_one();
}

std::optional<WorkbenchWorker::Done> WorkbenchWorker::Take() {
    const std::lock_guard lock(mutex_);
    if (closed_)
        return std::nullopt;
    std::optional<Done> done = std::move(done_);
    done_.reset();
    return done;
}

void WorkbenchWorker::Close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        waiting_.reset();
        done_.reset();
    }
    wake_.notify_one();
}

void WorkbenchWorker::Run() {
    for (;;) {
        std::shared_ptr<const WorkbenchJob> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closed_ || waiting_; });
            if (closed_)
                return;
            job = std::move(waiting_);
        }
        std::optional<WorkbenchResult> result;
        try {
            result.emplace(RunWorkbenchJob(*job));
        } catch (const std::exception&) {
            // Out of memory: the views keep the last result; the next change tries again.
            continue;
        }
        const std::lock_guard lock(mutex_);
        if (closed_)
            return;
        // A result not yet taken is older than this one: the window takes only the newest.
        done_ = Done{job->number, std::move(*result)};
        // Under the lock, so that once Close has returned no note is posted.
        ready_(weak_from_this());
    }
}

} // namespace kestrova::ui
