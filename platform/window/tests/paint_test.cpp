// Tests of the paint bookkeeping (update regions, WM_PAINT from the queue,
// RedrawWindow), the hooks the drawing layer and the screen use, mouse
// capture and the clipboard, all headless and without the drawing layer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/handles.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace paint_test {

namespace td = kstv::testdriver;
namespace kw = kstv::window;

std::vector<std::string> g_log;
// What a WM_PAINT handler does: validate (as BeginPaint would) or not.
bool g_validateInPaint = true;

std::string Title(HWND h) {
  char buf[64] = "";
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

LRESULT PaintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_PAINT: {
      RECT r;
      GetUpdateRect(h, &r, FALSE);
      g_log.push_back(Title(h) + ":paint " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                      std::to_string(r.right) + "," + std::to_string(r.bottom));
      if (g_validateInPaint) ValidateRect(h, nullptr);
      return 0;
    }
    case WM_TIMER:
      g_log.push_back(Title(h) + ":timer");
      return 0;
    case WM_USER:
      g_log.push_back(Title(h) + ":user");
      return 0;
    case WM_CAPTURECHANGED:
      g_log.push_back(Title(h) + ":capturechanged");
      return 0;
  }
  return DefWindowProc(h, m, w, l);
}

void Register(const char* name, WNDPROC proc, UINT style = 0, HBRUSH background = nullptr) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.hbrBackground = background;
  ASSERT_NE(RegisterClass(&wc), 0) << name;
}

HWND Top(const char* cls, const char* title, DWORD style, int w = 100, int h = 50) {
  return CreateWindowEx(0, cls, title, style, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
}

HWND Child(const char* cls, const char* title, HWND parent, int x, int y, int w, int h,
           DWORD style = WS_CHILD | WS_VISIBLE) {
  return CreateWindowEx(0, cls, title, style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

RECT Box(HWND h) {
  RECT r{-1, -1, -1, -1};
  GetUpdateRect(h, &r, FALSE);
  return r;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    g_log.clear();
    g_validateInPaint = true;
    Register("PaintWnd", PaintProc);
  }
  void TearDown() override { DesktopReset(); }
  kstv::testing::TestDir dir_;
};

TEST_F(PaintTest, ShownWindowGetsOnePaintForItsWholeClient) {
  HWND h = Top("PaintWnd", "w", WS_POPUP);
  // Hidden: nothing to paint, so nothing comes.
  td::RunUntilIdle();
  EXPECT_TRUE(g_log.empty());
  ShowWindow(h, SW_SHOW);
  td::RunUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"w:paint 0,0,100,50"}));

  // Two invalidations before the queue is looked at make one WM_PAINT for
  // their union.
  g_log.clear();
  RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
  InvalidateRect(h, &a, FALSE);
  InvalidateRect(h, &b, FALSE);
  EXPECT_TRUE(Same(Box(h), RECT{10, 5, 40, 20}));
  EXPECT_EQ(td::RunUntilIdle(), 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"w:paint 10,5,40,20"}));
  // Validated in the handler: no update rect left.
  RECT r;
  EXPECT_FALSE(GetUpdateRect(h, &r, FALSE));
  EXPECT_TRUE(Same(r, RECT{0, 0, 0, 0}));
}

