/*
 * Splits a range of rows between the calling thread and helper threads, and returns once the whole
 * range is done. run publishes the parts under mutex_ and raises generation_; each helper wakes,
 * does its part unlocked and lowers running_, and the last one wakes the caller. Helpers start
 * when first needed and sleep between runs.
 */
#include "row_workers.h"

#include <sched.h>

#include <algorithm>
#include <array>

namespace screen {

int RowWorkers::default_helpers() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int processors = 1;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        processors = CPU_COUNT(&allowed);
    } else {
        processors = static_cast<int>(std::thread::hardware_concurrency());
    }
    // The calling thread takes a part itself, so 1 allowed processor gives no helpers.
    return std::clamp(processors - 1, 0, max_helpers);
}

RowWorkers::RowWorkers(int helpers) : helpers_(std::clamp(helpers, 0, max_helpers)) {}

RowWorkers::~RowWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void RowWorkers::run(int first, int count, const Work& work) {
    const int parts = std::clamp(count / min_rows_per_part, 1, helpers_ + 1);
    if (parts == 1) {
        if (count > 0) work(first, count);
        return;
    }
    // Consecutive parts of nearly equal size; the caller takes the first.
    std::array<Part, max_helpers + 1> split{};
    for (int i = 0, at = first; i < parts; ++i) {
        // The first parts take the remainder, one row each: 10 rows in 3 parts make 4, 3 and 3.
        const int size = count / parts + (i < count % parts ? 1 : 0);
        split[static_cast<std::size_t>(i)] = {at, size};
        at += size;
    }
    {
        std::lock_guard lock(mutex_);
        while (static_cast<int>(threads_.size()) < parts - 1) {
            const int index = static_cast<int>(threads_.size());
            threads_.emplace_back([this, index] { helper(index); });
        }
        // Helpers beyond parts - 1 get an empty part.
        std::copy(split.begin() + 1, split.end(), parts_.begin());
        work_ = &work;
        // Counts helpers with an empty part too, since each one lowers running_ once per
        // generation.
        running_ = static_cast<int>(threads_.size());
        ++generation_;
    }
    start_.notify_all();
    work(split[0].first, split[0].count);
    std::unique_lock lock(mutex_);
    // Helpers reach work through a pointer to the caller's object, so run must outlast their use
    // of it.
    done_.wait(lock, [this] { return running_ == 0; });
    work_ = nullptr;
}

void RowWorkers::helper(int index) {
    long seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        const Part part = parts_[static_cast<std::size_t>(index)];
        const Work* work = work_;
        lock.unlock();
        if (part.count > 0) (*work)(part.first, part.count);
        lock.lock();
        if (--running_ == 0) done_.notify_one();
    }
}

}  // namespace screen
