// gxTimer: a periodic tick source on a thread of its own. The thread counts
// ticks and sets an auto-reset event; the program's thread waits for the event
// and takes the ticks counted since its previous wait. Under the harness's
// virtual clock there is no thread: a wait moves the clock on to the next tick.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vantor {

class gxHarness;

class gxTimer {
public:
    // `virtualClock`: the harness whose virtual clock the timer follows, or null.
    explicit gxTimer(int periodMs, gxHarness* virtualClock = nullptr);
    ~gxTimer();
    // Blocks until at least one tick since the previous wait; the ticks since then.
    int wait();
    int periodMs() const { return periodMs_; }

private:
    void tickLoop();
    int periodMs_;
    std::atomic<uint32_t> ticksPut_{0};
    uint32_t ticksTaken_ = 0;
    std::mutex mutex_;
    std::condition_variable event_;
    bool signalled_ = false;
    bool stopping_ = false;
    gxHarness* clock_;
    int64_t startUs_ = 0;
    std::thread thread_;
};

}  // namespace vantor