TEST_F(PaintTest, UpdateRegionClipsToClientAndValidatesInParts) {
  HWND h = Top("PaintWnd", "w", WS_POPUP | WS_VISIBLE);
  ValidateRect(h, nullptr);
  struct Case {
    RECT invalid;
    RECT valid;  // left 0,0,0,0: validate nothing
    bool any;
    RECT box;
  };
  const Case cases[] = {
      {{-10, -10, 30, 30}, {0, 0, 0, 0}, true, {0, 0, 30, 30}},   // clipped to the client
      {{90, 40, 200, 200}, {0, 0, 0, 0}, true, {90, 40, 100, 50}},
      {{200, 200, 300, 300}, {0, 0, 0, 0}, false, {0, 0, 0, 0}},  // wholly outside: nothing
      {{0, 0, 40, 10}, {0, 0, 20, 10}, true, {20, 0, 40, 10}},    // left half validated
      {{0, 0, 40, 10}, {-5, -5, 60, 60}, false, {0, 0, 0, 0}},    // all validated
      {{10, 10, 20, 20}, {12, 12, 18, 18}, true, {10, 10, 20, 20}},  // a hole keeps the box
  };
  for (const Case& c : cases) {
    ValidateRect(h, nullptr);
    InvalidateRect(h, &c.invalid, FALSE);
    if (c.valid.right) ValidateRect(h, &c.valid);
    RECT r;
    EXPECT_EQ(GetUpdateRect(h, &r, FALSE), c.any ? TRUE : FALSE) << c.invalid.left << "," << c.invalid.top;
    EXPECT_TRUE(Same(r, c.box)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    // The region itself: disjoint rectangles covering exactly the area.
    std::vector<RECT> rects;
    bool erase = true;
    kw::PeekUpdateRegion(h, &rects, &erase);
    EXPECT_FALSE(erase);
    long area = 0;
    for (const RECT& x : rects) area += (x.right - x.left) * (x.bottom - x.top);
    long expect = c.any ? (c.box.right - c.box.left) * (c.box.bottom - c.box.top) : 0;
    if (c.valid.left == 12) expect -= 6 * 6;
    EXPECT_EQ(area, expect);
  }
  EXPECT_FALSE(InvalidateRect(HwndFromId(0x7FFFFF), nullptr, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(PaintTest, PaintComesAfterPostedBeforeTimersAndParentsFirst) {
  KernelSetFakeTime(500000);
  HWND p = Top("PaintWnd", "p", WS_POPUP | WS_VISIBLE);
  HWND c = Child("PaintWnd", "c", p, 10, 10, 20, 20);
  ASSERT_NE(c, nullptr);
  td::RunUntilIdle();
  g_log.clear();
  SetTimer(p, 1, 100, nullptr);
  KernelAdvanceFakeTime(100);
  InvalidateRect(c, nullptr, TRUE);
  InvalidateRect(p, nullptr, TRUE);  // also the child: p does not clip its children
  PostMessage(p, WM_USER, 0, 0);
  td::RunUntilIdle();
  ASSERT_GE(g_log.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(g_log.begin(), g_log.begin() + 4),
            (std::vector<std::string>{"p:user", "p:paint 0,0,100,50", "c:paint 0,0,20,20", "p:timer"}));
}

TEST_F(PaintTest, ChildrenShareTheParentsInvalidationUnlessClipped) {
  struct Case {
    DWORD parentStyle;
    RECT invalid;      // in the parent
    bool childDirty;
    RECT childBox;     // in the child
  };
  const Case cases[] = {
      {0, {0, 0, 100, 50}, true, {0, 0, 20, 20}},
      {0, {25, 25, 100, 50}, true, {15, 15, 20, 20}},  // child at (10,10): overlap (25..30)
      {0, {40, 0, 100, 50}, false, {0, 0, 0, 0}},      // beside the child
      {WS_CLIPCHILDREN, {0, 0, 100, 50}, false, {0, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    HWND p = Top("PaintWnd", "p", WS_POPUP | WS_VISIBLE | k.parentStyle);
    HWND c = Child("PaintWnd", "c", p, 10, 10, 20, 20);
    td::RunUntilIdle();
    InvalidateRect(p, &k.invalid, TRUE);
    RECT r;
    EXPECT_EQ(GetUpdateRect(c, &r, FALSE), k.childDirty ? TRUE : FALSE) << k.invalid.left;
    EXPECT_TRUE(Same(r, k.childBox)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    DestroyWindow(p);
  }
}

TEST_F(PaintTest, LockWindowUpdateHoldsAWindowsAndItsChildrensPaintingUntilUnlocked) {
  HWND p = Top("PaintWnd", "p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND c = Child("PaintWnd", "c", p, 10, 10, 20, 20);
  HWND other = Top("PaintWnd", "o", WS_POPUP | WS_VISIBLE);
  td::RunUntilIdle();
  g_log.clear();
  ASSERT_TRUE(LockWindowUpdate(p));
  // One window at a time: another cannot be locked meanwhile.
  EXPECT_FALSE(LockWindowUpdate(other));
  RECT small{1, 1, 5, 5};
  InvalidateRect(p, &small, FALSE);
  InvalidateRect(c, &small, FALSE);
  InvalidateRect(other, &small, FALSE);
  td::RunUntilIdle();
  UpdateWindow(c);
  // Only the window that is not locked painted.
  EXPECT_EQ(g_log, (std::vector<std::string>{"o:paint 1,1,5,5"}));
  // Unlocked: the window and its child paint whole.
  g_log.clear();
  ASSERT_TRUE(LockWindowUpdate(nullptr));
  td::RunUntilIdle();
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:paint 0,0,100,50", "c:paint 0,0,20,20"}));
  // And the lock is free for another window.
  EXPECT_TRUE(LockWindowUpdate(other));
  EXPECT_TRUE(LockWindowUpdate(nullptr));
  DestroyWindow(p);
  DestroyWindow(other);
}

TEST_F(PaintTest, DefaultProcValidatesSoAnUnhandledPaintComesOnce) {
  Register("DefWnd", DefWindowProc);
  HWND h = Top("DefWnd", "d", WS_POPUP | WS_VISIBLE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(td::RunUntilIdle(), 1);
  RECT r;
  EXPECT_FALSE(GetUpdateRect(h, &r, FALSE));
  // A handler that does not validate gets WM_PAINT again and again; the
  // driver's bound shows it.
  HWND w = Top("PaintWnd", "w", WS_POPUP | WS_VISIBLE);
  g_validateInPaint = false;
  EXPECT_EQ(td::RunUntilIdle(5), 5);
  g_validateInPaint = true;
  EXPECT_EQ(td::RunUntilIdle(), 1);
  (void)w;
}

TEST_F(PaintTest, RedrawWindowFlags) {
  HWND p = Top("PaintWnd", "p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND c = Child("PaintWnd", "c", p, 0, 0, 10, 10);
  td::RunUntilIdle();
  g_log.clear();

  // Invalidate, erase, children too, and paint now: both painted before
  // RedrawWindow returns, parent first.
  ASSERT_TRUE(RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW));
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:paint 0,0,100,50", "c:paint 0,0,10,10"}));

  // Without RDW_ALLCHILDREN a clipping parent leaves its children alone.
  g_log.clear();
  RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p:paint 0,0,100,50"}));

  // An internal paint: one WM_PAINT with an empty update rect.
  g_log.clear();
  RedrawWindow(c, nullptr, nullptr, RDW_INTERNALPAINT);
  EXPECT_EQ(td::RunUntilIdle(), 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"c:paint 0,0,0,0"}));

  // Validate takes what was invalid away, without a paint.
  g_log.clear();
  RECT part{0, 0, 50, 50};
  InvalidateRect(p, nullptr, FALSE);
  RedrawWindow(p, &part, nullptr, RDW_VALIDATE);
  EXPECT_TRUE(Same(Box(p), RECT{50, 0, 100, 50}));
  // Erase flag: set by RDW_ERASE, cleared by RDW_NOERASE.
  std::vector<RECT> rects;
  bool erase = false;
  RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  kw::PeekUpdateRegion(p, &rects, &erase);
  EXPECT_TRUE(erase);
  RedrawWindow(p, nullptr, nullptr, RDW_NOERASE);
  kw::PeekUpdateRegion(p, &rects, &erase);
  EXPECT_FALSE(erase);
  // TakeUpdateRegion hands the region over and validates.
  EXPECT_TRUE(kw::TakeUpdateRegion(p, &rects, &erase));
  EXPECT_FALSE(kw::TakeUpdateRegion(p, &rects, &erase));
  EXPECT_TRUE(rects.empty());
}

TEST_F(PaintTest, ResizeInvalidatesUncoveredPartOrAllWithRedrawStyles) {
  Register("HRedraw", PaintProc, CS_HREDRAW | CS_VREDRAW);
  struct Case {
    const char* cls;
    int w, h;
    RECT box;
  };
  const Case cases[] = {
      {"PaintWnd", 150, 50, {100, 0, 150, 50}},  // wider: the new strip on the right
      {"PaintWnd", 100, 80, {0, 50, 100, 80}},   // taller: the strip below
      {"PaintWnd", 60, 30, {0, 0, 0, 0}},        // smaller: nothing new to see
      {"HRedraw", 60, 30, {0, 0, 60, 30}},       // redraw styles: all of it
  };
  for (const Case& k : cases) {
    HWND h = Top(k.cls, "r", WS_POPUP | WS_VISIBLE);
    td::RunUntilIdle();
    MoveWindow(h, 0, 0, k.w, k.h, TRUE);
    EXPECT_TRUE(Same(Box(h), k.box)) << k.cls << " " << k.w << "x" << k.h;
    DestroyWindow(h);
  }
}

TEST_F(PaintTest, ChildMovedOrHiddenExposesTheParent) {
  HWND p = Top("PaintWnd", "p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND c = Child("PaintWnd", "c", p, 10, 10, 20, 20);
  td::RunUntilIdle();
  MoveWindow(c, 50, 10, 20, 20, TRUE);
  EXPECT_TRUE(Same(Box(p), RECT{10, 10, 30, 30}));  // the old place
  EXPECT_TRUE(Same(Box(c), RECT{0, 0, 20, 20}));
  td::RunUntilIdle();
  ShowWindow(c, SW_HIDE);
  EXPECT_TRUE(Same(Box(p), RECT{50, 10, 70, 30}));
  td::RunUntilIdle();
  g_log.clear();
  // A hidden child gets no WM_PAINT however invalid it is.
  InvalidateRect(c, nullptr, TRUE);
  td::RunUntilIdle();
  EXPECT_TRUE(g_log.empty());
}

// --- hooks ----------------------------------------------------------------------------

std::vector<std::string> g_events;
void Observe(HWND h, kw::WindowEvent e) {
  const char* names[] = {"created", "shown", "hidden", "moved", "sized", "text", "destroyed", "activated"};
  g_events.push_back(Title(h) + ":" + names[static_cast<int>(e)]);
}

HWND g_erasedWnd = nullptr;
void* g_erasedDc = nullptr;
HBRUSH g_erasedBrush = nullptr;
BOOL FakeErase(HWND h, void* hdc, HBRUSH brush) {
  g_erasedWnd = h;
  g_erasedDc = hdc;
  g_erasedBrush = brush;
  return TRUE;
}

TEST_F(PaintTest, ObserversSeeTheWindowsLife) {
  g_events.clear();
  kw::AddWindowObserver(Observe);
  kw::AddWindowObserver(Observe);  // once only
  HWND h = Top("PaintWnd", "o", WS_POPUP);
  ShowWindow(h, SW_SHOW);
  MoveWindow(h, 5, 5, 100, 50, TRUE);
  MoveWindow(h, 5, 5, 120, 50, TRUE);
  SetWindowText(h, "o2");
  ShowWindow(h, SW_HIDE);
  DestroyWindow(h);
  kw::RemoveWindowObserver(Observe);
  Top("PaintWnd", "after", WS_POPUP);
  // Shown, the window becomes the active one.
  EXPECT_EQ(g_events, (std::vector<std::string>{"o:created", "o:shown", "o:activated", "o:moved", "o:sized",
                                                "o2:text", "o2:hidden", "o2:destroyed"}));
}

TEST_F(PaintTest, EraseBackgroundGoesToTheHookWithTheClassBrush) {
  HBRUSH brush = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(5 + 1));
  Register("Brushed", DefWindowProc, 0, brush);
  Register("Bare", DefWindowProc);
  HWND a = Top("Brushed", "a", WS_POPUP);
  HWND b = Top("Bare", "b", WS_POPUP);
  void* dc = reinterpret_cast<void*>(0x1234);
  // Without the drawing layer nothing is erased.
  EXPECT_EQ(SendMessage(a, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
  kw::SetPaintHooks(FakeErase, nullptr);
  EXPECT_EQ(SendMessage(a, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), TRUE);
  EXPECT_EQ(g_erasedWnd, a);
  EXPECT_EQ(g_erasedDc, dc);
  EXPECT_EQ(g_erasedBrush, brush);
  // No class brush: left alone, answered 0.
  g_erasedWnd = nullptr;
  EXPECT_EQ(SendMessage(b, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
  EXPECT_EQ(g_erasedWnd, nullptr);
  kw::SetPaintHooks(nullptr, nullptr);
}

int g_polls = 0;
HWND g_pollTarget = nullptr;
int FakePoll() {
  ++g_polls;
  if (g_polls == 1 && g_pollTarget) PostMessage(g_pollTarget, WM_USER, 0, 0);
  return g_polls == 1 ? 1 : 0;
}

TEST_F(PaintTest, InputPollFeedsTheQueue) {
  g_pollTarget = Top("PaintWnd", "in", WS_POPUP);
  kw::SetInputPoll(FakePoll, 10);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_GE(g_polls, 1);
  kw::SetInputPoll(nullptr, 0);
}

TEST_F(PaintTest, CaptureMovesAndIsReleasedWithTheWindow) {
  HWND a = Top("PaintWnd", "a", WS_POPUP);
  HWND b = Top("PaintWnd", "b", WS_POPUP);
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:capturechanged"}));
  DestroyWindow(b);
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(a);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
}

// --- clipboard --------------------------------------------------------------------------

HGLOBAL TextBlock(const char* text) {
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::memcpy(GlobalLock(g), text, std::strlen(text) + 1);
  GlobalUnlock(g);
  return g;
}

std::string ReadText() {
  std::string out = "<none>";
  if (!OpenClipboard(nullptr)) return "<not open>";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    out = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

TEST_F(PaintTest, ClipboardTextRoundTripAndErrors) {
  HWND h = Top("PaintWnd", "clip", WS_POPUP);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  // Not open: each call fails with the clipboard's own error.
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(CloseClipboard());

  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_FALSE(OpenClipboard(h));  // already open
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);  // no block
  EXPECT_NE(SetClipboardData(CF_TEXT, TextBlock("R1 1 2 10k\r\nC1 2 0 1u")), nullptr);
  EXPECT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(2));
  EXPECT_EQ(ReadText(), "R1 1 2 10k\r\nC1 2 0 1u");

  // Another program of the desktop sees it, and what it puts there.
  pid_t pid = fork();
  if (pid == 0) {
    bool ok = ReadText() == "R1 1 2 10k\r\nC1 2 0 1u";
    ok = ok && OpenClipboard(nullptr) && EmptyClipboard() &&
         SetClipboardData(CF_TEXT, TextBlock("from child")) != nullptr && CloseClipboard();
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadText(), "from child");

  // Emptied: no text any more.
  ASSERT_TRUE(OpenClipboard(h));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(ReadText(), "<none>");
}

TEST_F(PaintTest, GlobalBlocks) {
  HGLOBAL g = GlobalAlloc(GHND, 16);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(GlobalSize(g), 16u);
  unsigned char* p = static_cast<unsigned char*>(GlobalLock(g));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
  EXPECT_TRUE(GlobalLock(g) != nullptr);
  EXPECT_TRUE(GlobalUnlock(g));    // still locked once
  EXPECT_FALSE(GlobalUnlock(g));   // now unlocked
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(GlobalFree(g), nullptr);
  EXPECT_EQ(GlobalFree(g), g);     // freed twice: refused
  EXPECT_EQ(GlobalLock(g), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace paint_test
}  // namespace
