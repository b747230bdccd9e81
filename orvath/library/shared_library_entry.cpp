// The load and unload of liborvath.so: the process attach and detach of the
// engine library. Compiled into the shared library only. The module handle
// is the library's base address in the process, as the system gives a
// module's handle.
#include <dlfcn.h>

#include "orvath/library/library_state.h"

namespace {

HMODULE OwnModule() {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(&OwnModule), &info) ? info.dli_fbase : nullptr;
}

__attribute__((constructor)) void AttachProcess() { OrvathProcessAttach(OwnModule()); }

__attribute__((destructor)) void DetachProcess() { OrvathProcessDetach(); }

}  // namespace
