// The screen backend on a virtual X display: a window made through the
// window layer appears and a screenshot of the display shows what it drew;
// SDL's events (pushed into its queue as the X server would send them)
// become the window messages, and so do keys typed on the display; the
// text clipboard is shared with the screen. Skipped where Xvfb (or, for
// the screenshot, xwd) is missing.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/display/sdl_library.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/testing/xvfb.h"
#include "platform/resources/resources.h"
#include "platform/window/dropfiles.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

extern char** environ;

namespace {
namespace xvfb_test {

namespace {

namespace kd = kstv::display;

using kstv::testing::VirtualDisplay;
using kstv::testing::XwdPixel;

// An SDL function from the library the screen backend loaded: the test,
// like every program, links no SDL of its own.
template <typename Function>
Function LoadedSdlFunction(const char* name) {
  void* library = dlopen(kd::kSdlLibraryName, RTLD_NOW | RTLD_NOLOAD);
  void* function = library ? dlsym(library, name) : nullptr;
  if (!function) ADD_FAILURE() << name << " is not loaded";
  return reinterpret_cast<Function>(function);
}
#define FROM_SDL(name) LoadedSdlFunction<decltype(&::name)>(#name)

LRESULT Painter(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(h, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{10, 10, 60, 40};
    FillRect(dc, &r, red);
    DeleteObject(red);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = kstv::testing::FindTool("Xvfb");
    xwd_ = kstv::testing::FindTool("xwd");
    KSTV_REQUIRE_TOOL(!xvfb_.empty(), "Xvfb (xvfb)");
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    std::string why;
    ASSERT_TRUE(x_.Start(xvfb_, &why)) << why;
    setenv("DISPLAY", x_.name().c_str(), 1);
    setenv("KSTV_DISPLAY", "sdl", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(kd::StartDisplay(), kd::Backend::Sdl);
  }
  // The screen's windows close before the X server goes.
  void TearDown() override {
    kd::StopDisplay();
    DesktopReset();
  }
  kstv::testing::TestDir dir_;
  std::string xvfb_, xwd_;
  VirtualDisplay x_;
};

TEST_F(ScreenTest, WindowAppearsWithItsDrawing) {
  KSTV_REQUIRE_TOOL(!xwd_.empty(), "xwd (x11-apps)");
  WNDCLASS wc{};
  wc.lpfnWndProc = Painter;
  wc.lpszClassName = "SmokeWnd";
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  wc.hbrBackground = white;
  ASSERT_NE(RegisterClass(&wc), 0);
  // No window manager runs: the window lands exactly where it is put.
  HWND h = CreateWindowEx(0, "SmokeWnd", "smoke", WS_POPUP, 100, 80, 200, 120, nullptr, nullptr, nullptr,
                          nullptr);
  ASSERT_NE(h, nullptr);
  ShowWindow(h, SW_SHOW);

  // Run the loop until the screen shows the drawing (bounded).
  unsigned inside = 0, outside = 0, background = 0;
  bool seen = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!seen && std::chrono::steady_clock::now() < until) {
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
    kd::PresentNow();
    std::string dump;
    if (!kstv::testing::DumpScreen(xwd_, x_, &dump)) break;
    // Screen = window place + client point.
    if (!XwdPixel(dump, 100 + 30, 80 + 20, &inside) || !XwdPixel(dump, 100 + 150, 80 + 100, &background) ||
        !XwdPixel(dump, 20, 20, &outside)) {
      ADD_FAILURE() << "unreadable screen dump of " << dump.size() << " bytes";
      break;
    }
    seen = inside == 0xFF0000 && background == 0xFFFFFF;
    if (!seen) usleep(50 * 1000);
  }
  EXPECT_EQ(inside, 0xFF0000u) << "the red rectangle did not reach the screen";
  EXPECT_EQ(background, 0xFFFFFFu) << "the class background did not reach the screen";
  EXPECT_EQ(outside, 0x000000u) << "outside the window the root is black (-br)";

  // Closing the screen's window would post WM_CLOSE; destroying ours closes it.
  DestroyWindow(h);
  DeleteObject(white);
}

}  // namespace

namespace {

std::vector<std::string> g_seen;

std::string NameOf(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN: return "ldown";
    case WM_LBUTTONUP: return "lup";
    case WM_LBUTTONDBLCLK: return "ldbl";
    case WM_RBUTTONDOWN: return "rdown";
    case WM_MBUTTONUP: return "mup";
    case WM_MOUSEMOVE: return "move";
    case WM_KEYDOWN: return "keydown";
    case WM_KEYUP: return "keyup";
    case WM_CHAR: return "char";
    case WM_CLOSE: return "close";
    case WM_SIZE: return "size";
  }
  return "";
}

LRESULT Recorder(HWND h, UINT m, WPARAM w, LPARAM l) {
  std::string n = NameOf(m);
  if (!n.empty()) {
    char title[32] = "";
    GetWindowText(h, title, sizeof title);
    int lo = static_cast<short>(l & 0xFFFF), hi = static_cast<short>((l >> 16) & 0xFFFF);
    if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR) lo = hi = 0;  // lParam: key data, not a point
    g_seen.push_back(std::string(title) + ":" + n + " " + std::to_string(w) + " " + std::to_string(lo) + "," +
                     std::to_string(hi));
  }
  if (m == WM_CLOSE) return 0;  // kept open: the test goes on with it
  return DefWindowProc(h, m, w, l);
}

// Runs the loop as a program does until nothing is left.
void Drain() {
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

SDL_Window* ScreenWindowTitled(const char* title) {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* w = FROM_SDL(SDL_GetWindowFromID)(id))
      if (std::string(FROM_SDL(SDL_GetWindowTitle)(w)) == title) return w;
  return nullptr;
}

void PushButton(SDL_Window* w, bool down, Uint8 button, Uint8 clicks, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = FROM_SDL(SDL_GetWindowID)(w);
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  FROM_SDL(SDL_PushEvent)(&e);
}

}  // namespace

