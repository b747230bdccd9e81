// The screen backend over SDL2: one SDL window per visible top-level window,
// presenting its back buffer; SDL's events become window messages. SDL is
// reached through the table LoadSdl fills when the backend starts.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL_syswm.h>
#include <X11/extensions/XInput2.h>

#include "platform/display/displayimpl.h"
#include "platform/display/sdl_library.h"
#include "platform/gdi/winsurface.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/profile.h"
#include "platform/resources/resgdi.h"
#include "platform/window/cursor.h"
#include "platform/window/dropfiles.h"
#include "platform/window/window.h"

namespace kstv::display {
namespace {

using kstv::window::WindowEvent;

// The loaded SDL; only reached once Start has loaded it.
const SdlLibrary* gSdl = nullptr;

const SdlLibrary& Sdl() {
  assert(gSdl && "SDL used before the screen backend started");
  return *gSdl;
}

// The screen's X connection broke (the server ended). Xlib's own handler
// would call exit() from inside the call that found it, and the exit
// handlers would tear the windows down through the dead connection: SDL
// then waits for the server's answer for ever, spinning. The program ends
// here instead, at once, with Xlib's exit code: only the settings it still
// holds back are written first.
constexpr char kX11Library[] = "libX11.so.6";
constexpr int kScreenLostExitCode = 1;
constexpr char kScreenLostText[] = "display: the connection to the screen broke; the program ends\n";

int OnScreenLost(void*) {
  FlushProfileWrites();
  (void)!::write(STDERR_FILENO, kScreenLostText, sizeof kScreenLostText - 1);
  ::_exit(kScreenLostExitCode);
}

// Only when SDL runs on X (it loaded Xlib): the handler is Xlib's, set once
// SDL has set up its own.
void HandleScreenLoss() {
  void* x11 = dlopen(kX11Library, RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using IoErrorHandler = int (*)(void*);
  using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
  if (auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(&OnScreenLost);
  dlclose(x11);  // only drops the reference taken here: SDL keeps the library
}

// A window drawn by code that does not report its changes is still brought
// to the screen this often.
constexpr Uint32 kFullRefreshMs = 200;

struct Shown {
  SDL_Window* window = nullptr;
  bool full = true;  // present all of it next time (new, exposed, resized)
  Uint32 lastFull = 0;
};

struct KeyName {
  SDL_Keycode key;
  UINT vk;
};

// SDL keys that are not letters or digits, and the virtual keys they are.
constexpr KeyName kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},    {SDLK_TAB, VK_TAB},          {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},   {SDLK_ESCAPE, VK_ESCAPE},    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},      {SDLK_PAGEDOWN, VK_NEXT},    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},         {SDLK_LEFT, VK_LEFT},        {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},       {SDLK_DOWN, VK_DOWN},        {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},     {SDLK_LSHIFT, VK_SHIFT},     {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},     {SDLK_RCTRL, VK_CONTROL},    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},         {SDLK_PAUSE, VK_PAUSE},      {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},   {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL}, {SDLK_KP_DIVIDE, VK_DIVIDE}, {SDLK_SEMICOLON, 0xBA},
    {SDLK_EQUALS, 0xBB},          {SDLK_COMMA, 0xBC},          {SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, 0xBE},          {SDLK_SLASH, 0xBF},          {SDLK_BACKQUOTE, 0xC0},
    {SDLK_LEFTBRACKET, 0xDB},     {SDLK_BACKSLASH, 0xDC},      {SDLK_RIGHTBRACKET, 0xDD},
    {SDLK_QUOTE, 0xDE},
};

UINT VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>(key);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<UINT>(key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<UINT>(key - SDLK_KP_1);
  if (key == SDLK_KP_0) return VK_NUMPAD0;
  for (const KeyName& k : kKeys)
    if (k.key == key) return k.vk;
  return 0;
}

