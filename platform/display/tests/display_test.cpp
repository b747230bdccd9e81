// Tests of the display's choice of backend and of the input helpers that
// need no screen: keys to characters, hit-testing, and the clipboard's
// text conversion.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/display/display.h"
#include "platform/display/displayimpl.h"
#include "platform/display/sdl_library.h"
#include "platform/testing/testdir.h"
#include "platform/controls/controls.h"
#include "platform/window/backend.h"
#include "platform/window/window.h"

namespace {
namespace display_test {

namespace kd = kstv::display;

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
  }
  void TearDown() override {
    kd::StopDisplay();
    DesktopReset();
  }
  kstv::testing::TestDir dir_;
};

void SetOrClear(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

TEST_F(DisplayTest, BackendChoiceFollowsTheEnvironment) {
  struct Case {
    const char* kstvDisplay;
    const char* x11;
    const char* wayland;
    kd::Backend want;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, kd::Backend::Headless},  // no display at all
      {nullptr, ":3", nullptr, kd::Backend::Sdl},
      {nullptr, nullptr, "wayland-0", kd::Backend::Sdl},
      {nullptr, "", nullptr, kd::Backend::Headless},        // set but empty is none
      {"headless", ":3", nullptr, kd::Backend::Headless},   // forced off
      {"sdl", nullptr, nullptr, kd::Backend::Sdl},          // asked for
  };
  for (const Case& c : cases) {
    SetOrClear("KSTV_DISPLAY", c.kstvDisplay);
    SetOrClear("DISPLAY", c.x11);
    SetOrClear("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(kd::ChooseBackend(), c.want) << (c.kstvDisplay ? c.kstvDisplay : "-") << " "
                                           << (c.x11 ? c.x11 : "-");
  }
}

bool SdlIsLoaded() {
  void* library = dlopen(kd::kSdlLibraryName, RTLD_NOW | RTLD_NOLOAD);
  if (library) dlclose(library);
  return library != nullptr;
}

TEST_F(DisplayTest, HeadlessStartLeavesTheScreenLibraryUnloaded) {
  // A batch run must not pay for loading SDL and what it pulls in; the test
  // program, like every program, does not link it.
  setenv("KSTV_DISPLAY", "headless", 1);
  setenv("DISPLAY", ":3", 1);
  ASSERT_FALSE(SdlIsLoaded());
  EXPECT_EQ(kd::StartDisplay(), kd::Backend::Headless);
  EXPECT_FALSE(SdlIsLoaded());
}

TEST_F(DisplayTest, ScreenThatCannotOpenFallsBackToHeadless) {
  // SDL asked for, but its X display is not there.
  setenv("KSTV_DISPLAY", "sdl", 1);
  setenv("DISPLAY", ":987654", 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  EXPECT_EQ(kd::StartDisplay(), kd::Backend::Headless);
  EXPECT_EQ(kd::CurrentBackend(), kd::Backend::Headless);
  EXPECT_TRUE(SdlIsLoaded()) << "the screen was tried through the loaded library";
  // Started once: asking again answers the running one.
  EXPECT_EQ(kd::StartDisplay(), kd::Backend::Headless);
  kd::PresentNow();  // nothing to show, nothing breaks
  unsetenv("SDL_VIDEODRIVER");
}

TEST(DisplayKeys, CharactersOfKeys) {
  struct Case {
    UINT vk;
    bool shift, ctrl, caps;
    char want;
  };
  const Case cases[] = {
      {'A', false, false, false, 'a'},  {'A', true, false, false, 'A'},
      {'A', false, false, true, 'A'},   {'A', true, false, true, 'a'},   // shift undoes caps lock
      {'C', false, true, false, 0x03},  // ctrl+C
      {'1', false, false, false, '1'},  {'1', true, false, false, '!'},
      {'0', true, false, false, ')'},   {'1', true, false, true, '!'},    // caps lock leaves digits
      {VK_RETURN, false, false, false, '\r'}, {VK_BACK, false, false, false, '\b'},
      {VK_TAB, false, false, false, '\t'},    {VK_ESCAPE, false, false, false, 0x1B},
      {VK_SPACE, false, false, false, ' '},   {0xBD, true, false, false, '_'},
      {0xDE, false, false, false, '\''},      {0xDC, true, false, false, '|'},
      {VK_NUMPAD0 + 7, false, false, false, '7'}, {VK_DIVIDE, false, false, false, '/'},
      {VK_LEFT, false, false, false, 0},      {VK_F1, false, false, false, 0},
      {VK_SHIFT, true, false, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kd::CharFromKey(c.vk, c.shift, c.ctrl, c.caps), c.want)
        << "vk " << c.vk << " shift " << c.shift << " ctrl " << c.ctrl << " caps " << c.caps;
}

TEST(DisplayText, CodePage1252AndUtf8) {
  struct Case {
    std::string cp1252;
    std::string utf8;
  };
  // The UTF-8 bytes are those of the code points 1252 gives the bytes
  // (0xE9 e-acute U+00E9, 0x80 euro U+20AC, 0x96 en dash U+2013).
  const Case cases[] = {
      {"R1 10k\r\n", "R1 10k\r\n"},
      {"caf\xE9", "caf\xC3\xA9"},
      {"\x80" "5", "\xE2\x82\xAC" "5"},
      {"a\x96" "b", "a\xE2\x80\x93" "b"},
      {"\xB5" "F", "\xC2\xB5" "F"},  // micro sign
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kd::Utf8From1252(c.cp1252), c.utf8);
    EXPECT_EQ(kd::Cp1252FromUtf8(c.utf8), c.cp1252);
  }
  // What 1252 cannot hold, and broken UTF-8, become '?'.
  EXPECT_EQ(kd::Cp1252FromUtf8("\xE4\xB8\xAD" "x"), "?x");  // a CJK character
  EXPECT_EQ(kd::Cp1252FromUtf8("a\x80" "b"), "a?b");        // stray continuation byte
  EXPECT_EQ(kd::Cp1252FromUtf8("a\xC3"), "a?");             // cut short
  // The unused 1252 bytes have no character either.
  EXPECT_EQ(kd::Utf8From1252("\x81"), "?");
}

LRESULT Plain(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

TEST_F(DisplayTest, MouseHitsTheDeepestVisibleEnabledChild) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Plain;
  wc.lpszClassName = "HitWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  auto make = [](HWND parent, DWORD style, int x, int y, int w, int h) {
    return CreateWindowEx(0, "HitWnd", "", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  };
  HWND top = make(nullptr, WS_POPUP | WS_VISIBLE, 300, 200, 200, 100);
  HWND a = make(top, WS_CHILD | WS_VISIBLE, 10, 10, 80, 60);
  HWND inner = make(a, WS_CHILD | WS_VISIBLE, 5, 5, 20, 20);
  HWND over = make(top, WS_CHILD | WS_VISIBLE, 50, 10, 80, 60);   // made later: below a
  HWND hidden = make(top, WS_CHILD, 150, 10, 40, 40);
  HWND off = make(top, WS_CHILD | WS_VISIBLE | WS_DISABLED, 150, 60, 40, 30);
  ASSERT_TRUE(top && a && inner && over && hidden && off);
  struct Case {
    POINT at;
    HWND want;
    POINT local;
  };
  const Case cases[] = {
      {{0, 0}, top, {0, 0}},
      {{16, 17}, inner, {1, 2}},     // inside a's child
      {{12, 12}, a, {2, 2}},
      {{60, 20}, a, {50, 10}},       // a and over overlap: a lies on top
      {{100, 20}, over, {50, 10}},
      {{89, 69}, a, {79, 59}},       // a's last pixel
      {{90, 69}, over, {40, 59}},    // a's right edge lies outside it
      {{160, 20}, top, {160, 20}},   // hidden child: the parent
      {{160, 70}, top, {160, 70}},   // disabled child: the parent
  };
  for (const Case& c : cases) {
    POINT local{-1, -1};
    EXPECT_EQ(kd::WindowAtPoint(top, c.at, &local), c.want) << c.at.x << "," << c.at.y;
    EXPECT_EQ(local.x, c.local.x) << c.at.x << "," << c.at.y;
    EXPECT_EQ(local.y, c.local.y) << c.at.x << "," << c.at.y;
  }
  EXPECT_EQ(kd::WindowAtPoint(nullptr, POINT{0, 0}, nullptr), nullptr);
}

// A dialog's group box and labels lie above the controls made after them
// (children made first are on top): the mouse goes through a group box and
// through a label without SS_NOTIFY to the control beneath, and a press
// there routed as the screen routes it (the control under the point, then
// its input) checks a radio button and focuses an edit field. A window
// inside a group box is searched before the group box is asked, so it
// takes the mouse.
TEST_F(DisplayTest, MouseGoesThroughGroupBoxesAndLabelsToTheControlsBeneath) {
  ASSERT_TRUE(InitStandardControls());
  WNDCLASS wc{};
  wc.lpfnWndProc = Plain;
  wc.lpszClassName = "HitHost";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND top = CreateWindowEx(0, "HitHost", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr, nullptr,
                            nullptr);
  auto make = [&](const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, top,
                          reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  };
  HWND group = make("Button", "Range", BS_GROUPBOX, 5, 5, 200, 120, 1);
  HWND label = make("Static", "Final Time:", SS_LEFT, 10, 60, 150, 20, 2);  // wider than its text, over the field
  HWND noted = make("Static", "click me", SS_LEFT | SS_NOTIFY, 10, 90, 60, 20, 3);
  HWND radio = make("Button", "Auto", BS_AUTORADIOBUTTON | WS_GROUP, 15, 25, 80, 16, 4);
  HWND other = make("Button", "User", BS_AUTORADIOBUTTON, 15, 42, 80, 16, 5);
  HWND edit = make("Edit", "10ns", WS_BORDER | ES_AUTOHSCROLL, 100, 60, 90, 20, 6);
  HWND under = make("Edit", "", WS_BORDER, 10, 90, 60, 20, 7);
  // A control made inside the group box itself still takes the mouse.
  HWND inner = CreateWindowEx(0, "Button", "Inner", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 95, 60, 16, group,
                              reinterpret_cast<HMENU>(static_cast<std::intptr_t>(8)), nullptr, nullptr);
  ASSERT_TRUE(top && group && label && noted && radio && other && edit && under && inner);
  SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
  struct Case {
    POINT at;
    HWND want;
  };
  const Case cases[] = {
      {{20, 45}, other},  // inside the group box, on a radio button
      {{120, 70}, edit},  // under the label's right part and the group box
      {{12, 70}, top},    // on the label alone: the dialog
      {{30, 95}, noted},  // a label that reports clicks takes them
      {{150, 30}, top},   // in the group box, on no control
      {{120, 105}, inner},  // on a child of the group box
  };
  for (const Case& c : cases) EXPECT_EQ(kd::WindowAtPoint(top, c.at, nullptr), c.want) << c.at.x << "," << c.at.y;

  // Presses as the screen delivers them.
  auto press = [&](POINT at) {
    POINT local{};
    HWND to = kd::WindowAtPoint(top, at, &local);
    const POINT screen{100 + at.x, 100 + at.y};
    kstv::window::PostMouseInput(to, WM_LBUTTONDOWN, MK_LBUTTON, local, screen);
    kstv::window::PostMouseInput(to, WM_LBUTTONUP, 0, local, screen);
    for (MSG m{}; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);) DispatchMessage(&m);
  };
  press(POINT{20, 45});
  EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(radio, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(GetFocus(), other);
  press(POINT{185, 70});  // right of the field's text: the caret at its end
  EXPECT_EQ(GetFocus(), edit);
  DWORD a = 0, b = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 4u);
  EXPECT_EQ(b, 4u);
  DestroyWindow(top);
}

}  // namespace display_test
}  // namespace
