// Loading libcairo at run time and resolving the PDF printer's functions.
#include "platform/gdi/cairo_library.h"

#include <dlfcn.h>

namespace kstv::gdi {
namespace {

template <typename Function>
bool Bind(void* library, const char* soname, const char* name, Function* entry, std::string* why) {
  *entry = reinterpret_cast<Function>(dlsym(library, name));
  if (!*entry) *why = std::string(soname) + " has no " + name;
  return *entry != nullptr;
}

bool Resolve(void* library, const char* soname, CairoLibrary* table, std::string* why) {
#define KSTV_CAIRO_BIND(name) Bind(library, soname, "cairo_" #name, &table->name, why)&&
  return KSTV_CAIRO_FUNCTIONS(KSTV_CAIRO_BIND) true;
#undef KSTV_CAIRO_BIND
}

struct Loaded {
  bool ok = false;
  std::string why;  // what failed, when !ok
  CairoLibrary table;
};

}  // namespace

bool LoadCairoFrom(const char* soname, CairoLibrary* table, std::string* why) {
  // Never closed once its functions are bound: cairo keeps caches and font
  // state that must not lose their code.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    *why = std::string("cannot load ") + soname + (error ? std::string(": ") + error : "");
    return false;
  }
  CairoLibrary filled;
  if (!Resolve(library, soname, &filled, why)) {
    dlclose(library);
    return false;
  }
  *table = filled;
  return true;
}

const CairoLibrary* LoadCairo(std::string* why) {
  static const Loaded l = [] {
    Loaded first;
    first.ok = LoadCairoFrom(kCairoLibraryName, &first.table, &first.why);
    return first;
  }();
  if (!l.ok && why) *why = l.why;
  return l.ok ? &l.table : nullptr;
}

}  // namespace kstv::gdi
