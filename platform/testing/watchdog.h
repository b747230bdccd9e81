// A bound on a whole multi-process test. A test that hangs inside a
// synchronous send never reaches its own bounded waits; the watchdog ends
// the process after the given time, naming the stage the test was in.
#pragma once

#include <memory>
#include <string>

namespace kstv::testing {

class Watchdog {
 public:
  explicit Watchdog(int seconds);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  // What the test does now (written to standard error if it hangs).
  void Stage(const std::string& stage);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kstv::testing
