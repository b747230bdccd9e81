// Loading libcairo at run time and resolving the PDF printer's functions.
#include "platform/gdi/cairo_library.h"

#include "platform/kernel/run_time_library.h"

namespace kstv::gdi {
namespace {

bool Resolve(void* library, const char* soname, CairoLibrary* table, std::string* why) {
#define KSTV_CAIRO_BIND(name) \
  kernel::BindRunTimeSymbol(library, soname, "cairo_" #name, &table->name, why)&&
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
  void* library = kernel::OpenRunTimeLibrary(soname, why);
  if (!library) return false;
  CairoLibrary filled;
  if (!Resolve(library, soname, &filled, why)) {
    kernel::CloseRunTimeLibrary(library);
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
