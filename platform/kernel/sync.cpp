// Waiting for kernel objects and sleeping.
//
// Every waitable kind (mutexes of the desktop layer, processes) implements
// WaitableObject::Wait itself; this only finds the object behind a handle.

#include "platform/kernel/sync.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

#include "platform/kernel/clock.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/kobject.h"

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) {
  auto* object = dynamic_cast<kstv::kernel::WaitableObject*>(kstv::kernel::HandleObject(h));
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->Wait(milliseconds);
}

void Sleep(DWORD milliseconds) {
  if (KernelFakeTimeActive()) {
    // Tests: time passes at once and exactly.
    KernelAdvanceFakeTime(static_cast<std::int64_t>(milliseconds));
    return;
  }
  if (milliseconds == 0) {
    sched_yield();  // gives up the rest of the time slice, as Sleep(0) does
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) {  // never wakes, as documented
      timespec day{86400, 0};
      nanosleep(&day, nullptr);
    }
  }
  timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}
