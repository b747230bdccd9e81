// File drops: the drops waiting to be read (each a list of names and the
// point, until DragFinish), the window that takes a drop, and the drop
// functions.
#include "platform/window/dropfiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "platform/window/window.h"

namespace {

struct Drop {
  std::vector<std::string> files;
  POINT point{};
  bool client = true;
};

struct Drops {
  // Handles count up from 2^32 + 2^31, never meeting window or menu handles
  // in practice nor a freed drop's.
  std::uintptr_t next = (std::uintptr_t{1} << 32) + (std::uintptr_t{1} << 31);
  std::map<std::uintptr_t, Drop> open;
};

Drops& D() {
  static Drops d;
  return d;
}

Drop* Find(HDROP h) {
  auto it = D().open.find(reinterpret_cast<std::uintptr_t>(h));
  return it == D().open.end() ? nullptr : &it->second;
}

bool Accepts(HWND h) { return (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0; }

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  LONG ex = GetWindowLong(hwnd, GWL_EXSTYLE);
  SetWindowLong(hwnd, GWL_EXSTYLE, accept ? (ex | static_cast<LONG>(WS_EX_ACCEPTFILES))
                                          : (ex & ~static_cast<LONG>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFile(HDROP drop, UINT file, char* buf, UINT size) {
  const Drop* d = Find(drop);
  if (!d) return 0;
  if (file == 0xFFFFFFFFu) return static_cast<UINT>(d->files.size());
  if (file >= d->files.size()) return 0;
  const std::string& name = d->files[file];
  if (!buf) return static_cast<UINT>(name.size());
  if (size == 0) return 0;
  size_t n = std::min<size_t>(name.size(), size - 1);
  std::memcpy(buf, name.data(), n);
  buf[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  const Drop* d = Find(drop);
  if (!d || !point) return FALSE;
  *point = d->point;
  return d->client ? TRUE : FALSE;
}

void DragFinish(HDROP drop) { D().open.erase(reinterpret_cast<std::uintptr_t>(drop)); }

namespace kstv::window {

bool PostFileDrop(HWND under, POINT screen, const std::vector<std::string>& files) {
  HWND target = under;
  while (target && IsWindow(target) && !Accepts(target))
    target = (GetWindowLong(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : nullptr;
  if (!target || !IsWindow(target) || files.empty()) return false;
  Drop d;
  d.files = files;
  d.point = screen;
  ScreenToClient(target, &d.point);
  RECT client{};
  GetClientRect(target, &client);
  d.client = d.point.x >= 0 && d.point.y >= 0 && d.point.x < client.right && d.point.y < client.bottom;
  std::uintptr_t h = D().next++;
  D().open[h] = std::move(d);
  if (PostMessage(target, WM_DROPFILES, static_cast<WPARAM>(h), 0)) return true;
  D().open.erase(h);
  return false;
}

}  // namespace kstv::window