TEST_F(ScreenTest, ScreenInputBecomesWindowMessages) {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = Recorder;
  wc.lpszClassName = "InputWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND top = CreateWindowEx(0, "InputWnd", "top", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, nullptr, nullptr,
                            nullptr, nullptr);
  HWND kid = CreateWindowEx(0, "InputWnd", "kid", WS_CHILD | WS_VISIBLE, 20, 20, 50, 30, top, nullptr,
                            nullptr, nullptr);
  ASSERT_TRUE(top && kid);
  Drain();
  SDL_Window* w = ScreenWindowTitled("top");
  ASSERT_NE(w, nullptr) << "no screen window for the top-level window";
  g_seen.clear();

  // Clicks: hit-tested to the child, in its client coordinates; the second
  // press of a double click is a DBLCLK for a CS_DBLCLKS class.
  PushButton(w, true, SDL_BUTTON_LEFT, 1, 25, 30);
  PushButton(w, false, SDL_BUTTON_LEFT, 1, 25, 30);
  PushButton(w, true, SDL_BUTTON_LEFT, 2, 25, 30);
  PushButton(w, false, SDL_BUTTON_LEFT, 2, 25, 30);
  PushButton(w, true, SDL_BUTTON_RIGHT, 1, 150, 80);   // beside the child: the top window
  PushButton(w, false, SDL_BUTTON_MIDDLE, 1, 150, 80);
  Drain();
  EXPECT_EQ(g_seen, (std::vector<std::string>{"kid:ldown 1 5,10", "kid:lup 0 5,10", "kid:ldbl 1 5,10",
                                               "kid:lup 0 5,10", "top:rdown 2 150,80", "top:mup 0 150,80"}));

  // With the capture the child gets the mouse wherever it is (negative
  // coordinates left of and above it). A move is placed where the pointer
  // is on the screen: (55, 58), the window's point (5, 8).
  FROM_SDL(SDL_WarpMouseGlobal)(55, 58);
  Drain();
  g_seen.clear();
  SetCapture(kid);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = FROM_SDL(SDL_GetWindowID)(w);
  move.motion.x = 5;
  move.motion.y = 8;
  move.motion.state = SDL_BUTTON(SDL_BUTTON_LEFT);
  FROM_SDL(SDL_PushEvent)(&move);
  Drain();
  ReleaseCapture();
  // (The warp's own move may come too, without the button.)
  ASSERT_FALSE(g_seen.empty());
  for (const std::string& seen : g_seen)
    EXPECT_TRUE(seen == "kid:move 1 -15,-12" || seen == "kid:move 0 -15,-12") << seen;
  EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), "kid:move 1 -15,-12"), g_seen.end());

  // Keys go to the focus; TranslateMessage makes the character.
  g_seen.clear();
  SetFocus(kid);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = FROM_SDL(SDL_GetWindowID)(w);
  key.key.state = SDL_PRESSED;
  key.key.keysym.sym = SDLK_a;
  key.key.keysym.scancode = SDL_SCANCODE_A;
  key.key.keysym.mod = KMOD_LSHIFT;
  FROM_SDL(SDL_PushEvent)(&key);
  key.type = SDL_KEYUP;
  key.key.state = SDL_RELEASED;
  FROM_SDL(SDL_PushEvent)(&key);
  key.type = SDL_KEYDOWN;
  key.key.state = SDL_PRESSED;
  key.key.keysym.sym = SDLK_LEFT;  // no character
  key.key.keysym.mod = KMOD_NONE;
  FROM_SDL(SDL_PushEvent)(&key);
  Drain();
  EXPECT_EQ(g_seen, (std::vector<std::string>{"kid:keydown 65 0,0", "kid:char 65 0,0", "kid:keyup 65 0,0",
                                               "kid:keydown 37 0,0"}));

  // Closing the screen's window asks the window to close.
  g_seen.clear();
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = FROM_SDL(SDL_GetWindowID)(w);
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  FROM_SDL(SDL_PushEvent)(&close);
  Drain();
  EXPECT_EQ(g_seen, (std::vector<std::string>{"top:close 0 0,0"}));

  // The screen resizing the window resizes ours (WM_SIZE), however long the
  // X server takes.
  g_seen.clear();
  FROM_SDL(SDL_SetWindowSize)(w, 300, 150);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  RECT r{};
  while (std::chrono::steady_clock::now() < until) {
    Drain();
    GetWindowRect(top, &r);
    if (r.right - r.left == 300) break;
    usleep(20 * 1000);
  }
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 150);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"top:size 0 300,150"}));
}

// Dragged with the X server's mouse (xdotool: press, three steps to
// (+30, +20), release), the screen reporting each move relative to where
// its window stood when the pointer moved, which lags behind the window's
// place while the drag moves it: the window follows the pointer's place on
// the screen. By its caption a 200 x 100 window at (100, 50) ends at
// 130,70,330,170; by its bottom-right corner it grows to 100,50,330,170;
// by its left edge (over a child that covers the client area: the sizing
// band is the window's own) it narrows to 130,50,300,150.
TEST_F(ScreenTest, CaptionAndEdgeDragsFollowThePointerOnTheScreen) {
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool (xdotool)");
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "DragWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  constexpr POINT kWindowAt{100, 50};
  struct Case {
    POINT press;  // in the window
    const char* rect;
  };
  const Case cases[] = {{{60, 9}, "130,70,330,170"}, {{199, 99}, "100,50,330,170"}, {{1, 50}, "130,50,300,150"}};
  for (const Case& c : cases) {
    HWND top = CreateWindowEx(0, "DragWnd", "dragged", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kWindowAt.x, kWindowAt.y,
                              200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    HWND cover = CreateWindowEx(0, "DragWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 81, top, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(kstv::testdriver::WaitUntil(
        [&] {
          Drain();
          std::string found;
          return kstv::testing::RunCapture({xdotool, "search", "--onlyvisible", "--name", "^dragged$"}, &found) == 0;
        },
        15000))
        << "the window is not mapped";
    auto at = [&](int dx, int dy) {
      return std::vector<std::string>{"mousemove", std::to_string(kWindowAt.x + c.press.x + dx),
                                      std::to_string(kWindowAt.y + c.press.y + dy), "sleep", "0.1"};
    };
    std::vector<std::string> hands = {xdotool};
    for (auto part : {at(0, 0), std::vector<std::string>{"mousedown", "1", "sleep", "0.1"}, at(10, 5), at(20, 12),
                      at(30, 20), std::vector<std::string>{"mouseup", "1"}})
      hands.insert(hands.end(), part.begin(), part.end());
    kstv::testing::ChildProcesses drag;
    drag.Spawn(hands);
    RECT r{};
    auto rectText = [&] {
      GetWindowRect(top, &r);
      return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom);
    };
    kstv::testdriver::WaitUntil(
        [&] {
          Drain();  // a press runs the drag until the button is let go
          return rectText() == c.rect && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
        },
        15000);
    EXPECT_EQ(rectText(), c.rect) << "pressed at " << c.press.x << "," << c.press.y << "; "
                                  << kstv::testing::ScreenshotForFailure(xwd_, x_, "drag");
    drag.EndAll();
    DestroyWindow(top);
    Drain();
  }
  UnregisterClass("DragWnd", nullptr);
}

