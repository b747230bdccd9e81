// libSDL2, loaded the first time the screen is used: a program that runs
// headless (a batch run, CI) never maps SDL nor the forty-odd libraries it
// pulls in, and no program links it. The table holds the SDL functions the
// screen backend calls, each resolved by name from the loaded library; it is
// filled whole or not at all. SDL's header gives the types only.
#pragma once

#include <SDL.h>

#include <string>

namespace kstv::display {

// The SDL functions the screen backend uses, by their names without "SDL_"
// (SDL_BlitSurface is a macro over SDL_UpperBlit).
#define KSTV_SDL_FUNCTIONS(X)                                                                       \
  X(SetHint) X(InitSubSystem) X(QuitSubSystem) X(GetError) X(GetTicks) X(PollEvent)                 \
  X(GetModState) X(GetMouseState) X(GetWindowPosition) X(HasClipboardText) X(GetClipboardText)    \
  X(SetClipboardText)                                                                               \
  X(GetDisplayBounds) X(GetDisplayUsableBounds)                                                     \
  X(free) X(CreateWindow) X(DestroyWindow) X(ShowWindow) X(HideWindow) X(SetWindowPosition)         \
  X(SetWindowSize) X(SetWindowTitle) X(GetWindowID) X(GetWindowSurface) X(UpdateWindowSurface)    \
  X(CreateRGBSurfaceWithFormatFrom) X(UpperBlit) X(FreeSurface) X(CreateColorCursor)                \
  X(CreateSystemCursor) X(SetCursor) X(ShowCursor) X(FreeCursor) X(WarpMouseGlobal)                \
  X(EventState) X(AddEventWatch) X(DelEventWatch) X(GetKeyboardFocus) X(RaiseWindow) X(SetWindowInputFocus) \
  X(SetWindowModalFor) X(SetWindowAlwaysOnTop)

struct SdlLibrary {
#define KSTV_SDL_ENTRY(name) decltype(&::SDL_##name) name = nullptr;
  KSTV_SDL_FUNCTIONS(KSTV_SDL_ENTRY)
#undef KSTV_SDL_ENTRY
};

// The soname loaded: SDL2's stable binary interface.
inline constexpr char kSdlLibraryName[] = "libSDL2-2.0.so.0";

// Loads libSDL2 once and answers its table; null (with *why saying what is
// missing) when the library or one of its functions is not there.
const SdlLibrary* LoadSdl(std::string* why);

}  // namespace kstv::display
