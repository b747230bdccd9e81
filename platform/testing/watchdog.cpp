/*
 * Ends the whole test process with exit code 3 unless the Watchdog is destroyed within its
 * seconds. A thread sleeps on the condition variable; Stage only changes the name it would print
 * and does not extend the time.
 */
#include "platform/testing/watchdog.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace kstv::testing {

struct Watchdog::State {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::string stage = "start";
  std::thread thread;
};

Watchdog::Watchdog(int seconds) : state_(std::make_unique<State>()) {
  State* s = state_.get();
  s->thread = std::thread([s, seconds] {
    std::unique_lock<std::mutex> lock(s->m);
    // The predicate makes spurious wake-ups harmless and catches a done set before the wait began.
    if (!s->cv.wait_for(lock, std::chrono::seconds(seconds), [s] { return s->done; })) {
      std::fprintf(stderr, "test hung for %d s in: %s\n", seconds, s->stage.c_str());
      std::fflush(stderr);
      _exit(3);
    }
  });
}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(state_->m);
    state_->done = true;
  }
  state_->cv.notify_all();
  // The thread uses State through a raw pointer, so it must finish before state_ is freed.
  state_->thread.join();
}

void Watchdog::Stage(const std::string& stage) {
  std::lock_guard<std::mutex> lock(state_->m);
  state_->stage = stage;
}

}  // namespace kstv::testing