TEST_F(ScreenTest, TextClipboardIsTheScreens) {
  // Ours to the screen: 1252 becomes UTF-8 (0xE9 is U+00E9).
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 8);
  std::memcpy(GlobalLock(g), "caf\xE9 1", 7);
  GlobalUnlock(g);
  ASSERT_NE(SetClipboardData(CF_TEXT, g), nullptr);
  ASSERT_TRUE(CloseClipboard());
  char* text = FROM_SDL(SDL_GetClipboardText)();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "caf\xC3\xA9 1");
  FROM_SDL(SDL_free)(text);

  // The screen's to ours.
  ASSERT_EQ(FROM_SDL(SDL_SetClipboardText)("from the screen \xC3\xBC"), 0);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(h))), "from the screen \xFC");
  GlobalUnlock(h);
  CloseClipboard();
}

std::vector<std::string> g_dropped;

LRESULT DropTaker(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DROPFILES) {
    HDROP drop = reinterpret_cast<HDROP>(w);
    char title[32] = "";
    GetWindowText(h, title, sizeof title);
    POINT at{};
    BOOL inClient = DragQueryPoint(drop, &at);
    std::string line = std::string(title) + " " + std::to_string(at.x) + "," + std::to_string(at.y) +
                       (inClient ? "" : " nc") + ":";
    UINT n = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char name[256] = "";
      UINT len = DragQueryFile(drop, i, name, sizeof name);
      line += " " + std::string(name) + "(" + std::to_string(len) + ")";
    }
    g_dropped.push_back(line);
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 0u) << "a finished drop is gone";
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

void PushDrop(SDL_Window* w, Uint32 type, const char* file) {
  SDL_Event e{};
  e.type = type;
  e.drop.windowID = FROM_SDL(SDL_GetWindowID)(w);
  // The backend frees the name with SDL's allocator, as it frees SDL's own.
  e.drop.file = file ? FROM_SDL(SDL_strdup)(file) : nullptr;
  FROM_SDL(SDL_PushEvent)(&e);
}

// Files dropped from the screen reach the window under the pointer that
// takes files (here the top window, as its child does not), in its client
// coordinates, named in code page 1252 (U+00E9 is 0xE9).
TEST_F(ScreenTest, FilesDroppedOnTheScreenComeAsWmDropFiles) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DropTaker;
  wc.lpszClassName = "DropWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND top = CreateWindowEx(WS_EX_ACCEPTFILES, "DropWnd", "drops", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100,
                            nullptr, nullptr, nullptr, nullptr);
  HWND kid = CreateWindowEx(0, "DropWnd", "kid", WS_CHILD | WS_VISIBLE, 20, 20, 50, 30, top, nullptr, nullptr,
                            nullptr);
  ASSERT_TRUE(top && kid);
  Drain();
  SDL_Window* w = ScreenWindowTitled("drops");
  ASSERT_NE(w, nullptr);
  g_dropped.clear();
  FROM_SDL(SDL_WarpMouseGlobal)(50 + 30, 50 + 25);  // where the move below says the pointer is
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = FROM_SDL(SDL_GetWindowID)(w);
  move.motion.x = 30;  // over the child, which does not take files
  move.motion.y = 25;
  FROM_SDL(SDL_PushEvent)(&move);
  PushDrop(w, SDL_DROPBEGIN, nullptr);
  PushDrop(w, SDL_DROPFILE, "/tmp/a.cir");
  PushDrop(w, SDL_DROPFILE, "/tmp/caf\xC3\xA9.txt");
  PushDrop(w, SDL_DROPCOMPLETE, nullptr);
  Drain();
  EXPECT_EQ(g_dropped, (std::vector<std::string>{"drops 30,25: /tmp/a.cir(10) /tmp/caf\xE9.txt(13)"}));

  // Without WS_EX_ACCEPTFILES nobody hears of a drop.
  g_dropped.clear();
  DragAcceptFiles(top, FALSE);
  PushDrop(w, SDL_DROPBEGIN, nullptr);
  PushDrop(w, SDL_DROPFILE, "/tmp/b.cir");
  PushDrop(w, SDL_DROPCOMPLETE, nullptr);
  Drain();
  EXPECT_TRUE(g_dropped.empty());
  DestroyWindow(top);
}

namespace {

std::vector<UINT> g_commands;

LRESULT CommandTaker(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND && l == 0) {  // menus and accelerators, not the edit's notifications
    g_commands.push_back(static_cast<UINT>(w & 0xFFFF));
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// Runs the loop as a program with accelerators does, until done holds or
// 15 s pass.
bool PumpUntil(HWND frame, HACCEL keys, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < until) {
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (TranslateAccelerator(frame, keys, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (done()) return true;
    usleep(10 * 1000);
  }
  return false;
}

std::string TextOf(HWND h) {
  char text[64] = "";
  GetWindowText(h, text, sizeof text);
  return text;
}

}  // namespace

// A move the screen reports to a window while the pointer is elsewhere (a
// button held keeps SDL reporting to the window pressed) goes, without the
// capture, where the pointer is: to another window of the program under
// it, in that window's client coordinates, or to none over the bare
// screen; with the capture, to the capturing window.
TEST_F(ScreenTest, MovesWithoutTheCaptureGoWhereThePointerIs) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Recorder;
  wc.lpszClassName = "MovesWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND a = CreateWindowEx(0, "MovesWnd", "a", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, nullptr, nullptr, nullptr,
                          nullptr);
  HWND b = CreateWindowEx(0, "MovesWnd", "b", WS_POPUP | WS_VISIBLE, 300, 50, 100, 100, nullptr, nullptr, nullptr,
                          nullptr);
  ASSERT_TRUE(a && b);
  Drain();
  SDL_Window* w = ScreenWindowTitled("a");
  ASSERT_NE(w, nullptr);
  auto moveAt = [&](int gx, int gy) {
    FROM_SDL(SDL_WarpMouseGlobal)(gx, gy);
    Drain();
    g_seen.clear();
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = FROM_SDL(SDL_GetWindowID)(w);
    move.motion.x = gx - 50;
    move.motion.y = gy - 50;
    move.motion.state = SDL_BUTTON(SDL_BUTTON_LEFT);
    FROM_SDL(SDL_PushEvent)(&move);
    Drain();
    std::vector<std::string> held;
    for (const std::string& seen : g_seen)
      if (seen.find(":move 1 ") != std::string::npos) held.push_back(seen);
    return held;
  };
  EXPECT_EQ(moveAt(60, 70), (std::vector<std::string>{"a:move 1 10,20"}));
  EXPECT_EQ(moveAt(310, 75), (std::vector<std::string>{"b:move 1 10,25"}));
  EXPECT_EQ(moveAt(220, 300), (std::vector<std::string>{}));
  SetCapture(a);
  EXPECT_EQ(moveAt(220, 300), (std::vector<std::string>{"a:move 1 170,250"}));
  ReleaseCapture();
  DestroyWindow(a);
  DestroyWindow(b);
}

