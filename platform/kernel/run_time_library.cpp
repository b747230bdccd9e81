// Opening shared libraries at run time (dlopen) and finding their symbols.
#include "platform/kernel/run_time_library.h"

#include <dlfcn.h>

namespace kstv::kernel {

void* OpenRunTimeLibrary(const char* soname, std::string* why) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    *why = std::string("cannot load ") + soname + (error ? std::string(": ") + error : "");
  }
  return library;
}

void CloseRunTimeLibrary(void* library) {
  if (library) dlclose(library);
}

void* RunTimeSymbol(void* library, const char* soname, const char* name, std::string* why) {
  void* symbol = dlsym(library, name);
  if (!symbol) *why = std::string(soname) + " has no " + name;
  return symbol;
}

}  // namespace kstv::kernel
