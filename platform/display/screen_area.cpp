// The screen's size and work area, asked of SDL for the window layer.
#include "platform/display/displayimpl.h"
#include "platform/display/sdl_library.h"

namespace kstv::display {

bool SdlScreenArea(RECT* bounds, RECT* workArea) {
  // The table is the one the backend loaded; asking again only answers it.
  const SdlLibrary* sdl = LoadSdl(nullptr);
  if (!sdl) return false;
  // Display 0 is the one SDL calls primary: where our screen coordinates
  // start. Its usable bounds are what the window manager's panels leave
  // (on X, the window manager's _NET_WORKAREA).
  SDL_Rect all{}, usable{};
  if (sdl->GetDisplayBounds(0, &all) != 0) return false;
  if (sdl->GetDisplayUsableBounds(0, &usable) != 0) usable = all;
  *bounds = RECT{all.x, all.y, all.x + all.w, all.y + all.h};
  *workArea = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
  return true;
}

}  // namespace kstv::display
