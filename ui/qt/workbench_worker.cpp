#include "ui/qt/workbench_worker.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <thread>

namespace kestrova::qt {

std::shared_ptr<WorkbenchWorker> WorkbenchWorker::Start(Done done) {
    std::shared_ptr<WorkbenchWorker> worker(new WorkbenchWorker(std::move(done)));
    // Detached: it holds the worker alive itself, and nobody waits for it.
    std::thread([worker] { worker->Run(); }).detach();
    return worker;
}

void WorkbenchWorker::Post(std::shared_ptr<const ui::WorkbenchJob> job) {
    {
        const std::lock_guard lock(mutex_);
        waiting_ = std::move(job);
    }
    wake_.notify_one();
}

void WorkbenchWorker::Close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        waiting_.reset();
    }
    wake_.notify_one();
}

void WorkbenchWorker::Run() {
    for (;;) {
        std::shared_ptr<const ui::WorkbenchJob> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closed_ || waiting_; });
            if (closed_)
                return;
            job = std::move(waiting_);
        }
        std::shared_ptr<ui::WorkbenchResult> result;
        try {
            result = std::make_shared<ui::WorkbenchResult>(ui::RunWorkbenchJob(*job));
        } catch (const std::exception&) {
            // Out of memory: the views keep the last result; the next change tries again.
            continue;
        }
        const std::lock_guard lock(mutex_);
        if (closed_)
            return;
        // Posted while the window is open, so the application is still there; run on its thread,
        // where Close is called, so the check there holds.
        const std::weak_ptr<WorkbenchWorker> self = weak_from_this();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, number = job->number, result] {
                const std::shared_ptr<WorkbenchWorker> worker = self.lock();
                if (worker && !worker->closed_)
                    worker->done_(number, std::move(*result));
            },
            Qt::QueuedConnection);
    }
}

} // namespace kestrova::qt
