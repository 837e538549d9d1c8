// gxTimer: a periodic tick source on a thread of its own. The thread counts
// ticks and sets an auto-reset event; the program's thread waits for the event
// and takes the ticks counted since its previous wait.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vantor {

class gxTimer {
public:
    explicit gxTimer(int periodMs);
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
    std::thread thread_;
};

}  // namespace vantor