// A move is reported where the pointer went, from the screen's own event:
// after a click, xdotool's mousemove (a warp of the pointer, which the
// screen library's global pointer state does not follow) reaches the
// window at its new point, and so does a move with the button held.
TEST_F(ScreenTest, AMoveAfterAClickIsReportedWhereThePointerWent) {
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool (xdotool)");
  KSTV_REQUIRE_TOOL(!xwd_.empty(), "xwd (x11-apps)");
  KSTV_START_WINDOW_MANAGER(x_);
  WNDCLASS wc{};
  wc.lpfnWndProc = Recorder;
  wc.lpszClassName = "WarpWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND top = CreateWindowEx(0, "WarpWnd", "warps", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  std::string mapped;
  ASSERT_TRUE(PumpUntil(top, nullptr, [&] {
    return kstv::testing::RunCapture({xdotool, "search", "--onlyvisible", "--name", "^warps$"}, &mapped) == 0;
  })) << "the popup is not mapped; " << kstv::testing::ScreenshotForFailure(xwd_, x_, "not-mapped");
  RECT r{};
  GetWindowRect(top, &r);
  auto xdo = [&](std::vector<std::string> words) {
    words.insert(words.begin(), xdotool);
    std::string out;
    ASSERT_EQ(kstv::testing::RunCapture(words, &out, true, 60000), 0) << out;
  };
  auto seenMove = [&](const std::string& want) {
    return PumpUntil(top, nullptr,
                     [&] { return std::find(g_seen.begin(), g_seen.end(), want) != g_seen.end(); });
  };
  auto at = [&](int x, int y) { return std::vector<std::string>{std::to_string(r.left + x), std::to_string(r.top + y)}; };
  g_seen.clear();
  std::vector<std::string> click = {"mousemove"};
  for (const std::string& c : at(40, 30)) click.push_back(c);
  click.insert(click.end(), {"click", "1"});
  xdo(click);
  ASSERT_TRUE(PumpUntil(top, nullptr, [&] {
    return std::find(g_seen.begin(), g_seen.end(), "warps:lup 0 40,30") != g_seen.end();
  })) << "the click did not come; " << kstv::testing::ScreenshotForFailure(xwd_, x_, "click");
  std::vector<std::string> warp = {"mousemove"};
  for (const std::string& c : at(150, 120)) warp.push_back(c);
  xdo(warp);
  EXPECT_TRUE(seenMove("warps:move 0 150,120"))
      << "no move at the warped point; last seen " << (g_seen.empty() ? "" : g_seen.back()) << "; "
      << kstv::testing::ScreenshotForFailure(xwd_, x_, "warp");
  std::vector<std::string> drag = {"mousedown", "1", "mousemove"};
  for (const std::string& c : at(200, 60)) drag.push_back(c);
  xdo(drag);
  EXPECT_TRUE(seenMove("warps:move 1 200,60"))
      << "no held move at the dragged point; last seen " << (g_seen.empty() ? "" : g_seen.back()) << "; "
      << kstv::testing::ScreenshotForFailure(xwd_, x_, "drag");
  xdo({"mouseup", "1"});
  PumpUntil(top, nullptr, [&] { return !g_seen.empty() && g_seen.back().find(":lup") != std::string::npos; });
  DestroyWindow(top);
}

