// Kernel objects behind HANDLE values, for the platform's other layers
// (shared memory, mutexes, processes): each kind derives from KernelObject
// and CloseHandle destroys whatever kind a handle stands for.
#pragma once

#include <memory>

#include "platform/kernel/wintypes.h"

namespace kstv::kernel {

// --- handle table -----------------------------------------------------------
// Every object a HANDLE stands for derives from KernelObject; CloseHandle
// destroys whatever kind it is.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Takes ownership and returns the new handle (never null, never
// INVALID_HANDLE_VALUE).
HANDLE AddHandle(std::unique_ptr<KernelObject> object);
// The object behind a live handle, null for an unknown one.
KernelObject* HandleObject(HANDLE h);
// Destroys the object; false for an unknown handle.
bool RemoveHandle(HANDLE h);

}  // namespace kstv::kernel

namespace kstv::kernel {

// An object a thread can wait for (a mutex, a process). Wait answers one of
// WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT or WAIT_FAILED.
class WaitableObject : public KernelObject {
 public:
  virtual DWORD Wait(DWORD milliseconds) = 0;
};

}  // namespace kstv::kernel
