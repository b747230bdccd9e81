// The one clock of the suite: tick count, wall time in UTC and local time.
//
// Real time comes from the host's realtime clock, the tick count from its
// monotonic clock. A fixed (fake) clock replaces both: wall time stands at the
// fixed instant and the tick count stands still, and both move only through
// KernelAdvanceFakeTime, so tests see the same times on every run.
#include "platform/kernel/clock.h"

#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace {

struct ClockState {
  std::mutex lock;
  bool envRead = false;       // KSTV_FAKE_TIME looked at
  bool fixed = false;         // fake clock in force
  std::int64_t fakeMs = 0;    // fixed wall time, milliseconds since 1970 (UTC)
  std::uint32_t fakeTick = 0; // tick count while fixed, milliseconds
  std::uint32_t tickOffset = 0; // added to the host's monotonic milliseconds
};

ClockState& State() {
  static ClockState state;
  return state;
}

std::int64_t HostRealMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::uint32_t HostTick() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

// Reads KSTV_FAKE_TIME once. The tick count of a clock fixed this way starts
// from the fixed instant (milliseconds, wrapped to 32 bits), so that every
// process of one test run sees the same ticks. Caller holds the lock.
void ReadEnvironmentOnce(ClockState& s) {
  if (s.envRead) return;
  s.envRead = true;
  const char* text = std::getenv("KSTV_FAKE_TIME");
  if (!text || !*text) return;
  char* end = nullptr;
  errno = 0;
  long long seconds = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return;  // not a number: the real clock stays
  s.fixed = true;
  s.fakeMs = static_cast<std::int64_t>(seconds) * 1000;
  s.fakeTick = static_cast<std::uint32_t>(static_cast<std::uint64_t>(s.fakeMs));
}

// Current wall time in milliseconds since 1970 (UTC).
std::int64_t NowMs() {
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  ReadEnvironmentOnce(s);
  return s.fixed ? s.fakeMs : HostRealMs();
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

void FillSystemTime(const tm& t, std::int64_t ms, SYSTEMTIME* st) {
  st->wYear = static_cast<WORD>(t.tm_year + 1900);
  st->wMonth = static_cast<WORD>(t.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(t.tm_wday);
  st->wDay = static_cast<WORD>(t.tm_mday);
  st->wHour = static_cast<WORD>(t.tm_hour);
  st->wMinute = static_cast<WORD>(t.tm_min);
  st->wSecond = static_cast<WORD>(t.tm_sec);
  st->wMilliseconds = static_cast<WORD>(ms - FloorDiv(ms, 1000) * 1000);
}

}  // namespace

DWORD GetTickCount() {
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  ReadEnvironmentOnce(s);
  if (s.fixed) return s.fakeTick;
  return HostTick() + s.tickOffset;  // unsigned: wraps at 2^32 like the original
}

std::int64_t KernelTime() { return FloorDiv(NowMs(), 1000); }

void GetSystemTime(SYSTEMTIME* st) {
  if (!st) return;
  std::int64_t ms = NowMs();
  time_t seconds = static_cast<time_t>(FloorDiv(ms, 1000));
  tm t{};
  gmtime_r(&seconds, &t);
  FillSystemTime(t, ms, st);
}

void GetLocalTime(SYSTEMTIME* st) {
  if (!st) return;
  std::int64_t ms = NowMs();
  time_t seconds = static_cast<time_t>(FloorDiv(ms, 1000));
  tm t{};
  tzset();  // tests change TZ; localtime_r alone need not notice
  localtime_r(&seconds, &t);
  FillSystemTime(t, ms, st);
}

void KernelSetFakeTime(std::int64_t secondsSince1970) {
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.envRead = true;  // an explicit setting overrides the environment
  if (!s.fixed) s.fakeTick = HostTick() + s.tickOffset;  // the tick stops where it is
  s.fixed = true;
  s.fakeMs = secondsSince1970 * 1000;
}

void KernelAdvanceFakeTime(std::int64_t milliseconds) {
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  ReadEnvironmentOnce(s);
  if (!s.fixed) return;  // the real clock moves by itself
  s.fakeMs += milliseconds;
  s.fakeTick += static_cast<std::uint32_t>(static_cast<std::uint64_t>(milliseconds));
}

void KernelClearFakeTime() {
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.envRead = true;
  if (s.fixed) s.tickOffset = s.fakeTick - HostTick();  // the tick goes on from where it stood
  s.fixed = false;
}

bool KernelFakeTimeActive() {
  ClockState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  ReadEnvironmentOnce(s);
  return s.fixed;
}