// Keys typed on the X display (xdotool, through the X server's keyboard):
// text into an edit control with its shifted letters; Alt+F, N choosing
// File > New through the menu loop, which takes the release of Alt; then
// the Ctrl accelerators, each with exactly its modifiers, and none of them
// typing its control character into the edit; a key held for a second is
// one press (the virtual display does not repeat keys).
TEST_F(ScreenTest, KeysTypedOnTheScreenReachTheEditTheMenusAndTheAccelerators) {
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool (xdotool)");
  ASSERT_TRUE(InitStandardControls());
  WNDCLASS wc{};
  wc.lpfnWndProc = CommandTaker;
  wc.lpszClassName = "KeysWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 701, "&New");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
  HWND top = CreateWindowEx(0, "KeysWnd", "keys on the screen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 150,
                            nullptr, bar, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, top,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  ACCEL table[] = {
      {FVIRTKEY | FCONTROL, 'Z', 702},
      {FVIRTKEY | FCONTROL, 'C', 703},
      {FVIRTKEY | FCONTROL | FSHIFT, 'Z', 704},
  };
  HACCEL keys = CreateAcceleratorTable(table, 3);
  ASSERT_NE(keys, nullptr);
  SetFocus(edit);
  g_commands.clear();

  std::string id;
  ASSERT_TRUE(PumpUntil(top, keys, [&] {
    std::string found;
    kstv::testing::RunCapture({xdotool, "search", "--name", "^keys on the screen$"}, &found);
    id = found.substr(0, found.find('\n'));
    return !id.empty();
  })) << "no X window for the frame";
  // Each step gives the frame the X input focus first and runs the loop
  // until what the step types has arrived.
  auto type = [&](std::vector<std::string> words) {
    words.insert(words.begin(), {xdotool, "windowfocus", "--sync", id});
    std::string out;
    EXPECT_EQ(kstv::testing::RunCapture(words, &out, true, 60000), 0) << out;
  };
  type({"type", "aB c"});
  EXPECT_TRUE(PumpUntil(top, keys, [&] { return TextOf(edit) == "aB c"; })) << TextOf(edit);
  type({"key", "alt+f", "n"});
  EXPECT_TRUE(PumpUntil(top, keys, [&] { return g_commands == std::vector<UINT>{701}; }));
  type({"key", "ctrl+z", "ctrl+shift+z", "ctrl+c", "keydown", "d", "sleep", "1", "keyup", "d"});
  EXPECT_TRUE(PumpUntil(top, keys, [&] { return TextOf(edit) != "aB c"; }));
  EXPECT_EQ(g_commands, (std::vector<UINT>{701, 702, 704, 703}));
  EXPECT_EQ(TextOf(edit), "aB cd");
  EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
  DestroyWindow(top);
  DestroyAcceleratorTable(keys);
}

namespace {

// The X window of title on the display, "" when there is none.
std::string XWindowOf(const std::string& xdotool, const std::string& title) {
  std::string found;
  kstv::testing::RunCapture({xdotool, "search", "--name", "^" + title + "$"}, &found);
  return found.substr(0, found.find('\n'));
}

// Runs xdotool with words, waiting for it (a minute at most).
void XInput(const std::string& xdotool, std::vector<std::string> words) {
  words.insert(words.begin(), xdotool);
  std::string out;
  EXPECT_EQ(kstv::testing::RunCapture(words, &out, true, 60000), 0) << out;
}

// A message box nobody answers is cancelled after 30 s, so that a test
// whose input went astray fails instead of waiting for ever.
void CancelUnansweredBox(HWND, UINT, std::uintptr_t id, DWORD) {
  KillTimer(nullptr, id);
  for (HWND box : kstv::testdriver::FindWindows(nullptr, "answer me"))
    PostMessage(box, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

// Under a window manager, a frame whose edit control has the focus opens a
// message box, answered with Return typed on the screen; afterwards the
// keys typed (the frame is not given the keyboard again) reach the edit
// control again, as Windows gives the focus back to the window that had it
// when the owner is active again, and the accelerators still work.
TEST_F(ScreenTest, UnderAWindowManagerTheKeyboardComesBackAfterAMessageBox) {
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool (xdotool)");
  ASSERT_TRUE(InitStandardControls());
  WNDCLASS wc{};
  wc.lpfnWndProc = CommandTaker;
  wc.lpszClassName = "BoxOwnerWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND top = CreateWindowEx(0, "BoxOwnerWnd", "box owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 150,
                            nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, top,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 'Z', 702}};
  HACCEL keys = CreateAcceleratorTable(table, 1);
  SetFocus(edit);
  g_commands.clear();
  std::string id;
  ASSERT_TRUE(PumpUntil(top, keys, [&] { return !(id = XWindowOf(xdotool, "box owner")).empty(); }))
      << "no X window for the frame";
  // The window manager comes once the frame is on the screen: it takes
  // the windows there as it starts.
  KSTV_START_WINDOW_MANAGER(x_);
  XInput(xdotool, {"windowfocus", "--sync", id, "type", "a"});
  ASSERT_TRUE(PumpUntil(top, keys, [&] { return TextOf(edit) == "a"; }))
      << TextOf(edit) << "; " << kstv::testing::ScreenshotForFailure(xwd_, x_, "before");

  kstv::testing::ChildProcesses answer;
  answer.Spawn({xdotool, "search", "--sync", "--onlyvisible", "--name", "^answer me$", "windowfocus", "--sync", "key",
                "Return"});
  SetTimer(nullptr, 0, 30000, CancelUnansweredBox);
  EXPECT_EQ(MessageBox(top, "Press Return", "answer me", MB_OKCANCEL), IDOK)
      << "the box was not answered from the screen";
  answer.EndAll();
  EXPECT_EQ(GetFocus(), edit);
  XInput(xdotool, {"type", "b"});
  XInput(xdotool, {"key", "ctrl+z"});
  EXPECT_TRUE(PumpUntil(top, keys, [&] { return TextOf(edit) == "ab" && g_commands == std::vector<UINT>{702}; }))
      << "edit \"" << TextOf(edit) << "\", " << g_commands.size() << " commands; "
      << kstv::testing::ScreenshotForFailure(xwd_, x_, "after-box");
  DestroyWindow(top);
  DestroyAcceleratorTable(keys);
}

// Alt held down as the menu opens (Alt+F, Alt let go only once the menu's
// window is up and has the screen's keyboard, which SDL hands it without a
// window manager) leaves the menu open: the keys SDL lets go and presses
// again as its windows trade the keyboard are not the user's, and Alt's
// real release after F is not a release of Alt alone. N then chooses File >
// New.
TEST_F(ScreenTest, AltHeldAsAMenuOpensLeavesTheMenuOpen) {
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool (xdotool)");
  WNDCLASS wc{};
  wc.lpfnWndProc = CommandTaker;
  wc.lpszClassName = "HeldAltWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 701, "&New");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
  HWND top = CreateWindowEx(0, "HeldAltWnd", "held alt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 150, nullptr,
                            bar, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 'Z', 702}};
  HACCEL keys = CreateAcceleratorTable(table, 1);
  g_commands.clear();
  std::string id;
  ASSERT_TRUE(PumpUntil(top, keys, [&] { return !(id = XWindowOf(xdotool, "held alt")).empty(); }))
      << "no X window for the frame";
  XInput(xdotool, {"windowfocus", "--sync", id});
  // The user's hands: Alt held for a second and a half over the opening
  // menu, then N. The loop runs meanwhile (inside the menu).
  kstv::testing::ChildProcesses hands;
  hands.Spawn({xdotool, "keydown", "alt", "key", "f", "sleep", "1.5", "keyup", "alt", "sleep", "0.5", "key", "n"});
  EXPECT_TRUE(PumpUntil(top, keys, [&] { return g_commands == std::vector<UINT>{701}; }))
      << g_commands.size() << " commands; " << kstv::testing::ScreenshotForFailure(xwd_, x_, "held-alt");
  hands.EndAll();
  EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
  DestroyWindow(top);
  DestroyAcceleratorTable(keys);
}

namespace {

// While a menu's drop-down is up (the loop is in the menu), the X window
// that has the keyboard, once.
std::string g_focusUnderMenu;
std::string g_xdotool;
void NoteFocusUnderMenu(HWND, UINT, std::uintptr_t id, DWORD) {
  HWND menu = FindWindow(kstv::window::kMenuPopupClass, nullptr);
  if (!menu || !IsWindowVisible(menu)) return;
  // What the window manager does with the drop-down it does as it is
  // mapped: half a second is long enough to see it.
  usleep(500 * 1000);
  KillTimer(nullptr, id);
  std::string focus;
  kstv::testing::RunCapture({g_xdotool, "getwindowfocus"}, &focus);
  g_focusUnderMenu = focus.substr(0, focus.find('\n'));
}

}  // namespace

// Under a window manager a menu's drop-down never takes the keyboard: the
// frame keeps it while the menu is up (on X menus are override-redirect
// windows), so Escape closes the menu and the next key, an accelerator,
// reaches the frame at once.
TEST_F(ScreenTest, UnderAWindowManagerAMenuLeavesTheKeyboardWithItsFrame) {
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool (xdotool)");
  KSTV_REQUIRE_TOOL(!xwd_.empty(), "xwd (x11-apps)");
  KSTV_START_WINDOW_MANAGER(x_);
  // The screen library looks for a window manager as it starts (without
  // one it hands the keyboard to each window it shows): it starts again,
  // as a program started on this desktop would.
  kd::StopDisplay();
  ASSERT_EQ(kd::StartDisplay(), kd::Backend::Sdl);
  g_xdotool = xdotool;
  WNDCLASS wc{};
  wc.lpfnWndProc = CommandTaker;
  wc.lpszClassName = "MenuFocusWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 701, "&New");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<std::uintptr_t>(file), "&File");
  HWND top = CreateWindowEx(0, "MenuFocusWnd", "menu focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 150,
                            nullptr, bar, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 'Z', 702}};
  HACCEL keys = CreateAcceleratorTable(table, 1);
  g_commands.clear();
  std::string id;
  ASSERT_TRUE(PumpUntil(top, keys, [&] { return !(id = XWindowOf(xdotool, "menu focus")).empty(); }))
      << "no X window for the frame";
  XInput(xdotool, {"windowfocus", "--sync", id});
  std::string focus;
  ASSERT_TRUE(PumpUntil(top, keys, [&] {
    kstv::testing::RunCapture({xdotool, "getwindowfocus"}, &focus);
    return focus.substr(0, focus.find('\n')) == id;
  })) << "the frame does not have the keyboard; " << kstv::testing::ScreenshotForFailure(xwd_, x_, "frame");
  g_focusUnderMenu.clear();
  ASSERT_NE(SetTimer(nullptr, 0, 50, NoteFocusUnderMenu), 0u);
  // The user's hands: the menu opened, a pause, Escape twice (the second
  // leaves the menu bar), Ctrl+Z.
  kstv::testing::ChildProcesses hands;
  hands.Spawn({xdotool, "key", "alt+f", "sleep", "1.5", "key", "Escape", "sleep", "0.3", "key", "Escape", "sleep",
               "0.3", "key", "ctrl+z"});
  EXPECT_TRUE(PumpUntil(top, keys, [&] { return g_commands == std::vector<UINT>{702}; }))
      << g_commands.size() << " commands; " << kstv::testing::ScreenshotForFailure(xwd_, x_, "after-menu");
  EXPECT_EQ(g_focusUnderMenu, id) << "the keyboard left the frame while its menu was up";
  hands.EndAll();
  DestroyWindow(top);
  DestroyAcceleratorTable(keys);
}

