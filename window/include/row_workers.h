// A few helper threads that share a frame's rows out with the calling thread,
// so a whole new frame is converted in a fraction of the time one thread
// takes. Between frames the helpers sleep: no wake-ups while the program
// waits.
#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace screen {

class RowWorkers {
public:
    // Rows first to first + count - 1.
    using Work = std::function<void(int first, int count)>;

    // One helper for each processor this process may run on beyond the first,
    // up to max_helpers.
    static int default_helpers();
    static constexpr int max_helpers = 3;
    // Fewer rows than this are not worth waking a helper for.
    static constexpr int min_rows_per_part = 48;

    explicit RowWorkers(int helpers = default_helpers());
    ~RowWorkers();
    RowWorkers(const RowWorkers&) = delete;
    RowWorkers& operator=(const RowWorkers&) = delete;

    // Runs work over rows first to first + count - 1 in consecutive parts, one
    // of them on the calling thread; returns when every part is done.
    void run(int first, int count, const Work& work);
    int helpers() const { return helpers_; }

private:
    struct Part {
        int first = 0;
        int count = 0;
    };
    void helper(int index);

    int helpers_;
    std::vector<std::thread> threads_;  // started at the first run that needs them
    std::mutex mutex_;
    std::condition_variable start_, done_;
    const Work* work_ = nullptr;
    std::array<Part, max_helpers> parts_{};  // parts_[i] is helper i's
    long generation_ = 0;                    // one more for each run handed to the helpers
    int running_ = 0;                        // helpers still working on this generation
    bool stopping_ = false;
};

}  // namespace screen
