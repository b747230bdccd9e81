// The window-handler base: messages sent to a window reach the handler's
// operations with their coordinates and flags, the pointer position is
// read from the screen, and the caption goes to the frame that holds the window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/wnd_handler.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/window/cursor.h"
#include "platform/window/window.h"

namespace {
namespace wnd_handler_test {

class Recorder : public CWndHandler {
 public:
  using CWndHandler::CWndHandler;
  void OnLeftButtonDown(int x, int y, unsigned f) override { Add("ld", x, y, f); }
  void OnRightButtonDown(int x, int y, unsigned f) override { Add("rd", x, y, f); }
  void OnLeftButtonUp(int x, int y, unsigned f) override { Add("lu", x, y, f); }
  void OnRightButtonUp(int x, int y, unsigned f) override { Add("ru", x, y, f); }
  void OnMouseMove(int x, int y, unsigned f) override { Add("mm", x, y, f); }
  void OnSize(int type, int w, int h) override { Add("size", w, h, static_cast<unsigned>(type)); }
  void OnScroll(int code, int pos, int id) override { Add("scroll", code, pos, static_cast<unsigned>(id)); }
  void Paint(HDC dc) override { Add("paint", dc != nullptr, 0, 0); }
  void OnHScroll(int code, int pos) override { Add("h", code, pos, 0); }
  void OnVScroll(int code, int pos) override { Add("v", code, pos, 0); }
  void Add(const char* what, int a, int b, unsigned c) {
    calls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
  }
  std::vector<std::string> calls;
};

Recorder* g_handler = nullptr;
LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT r = 0;
  if (g_handler && g_handler->hwnd == h && g_handler->Dispatch(m, w, l, &r)) return r;
  return DefWindowProc(h, m, w, l);
}

class WndHandler : public ::testing::Test {
 protected:
  WndHandler() {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "KstvWndHandlerTest";
    RegisterClass(&wc);
    frame = CreateWindow("KstvWndHandlerTest", "frame", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                         nullptr, nullptr);
    child = CreateWindow("KstvWndHandlerTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, frame, nullptr, nullptr,
                         nullptr);
    handler = std::make_unique<Recorder>(child, this);
    g_handler = handler.get();
  }
  ~WndHandler() override {
    g_handler = nullptr;
    DestroyWindow(frame);
    DesktopReset();
  }
  kstv::testing::TestDir dir;
  HWND frame = nullptr, child = nullptr;
  std::unique_ptr<Recorder> handler;
};

LPARAM Point(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

TEST_F(WndHandler, MessagesReachTheOperations) {
  SendMessage(child, WM_LBUTTONDOWN, MK_SHIFT, Point(10, 20));
  SendMessage(child, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, Point(11, 21));
  SendMessage(child, WM_LBUTTONUP, 0, Point(12, 22));
  SendMessage(child, WM_RBUTTONDOWN, 0, Point(3, 4));
  SendMessage(child, WM_RBUTTONUP, 0, Point(5, 6));
  SendMessage(child, WM_SIZE, 0, Point(150, 90));
  SendMessage(child, WM_HSCROLL, (7u << 16) | 5u, 0);
  const std::vector<std::string> expected{"ld 10 20 4", "mm 11 21 9", "lu 12 22 0", "rd 3 4 0",
                                          "ru 5 6 0",   "size 150 90 0", "scroll 5 7 0"};
  EXPECT_EQ(handler->calls, expected);
  handler->calls.clear();
  handler->Invalidate();
  UpdateWindow(child);
  ASSERT_EQ(handler->calls.size(), 1u);
  EXPECT_EQ(handler->calls[0], "paint 1 0 0");
}

// The pointer's client position is the screen's pointer seen from the
// window, not where the last message said it was: messages sent to the
// window do not move it, and a pointer beside the window answers a point
// outside the client area (the child is 200 wide).
TEST_F(WndHandler, ThePointerIsReadFromTheScreen) {
  for (const POINT at : {POINT{40, 30}, POINT{250, 20}}) {
    POINT screen = at;
    ClientToScreen(child, &screen);
    ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
    SendMessage(child, WM_MOUSEMOVE, 0, Point(5, 6));
    SendMessage(child, WM_RBUTTONUP, 0, Point(5, 6));
    int x = 0, y = 0;
    handler->GetCursorClientPos(&x, &y);
    EXPECT_EQ(x, at.x);
    EXPECT_EQ(y, at.y);
  }
}

TEST_F(WndHandler, TheCaptionGoesToTheFrame) {
  handler->SetCaption("(A) plot");
  char text[64] = {};
  GetWindowText(frame, text, sizeof text);
  EXPECT_STREQ(text, "(A) plot");
  EXPECT_STREQ(handler->Caption(), "(A) plot");
  SetWindowText(frame, "changed elsewhere");
  handler->SetCaption("(A) plot");  // the same text: the frame is left alone
  GetWindowText(frame, text, sizeof text);
  EXPECT_STREQ(text, "changed elsewhere");
  handler->SetCaption(nullptr);
  GetWindowText(frame, text, sizeof text);
  EXPECT_STREQ(text, "");
}

TEST_F(WndHandler, ThePointerIsPutAtAClientPointAndTheDefaultsAnswerNothingDone) {
  handler->SetCursorClientPos(7, 9);
  int x = 0, y = 0;
  handler->GetCursorClientPos(&x, &y);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 9);
  POINT expected{7, 9};
  ClientToScreen(child, &expected);
  POINT screen{};
  ASSERT_TRUE(GetCursorPos(&screen));
  EXPECT_EQ(screen.x, expected.x);
  EXPECT_EQ(screen.y, expected.y);
  EXPECT_EQ(handler->OnTimer(1), -1);
  EXPECT_EQ(handler->EndPageEdit(), 1);
  EXPECT_EQ(handler->Close(), 0);
  EXPECT_EQ(handler->Activate(), nullptr);
  // The hooks and queries no handler overrides keep their answers.
  EXPECT_EQ(handler->Query19(1, 2), 1);
  EXPECT_EQ(handler->Query20(), 0);
  EXPECT_EQ(handler->Query21(3), 1);
  EXPECT_EQ(handler->Query37(4), 1);
  EXPECT_EQ(handler->Query41(1, 2, 3), -1);
  EXPECT_EQ(handler->Query42(1), 0);
  EXPECT_EQ(handler->Query43(), 0);
  EXPECT_EQ(handler->Query44(), 0);
}

TEST_F(WndHandler, AScrollMessageWordIsSplitIntoCodeAndPosition) {
  // Word = position << 16 | code. Codes 0-3, 6 and 7 pass -1, the thumb
  // codes 4 and 5 the high half; code 8 makes no call and comes back.
  struct Case { unsigned code; int vertical; const char* call; };
  const Case cases[] = {{0, 0, "h 0 -1 0"}, {1, 1, "v 1 -1 0"}, {2, 0, "h 2 -1 0"}, {3, 1, "v 3 -1 0"},
                        {4, 0, "h 4 77 0"}, {5, 1, "v 5 77 0"}, {6, 0, "h 6 -1 0"}, {7, 1, "v 7 -1 0"}};
  for (const Case& c : cases) {
    handler->calls.clear();
    EXPECT_EQ(handler->OnScrollMessage((77u << 16) | c.code, 0, c.vertical), 0);
    ASSERT_EQ(handler->calls.size(), 1u) << c.code;
    EXPECT_EQ(handler->calls[0], c.call);
  }
  handler->calls.clear();
  EXPECT_EQ(handler->OnScrollMessage((77u << 16) | 8u, 0, 1), static_cast<int>((77u << 16) | 8u));
  EXPECT_TRUE(handler->calls.empty());
}

}  // namespace wnd_handler_test
}  // namespace