// Without a window manager SDL hands the keyboard to each window it shows,
// a combo box's dropped list too; when the list closes the keyboard goes
// back to the active window (the X server would leave it nowhere), and the
// keys reach the combo box again: Down then picks its next item.
TEST_F(ScreenTest, WithoutAWindowManagerTheKeyboardComesBackWhenAComboListCloses) {
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool (xdotool)");
  ASSERT_TRUE(InitStandardControls());
  WNDCLASS wc{};
  wc.lpfnWndProc = CommandTaker;
  wc.lpszClassName = "ComboFrameWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND top = CreateWindowEx(0, "ComboFrameWnd", "combo frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                            nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 10, 10, 150,
                              120, top, nullptr, nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  for (const char* item : {"first", "second", "third"})
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 'Z', 702}};
  HACCEL keys = CreateAcceleratorTable(table, 1);
  SetFocus(combo);
  std::string id;
  ASSERT_TRUE(PumpUntil(top, keys, [&] { return !(id = XWindowOf(xdotool, "combo frame")).empty(); }))
      << "no X window for the frame";
  XInput(xdotool, {"windowfocus", "--sync", id, "key", "F4"});
  ASSERT_TRUE(PumpUntil(top, keys, [&] { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }))
      << "F4 did not drop the list; " << kstv::testing::ScreenshotForFailure(xwd_, x_, "dropped");
  XInput(xdotool, {"key", "Escape"});
  ASSERT_TRUE(PumpUntil(top, keys, [&] { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }))
      << "Escape did not close the list; " << kstv::testing::ScreenshotForFailure(xwd_, x_, "closed");
  XInput(xdotool, {"key", "Down"});
  EXPECT_TRUE(PumpUntil(top, keys, [&] { return SendMessage(combo, CB_GETCURSEL, 0, 0) == 1; }))
      << "Down after the list closed did not reach the combo box; "
      << kstv::testing::ScreenshotForFailure(xwd_, x_, "after-list");
  DestroyWindow(top);
  DestroyAcceleratorTable(keys);
}