// MK_* flags from the buttons held (an SDL button mask) and the modifiers.
WPARAM MouseFlags(Uint32 buttons) {
  SDL_Keymod mod = Sdl().GetModState();
  WPARAM f = 0;
  if (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) f |= MK_LBUTTON;
  if (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) f |= MK_RBUTTON;
  if (buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE)) f |= MK_MBUTTON;
  if (mod & KMOD_SHIFT) f |= MK_SHIFT;
  if (mod & KMOD_CTRL) f |= MK_CONTROL;
  return f;
}

bool ClassHasDoubleClicks(HWND h) {
  char name[256];
  WNDCLASS wc{};
  if (!GetClassName(h, name, sizeof name)) return false;
  HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(h, GWL_HINSTANCE));
  return GetClassInfo(inst, name, &wc) && (wc.style & CS_DBLCLKS);
}

bool TextFromScreen(std::string* text) {
  if (!Sdl().HasClipboardText()) return false;
  char* utf8 = Sdl().GetClipboardText();
  if (!utf8) return false;
  *text = Cp1252FromUtf8(utf8);
  Sdl().free(utf8);
  return !text->empty();
}

void TextToScreen(const std::string& text) { Sdl().SetClipboardText(Utf8From1252(text).c_str()); }

// Our screen coordinates are the screen's: the pointer moves there and its
// move comes back as input.
void WarpPointer(int x, int y) { Sdl().WarpMouseGlobal(x, y); }

// The pointer over the program's windows: an SDL cursor per shape, made
// the first time the shape shows and kept until the backend stops.
std::map<HCURSOR, SDL_Cursor*> gPointers;

struct SystemPointer {
  unsigned id;
  SDL_SystemCursor sdl;
};
constexpr SystemPointer kSystemPointers[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW},    {32513, SDL_SYSTEM_CURSOR_IBEAM},   {32514, SDL_SYSTEM_CURSOR_WAIT},
    {32515, SDL_SYSTEM_CURSOR_CROSSHAIR}, {32642, SDL_SYSTEM_CURSOR_SIZENWSE}, {32643, SDL_SYSTEM_CURSOR_SIZENESW},
    {32644, SDL_SYSTEM_CURSOR_SIZEWE},   {32645, SDL_SYSTEM_CURSOR_SIZENS},  {32646, SDL_SYSTEM_CURSOR_SIZEALL},
    {32648, SDL_SYSTEM_CURSOR_NO},       {32649, SDL_SYSTEM_CURSOR_HAND},    {32650, SDL_SYSTEM_CURSOR_WAITARROW},
};

SDL_Cursor* MakePointer(HCURSOR shape) {
  if (const unsigned id = SystemCursorId(shape)) {
    for (const SystemPointer& p : kSystemPointers)
      if (p.id == id) return Sdl().CreateSystemCursor(p.sdl);
    return nullptr;
  }
  const ImagePixels* image = GetIconPixels(shape);
  if (!image || image->width <= 0 || image->height <= 0) return nullptr;
  // The image's 0xAARRGGBB words are SDL's ARGB8888 layout.
  SDL_Surface* surface = Sdl().CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(image->pixels.data()), image->width, image->height, 32, image->width * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_Cursor* cursor = Sdl().CreateColorCursor(surface, image->hotX, image->hotY);
  Sdl().FreeSurface(surface);
  return cursor;
}

// What the window layer says is to show: a shape, or null for none.
void ShowPointer(HCURSOR shape) {
  if (!shape) {
    Sdl().ShowCursor(SDL_DISABLE);
    return;
  }
  auto it = gPointers.find(shape);
  if (it == gPointers.end()) it = gPointers.emplace(shape, MakePointer(shape)).first;
  if (it->second) Sdl().SetCursor(it->second);
  Sdl().ShowCursor(SDL_ENABLE);
}

class SdlBackend;
// The started backend, for the window layer's foreground requests.
SdlBackend* gStarted = nullptr;
void BringScreenWindowToFront(HWND top);

