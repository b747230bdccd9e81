// Tests of delayed clipboard rendering: an owner in another process that
// renders an announced format once when it is read, renders the rest
// before it goes (so its data outlives it) and hears when another program
// empties the clipboard; and the screen's clipboard getting a delayed text.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/kernel/handles.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace clipboard_test {

namespace kw = kstv::window;

constexpr UINT kPrivateFormat = 0xC123;  // announced, never rendered
constexpr UINT kAskRenders = WM_USER + 1;
constexpr UINT kAskDestroyed = WM_USER + 2;

HGLOBAL TextBlock(const char* text) {
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::memcpy(GlobalLock(g), text, std::strlen(text) + 1);
  GlobalUnlock(g);
  return g;
}

std::string Read(UINT format) { return kstv::testdriver::ClipboardText(format); }

// --- the owner (a child process) ------------------------------------------------

int g_textRenders = 0, g_displayRenders = 0, g_allFormats = 0, g_destroyed = 0;

const char* TextOf(UINT format) { return format == CF_TEXT ? "values\tof\r\nthe trace" : "trace V(out)\n"; }

LRESULT CALLBACK_Owner(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_RENDERFORMAT:
      if (w == CF_TEXT) ++g_textRenders;
      if (w == CF_DSPTEXT) ++g_displayRenders;
      if (w == CF_TEXT || w == CF_DSPTEXT) SetClipboardData(static_cast<UINT>(w), TextBlock(TextOf(static_cast<UINT>(w))));
      return 0;
    case WM_RENDERALLFORMATS:
      ++g_allFormats;
      if (OpenClipboard(h)) {
        if (GetClipboardOwner() == h) {
          // Only what is still announced; the text was rendered already.
          if (!IsClipboardFormatAvailable(CF_TEXT)) SetClipboardData(CF_TEXT, TextBlock(TextOf(CF_TEXT)));
          SetClipboardData(CF_DSPTEXT, TextBlock(TextOf(CF_DSPTEXT)));
        }
        CloseClipboard();
      }
      return 0;
    case WM_DESTROYCLIPBOARD:
      ++g_destroyed;
      return 0;
    case kAskRenders:
      return g_textRenders * 100 + g_displayRenders;
    case kAskDestroyed:
      return g_destroyed;
    case WM_DESTROY:
      PostQuitMessage(g_allFormats);
      return 0;
  }
  return DefWindowProc(h, m, w, l);
}

int OwnerMain() {
  WNDCLASS wc{};
  wc.lpfnWndProc = CALLBACK_Owner;
  wc.lpszClassName = "ClipOwner";
  if (!RegisterClass(&wc)) return 20;
  HWND h = CreateWindowEx(0, "ClipOwner", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!h || !OpenClipboard(h) || !EmptyClipboard()) return 21;
  // Announced only: SetClipboardData answers null and the formats are there.
  SetClipboardData(CF_TEXT, nullptr);
  SetClipboardData(CF_DSPTEXT, nullptr);
  SetClipboardData(kPrivateFormat, nullptr);
  if (!IsClipboardFormatAvailable(CF_DSPTEXT) || !CloseClipboard()) return 22;
  if (g_textRenders || g_displayRenders) return 23;  // nothing rendered yet
  SetWindowText(h, "owner ready");
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  return static_cast<int>(msg.wParam);  // WM_RENDERALLFORMATS seen
}

// --- the reader (this process) --------------------------------------------------

pid_t g_owner = 0;
int g_ownerStatus = -1;

bool OwnerEnded() {
  int status = 0;
  if (waitpid(g_owner, &status, WNOHANG) != g_owner) return false;
  g_ownerStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  return true;
}
bool OwnerReady() { return FindWindow("ClipOwner", "owner ready") != nullptr; }

bool WaitUntil(bool (*done)(), int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    timespec ts{0, 5 * 1000000L};
    nanosleep(&ts, nullptr);
  }
  return true;
}

class ClipboardDelayedRendering : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
  }
  void TearDown() override {
    if (g_owner > 0 && !OwnerEnded()) {
      kill(g_owner, SIGKILL);
      waitpid(g_owner, nullptr, 0);
    }
    g_owner = 0;
    DesktopReset();
  }
  // Starts the owner before this process makes any window or socket.
  HWND StartOwner() {
    fflush(stdout);
    fflush(stderr);
    g_owner = fork();
    if (g_owner == 0) _exit(OwnerMain());
    if (!WaitUntil(OwnerReady, 5000)) return nullptr;
    return FindWindow("ClipOwner", nullptr);
  }
  kstv::testing::TestDir dir_;
};