// Double clicks are told from the X server's times of the presses and the
// double-click rectangle, as Windows tells them, not from when the program
// reads them: two clicks 0.7 s apart read together are two clicks; two
// clicks in quick succession read 0.7 s apart are a double click; two quick
// clicks 10 pixels apart (outside the 4 x 4 rectangle) are two clicks.
TEST_F(ScreenTest, DoubleClicksGoByTheScreensTimesAndPlaces) {
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool (xdotool)");
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = Recorder;
  wc.lpszClassName = "DoubleWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND top = CreateWindowEx(0, "DoubleWnd", "dbl", WS_POPUP | WS_VISIBLE, 50, 50, 300, 100, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  ASSERT_TRUE(kstv::testdriver::WaitUntil(
      [&] {
        Drain();
        kd::PresentNow();
        return !XWindowOf(xdotool, "dbl").empty();
      },
      15000));
  // The presses and releases seen, moves left out.
  auto buttons = [] {
    std::vector<std::string> b;
    for (const std::string& s : g_seen)
      if (s.find(":move") == std::string::npos) b.push_back(s);
    return b;
  };
  auto pumpFor = [&](std::size_t n) {
    return kstv::testdriver::WaitUntil(
        [&] {
          Drain();
          return buttons().size() >= n;
        },
        15000);
  };
  g_seen.clear();
  XInput(xdotool, {"mousemove", "100", "100", "click", "1", "sleep", "0.7", "click", "1"});
  ASSERT_TRUE(pumpFor(4)) << buttons().size() << " presses; "
                           << kstv::testing::ScreenshotForFailure(xwd_, x_, "double-clicks");
  EXPECT_EQ(buttons(), (std::vector<std::string>{"dbl:ldown 1 50,50", "dbl:lup 0 50,50", "dbl:ldown 1 50,50",
                                                 "dbl:lup 0 50,50"}))
      << kstv::testing::ScreenshotForFailure(xwd_, x_, "double-clicks");
  g_seen.clear();
  XInput(xdotool, {"mousemove", "150", "100", "click", "1"});
  ASSERT_TRUE(pumpFor(2)) << buttons().size() << " presses; "
                           << kstv::testing::ScreenshotForFailure(xwd_, x_, "double-clicks");
  XInput(xdotool, {"click", "1"});
  usleep(700 * 1000);  // the program busy: the second click waits to be read
  ASSERT_TRUE(pumpFor(4)) << buttons().size() << " presses; "
                           << kstv::testing::ScreenshotForFailure(xwd_, x_, "double-clicks");
  EXPECT_EQ(buttons(), (std::vector<std::string>{"dbl:ldown 1 100,50", "dbl:lup 0 100,50", "dbl:ldbl 1 100,50",
                                                 "dbl:lup 0 100,50"}))
      << kstv::testing::ScreenshotForFailure(xwd_, x_, "double-clicks");
  g_seen.clear();
  XInput(xdotool, {"mousemove", "200", "100", "click", "1", "mousemove", "210", "100", "click", "1"});
  ASSERT_TRUE(pumpFor(4)) << buttons().size() << " presses; "
                           << kstv::testing::ScreenshotForFailure(xwd_, x_, "double-clicks");
  EXPECT_EQ(buttons(), (std::vector<std::string>{"dbl:ldown 1 150,50", "dbl:lup 0 150,50", "dbl:ldown 1 160,50",
                                                 "dbl:lup 0 160,50"}))
      << kstv::testing::ScreenshotForFailure(xwd_, x_, "double-clicks");
  DestroyWindow(top);
}

// Real presses on the screen make a double click as the platform counts
// one (GetDoubleClickTime, SM_CXDOUBLECLK), the numbers an edit field also
// takes for its third click: a second press 1 pixel from the first is a
// double click; 4 pixels away, or later than the double-click time, it is
// a press of its own.
TEST_F(ScreenTest, ADoubleClickOnTheScreenIsThePlatformsTimeAndPlace) {
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool (xdotool)");
  KSTV_REQUIRE_TOOL(!xwd_.empty(), "xwd (x11-apps)");
  KSTV_START_WINDOW_MANAGER(x_);
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = Recorder;
  wc.lpszClassName = "ClickWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND top = CreateWindowEx(0, "ClickWnd", "clicks", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  ASSERT_TRUE(PumpUntil(top, nullptr, [&] { return ScreenWindowTitled("clicks") != nullptr; }))
      << "no screen window for the popup; " << kstv::testing::ScreenshotForFailure(xwd_, x_, "no-window");
  std::string mapped;
  ASSERT_TRUE(PumpUntil(top, nullptr, [&] {
    return kstv::testing::RunCapture({xdotool, "search", "--onlyvisible", "--name", "^clicks$"}, &mapped) == 0;
  })) << "the popup is not mapped; " << kstv::testing::ScreenshotForFailure(xwd_, x_, "not-mapped");
  // Each step is one xdotool run; between the steps of a case the loop runs
  // for twice the double-click time (the screen times a press when the
  // program reads it).
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> steps;  // screen coordinates; the popup is at (50, 50)
    std::vector<std::string> want;                // client coordinates
  };
  const Case cases[] = {
      {"second press 1 pixel away: a double click",
       {{"mousemove", "100", "80", "click", "1", "mousemove", "101", "80", "click", "1"}},
       {"clicks:ldown 1 50,30", "clicks:lup 0 50,30", "clicks:ldbl 1 51,30", "clicks:lup 0 51,30"}},
      {"second press 4 pixels away: two presses",
       {{"mousemove", "120", "80", "click", "1", "mousemove", "124", "80", "click", "1"}},
       {"clicks:ldown 1 70,30", "clicks:lup 0 70,30", "clicks:ldown 1 74,30", "clicks:lup 0 74,30"}},
      {"second press after the double-click time: two presses",
       {{"mousemove", "140", "80", "click", "1"}, {"click", "1"}},
       {"clicks:ldown 1 90,30", "clicks:lup 0 90,30", "clicks:ldown 1 90,30", "clicks:lup 0 90,30"}},
  };
  auto presses = [] {
    std::vector<std::string> out;
    for (const std::string& seen : g_seen)
      if (seen.find(":move") == std::string::npos) out.push_back(seen);
    return out;
  };
  auto pause = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * GetDoubleClickTime());
    PumpUntil(top, nullptr, [&] { return std::chrono::steady_clock::now() >= until; });
  };
  for (const Case& c : cases) {
    pause();  // later than a double click could join the case before
    g_seen.clear();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      if (i > 0) pause();
      std::vector<std::string> words{xdotool};
      words.insert(words.end(), c.steps[i].begin(), c.steps[i].end());
      std::string out;
      ASSERT_EQ(kstv::testing::RunCapture(words, &out, true, 60000), 0) << out;
    }
    PumpUntil(top, nullptr, [&] { return presses().size() >= c.want.size(); });
    EXPECT_EQ(presses(), c.want) << c.what << "; " << kstv::testing::ScreenshotForFailure(xwd_, x_, "clicks");
  }
  DestroyWindow(top);
}

