// Ticks follow a steady schedule (start + n * period), so the average rate is
// exact even when a wake-up comes late.
#include "gx/gxtimer.h"

#include <chrono>

#include "gx/harness.h"

namespace vantor {

gxTimer::gxTimer(int periodMs, gxHarness* virtualClock) : periodMs_(periodMs), clock_(virtualClock) {
    if (clock_) startUs_ = clock_->nowUs();
    else thread_ = std::thread([this] { tickLoop(); });
}

gxTimer::~gxTimer() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    event_.notify_all();
    thread_.join();
}

void gxTimer::tickLoop() {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        next += std::chrono::milliseconds(periodMs_);
        if (event_.wait_until(lock, next, [this] { return stopping_; })) break;
        ticksPut_.fetch_add(1, std::memory_order_relaxed);
        signalled_ = true;
        event_.notify_all();
    }
}

int gxTimer::wait() {
    if (clock_) {
        // The same steady schedule on the virtual clock: wait for the tick
        // after the last one taken when none has passed, take all that have.
        int64_t period = int64_t{periodMs_} * 1000;
        clock_->advanceTo(startUs_ + (int64_t{ticksTaken_} + 1) * period);
        uint32_t put = static_cast<uint32_t>((clock_->nowUs() - startUs_) / period);
        int result = static_cast<int>(put - ticksTaken_);
        ticksTaken_ = put;
        return result;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    while (!signalled_) event_.wait_for(lock, std::chrono::milliseconds(1000));
    signalled_ = false;
    uint32_t put = ticksPut_.load(std::memory_order_relaxed);
    int result = static_cast<int>(put - ticksTaken_);
    ticksTaken_ = put;
    return result;
}

}  // namespace vantor