TEST_F(ClipboardDelayedRendering, RenderedOnceOnReadAndOutlivesItsOwner) {
  HWND owner = StartOwner();
  ASSERT_NE(owner, nullptr) << "the owner did not announce within 5 s";
  EXPECT_EQ(GetClipboardOwner(), owner);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(kPrivateFormat));
  EXPECT_EQ(SendMessage(owner, kAskRenders, 0, 0), 0);  // announcing rendered nothing

  // Read twice: the owner is asked once; the second read finds the data.
  EXPECT_EQ(Read(CF_TEXT), "values\tof\r\nthe trace");
  EXPECT_EQ(Read(CF_TEXT), "values\tof\r\nthe trace");
  EXPECT_EQ(SendMessage(owner, kAskRenders, 0, 0), 100);

  // Closed: before it goes the owner renders what is left; the format it
  // never rendered goes with it, the rest stays.
  ASSERT_TRUE(PostMessage(owner, WM_CLOSE, 0, 0));
  ASSERT_TRUE(WaitUntil(OwnerEnded, 5000)) << "the owner did not end";
  EXPECT_EQ(g_ownerStatus, 1);  // one WM_RENDERALLFORMATS
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  EXPECT_FALSE(IsClipboardFormatAvailable(kPrivateFormat));
  EXPECT_EQ(Read(CF_DSPTEXT), "trace V(out)\n");
  EXPECT_EQ(Read(CF_TEXT), "values\tof\r\nthe trace");
}

TEST_F(ClipboardDelayedRendering, EmptiedByAnotherTheOwnerHearsIt) {
  HWND owner = StartOwner();
  ASSERT_NE(owner, nullptr) << "the owner did not announce within 5 s";
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "ClipReader";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND reader = CreateWindowEx(0, "ClipReader", "reader", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(OpenClipboard(reader));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_NE(SetClipboardData(CF_TEXT, TextBlock("mine")), nullptr);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(SendMessage(owner, kAskDestroyed, 0, 0), 1);
  EXPECT_EQ(GetClipboardOwner(), reader);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DSPTEXT));
  EXPECT_EQ(Read(CF_TEXT), "mine");

  // No longer the owner: it is not asked to render as it goes, and its
  // render attempts out of turn are refused.
  ASSERT_TRUE(PostMessage(owner, WM_CLOSE, 0, 0));
  ASSERT_TRUE(WaitUntil(OwnerEnded, 5000)) << "the owner did not end";
  EXPECT_EQ(g_ownerStatus, 0);
  EXPECT_EQ(SetClipboardData(CF_TEXT, TextBlock("late")), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_EQ(Read(CF_TEXT), "mine");
}

TEST_F(ClipboardDelayedRendering, AReaderWaitsForAHungOwnerOnlyUpToTheBound) {
  HWND owner = StartOwner();
  ASSERT_NE(owner, nullptr) << "the owner did not announce within 5 s";
  ASSERT_EQ(kill(g_owner, SIGSTOP), 0);  // it no longer answers anything
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Read(CF_TEXT), "<none>");
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(waited, static_cast<long long>(kClipboardRenderWaitMs) - 100);
  EXPECT_LT(waited, static_cast<long long>(kClipboardRenderWaitMs) + 3000);
  kill(g_owner, SIGKILL);
}

// --- the screen's clipboard --------------------------------------------------------

std::string g_screenText;
int g_screenSets = 0;
bool ScreenGet(std::string* text) {
  *text = g_screenText;
  return !g_screenText.empty();
}
void ScreenSet(const std::string& text) {
  g_screenText = text;
  ++g_screenSets;
}

TEST_F(ClipboardDelayedRendering, ScreenClipboardGetsADelayedTextAtClose) {
  WNDCLASS wc{};
  wc.lpfnWndProc = CALLBACK_Owner;
  wc.lpszClassName = "ClipOwnerHere";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND h = CreateWindowEx(0, "ClipOwnerHere", "here", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_textRenders = g_displayRenders = 0;
  g_screenText.clear();
  g_screenSets = 0;
  kw::SetClipboardBridge(ScreenGet, ScreenSet);
  ASSERT_TRUE(OpenClipboard(h));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, nullptr);
  SetClipboardData(CF_DSPTEXT, nullptr);
  EXPECT_EQ(g_textRenders, 0);
  EXPECT_TRUE(CloseClipboard());
  // Only the text the screen takes was rendered, once.
  EXPECT_EQ(g_textRenders, 1);
  EXPECT_EQ(g_displayRenders, 0);
  EXPECT_EQ(g_screenSets, 1);
  EXPECT_EQ(g_screenText, "values\tof\r\nthe trace");
  EXPECT_EQ(Read(CF_TEXT), "values\tof\r\nthe trace");
  EXPECT_EQ(Read(CF_DSPTEXT), "trace V(out)\n");  // rendered locally on demand
  EXPECT_EQ(g_displayRenders, 1);
  EXPECT_EQ(g_textRenders, 1);
  kw::SetClipboardBridge(nullptr, nullptr);
  DestroyWindow(h);
}

}  // namespace clipboard_test
}  // namespace