// The virtual display keeps its state when its last client goes: an X
// server that resets itself then (its default) clears the root window's
// properties, and a program connecting during the reset is refused or
// dropped. A property set by one xprop run is read back by the next.
// With a window manager on the display a popup keeps the place it was
// given; the screenshot a failing screen test leaves is the screen, pixel
// for pixel.
TEST_F(ScreenTest, UnderAWindowManagerWindowsAreFramedAndScreenshotsKeepTheScreen) {
  KSTV_REQUIRE_TOOL(!xwd_.empty(), "xwd (x11-apps)");
  KSTV_START_WINDOW_MANAGER(x_);
  WNDCLASS wc{};
  wc.lpfnWndProc = Painter;
  wc.lpszClassName = "FramedWnd";
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  wc.hbrBackground = white;
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND h = CreateWindowEx(0, "FramedWnd", "framed", WS_POPUP, 100, 80, 200, 120, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  ShowWindow(h, SW_SHOW);
  std::string dump;
  unsigned inside = 0;
  const bool seen = kstv::testdriver::WaitUntil(
      [&] {
        MSG msg;
        for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
        kd::PresentNow();
        return kstv::testing::DumpScreen(xwd_, x_, &dump) && XwdPixel(dump, 100 + 30, 80 + 20, &inside) &&
               inside == 0xFF0000;
      },
      15000);
  EXPECT_TRUE(seen) << "the popup's red rectangle is not at (130,100): "
                    << kstv::testing::ScreenshotForFailure(xwd_, x_, "popup");
  // The PNG written for a failure holds the dump's pixels.
  const std::string png = dir_.host("screen.png");
  ASSERT_TRUE(kstv::testing::SaveDumpPng(dump, png));
  ImagePixels read;
  const std::string bytes = dir_.read("screen.png");
  ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), &read));
  int width = 0, height = 0;
  ASSERT_TRUE(kstv::testing::XwdSize(dump, &width, &height));
  ASSERT_EQ(read.width, width);
  ASSERT_EQ(read.height, height);
  for (POINT p : {POINT{130, 100}, POINT{250, 180}, POINT{5, 5}, POINT{width - 1, height - 1}}) {
    unsigned rgb = 0;
    ASSERT_TRUE(XwdPixel(dump, p.x, p.y, &rgb));
    EXPECT_EQ(read.pixels[static_cast<std::size_t>(p.y) * width + p.x] & 0xFFFFFF, rgb) << p.x << "," << p.y;
  }
  DestroyWindow(h);
  DeleteObject(white);
}

// An owned window (a dialog, a message box, the cursor read-out) stays above
// its owner on a screen with a window manager: activating the owner, as a
// click on it does, does not bury the window it owns.
TEST_F(ScreenTest, UnderAWindowManagerAnOwnedWindowStaysAboveItsOwner) {
  KSTV_REQUIRE_TOOL(!xwd_.empty(), "xwd (x11-apps)");
  const std::string xdotool = kstv::testing::FindTool("xdotool");
  KSTV_REQUIRE_TOOL(!xdotool.empty(), "xdotool (xdotool)");
  KSTV_START_WINDOW_MANAGER(x_);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255)), blue = CreateSolidBrush(RGB(0, 0, 255));
  WNDCLASS owner{};
  owner.lpfnWndProc = DefWindowProc;
  owner.lpszClassName = "OwnerWnd";
  owner.hbrBackground = white;
  ASSERT_NE(RegisterClass(&owner), 0);
  WNDCLASS owned = owner;
  owned.lpszClassName = "OwnedWnd";
  owned.hbrBackground = blue;
  ASSERT_NE(RegisterClass(&owned), 0);
  HWND a = CreateWindowEx(0, "OwnerWnd", "owner", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(PumpUntil(a, nullptr, [&] { return ScreenWindowTitled("owner") != nullptr; }))
      << kstv::testing::ScreenshotForFailure(xwd_, x_, "no-owner");
  HWND b = CreateWindowEx(0, "OwnedWnd", "owned", WS_POPUP | WS_VISIBLE, 100, 100, 120, 80, a, nullptr, nullptr,
                          nullptr);
  ASSERT_NE(b, nullptr);
  // (150,130) lies in both: the owned window's blue is to show there.
  auto bluePoint = [&] {
    kd::PresentNow();
    std::string dump;
    unsigned rgb = 0;
    return kstv::testing::DumpScreen(xwd_, x_, &dump) && XwdPixel(dump, 150, 130, &rgb) && rgb == 0x0000FF;
  };
  ASSERT_TRUE(PumpUntil(a, nullptr, bluePoint)) << "the owned window does not show over its owner; "
                                                 << kstv::testing::ScreenshotForFailure(xwd_, x_, "owned-shown");
  // The window manager activates and raises the owner.
  std::string ids;
  kstv::testing::RunCapture({xdotool, "search", "--name", "^owner$"}, &ids);
  const unsigned long ownerX = std::strtoul(ids.c_str(), nullptr, 10);
  ASSERT_NE(ownerX, 0ul) << "no X window titled owner";
  kstv::testing::RunCapture({xdotool, "windowactivate", std::to_string(ownerX)}, nullptr, false, 10000);
  kstv::testing::RunCapture({xdotool, "windowraise", std::to_string(ownerX)}, nullptr, false, 10000);
  // Given time to act, the owned window is still on top.
  const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
  PumpUntil(a, nullptr, [&] { return std::chrono::steady_clock::now() >= settle; });
  EXPECT_TRUE(bluePoint()) << "raising the owner buried the window it owns; "
                           << kstv::testing::ScreenshotForFailure(xwd_, x_, "owned-buried");
  DestroyWindow(b);
  DestroyWindow(a);
  DeleteObject(white);
  DeleteObject(blue);
}

TEST(VirtualDisplayTest, TheServerOutlivesItsClients) {
  const std::string xvfb = kstv::testing::FindTool("Xvfb"), xprop = kstv::testing::FindTool("xprop");
  KSTV_REQUIRE_TOOL(!xvfb.empty(), "Xvfb (xvfb)");
  KSTV_REQUIRE_TOOL(!xprop.empty(), "xprop (x11-utils)");
  VirtualDisplay x;
  std::string why;
  ASSERT_TRUE(x.Start(xvfb, &why)) << why;
  std::string out;
  ASSERT_EQ(kstv::testing::RunCapture({xprop, "-display", x.name(), "-root", "-f", "KSTV_MARK", "8s", "-set",
                                       "KSTV_MARK", "kept"},
                                      &out, true),
            0)
      << out;
  out.clear();
  ASSERT_EQ(kstv::testing::RunCapture({xprop, "-display", x.name(), "-root", "KSTV_MARK"}, &out, true), 0) << out;
  EXPECT_EQ(out, "KSTV_MARK(STRING) = \"kept\"\n");
}

}  // namespace xvfb_test
}  // namespace
