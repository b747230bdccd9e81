// The screen the windows are laid out on: its bounds and work area as the
// display backend reports them (a fixed screen headless), the system
// metrics that follow from them, SystemParametersInfo's work area, and the
// cascade of places CW_USEDEFAULT gives top-level windows.
#include <cstdint>

#include "platform/desktop/desktop.h"
#include "platform/kernel/handles.h"
#include "platform/window/winimpl.h"
#include "platform/window/window.h"

namespace kstv::window {
namespace {

ScreenAreaSource gSource = nullptr;

// The cascade's next slot, shared by the desktop's processes as the
// system keeps it for all programs: slot n lies n caption heights right of
// and below the work area's corner. It lives while a program of the
// desktop holds it (a fresh desktop starts at the corner).
constexpr char kCascadeName[] = "KstvWindowCascade";

std::uint32_t* CascadeSlot() {
  static std::uint32_t* slot = [] {
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(std::uint32_t),
                                       kCascadeName);
    void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(std::uint32_t)) : nullptr;
    // The mapping stays open for the life of the process: closing it would
    // let the slot go when the last program holding it ends.
    static std::uint32_t own = 0;  // no desktop: this process cascades alone
    return view ? static_cast<std::uint32_t*>(view) : &own;
  }();
  return slot;
}

}  // namespace

void SetScreenAreaSource(ScreenAreaSource source) { gSource = source; }

void GetScreenArea(RECT* bounds, RECT* workArea) {
  RECT b{0, 0, kHeadlessScreenWidth, kHeadlessScreenHeight}, w = b;
  if (gSource) {
    RECT sb{}, sw{};
    if (gSource(&sb, &sw) && sb.right > sb.left && sb.bottom > sb.top) {
      b = sb;
      // A work area that is empty or reaches outside the screen is the
      // screen's own.
      const bool inside = sw.left >= sb.left && sw.top >= sb.top && sw.right <= sb.right && sw.bottom <= sb.bottom;
      w = inside && sw.right > sw.left && sw.bottom > sw.top ? sw : sb;
    }
  }
  if (bounds) *bounds = b;
  if (workArea) *workArea = w;
}

POINT NextCascadePosition(int width, int height) {
  RECT work{};
  GetScreenArea(nullptr, &work);
  const int step = GetSystemMetrics(SM_CYCAPTION);
  std::uint32_t* slot = CascadeSlot();
  std::uint32_t n = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
  for (;;) {
    std::uint32_t use = n;
    const long long offset = static_cast<long long>(use) * step;
    if (use != 0 && (work.left + offset + width > work.right || work.top + offset + height > work.bottom)) use = 0;
    if (__atomic_compare_exchange_n(slot, &n, use + 1, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
      const LONG d = static_cast<LONG>(use) * step;
      return POINT{work.left + d, work.top + d};
    }
    // Another program took a slot meanwhile: n holds the one now next.
  }
}

}  // namespace kstv::window

using namespace kstv::window;

int GetSystemMetrics(int index) {
  RECT screen{}, work{};
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CXMAXTRACK:
    case SM_CYMAXTRACK:
    case SM_CXMAXIMIZED:
    case SM_CYMAXIMIZED:
      GetScreenArea(&screen, &work);
      break;
    default:
      return SystemMetric(index);
  }
  switch (index) {
    // Windows have no borders here: a maximised one covers the work area
    // exactly and the mouse may size one up to the whole screen.
    case SM_CXSCREEN:
    case SM_CXMAXTRACK: return screen.right - screen.left;
    case SM_CYSCREEN:
    case SM_CYMAXTRACK: return screen.bottom - screen.top;
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: return work.right - work.left;
    case SM_CYMAXIMIZED: return work.bottom - work.top;
    case SM_CYFULLSCREEN: return work.bottom - work.top - SystemMetric(SM_CYCAPTION);
  }
  return 0;
}

BOOL SystemParametersInfo(UINT action, UINT, void* param, UINT) {
  if (action != SPI_GETWORKAREA || !param) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  GetScreenArea(nullptr, static_cast<RECT*>(param));
  return TRUE;
}
