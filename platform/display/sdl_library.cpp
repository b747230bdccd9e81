// Loading libSDL2 at run time and resolving the screen backend's functions.
#include "platform/display/sdl_library.h"

#include "platform/kernel/run_time_library.h"

namespace kstv::display {
namespace {

struct Loaded {
  bool tried = false;
  bool ok = false;
  std::string why;  // what failed, when !ok
  SdlLibrary table;
};

bool Resolve(void* library, SdlLibrary* table, std::string* why) {
#define KSTV_SDL_BIND(name) \
  kernel::BindRunTimeSymbol(library, kSdlLibraryName, "SDL_" #name, &table->name, why)&&
  return KSTV_SDL_FUNCTIONS(KSTV_SDL_BIND) true;
#undef KSTV_SDL_BIND
}

}  // namespace

const SdlLibrary* LoadSdl(std::string* why) {
  static Loaded l;
  if (!l.tried) {
    l.tried = true;
    // The library stays loaded for the life of the process: SDL keeps
    // threads and X connections that must not lose their code.
    void* library = kernel::OpenRunTimeLibrary(kSdlLibraryName, &l.why);
    if (library) l.ok = Resolve(library, &l.table, &l.why);
  }
  if (!l.ok && why) *why = l.why;
  return l.ok ? &l.table : nullptr;
}

}  // namespace kstv::display
