// Choosing and running the display backend, the headless backend, and the
// input helpers that need no screen.
#include "platform/display/display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/displayimpl.h"
#include "platform/gdi/winsurface.h"
#include "platform/window/window.h"

namespace kstv::display {
namespace {

// How long a blocked message loop waits before it looks at the screen again.
constexpr DWORD kScreenPollMs = 10;

// Headless: the windows, messages and drawing are all there; nothing is shown.
class HeadlessBackend : public DisplayBackend {
 public:
  bool Start(std::string*) override { return true; }
  void Stop() override {}
  void OnWindowEvent(HWND, kstv::window::WindowEvent) override {}
  int Poll() override { return 0; }
  void Present() override {}
};

struct Running {
  std::unique_ptr<DisplayBackend> backend;
  Backend kind = Backend::Headless;
};

Running& R() {
  static Running r;
  return r;
}

void Observe(HWND hwnd, kstv::window::WindowEvent event) {
  if (R().backend) R().backend->OnWindowEvent(hwnd, event);
}

int PollScreen() { return R().backend ? R().backend->Poll() : 0; }

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The code points of 1252's bytes 0x80..0x9F (0: unused byte).
constexpr unsigned kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void PutUtf8(std::string* out, unsigned cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::unique_ptr<DisplayBackend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

Backend ChooseBackend() {
  const char* want = std::getenv("KSTV_DISPLAY");
  if (want && std::strcmp(want, "headless") == 0) return Backend::Headless;
  if (want && std::strcmp(want, "sdl") == 0) return Backend::Sdl;
  return Set("DISPLAY") || Set("WAYLAND_DISPLAY") ? Backend::Sdl : Backend::Headless;
}

Backend StartDisplay() {
  Running& r = R();
  if (r.backend) return r.kind;
  kstv::gdi::InstallWindowSurfaces();
  Backend want = ChooseBackend();
  if (want == Backend::Sdl) {
    std::unique_ptr<DisplayBackend> sdl = MakeSdlBackend();
    std::string why;
    if (sdl->Start(&why)) {
      r.backend = std::move(sdl);
      r.kind = Backend::Sdl;
    } else {
      std::fprintf(stderr, "display: no screen (%s); running headless\n", why.c_str());
    }
  }
  if (!r.backend) {
    r.backend = MakeHeadlessBackend();
    r.backend->Start(nullptr);
    r.kind = Backend::Headless;
  }
  kstv::window::AddWindowObserver(Observe);
  if (r.kind == Backend::Sdl) {
    kstv::window::SetInputPoll(PollScreen, kScreenPollMs);
    kstv::window::SetScreenAreaSource(SdlScreenArea);
  }
  return r.kind;
}

Backend CurrentBackend() { return R().kind; }

void StopDisplay() {
  Running& r = R();
  if (!r.backend) return;
  kstv::window::RemoveWindowObserver(Observe);
  kstv::window::SetInputPoll(nullptr, 0);
  kstv::window::SetScreenAreaSource(nullptr);
  r.backend->Stop();
  r.backend.reset();
  r.kind = Backend::Headless;
}

void PresentNow() {
  if (R().backend) R().backend->Present();
}

// --- input helpers ----------------------------------------------------------------------

char CharFromKey(UINT vk, bool shift, bool ctrl, bool capsLock) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<char>(vk - 'A' + 1);
    bool upper = shift != capsLock;
    return static_cast<char>(upper ? vk : vk - 'A' + 'a');
  }
  if (ctrl) {
    // The control codes a keyboard makes beside the letters.
    switch (vk) {
      case VK_RETURN: return '\n';
      case VK_BACK: return 0x7F;
      case VK_ESCAPE: return 0x1B;
      case 0xDB: return 0x1B;  // [
      case 0xDC: return 0x1C;  // backslash
      case 0xDD: return 0x1D;  // ]
    }
    return 0;
  }
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<char>('0' + (vk - VK_NUMPAD0));
  struct Punct {
    UINT vk;
    char plain, shifted;
  };
  // The US layout's punctuation keys (VK_OEM_*).
  static constexpr Punct kPunct[] = {
      {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'},  {0xBD, '-', '_'},
      {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'},  {0xDB, '[', '{'},
      {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
  };
  for (const Punct& p : kPunct)
    if (p.vk == vk) return shift ? p.shifted : p.plain;
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
  }
  return 0;
}

namespace {

// The window that takes the mouse at a screen point among parent's
// children (the topmost first) and theirs, or null for parent itself. A
// child's own children are searched before it is asked, as the deepest
// window is the one the mouse is over; a child that answers HTTRANSPARENT
// to WM_NCHITTEST (a group box, a label) lets the point through to the
// siblings beneath it, as a group box laid over its radio buttons must.
HWND ChildAtPoint(HWND parent, POINT screen, int depth) {
  if (depth > 1000) return nullptr;
  // Children lie in their parent's client area: a point on the parent's
  // caption, scroll bars or sizing band stays with the parent.
  if (kstv::window::SizingBorderHit(parent, screen) != HTNOWHERE) return nullptr;
  if (IsIconic(parent)) return nullptr;  // a minimised window's bar is all its own
  POINT in = screen;
  RECT client{};
  if (!ScreenToClient(parent, &in) || !GetClientRect(parent, &client) || in.x < 0 || in.y < 0 ||
      in.x >= client.right || in.y >= client.bottom)
    return nullptr;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    DWORD style = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE));
    if (!(style & WS_VISIBLE) || (style & WS_DISABLED)) continue;
    RECT cr;
    if (!GetWindowRect(c, &cr)) continue;
    if (screen.x < cr.left || screen.x >= cr.right || screen.y < cr.top || screen.y >= cr.bottom) continue;
    if (HWND deeper = ChildAtPoint(c, screen, depth + 1)) return deeper;
    const LPARAM at = static_cast<LPARAM>((static_cast<DWORD>(screen.y & 0xFFFF) << 16) |
                                          static_cast<DWORD>(screen.x & 0xFFFF));
    if (SendMessage(c, WM_NCHITTEST, 0, at) == HTTRANSPARENT) continue;
    return c;
  }
  return nullptr;
}

}  // namespace

HWND WindowAtPoint(HWND top, POINT pt, POINT* local) {
  RECT tr;
  if (!GetWindowRect(top, &tr)) return nullptr;
  POINT screen{tr.left + pt.x, tr.top + pt.y};
  HWND at = ChildAtPoint(top, screen, 0);
  if (!at) at = top;
  if (local) {
    *local = screen;
    ScreenToClient(at, local);
  }
  return at;
}

bool IsSecondPress(PressRecord* last, UINT button, HWND window, unsigned time, POINT at) {
  const bool second = last->valid && last->button == button && last->window == window &&
                      time - last->time <= GetDoubleClickTime() &&
                      std::abs(at.x - last->at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                      std::abs(at.y - last->at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (second)
    last->valid = false;
  else
    *last = PressRecord{true, button, window, time, at};
  return second;
}

std::string Utf8From1252(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    unsigned cp = c;
    if (c >= 0x80 && c < 0xA0) cp = kHigh1252[c - 0x80] ? kHigh1252[c - 0x80] : '?';
    PutUtf8(&out, cp);
  }
  return out;
}

std::string Cp1252FromUtf8(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned cp;
    std::size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      out.push_back('?');  // a stray continuation byte
      ++i;
      continue;
    }
    bool ok = i + len <= text.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok) {
      out.push_back('?');
      ++i;
      continue;
    }
    i += len;
    char byte = '?';
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      byte = static_cast<char>(cp);
    } else {
      for (unsigned k = 0; k < 32; ++k)
        if (kHigh1252[k] == cp) byte = static_cast<char>(0x80 + k);
    }
    out.push_back(byte);
  }
  return out;
}

}  // namespace kstv::display
