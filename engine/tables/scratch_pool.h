#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kestrova {

// Buffers kept from one table to the next, lent to whichever thread asks: fresh ones cost more in
// the system's page faults than the search does. A pool and not thread_local objects: the Windows
// build's threads crash ending while such an object with a destructor is still alive.
template <class Scratch> class ScratchPool {
  public:
    // One scratch, the caller's alone until the loan ends; then back in the pool.
    class Loan {
      public:
        Loan(ScratchPool& pool, std::unique_ptr<Scratch> scratch)
            : pool_(pool), scratch_(std::move(scratch)) {}
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;
        ~Loan() { pool_.GiveBack(std::move(scratch_)); }
        Scratch& operator*() const { return *scratch_; }
        Scratch* operator->() const { return scratch_.get(); }

      private:
        ScratchPool& pool_;
        std::unique_ptr<Scratch> scratch_;
    };

    Loan Borrow() {
        std::unique_ptr<Scratch> scratch;
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                scratch = std::move(free_.back());
                free_.pop_back();
            }
        }
        if (!scratch)
            scratch = std::make_unique<Scratch>();
        return Loan(*this, std::move(scratch));
    }

  private:
    void GiveBack(std::unique_ptr<Scratch> scratch) noexcept {
        std::lock_guard lock(mutex_);
        // As many as were ever in use at once, which is the number of threads making tables.
        try {
            free_.push_back(std::move(scratch));
        } catch (...) {
            // Out of memory: the scratch is let go instead.
        }
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<Scratch>> free_;
};

} // namespace kestrova
