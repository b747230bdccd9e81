// A host window for control tests: it records the notifications and
// owner-draw messages its controls send, and answers them as a test sets.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace kstv::ctltest {

struct Note {
  int id;
  WORD code;
  HWND from;
  // Equality leaves out from, so a test can compare with an expected Note without knowing the
  // window handle.
  bool operator==(const Note& o) const { return id == o.id && code == o.code; }
};

struct Host {
  std::vector<Note> notes;
  std::vector<UINT> messages;  // every owner-draw, colour and scroll message, in order
  std::vector<DRAWITEMSTRUCT> draws;
  std::vector<MEASUREITEMSTRUCT> measures;
  std::vector<DELETEITEMSTRUCT> deletes;
  std::vector<std::pair<WORD, WORD>> scrolls;  // (code, pos) of WM_HSCROLL/WM_VSCROLL
  std::vector<std::pair<UINT, std::uintptr_t>> notifies;  // (code, idFrom) of WM_NOTIFY
  // Asked for owner-draw, measure, compare, key, colour and WM_NOTIFY messages, but not for
  // WM_COMMAND, WM_DELETEITEM or scrolling. Once set, its result replaces the default for each
  // message it is asked about.
  std::function<LRESULT(UINT, WPARAM, LPARAM)> answer;  // a test's own answer, when set
  int measureHeight = 20;
};

// HostProc is a plain function with no pointer to the running test, so both reach the records
// through this one static object.
inline Host& H() {
  static Host h;
  return h;
}

inline LRESULT HostProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  Host& h = H();
  switch (msg) {
    case WM_COMMAND:
      h.notes.push_back(Note{LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l)});
      return 0;
    case WM_DRAWITEM:
      h.messages.push_back(msg);
      h.draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
      if (h.answer) return h.answer(msg, w, l);
      return TRUE;
    case WM_MEASUREITEM:
      h.messages.push_back(msg);
      // The height is stored before the copy is taken, so measures shows it. An answer that
      // changes the height afterwards is not seen in the record.
      reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = static_cast<UINT>(h.measureHeight);
      h.measures.push_back(*reinterpret_cast<MEASUREITEMSTRUCT*>(l));
      if (h.answer) return h.answer(msg, w, l);
      return TRUE;
    case WM_DELETEITEM:
      h.messages.push_back(msg);
      h.deletes.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(l));
      return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL:
      h.messages.push_back(msg);
      // The position is 16 bits wide: 70000 would be recorded as 4464.
      h.scrolls.emplace_back(LOWORD(w), HIWORD(w));
      return 0;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(l);
      h.notifies.emplace_back(hdr->code, hdr->idFrom);
      return h.answer ? h.answer(msg, w, l) : 0;
    }
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
      h.messages.push_back(msg);
      if (h.answer) return h.answer(msg, w, l);
      // For the two key messages -1 asks the list box for its default action, while 0 would mean a
      // caret index.
      return msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM ? -1 : 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    // A fresh Host also drops the previous test's answer, which may hold a pointer to a finished
    // fixture. A derived SetUp must therefore set its own answer after calling this one.
    H() = Host{};
    ASSERT_TRUE(InitStandardControls());
    ASSERT_TRUE(InitCommonControls());
    WNDCLASS wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "CtlTestHost";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
    WNDCLASS existing{};
    // Registering a name twice fails, so a class left by an earlier test in the process is used
    // again.
    if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
      ASSERT_TRUE(RegisterClass(&wc));
    }
    host_ = CreateWindowEx(0, "CtlTestHost", "host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
  }
  void TearDown() override {
    // host_ is null if SetUp stopped early, and a test may have destroyed the window itself.
    if (IsWindow(host_)) DestroyWindow(host_);
    DesktopReset();
  }

  // A child window's id travels in the menu parameter and comes back in WM_COMMAND, where Codes
  // and CountCode match it.
  HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
    HWND c = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host_,
                            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    EXPECT_NE(c, nullptr) << cls;
    return c;
  }

  // The notification codes the control with id sent, in order.
  std::vector<WORD> Codes(int id) const {
    std::vector<WORD> out;
    for (const Note& n : H().notes)
      if (n.id == id) out.push_back(n.code);
    return out;
  }
  int CountCode(int id, WORD code) const {
    int n = 0;
    for (const Note& x : H().notes)
      if (x.id == id && x.code == code) ++n;
    return n;
  }

  // Text beyond 511 characters is cut off.
  static std::string Text(HWND h) {
    char buf[512] = "";
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }

  // The casts keep the low 16 bits, so -1 travels as 0xFFFF and reads back as -1 when taken as
  // signed.
  static LPARAM Pt(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

  // A key pressed with modifiers held (down before, up after).
  static void KeyWith(HWND h, std::vector<UINT> mods, UINT vk, char ch = 0) {
    for (UINT m : mods) SendMessage(h, WM_KEYDOWN, m, 1);
    kstv::testdriver::SendKey(h, vk, ch);
    // The key must be fully handled here, before the modifiers go up, or the control could see it
    // without them.
    kstv::testdriver::RunUntilIdle();
    for (UINT m : mods) SendMessage(h, WM_KEYUP, m, static_cast<LPARAM>(0xC0000001u));
  }

  static void Type(HWND h, const std::string& s) {
    // Without the cast, a byte above 127 could be sign-extended into a huge WPARAM.
    for (char c : s) SendMessage(h, WM_CHAR, static_cast<unsigned char>(c), 1);
  }

  // The colour of a pixel of a window as drawn (after painting everything).
  static COLORREF Pixel(HWND h, int x, int y) {
    UpdateAll();
    // This DC covers the client area, so x and y count from its corner, not the window's.
    HDC dc = GetDC(h);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(h, dc);
    return c;
  }
  static void UpdateAll() { kstv::testdriver::RunUntilIdle(); }

  kstv::testing::TestDir dir_;
  HWND host_ = nullptr;
};

}  // namespace kstv::ctltest
