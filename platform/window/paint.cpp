// Update regions and WM_PAINT, and the hooks through which the drawing
// layer and the screen backend take part.
//
// A window's update region is a list of disjoint rectangles in its client
// coordinates, kept beside the window record (keyed by handle) so the window
// code stays as it was. WM_PAINT is never queued: the queue asks
// NextPaintWindow when nothing is posted.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/window/paintimpl.h"
#include "platform/window/window.h"
#include "platform/window/winimpl.h"

using namespace kstv::window;

namespace {

struct PaintState {
  std::vector<RECT> region;  // client coordinates, disjoint
  bool erase = false;        // WM_ERASEBKGND due with the next BeginPaint
  bool internal = false;     // RDW_INTERNALPAINT: one WM_PAINT even without a region
  bool frame = false;        // WM_NCPAINT due before the next WM_PAINT
};

struct Hooks {
  std::vector<WindowObserver> observers;
  InputPoll poll = nullptr;
  DWORD maxWaitMs = 0;
  EraseBackgroundProc erase = nullptr;
  DefaultPaintProc paint = nullptr;
  EraseNowProc eraseNow = nullptr;
  RegionRectsProc regionRects = nullptr;
};

Hooks& H() {
  static Hooks h;
  return h;
}

std::map<DWORD, PaintState>& Paint() {
  static std::map<DWORD, PaintState> m;
  return m;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT ClientOf(const Window* w) { return ClientSizeOf(w); }

RECT Offset(RECT r, LONG dx, LONG dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// From the parent's client coordinates to the child's.
RECT IntoChild(const RECT& r, const Window* c) {
  POINT o = ClientOriginOf(c);
  return Offset(r, -c->rect.left - o.x, -c->rect.top - o.y);
}


bool IsChild(const Window* w) { return (w->style & WS_CHILD) != 0 && w->parent != 0; }

bool FilterMatches(const Window* w, HWND filter) {
  if (!filter) return true;
  DWORD want = IdFromHwnd(filter);
  for (const Window* x = w; x; x = IsChild(x) ? LocalId(x->parent) : nullptr)
    if (x->id == want) return true;
  return false;
}

// The window whose painting LockWindowUpdate holds (0: none).
DWORD g_lockedWindow = 0;

// Whether w is the locked window or lies under it.
bool InLockedTree(const Window* w) {
  if (!g_lockedWindow) return false;
  for (const Window* x = w; x; x = IsChild(x) ? LocalId(x->parent) : nullptr)
    if (x->id == g_lockedWindow) return true;
  return false;
}

bool NeedsPaint(DWORD id) {
  auto it = Paint().find(id);
  return it != Paint().end() && (!it->second.region.empty() || it->second.internal || it->second.frame);
}

void MarkFrame(Window* w) {
  if (HasNonClientArea(w)) Paint()[w->id].frame = true;
}

// Sends WM_NCPAINT when the window's non-client area is to be drawn.
void PaintFrameIfDue(DWORD id) {
  auto it = Paint().find(id);
  if (it == Paint().end() || !it->second.frame) return;
  it->second.frame = false;
  if (Window* w = LocalId(id)) CallProc(w, WM_NCPAINT, 1, 0);
}

void Forget(DWORD id) {
  auto it = Paint().find(id);
  if (it != Paint().end() && it->second.region.empty() && !it->second.internal && !it->second.erase &&
      !it->second.frame)
    Paint().erase(it);
}

// Adds r (client coordinates of w) to w's update region and, when w does
// not clip its children, to those of the children under it.
void InvalidateIn(Window* w, const RECT& r, bool erase, bool children) {
  RECT part;
  if (!IntersectRects(r, ClientOf(w), &part)) return;
  PaintState& p = Paint()[w->id];
  AddToRegion(&p.region, part);
  if (erase) p.erase = true;
  if (!children) return;
  for (DWORD k : w->children) {
    Window* c = LocalId(k);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    // The parent's painting may cover the child's non-client parts too.
    RECT whole;
    if (IntersectRects(part, c->rect, &whole)) MarkFrame(c);
    InvalidateIn(c, IntoChild(part, c), erase, true);
  }
}

void ValidateIn(Window* w, const RECT& r, bool children) {
  auto it = Paint().find(w->id);
  if (it != Paint().end()) {
    RemoveFromRegion(&it->second.region, r);
    if (it->second.region.empty()) it->second.erase = false;
    Forget(w->id);
  }
  if (!children) return;
  for (DWORD k : w->children)
    if (Window* c = LocalId(k)) ValidateIn(c, IntoChild(r, c), true);
}

// The parent's part under a child (its old place, when it moved or went).
void ExposeInParent(Window* child, const RECT& rectInParent) {
  if (!IsChild(child)) return;
  Window* p = LocalId(child->parent);
  if (!p || p->destroying) return;
  InvalidateIn(p, rectInParent, true, false);
}

void SendPaintNow(DWORD id) {
  if (!NeedsPaint(id)) return;
  Window* w = LocalId(id);
  if (!w || InLockedTree(w)) return;
  Paint()[id].internal = false;
  PaintFrameIfDue(id);
  if (!(w = LocalId(id))) return;
  CallProc(w, WM_PAINT, 0, 0);
}

void UpdateTree(DWORD id, bool children) {
  SendPaintNow(id);
  if (!children) return;
  Window* w = LocalId(id);
  if (!w) return;
  std::vector<DWORD> kids = w->children;
  for (DWORD k : kids) UpdateTree(k, true);
}

bool NextIn(DWORD id, HWND filter, HWND* out) {
  Window* w = LocalId(id);
  if (!w || !(w->style & WS_VISIBLE)) return false;
  // A locked window and its children wait for the unlock.
  if (w->id == g_lockedWindow) return false;
  if (NeedsPaint(id) && FilterMatches(w, filter)) {
    *out = HwndFromId(id);
    return true;
  }
  for (DWORD k : w->children)
    if (NextIn(k, filter, out)) return true;
  return false;
}

}  // namespace

namespace kstv::window {

// --- rectangles ------------------------------------------------------------------

bool IntersectRects(const RECT& a, const RECT& b, RECT* out) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (Empty(r)) {
    *out = RECT{};
    return false;
  }
  *out = r;
  return true;
}

void SubtractRect(const RECT& a, const RECT& b, std::vector<RECT>* out) {
  RECT i;
  if (Empty(a)) return;
  if (!IntersectRects(a, b, &i)) {
    out->push_back(a);
    return;
  }
  // Bands above and below the overlap, then the pieces left and right of it.
  if (i.top > a.top) out->push_back({a.left, a.top, a.right, i.top});
  if (i.bottom < a.bottom) out->push_back({a.left, i.bottom, a.right, a.bottom});
  if (i.left > a.left) out->push_back({a.left, i.top, i.left, i.bottom});
  if (i.right < a.right) out->push_back({i.right, i.top, a.right, i.bottom});
}

void AddToRegion(std::vector<RECT>* region, const RECT& r) {
  if (Empty(r)) return;
  // Rectangles the new one covers go; the rest of it is what they miss.
  region->erase(std::remove_if(region->begin(), region->end(),
                               [&r](const RECT& x) {
                                 return x.left >= r.left && x.top >= r.top && x.right <= r.right &&
                                        x.bottom <= r.bottom;
                               }),
                region->end());
  std::vector<RECT> pieces{r};
  for (const RECT& have : *region) {
    std::vector<RECT> next;
    for (const RECT& p : pieces) SubtractRect(p, have, &next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  region->insert(region->end(), pieces.begin(), pieces.end());
}

void RemoveFromRegion(std::vector<RECT>* region, const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& x : *region) SubtractRect(x, r, &out);
  region->swap(out);
}

// --- hooks -----------------------------------------------------------------------

void AddWindowObserver(WindowObserver observer) {
  auto& v = H().observers;
  if (observer && std::find(v.begin(), v.end(), observer) == v.end()) v.push_back(observer);
}

void RemoveWindowObserver(WindowObserver observer) {
  auto& v = H().observers;
  v.erase(std::remove(v.begin(), v.end(), observer), v.end());
}

void SetInputPoll(InputPoll poll, DWORD maxWaitMs) {
  H().poll = poll;
  H().maxWaitMs = maxWaitMs;
}

int PollInput() { return H().poll ? H().poll() : 0; }

bool ScreenInputPolled() { return H().poll != nullptr; }

DWORD InputWaitLimit(DWORD wanted) {
  if (!H().poll || H().maxWaitMs == 0) return wanted;
  return std::min(wanted, H().maxWaitMs);
}

void SetPaintHooks(EraseBackgroundProc erase, DefaultPaintProc paint) {
  H().erase = erase;
  H().paint = paint;
}

void SetEraseNowHook(EraseNowProc eraseNow) { H().eraseNow = eraseNow; }
void SetRegionRectsHook(RegionRectsProc regionRects) { H().regionRects = regionRects; }

bool PeekUpdateRegion(HWND hwnd, std::vector<RECT>* rects, bool* erase) {
  if (rects) rects->clear();
  if (erase) *erase = false;
  auto it = Paint().find(IdFromHwnd(hwnd));
  if (!Local(hwnd) || it == Paint().end() || it->second.region.empty()) return false;
  if (rects) *rects = it->second.region;
  if (erase) *erase = it->second.erase;
  return true;
}

bool TakeUpdateRegion(HWND hwnd, std::vector<RECT>* rects, bool* erase) {
  bool had = PeekUpdateRegion(hwnd, rects, erase);
  auto it = Paint().find(IdFromHwnd(hwnd));
  if (it != Paint().end()) {
    it->second.region.clear();
    it->second.erase = false;
    it->second.internal = false;
    Forget(it->first);
  }
  return had;
}

void MarkErased(HWND hwnd) {
  auto it = Paint().find(IdFromHwnd(hwnd));
  if (it != Paint().end()) it->second.erase = false;
}

HBRUSH ClassBackground(HWND hwnd) {
  Window* w = Local(hwnd);
  if (!w) return nullptr;
  auto it = St().classes.find(Lower(w->className.c_str()));
  return it == St().classes.end() ? nullptr : it->second.wc.hbrBackground;
}

// --- the window code's notifications ------------------------------------------------

void NotifyWindowChange(DWORD id, WindowEvent event, const RECT* oldRect) {
  Window* w = LocalId(id);
  if (!w) return;
  HWND h = HwndFromId(id);
  switch (event) {
    case WindowEvent::Created:
      if (w->style & WS_VISIBLE) {
        MarkFrame(w);
        InvalidateIn(w, ClientOf(w), true, true);
      }
      break;
    case WindowEvent::Shown:
      MarkFrame(w);
      InvalidateIn(w, ClientOf(w), true, true);
      break;
    case WindowEvent::Hidden:
      ExposeInParent(w, w->rect);
      break;
    case WindowEvent::Moved:
      if (IsChild(w) && oldRect && (w->style & WS_VISIBLE)) {
        ExposeInParent(w, *oldRect);
        MarkFrame(w);
        InvalidateIn(w, ClientOf(w), true, true);
      }
      break;
    case WindowEvent::Sized: {
      if (!oldRect || !(w->style & WS_VISIBLE)) break;
      if (IsChild(w)) ExposeInParent(w, *oldRect);
      UINT cls = 0;
      auto it = St().classes.find(Lower(w->className.c_str()));
      if (it != St().classes.end()) cls = it->second.wc.style;
      // The client sizes before and after (the non-client parts keep their
      // thickness, so the whole window is redrawn around a new client).
      RECT oldClient = NonClientPartsFor(w->style, w->className.c_str(), oldRect->right - oldRect->left,
                                         oldRect->bottom - oldRect->top,
                                         MenuBarRowsOf(w, oldRect->right - oldRect->left))
                           .client;
      LONG oldW = oldClient.right - oldClient.left, oldH = oldClient.bottom - oldClient.top;
      RECT now = ClientOf(w);
      MarkFrame(w);
      if (((cls & CS_HREDRAW) && now.right != oldW) || ((cls & CS_VREDRAW) && now.bottom != oldH)) {
        InvalidateIn(w, now, true, true);
      } else {
        // Only what the new size uncovered: the strips right of and below
        // the old client.
        InvalidateIn(w, {oldW, 0, now.right, now.bottom}, true, true);
        InvalidateIn(w, {0, oldH, now.right, now.bottom}, true, true);
      }
      // What lies beyond the new size is gone from the region.
      if (auto p = Paint().find(id); p != Paint().end()) {
        std::vector<RECT> kept;
        for (const RECT& r : p->second.region) {
          RECT c;
          if (IntersectRects(r, now, &c)) kept.push_back(c);
        }
        p->second.region.swap(kept);
      }
      break;
    }
    case WindowEvent::TextChanged:
      if (w->style & WS_VISIBLE) MarkFrame(w);
      break;
    case WindowEvent::Destroyed:
      if (IsChild(w) && (w->style & WS_VISIBLE)) ExposeInParent(w, w->rect);
      break;
    case WindowEvent::Activated:
      break;
  }
  std::vector<WindowObserver> observers = H().observers;
  for (WindowObserver o : observers) o(h, event);
  if (event == WindowEvent::Destroyed) {
    Paint().erase(id);
    if (g_lockedWindow == id) g_lockedWindow = 0;
    if (GetCapture() == h) ReleaseCapture();
  }
}

bool NextPaintWindow(HWND filter, bool remove, HWND* out) {
  for (DWORD id : St().topLevel)
    if (NextIn(id, filter, out)) {
      if (remove) {
        auto it = Paint().find(IdFromHwnd(*out));
        if (it != Paint().end()) it->second.internal = false;
        // The frame is drawn as the WM_PAINT is taken, before the client.
        PaintFrameIfDue(IdFromHwnd(*out));
      }
      return true;
    }
  return false;
}

LRESULT DefPaint(HWND hwnd, UINT msg, WPARAM wParam) {
  if (msg == WM_PAINT) {
    if (H().paint) {
      H().paint(hwnd);
    } else {
      TakeUpdateRegion(hwnd, nullptr, nullptr);
    }
    return 0;
  }
  if (msg == WM_ERASEBKGND) {
    HBRUSH brush = ClassBackground(hwnd);
    if (!brush || !H().erase) return 0;
    return H().erase(hwnd, reinterpret_cast<void*>(wParam), brush);
  }
  return 0;
}

}  // namespace kstv::window

// --- the painting functions -------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    // No window: every window of this process.
    std::vector<DWORD> tops = St().topLevel;
    for (DWORD id : tops)
      if (Window* w = LocalId(id)) InvalidateIn(w, ClientOf(w), erase != FALSE, true);
    return TRUE;
  }
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  InvalidateIn(w, rect ? *rect : ClientOf(w), erase != FALSE, !(w->style & WS_CLIPCHILDREN));
  return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd) {
  if (!hwnd) {
    Window* w = g_lockedWindow ? LocalId(g_lockedWindow) : nullptr;
    g_lockedWindow = 0;
    // What was held is drawn again whole.
    if (w) InvalidateIn(w, ClientOf(w), true, true);
    return TRUE;
  }
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (g_lockedWindow && g_lockedWindow != w->id) return FALSE;
  g_lockedWindow = w->id;
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!rect) {
    TakeUpdateRegion(hwnd, nullptr, nullptr);
    return TRUE;
  }
  ValidateIn(w, *rect, false);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    if (rect) *rect = RECT{};
    return FALSE;
  }
  std::vector<RECT> rects;
  bool pending = false;
  if (!PeekUpdateRegion(hwnd, &rects, &pending)) {
    if (rect) *rect = RECT{};
    return FALSE;
  }
  RECT box = rects.front();
  for (const RECT& r : rects) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  if (rect) *rect = box;
  if (erase && pending && H().eraseNow) H().eraseNow(hwnd);
  return TRUE;
}