class SdlBackend : public DisplayBackend {
 public:
  bool Start(std::string* why) override {
    gSdl = LoadSdl(why);
    if (!gSdl) return false;
    Sdl().SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The windows' pixels go to the screen as they are, through the video
    // driver's own framebuffer: no OpenGL library is loaded for them, whose
    // own connection to the server crashes the program when the server ends.
    Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (why) *why = Sdl().GetError();
      return false;
    }
    started_ = true;
    // The X events come too, ahead of SDL's own for them: a press's time
    // is the X server's, when the button went down.
    Sdl().EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    Sdl().AddEventWatch(WatchXInputEvents, this);
    HandleScreenLoss();
    kstv::window::SetClipboardBridge(TextFromScreen, TextToScreen);
    kstv::window::SetPointerObserver(ShowPointer);
    kstv::window::SetPointerWarp(WarpPointer);
    gStarted = this;
    kstv::window::SetScreenFrontHook(BringScreenWindowToFront);
    // Windows made before the display started.
    EnumWindows(
        [](HWND h, LPARAM self) -> BOOL {
          DWORD pid = 0;
          GetWindowThreadProcessId(h, &pid);
          if (pid == static_cast<DWORD>(::getpid()) && IsWindowVisible(h))
            reinterpret_cast<SdlBackend*>(self)->Open(h);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
    return true;
  }

  void Stop() override {
    if (!started_) return;
    kstv::window::SetClipboardBridge(nullptr, nullptr);
    kstv::window::SetPointerObserver(nullptr);
    kstv::window::SetPointerWarp(nullptr);
    kstv::window::SetScreenFrontHook(nullptr);
    gStarted = nullptr;
    Sdl().DelEventWatch(WatchXInputEvents, this);
    xInputMoves_.clear();
    for (auto& [shape, pointer] : gPointers)
      if (pointer) Sdl().FreeCursor(pointer);
    gPointers.clear();
    for (auto& [id, s] : shown_) Sdl().DestroyWindow(s.window);
    shown_.clear();
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
    started_ = false;
  }

  ~SdlBackend() override { Stop(); }

  void OnWindowEvent(HWND h, WindowEvent event) override {
    if (static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & WS_CHILD) return;
    Shown* s = Find(h);
    switch (event) {
      case WindowEvent::Created:
      case WindowEvent::Shown:
        if (IsWindowVisible(h)) Open(h);
        break;
      case WindowEvent::Hidden:
        if (s) {
          const bool hadKeyboard = Sdl().GetKeyboardFocus() == s->window;
          Sdl().HideWindow(s->window);
          // Without a window manager the keyboard would go nowhere (a combo
          // box's list closing): it goes back to the active window.
          if (hadKeyboard) GiveKeyboard(GetActiveWindow());
        }
        break;
      case WindowEvent::Activated:
        GiveKeyboard(h);
        break;
      case WindowEvent::TopmostChanged:
        if (s) Sdl().SetWindowAlwaysOnTop(s->window, (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
        break;
      case WindowEvent::Moved:
      case WindowEvent::Sized:
        if (s && !fromScreen_) {
          RECT r;
          GetWindowRect(h, &r);
          Sdl().SetWindowPosition(s->window, r.left, r.top);
          Sdl().SetWindowSize(s->window, std::max<LONG>(1, r.right - r.left),
                              std::max<LONG>(1, r.bottom - r.top));
        }
        if (s) s->full = true;
        break;
      case WindowEvent::TextChanged:
        if (s) Sdl().SetWindowTitle(s->window, Utf8From1252(Title(h)).c_str());
        break;
      case WindowEvent::Destroyed:
        if (s) {
          asked_.erase(Sdl().GetWindowID(s->window));
          Sdl().DestroyWindow(s->window);
          shown_.erase(IdFromHwnd(h));
        }
        break;
    }
  }

  // SetForegroundWindow on the screen: the window manager is asked to
  // raise the screen window and give it the focus (an application's
  // request, which it may still refuse while the user works elsewhere).
  void RaiseToFront(HWND top) {
    if (Shown* s = Find(top)) Sdl().RaiseWindow(s->window);
  }

  int Poll() override {
    // A window procedure called from here (WM_SIZE on a resize) may look at
    // the queue again: the events still waiting are handled by this loop.
    if (polling_) return 0;
    polling_ = true;
    int queued = 0;
    std::vector<Polled> batch;
    Polled p;
    while (Sdl().PollEvent(&p.e)) {
      // An X event's message is SDL's only until the next poll.
      p.xPress = p.e.type == SDL_SYSWMEVENT && XPressTime(p.e, &p.xTime);
      p.xMotion = p.e.type == SDL_SYSWMEVENT && XPointerPlace(p.e, &p.xAt);
      p.xInputMotion = p.e.type == SDL_SYSWMEVENT && IsXInputMotion(p.e) && !xInputMoves_.empty();
      if (p.xInputMotion) {
        p.xAt = xInputMoves_.front();
        xInputMoves_.pop_front();
      }
      batch.push_back(p);
    }
    PlaceMoves(&batch);
    MarkKeyboardRestatements(&batch);
    for (const Polled& each : batch) queued += Handle(each);
    polling_ = false;
    Present();
    return queued;
  }

  void Present() override {
    Uint32 now = Sdl().GetTicks();
    for (auto& [id, s] : shown_) {
      HWND h = HwndFromId(id);
      RECT dirty{};
      bool changed = kstv::gdi::TakeWindowSurfaceDirty(h, &dirty);
      if (now - s.lastFull >= kFullRefreshMs) s.full = true;
      if (!changed && !s.full) continue;
      kstv::gdi::WindowSurface surf;
      if (!kstv::gdi::GetTopLevelSurface(h, &surf)) continue;
      SDL_Surface* target = Sdl().GetWindowSurface(s.window);
      if (!target) continue;
      // 0x00RRGGBB words are SDL's RGB888 layout.
      SDL_Surface* src = Sdl().CreateRGBSurfaceWithFormatFrom(surf.pixels, surf.width, surf.height, 32,
                                                              surf.stride * 4, SDL_PIXELFORMAT_RGB888);
      if (!src) continue;
      SDL_Rect area{0, 0, surf.width, surf.height};
      if (!s.full) area = {dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top};
      SDL_Rect to = area;
      Sdl().UpperBlit(src, &area, target, &to);
      Sdl().FreeSurface(src);
      Sdl().UpdateWindowSurface(s.window);
      if (s.full) s.lastFull = now;
      s.full = false;
    }
  }

 private:
  // One event as polled, with what it needs from the moment it was polled.
  struct Polled {
    SDL_Event e{};
    bool xPress = false;       // an X button press or release: its time follows
    bool xMotion = false;      // an X move of the pointer (SDL's move for it comes next)
    bool xInputMotion = false;  // an X input extension move (SDL's move for it came just before)
    POINT xAt{};               // the pointer's place on the screen then
    bool placed = false;       // SDL's move: the X server said where on the screen it was
    unsigned xTime = 0;        // the X server's time of it, in milliseconds
    bool restatement = false;  // a key event SDL made up around a change of focus
  };

  // The X server's own record of where the pointer was on the screen when
  // it moved: SDL's move for it comes next.
  static bool XPointerPlace(const SDL_Event& e, POINT* at) {
    const SDL_SysWMmsg* m = e.syswm.msg;
    if (!m || m->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = m->msg.x11.event;
    if (x.type != MotionNotify) return false;
    *at = POINT{x.xmotion.x_root, x.xmotion.y_root};
    return true;
  }

  // SDL reads the X input extension's events (its moves among them) only
  // while it hands them out: where its moves were is kept as they come,
  // in the order of SDL's events for them.
  static bool IsXInputMotion(const SDL_Event& e) {
    const SDL_SysWMmsg* m = e.syswm.msg;
    if (!m || m->subsystem != SDL_SYSWM_X11) return false;
    const XGenericEventCookie& c = m->msg.x11.event.xcookie;
    return c.type == GenericEvent && c.evtype == XI_Motion;
  }
  static int WatchXInputEvents(void* self, SDL_Event* e) {
    if (e->type != SDL_SYSWMEVENT || !IsXInputMotion(*e)) return 1;
    const XGenericEventCookie& c = e->syswm.msg->msg.x11.event.xcookie;
    if (!c.data) return 1;
    const auto* d = static_cast<const XIDeviceEvent*>(c.data);
    std::deque<POINT>& kept = static_cast<SdlBackend*>(self)->xInputMoves_;
    if (kept.size() > 4096) kept.clear();  // never polled: none of them is worth keeping
    kept.push_back(POINT{static_cast<LONG>(d->root_x), static_cast<LONG>(d->root_y)});
    return 1;
  }

  // Each SDL move made from an X event gets the X server's screen point of
  // it: an X move comes just before SDL's, an input extension's just after.
  static void PlaceMoves(std::vector<Polled>* batch) {
    std::vector<Polled>& b = *batch;
    for (std::size_t i = 0; i < b.size(); ++i) {
      if (b[i].e.type != SDL_MOUSEMOTION) continue;
      const Polled* x = i > 0 && b[i - 1].xMotion                   ? &b[i - 1]
                        : i + 1 < b.size() && b[i + 1].xInputMotion ? &b[i + 1]
                                                                    : nullptr;
      if (!x) continue;
      b[i].placed = true;
      b[i].xAt = x->xAt;
    }
  }

  static bool XPressTime(const SDL_Event& e, unsigned* time) {
    const SDL_SysWMmsg* m = e.syswm.msg;
    if (!m || m->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = m->msg.x11.event;
    if (x.type != ButtonPress && x.type != ButtonRelease) return false;
    *time = static_cast<unsigned>(x.xbutton.time);
    return true;
  }

  // SDL lets go of every key held when its windows lose the keyboard (its
  // key ups come just before the window's focus-lost event) and presses
  // them again when one of its windows gets it back (just after the
  // focus-gained event): the keys did not move. Those events are marked,
  // the keys stay held, and a key held that is not pressed again was let
  // go while the program did not have the keyboard.
  void MarkKeyboardRestatements(std::vector<Polled>* batch) {
    auto focusEvent = [](const SDL_Event& e, Uint8 which) {
      return e.type == SDL_WINDOWEVENT && e.window.event == which;
    };
    const std::size_t n = batch->size();
    for (std::size_t i = 0; i < n; ++i) {
      if (focusEvent((*batch)[i].e, SDL_WINDOWEVENT_FOCUS_LOST))
        for (std::size_t j = i; j-- > 0 && (*batch)[j].e.type == SDL_KEYUP;) (*batch)[j].restatement = true;
      if (focusEvent((*batch)[i].e, SDL_WINDOWEVENT_FOCUS_GAINED)) {
        std::vector<SDL_Keycode> pressedAgain;
        for (std::size_t j = i + 1; j < n && (*batch)[j].e.type == SDL_KEYDOWN && !(*batch)[j].e.key.repeat; ++j)
          if (held_.count((*batch)[j].e.key.keysym.sym)) {
            (*batch)[j].restatement = true;
            pressedAgain.push_back((*batch)[j].e.key.keysym.sym);
          }
        for (auto it = held_.begin(); it != held_.end();) {
          if (std::find(pressedAgain.begin(), pressedAgain.end(), *it) == pressedAgain.end()) {
            kstv::window::KeyReleasedUnseen(VirtualKey(*it));
            it = held_.erase(it);
          } else {
            ++it;
          }
        }
      }
    }
  }

  // The screen's keyboard goes to top's screen window (raised, and given
  // the input focus), unless it has it already.
  void GiveKeyboard(HWND top) {
    Shown* s = top ? Find(top) : nullptr;
    if (!s || !IsWindowVisible(top) || Sdl().GetKeyboardFocus() == s->window) return;
    Sdl().RaiseWindow(s->window);
    Sdl().SetWindowInputFocus(s->window);
    asked_.insert(Sdl().GetWindowID(s->window));
  }

  // A framed window the screen gave the keyboard becomes the active
  // window; a disabled one (a modal dialog is up) passes it on to the
  // enabled window it owns. Unframed windows (menus, lists) keep the
  // active window as it is.
  void FocusFromScreen(HWND h) {
    if ((static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & WS_CAPTION) != WS_CAPTION) return;
    HWND to = h;
    if (!IsWindowEnabled(h)) {
      to = nullptr;
      for (auto& [id, shown] : shown_) {
        HWND o = HwndFromId(id);
        if (GetWindow(o, GW_OWNER) == h && IsWindowVisible(o) && IsWindowEnabled(o)) to = o;
      }
    }
    if (!to) return;
    if (GetActiveWindow() != to)
      SetActiveWindow(to);
    else if (to != h)
      GiveKeyboard(to);
  }

  static std::string Title(HWND h) {
    char buf[512] = "";
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }

  Shown* Find(HWND h) {
    auto it = shown_.find(IdFromHwnd(h));
    return it == shown_.end() ? nullptr : &it->second;
  }

  HWND FromSdl(Uint32 windowId) {
    for (auto& [id, s] : shown_)
      if (Sdl().GetWindowID(s.window) == windowId) return HwndFromId(id);
    return nullptr;
  }

  void Open(HWND h) {
    if (Shown* s = Find(h)) {
      Sdl().ShowWindow(s->window);
      s->full = true;
      return;
    }
    RECT r;
    if (!GetWindowRect(h, &r)) return;
    DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    // The caption is drawn by us, in the window's own pixels: the screen
    // adds no frame of its own.
    flags |= SDL_WINDOW_BORDERLESS;
    // A menu's drop-down is no window of the window manager's: it is not
    // framed, placed or given the keyboard, which stays with the window
    // whose menu it is.
    char cls[64] = "";
    if (GetClassName(h, cls, sizeof cls) && std::string(cls) == kstv::window::kMenuPopupClass)
      flags |= SDL_WINDOW_POPUP_MENU;
    if (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Window* w = Sdl().CreateWindow(Utf8From1252(Title(h)).c_str(), r.left, r.top,
                                     std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top),
                                     flags);
    if (!w) return;
    shown_[IdFromHwnd(h)] = Shown{w, true, 0};
    // An owned window (a dialog, a message box, the cursor read-out) stays
    // above its owner, as the platform keeps owned windows: the window
    // manager is told whose it is, so raising the owner does not bury it.
    if (HWND owner = GetWindow(h, GW_OWNER)) {
      if (Shown* o = Find(owner)) Sdl().SetWindowModalFor(w, o->window);
    }
  }

  // The program's top-level window on the screen under a screen point
  // for a move the screen reported to top: top itself when the point is
  // in it (or a window has the capture), else another shown one holding
  // the point (the active one first), else none: without the capture a
  // move over nothing of the program goes to none of its windows.
  HWND TopAt(HWND top, POINT at) {
    if (GetCapture()) return top;
    auto holds = [&](HWND h) {
      RECT r{};
      return h && IsWindowVisible(h) && GetWindowRect(h, &r) && at.x >= r.left && at.x < r.right && at.y >= r.top &&
             at.y < r.bottom;
    };
    if (holds(top)) return top;
    if (HWND active = GetActiveWindow(); Find(active) && holds(active)) return active;
    for (auto& [id, shown] : shown_)
      if (holds(HwndFromId(id))) return HwndFromId(id);
    return nullptr;
  }

  // The window that gets a mouse event at a point of top (window
  // coordinates, as the screen window shows the whole of it).
  HWND MouseTarget(HWND top, int x, int y, POINT* local, POINT* screen) {
    RECT tr{};
    GetWindowRect(top, &tr);
    return MouseTargetAt(top, POINT{tr.left + x, tr.top + y}, local, screen);
  }

  // The same for a point of the screen.
  HWND MouseTargetAt(HWND top, POINT at, POINT* local, POINT* screen) {
    *screen = at;
    if (!top) return nullptr;
    HWND cap = GetCapture();
    if (cap) {
      *local = *screen;
      ScreenToClient(cap, local);
      return cap;
    }
    RECT tr{};
    GetWindowRect(top, &tr);
    return WindowAtPoint(top, POINT{at.x - tr.left, at.y - tr.top}, local);
  }

  int Handle(const Polled& polled) {
    const SDL_Event& e = polled.e;
    if (polled.xPress) {
      lastXPressTime_ = polled.xTime;
      return 0;
    }
    if (e.type == SDL_SYSWMEVENT) return 0;
    switch (e.type) {
      case SDL_WINDOWEVENT:
        return HandleWindow(e.window);
      case SDL_MOUSEMOTION: {
        HWND top = FromSdl(e.motion.windowID);
        if (!top) return 0;
        // The point is the move's own, where the pointer was as it moved
        // (a move handled late, or while a button is held, is where it
        // happened; SDL's global mouse state is refreshed only by some of
        // the X server's events, not by a warp). The X server gives it on
        // the screen; SDL's point is relative to where the screen window
        // was then, which lags behind while a window is dragged (each move
        // moves it again), so the window's place now is taken only when
        // the X event is not there.
        POINT at;
        if (polled.placed) {
          at = polled.xAt;
        } else {
          int wx = 0, wy = 0;
          if (Shown* s = Find(top)) Sdl().GetWindowPosition(s->window, &wx, &wy);
          at = POINT{wx + e.motion.x, wy + e.motion.y};
        }
        const int gx = at.x, gy = at.y;
        POINT local, screen;
        HWND to = MouseTargetAt(TopAt(top, POINT{gx, gy}), POINT{gx, gy}, &local, &screen);
        if (!to) return 0;
        kstv::window::PostMouseInput(to, WM_MOUSEMOVE, MouseFlags(e.motion.state), local, screen);
        return 1;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        HWND top = FromSdl(e.button.windowID);
        if (!top) return 0;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT msg;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT: msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
          case SDL_BUTTON_RIGHT: msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
          case SDL_BUTTON_MIDDLE: msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
          default: return 0;
        }
        POINT local, screen;
        HWND to = MouseTarget(top, e.button.x, e.button.y, &local, &screen);
        // The second press of a double click is a DBLCLK message for a
        // class that asks for them (DOWN + 2 for each button), told from
        // the X server's times of the presses (SDL's own count goes by
        // when the events were read, and by a wider distance).
        if (down && IsSecondPress(&lastPress_, msg, to, lastXPressTime_, screen) && ClassHasDoubleClicks(to))
          msg += 2;
        // The flags are those after the event: the pressed button is held,
        // the released one no longer.
        Uint32 held = Sdl().GetMouseState(nullptr, nullptr);
        if (down)
          held |= SDL_BUTTON(e.button.button);
        else
          held &= ~SDL_BUTTON(e.button.button);
        kstv::window::PostMouseInput(to, msg, MouseFlags(held), local, screen);
        return 1;
      }
      case SDL_DROPBEGIN:
        dropping_ = true;
        dropWindow_ = e.drop.windowID;
        dropped_.clear();
        return 0;
      case SDL_DROPFILE: {
        if (e.drop.file) {
          dropped_.push_back(Cp1252FromUtf8(e.drop.file));
          Sdl().free(e.drop.file);
        }
        dropWindow_ = e.drop.windowID;
        return dropping_ ? 0 : DeliverDrop();  // a drop without its frame: at once
      }
      case SDL_DROPCOMPLETE:
        dropping_ = false;
        return DeliverDrop();
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (polled.restatement) return 0;
        bool down = e.type == SDL_KEYDOWN;
        if (down)
          held_.insert(e.key.keysym.sym);
        else
          held_.erase(e.key.keysym.sym);
        // The keys go to the window with the focus; with none, to the
        // active window.
        HWND to = GetFocus();
        if (!to) to = GetActiveWindow();
        if (!to) to = FromSdl(e.key.windowID);
        if (!to) return 0;
        UINT vk = VirtualKey(e.key.keysym.sym);
        if (!vk) return 0;
        Uint16 mod = e.key.keysym.mod;
        bool alt = (mod & KMOD_ALT) != 0;
        UINT msg = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        // Repeat count 1, the scan code, the context (alt) bit, the
        // previous-state bit and the transition bit, as a keyboard gives them.
        DWORD lp = 1u | ((static_cast<DWORD>(e.key.keysym.scancode) & 0xFF) << 16);
        if (alt) lp |= 1u << 29;
        if (!down || e.key.repeat) lp |= 1u << 30;
        if (!down) lp |= 1u << 31;
        // With Alt the character comes as WM_SYSCHAR (a menu's mnemonic).
        char ch = down ? CharFromKey(vk, (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_CAPS) != 0)
                       : 0;
        kstv::window::PostKeyInput(to, msg, vk, ch, static_cast<LPARAM>(lp));
        return 1;
      }
    }
    return 0;
  }

  // The files dropped go to the window under the pointer (where it was
  // last seen over the program's windows) that takes files.
  int DeliverDrop() {
    std::vector<std::string> files;
    files.swap(dropped_);
    HWND top = FromSdl(dropWindow_);
    if (!top || files.empty()) return 0;
    RECT tr{};
    GetWindowRect(top, &tr);
    POINT screen{tr.left, tr.top};
    GetCursorPos(&screen);
    POINT local{};
    HWND under = WindowAtPoint(top, POINT{screen.x - tr.left, screen.y - tr.top}, &local);
    return kstv::window::PostFileDrop(under ? under : top, screen, files) ? 1 : 0;
  }

  int HandleWindow(const SDL_WindowEvent& w) {
    HWND h = FromSdl(w.windowID);
    if (!h) return 0;
    RECT r{};
    GetWindowRect(h, &r);
    switch (w.event) {
      case SDL_WINDOWEVENT_CLOSE:
        PostMessage(h, WM_CLOSE, 0, 0);
        return 1;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (w.data1 != r.right - r.left || w.data2 != r.bottom - r.top) {
          fromScreen_ = true;
          MoveWindow(h, r.left, r.top, w.data1, w.data2, TRUE);
          fromScreen_ = false;
        }
        if (Shown* s = Find(h)) s->full = true;
        return 0;
      case SDL_WINDOWEVENT_MOVED:
        if (w.data1 != r.left || w.data2 != r.top) {
          fromScreen_ = true;
          MoveWindow(h, w.data1, w.data2, r.right - r.left, r.bottom - r.top, TRUE);
          fromScreen_ = false;
        }
        return 0;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The keyboard back with the program makes it active again.
        kstv::window::SetProgramActive(true);
        // The keyboard coming where the program sent it is no choice of
        // the user's: the program may have activated another window since.
        if (!asked_.erase(w.windowID)) FocusFromScreen(h);
        return 0;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // The keyboard left for no window of this program: another
        // program has it, and this one is no longer active.
        if (!Sdl().GetKeyboardFocus()) kstv::window::SetProgramActive(false);
        return 0;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
        if (Shown* s = Find(h)) s->full = true;
        return 0;
    }
    return 0;
  }

  bool started_ = false;
  bool fromScreen_ = false;
  bool polling_ = false;
  std::map<DWORD, Shown> shown_;
  std::set<SDL_Keycode> held_;  // keys down, as the keyboard really has them
  std::set<Uint32> asked_;       // screen windows the program gave the keyboard, until they have it
  std::deque<POINT> xInputMoves_;  // the screen points of SDL's X input extension moves not yet polled
  unsigned lastXPressTime_ = 0;  // the X server's time of the last button press or release
  PressRecord lastPress_;        // the press a double click's second would follow
  bool dropping_ = false;  // between SDL_DROPBEGIN and SDL_DROPCOMPLETE
  Uint32 dropWindow_ = 0;
  std::vector<std::string> dropped_;
};

void BringScreenWindowToFront(HWND top) {
  if (gStarted) gStarted->RaiseToFront(top);
}

}  // namespace

std::unique_ptr<DisplayBackend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace kstv::display