namespace kstv::window {
void InvalidateFrame(HWND hwnd) {
  if (Window* w = Local(hwnd)) MarkFrame(w);
}
}  // namespace kstv::window

BOOL UpdateWindow(HWND hwnd) {
  if (!Local(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  SendPaintNow(IdFromHwnd(hwnd));
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, void* region, UINT flags) {
  Window* w = Local(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  DWORD id = w->id;
  bool children = (flags & RDW_ALLCHILDREN) ||
                  (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  std::vector<RECT> rects;
  bool known = true;
  if (region) {
    known = H().regionRects && H().regionRects(region, &rects);
    if (!known) rects.clear();
  } else if (rect) {
    rects.push_back(*rect);
  } else {
    rects.push_back(ClientOf(w));
  }
  if (flags & RDW_INVALIDATE) {
    // A region we cannot read is taken as the whole client: painting more
    // than asked is safe, less is not.
    if (!known) rects.assign(1, ClientOf(w));
    for (const RECT& r : rects) InvalidateIn(w, r, (flags & RDW_ERASE) != 0, children);
  } else if (flags & RDW_VALIDATE) {
    for (const RECT& r : rects) ValidateIn(w, r, children);
  }
  if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME)) MarkFrame(w);
  if (flags & RDW_INTERNALPAINT) Paint()[id].internal = true;
  if (flags & RDW_NOINTERNALPAINT)
    if (auto it = Paint().find(id); it != Paint().end()) it->second.internal = false;
  if (flags & RDW_NOERASE)
    if (auto it = Paint().find(id); it != Paint().end()) it->second.erase = false;
  if ((flags & RDW_ERASENOW) && H().eraseNow) {
    std::vector<RECT> pending;
    bool erase = false;
    if (PeekUpdateRegion(hwnd, &pending, &erase) && erase) H().eraseNow(hwnd);
  }
  if (flags & RDW_UPDATENOW) UpdateTree(id, children);
  Forget(id);
  return TRUE;
}
