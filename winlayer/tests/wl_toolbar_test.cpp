// The toolbar window: its row layout and hit test, the answers of its
// messages, clicks and pointer moves as the owner sees them, the menu's
// enables reaching the buttons, and the disabled and checked looks drawn
// with the mask operations.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resources.h"
#include "platform/testing/testdir.h"
#include "platform/window/menu.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "winlayer/wl_app.h"
#include "winlayer/wl_menu.h"
#include "winlayer/wl_toolbar.h"

namespace {
namespace wl_toolbar_test {

namespace td = kstv::testdriver;

// --- a bitmap resource made here ------------------------------------------------

// The PNG bytes of rgb pixels (0xRRGGBB, rows top-down), written through
// the drawing layer's capture into a file of dir.
std::vector<unsigned char> Png(const kstv::testing::TestDir& dir, int w, int h, const std::vector<std::uint32_t>& rgb) {
  std::vector<std::uint8_t> bits;
  for (std::uint32_t p : rgb) bits.insert(bits.end(), {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16), 0});
  HBITMAP bm = CreateBitmap(w, h, 1, 32, bits.data());
  const std::string path = dir.host("strip.png");
  EXPECT_TRUE(SaveBitmapPng(bm, path.c_str()));
  DeleteObject(bm);
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

constexpr UINT kStripId = 700;
// Two strips of one image each in six 4-pixel bands of the stock colours
// that a loaded bitmap trades for the system's.
constexpr UINT kBandsId = 710;
constexpr std::uint32_t kStockColours[6] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x800080, 0xFF00FF};
constexpr int kStockReplacements[6] = {COLOR_BTNTEXT,     COLOR_BTNSHADOW, COLOR_BTNFACE,
                                       COLOR_BTNHIGHLIGHT, COLOR_HIGHLIGHT, COLOR_WINDOW};
constexpr COLORREF kInk = RGB(255, 0, 0);

// A Part menu whose items have buttons.
const MenuTemplateItem kMenuItems[] = {
    {MF_POPUP, 0, "&Part", 2}, {0, 2305, "&New Part...", 0}, {0, 2306, "&Get Part...", 0}};
const MenuTemplate kMenus[] = {{{0, "WLTBARMENU"}, kMenuItems, 1, 3}};

// Three images, 72 x 24: button face everywhere but a 4 x 4 red block at
// x 8..11, y 8..11 of each image (colour replacement never touches the
// bitmap loaded for image 0, and red is none of its six colours anyway).
HINSTANCE StripModule(const kstv::testing::TestDir& dir) {
  static std::vector<unsigned char> png, bands;
  static ImageTemplate image[3]{};
  static ResourceModuleData module{};
  if (png.empty()) {
    std::vector<std::uint32_t> px(72 * 24, Rgb(GetSysColor(COLOR_BTNFACE)));
    for (int i = 0; i < 3; ++i)
      for (int y = 8; y < 12; ++y)
        for (int x = 8; x < 12; ++x) px[static_cast<std::size_t>(y * 72 + i * 24 + x)] = Rgb(kInk);
    png = Png(dir, 72, 24, px);
    std::vector<std::uint32_t> bandPx(24 * 24);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) bandPx[static_cast<std::size_t>(y * 24 + x)] = kStockColours[std::min(x / 4, 5)];
    bands = Png(dir, 24, 24, bandPx);
    image[0] = ImageTemplate{{kStripId, nullptr}, ImageKind::Bitmap, png.data(), png.size(), 0, 0};
    image[1] = ImageTemplate{{kBandsId, nullptr}, ImageKind::Bitmap, bands.data(), bands.size(), 0, 0};
    image[2] = ImageTemplate{{kBandsId + 1, nullptr}, ImageKind::Bitmap, bands.data(), bands.size(), 0, 0};
    module = ResourceModuleData{"wl_toolbar_test", kMenus, 1, nullptr, 0, nullptr, 0, image, 3, nullptr, 0};
    RegisterResourceModule(&module);
  }
  return FindResourceModule("wl_toolbar_test");
}

// --- the owner ------------------------------------------------------------------

struct Owner {
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  std::vector<WPARAM> menuSelects;
};
Owner& O() {
  static Owner o;
  return o;
}

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_COMMAND) {
    O().commands.emplace_back(w, l);
    return 0;
  }
  if (msg == WM_MENUSELECT) {
    O().menuSelects.push_back(w);
    return 0;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

wlToolButton Button(int image, int command, std::uint8_t style = 0,
                    std::uint8_t state = wlToolState::kEnabled) {
  return wlToolButton{image, command, state, style, {0, 0}, 0, 0};
}
wlToolButton Separator(int width) { return wlToolButton{width, 0, 0, wlToolStyle::kSeparator, {0, 0}, 0, 0}; }

class WlToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_DISPLAY", "headless", 1);
    DesktopReset();
    ASSERT_TRUE(InitStandardControls());
    O() = Owner{};
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "WlToolbarOwner";
    WNDCLASS known{};
    if (!GetClassInfo(nullptr, wc.lpszClassName, &known)) {
      ASSERT_TRUE(RegisterClass(&wc));
    }
    owner = CreateWindowEx(0, "WlToolbarOwner", "owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 500, 300, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    app = std::make_unique<wlApp>(StripModule(dir), nullptr, SW_SHOWNORMAL);
  }
  void TearDown() override {
    toolbar.reset();
    app.reset();
    if (IsWindow(owner)) DestroyWindow(owner);
    DesktopReset();
  }

  // Two buttons, a separator given width 0, a third button; the last two
  // make a check group.
  void MakeRow(std::vector<wlToolButton> extra = {}) {
    buttons = {Button(0, 101), Button(1, 102, wlToolStyle::kCheck), Separator(0),
               Button(2, 103, wlToolStyle::kCheck | wlToolStyle::kGroup),
               Button(0, 104, wlToolStyle::kCheck | wlToolStyle::kGroup)};
    buttons.insert(buttons.end(), extra.begin(), extra.end());
    toolbar = std::make_unique<wlToolbar>(kStripId, 3, buttons.data(), static_cast<int>(buttons.size()), 9990, owner);
    tb = toolbar->window();
    ASSERT_NE(tb, nullptr);
    wlToolbar::resizeAll();
    td::RunUntilIdle();
  }
  LRESULT Send(UINT msg, WPARAM w, LPARAM l = 0) { return SendMessage(tb, msg, w, l); }
  int Top() {
    RECT r{};
    GetClientRect(tb, &r);
    return (r.bottom - r.top - 30) / 2;
  }
  COLORREF Pixel(int x, int y) {
    td::RunUntilIdle();
    HDC dc = GetDC(tb);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(tb, dc);
    return c;
  }
  void Press(int x, int y) { SendMessage(tb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
  void Move(int x, int y) { SendMessage(tb, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
  void Release(int x, int y) { SendMessage(tb, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
  void ClickAt(int x) {
    Press(x, 16);
    Release(x, 16);
  }

  kstv::testing::TestDir dir;
  HWND owner = nullptr;
  std::unique_ptr<wlApp> app;
  std::vector<wlToolButton> buttons;
  std::unique_ptr<wlToolbar> toolbar;
  HWND tb = nullptr;
};

TEST_F(WlToolbarTest, ButtonsFollowOneAnotherAndASeparatorOfWidthZeroTakesEight) {
  MakeRow();
  wlToolButton sep{};
  ASSERT_EQ(Send(wlToolMsg::kGetButton, 2, reinterpret_cast<LPARAM>(&sep)), 1);
  EXPECT_EQ(sep.bitmap, 8);
  // x from 6, buttons advance 31, the separator 8: the third button starts
  // at 6 + 31 + 31 + 8 = 76, the fourth at 107, the row ends at 138.
  struct Row {
    int x, y;
    bool buttonsOnly;
    int hit;  // index, or the expected negative
  } rows[] = {
      {6, 16, true, 0},    {36, 16, true, 0},   {37, 16, true, 1},  {67, 16, true, 1},
      {68, 16, true, ~2},  {75, 16, true, ~2},  {76, 16, true, 3},  {106, 16, true, 3},
      {107, 16, true, 4},  {137, 2, true, 4},   {138, 16, true, ~5}, {400, 16, true, ~5},
      {5, 16, true, -1},   {-3, 16, true, -1},  {10, 1, true, -1},  {10, 32, true, -1},
      {10, 31, false, 0},
  };
  for (const Row& r : rows) {
    const int got = wlToolbarHitTest(tb, r.x, r.y, r.buttonsOnly);
    EXPECT_EQ(got, r.hit) << r.x << "," << r.y;
    EXPECT_EQ(got < 0, r.hit < 0);
  }
}

TEST_F(WlToolbarTest, TheWindowIsPlacedAlongTheTopOfItsParent) {
  MakeRow();
  RECT r{};
  GetWindowRect(tb, &r);
  POINT at{r.left, r.top};
  ScreenToClient(owner, &at);
  EXPECT_EQ(at.x, -1);
  EXPECT_EQ(at.y, -1);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN) + 2);
  EXPECT_EQ(r.bottom - r.top, 34);
  EXPECT_EQ(toolbar->layoutHeight(), 33);
  EXPECT_EQ(wlToolbar::topOf(tb), -1);
  EXPECT_EQ(wlToolbar::tableSlot(0), toolbar.get());
  char cls[32] = "";
  GetClassName(tb, cls, sizeof cls);
  EXPECT_STREQ(cls, "KSTVTBAR");
  // Hidden, the table is empty; shown again it comes back.
  toolbar->hide(0);
  EXPECT_FALSE(toolbar->isVisible());
  EXPECT_EQ(wlToolbar::tableSlot(0), nullptr);
  EXPECT_EQ(wlToolbar::topOf(tb), -1);
  EXPECT_EQ(wlToolbar::enableCommand(101), 0);  // no shown toolbar holds it
  toolbar->show();
  EXPECT_TRUE(toolbar->isVisible());
  EXPECT_EQ(wlToolbar::tableSlot(0), toolbar.get());
  // A second toolbar stacks below, overlapping by one pixel: -1 + (34 - 1),
  // in its place and of its height as soon as it is made.
  const wlToolButton one[] = {Button(0, 301)};
  wlToolbar second(kStripId, 3, one, 1, 9995, owner);
  EXPECT_EQ(wlToolbar::topOf(second.window()), 32);
  GetWindowRect(second.window(), &r);
  at = POINT{r.left, r.top};
  ScreenToClient(owner, &at);
  EXPECT_EQ(at.y, 32);
  // The first hidden, the second moves up; shown again, the first takes
  // the first empty slot, now below the second.
  toolbar->hide(0);
  EXPECT_EQ(wlToolbar::tableSlot(0), &second);
  EXPECT_EQ(wlToolbar::topOf(second.window()), -1);
  toolbar->show();
  EXPECT_EQ(wlToolbar::tableSlot(1), toolbar.get());
  EXPECT_EQ(wlToolbar::topOf(tb), 32);
}

TEST_F(WlToolbarTest, MessagesAnswerAsTheCommonToolbarDoes) {
  MakeRow();
  const std::uint8_t E = wlToolState::kEnabled, C = wlToolState::kChecked;
  wlToolButton extra = Button(1, 105);
  wlToolButton copy{};
  struct Row {
    UINT msg;
    WPARAM w;
    LPARAM l;
    LRESULT result;
  } rows[] = {
      {wlToolMsg::kEnable, 101, 0, 1},         {wlToolMsg::kIsEnabled, 101, 0, 0},
      {wlToolMsg::kEnable, 101, 1, 1},         {wlToolMsg::kIsEnabled, 101, 0, E},
      {wlToolMsg::kEnable, 999, 1, 0},         {wlToolMsg::kIsEnabled, 999, 0, -1},
      {wlToolMsg::kCheck, 102, 1, 1},          {wlToolMsg::kIsChecked, 102, 0, C},
      {wlToolMsg::kCheck, 999, 1, 0},          {wlToolMsg::kIsChecked, 999, 0, -1},
      {wlToolMsg::kPress, 101, 1, 1},          {wlToolMsg::kIsPressed, 101, 0, 2},
      {wlToolMsg::kPress, 101, 0, 1},          {wlToolMsg::kIsPressed, 101, 0, 0},
      {wlToolMsg::kHide, 101, 1, 1},           {wlToolMsg::kIsHidden, 101, 0, 8},
      {wlToolMsg::kHide, 101, 0, 1},           {wlToolMsg::kIsHidden, 999, 0, -1},
      {wlToolMsg::kIndeterminate, 101, 1, 1},  {wlToolMsg::kIsIndeterminate, 101, 0, 16},
      {wlToolMsg::kIndeterminate, 101, 0, 1},  {wlToolMsg::kIsIndeterminate, 101, 0, 0},
      {wlToolMsg::kIndeterminate, 999, 1, 0},  {wlToolMsg::kIsPressed, 999, 0, -1},
      {wlToolMsg::kSetState, 104, E | C, 1},   {wlToolMsg::kGetState, 104, 0, E | C},
      {wlToolMsg::kSetState, 999, E, 0},       {wlToolMsg::kGetState, 999, 0, -1},
      // Checking a group member unchecks the other one (set just above).
      {wlToolMsg::kCheck, 103, 1, 1},          {wlToolMsg::kGetState, 104, 0, E},
      {wlToolMsg::kButtonCount, 0, 0, 5},      {wlToolMsg::kCommandToIndex, 103, 0, 3},
      {wlToolMsg::kCommandToIndex, 999, 0, -1},
      // The strip's three images are there; the same strip again (fewer
      // images) answers its first index; another strip follows them.
      {wlToolMsg::kAddBitmap, (kStripId << 16) | 2, reinterpret_cast<LPARAM>(StripModule(dir)), 0},
      {wlToolMsg::kAddBitmap, (701u << 16) | 4, reinterpret_cast<LPARAM>(StripModule(dir)), 3},
      {wlToolMsg::kAddButtons, 1, reinterpret_cast<LPARAM>(&extra), 1},
      {wlToolMsg::kButtonCount, 0, 0, 6},      {wlToolMsg::kCommandToIndex, 105, 0, 5},
      {wlToolMsg::kInsertButton, 0, reinterpret_cast<LPARAM>(&extra), 1},
      {wlToolMsg::kCommandToIndex, 101, 0, 1}, {wlToolMsg::kButtonCount, 0, 0, 7},
      {wlToolMsg::kDeleteButton, 7, 0, 0},     {wlToolMsg::kDeleteButton, 0, 0, 1},
      {wlToolMsg::kCommandToIndex, 101, 0, 0}, {wlToolMsg::kGetButton, 6, reinterpret_cast<LPARAM>(&copy), 0},
      {wlToolMsg::kGetButton, 5, reinterpret_cast<LPARAM>(&copy), 1},
  };
  int n = 0;
  for (const Row& r : rows) {
    EXPECT_EQ(Send(r.msg, r.w, r.l), r.result) << "row " << n << ": WM_USER+" << (r.msg - 0x400);
    ++n;
  }
  EXPECT_EQ(copy.command, 105);
}

TEST_F(WlToolbarTest, ClicksSendTheirCommandOnlyWhenTheyEndOnTheButton) {
  MakeRow();
  ClickAt(20);  // button 101
  // Pressed on 101, moved off (the pressed look goes) and released outside.
  Press(20, 16);
  EXPECT_EQ(Send(wlToolMsg::kIsPressed, 101), wlToolState::kPressed);
  Move(50, 16);
  EXPECT_EQ(Send(wlToolMsg::kIsPressed, 101), 0);
  Move(21, 16);
  EXPECT_EQ(Send(wlToolMsg::kIsPressed, 101), wlToolState::kPressed);
  Move(300, 16);
  Release(300, 16);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Send(wlToolMsg::kIsPressed, 101), 0);
  // A check button toggles; a disabled button sends nothing.
  ClickAt(50);
  EXPECT_EQ(Send(wlToolMsg::kIsChecked, 102), wlToolState::kChecked);
  ClickAt(50);
  EXPECT_EQ(Send(wlToolMsg::kIsChecked, 102), 0);
  Send(wlToolMsg::kEnable, 101, 0);
  ClickAt(20);
  // Group: 103 checked; clicked again nothing is sent; 104 takes the check.
  ClickAt(80);
  ClickAt(80);
  EXPECT_EQ(Send(wlToolMsg::kIsChecked, 103), wlToolState::kChecked);
  ClickAt(110);
  EXPECT_EQ(Send(wlToolMsg::kIsChecked, 103), 0);
  EXPECT_EQ(Send(wlToolMsg::kIsChecked, 104), wlToolState::kChecked);
  ClickAt(72);  // the separator holds nothing
  std::vector<std::pair<WPARAM, LPARAM>> want = {{101, 0}, {102, 0}, {102, 0}, {103, 0}, {104, 0}};
  EXPECT_EQ(O().commands, want);
}

// The held button is kept by its place in the row, moved with the records
// when buttons are added while it is held.
TEST_F(WlToolbarTest, AButtonHeldWhileButtonsAreAddedStaysTheOneHeld) {
  MakeRow();
  Press(20, 16);  // 101, index 0
  wlToolButton extra = Button(1, 105);
  ASSERT_EQ(Send(wlToolMsg::kInsertButton, 0, reinterpret_cast<LPARAM>(&extra)), 1);
  Release(40, 16);  // 101 is now at index 1, x 37 to 67
  EXPECT_EQ(O().commands, (std::vector<std::pair<WPARAM, LPARAM>>{{101, 0}}));
  // The held button deleted: the mouse is let go, the release sends
  // nothing, though it ends on the button now in that place.
  Press(40, 16);
  EXPECT_EQ(GetCapture(), tb);
  ASSERT_EQ(Send(wlToolMsg::kDeleteButton, 1), 1);
  EXPECT_EQ(GetCapture(), nullptr);
  Release(40, 16);
  EXPECT_EQ(O().commands.size(), 1u);
}

// The drawing resources are shared and counted: a second toolbar outlives
// the first and still draws; a toolbar made after both are gone draws too.
TEST_F(WlToolbarTest, ToolbarsShareTheirDrawingResources) {
  MakeRow();
  const wlToolButton one[] = {Button(0, 301)};
  HWND second = wlCreateToolbarWindow(owner, WS_BORDER, 9993, 3, StripModule(dir), kStripId, one, 1);
  ASSERT_NE(second, nullptr);
  SendMessage(second, WM_SIZE, 0, 0);
  toolbar.reset();
  DestroyWindow(tb);
  auto inkAt = [&](HWND w) {
    InvalidateRect(w, nullptr, TRUE);
    td::RunUntilIdle();
    RECT r{};
    GetClientRect(w, &r);
    const int t = (r.bottom - r.top - 30) / 2;
    HDC dc = GetDC(w);
    const COLORREF c = GetPixel(dc, 6 + 11, t + 11);
    ReleaseDC(w, dc);
    return c;
  };
  EXPECT_EQ(inkAt(second), kInk);
  DestroyWindow(second);
  HWND third = wlCreateToolbarWindow(owner, WS_BORDER, 9994, 3, StripModule(dir), kStripId, one, 1);
  ASSERT_NE(third, nullptr);
  SendMessage(third, WM_SIZE, 0, 0);
  EXPECT_EQ(inkAt(third), kInk);
  DestroyWindow(third);
}

TEST_F(WlToolbarTest, PointerMovesTellTheOwnerTheCommandUnderThePointer) {
  wlToolButton edit = Button(60, 0xA001, wlToolStyle::kEdit);
  MakeRow({edit});
  O().menuSelects.clear();
  for (int x : {20, 72, 80, 150, 300}) SendMessage(tb, WM_MOUSEMOVE, 0, MAKELPARAM(x, 16));
  SendMessage(tb, WM_MOUSEMOVE, 0, MAKELPARAM(20, 40));  // below the row
  // x 150 is the edit field (from 138 to 198).
  EXPECT_EQ(O().menuSelects, (std::vector<WPARAM>{101, 0, 103, 0xA001, 0, 0}));
  // The field: its window in the record, moved into the row when painted,
  // and known as a toolbar edit; Return and Escape reach the owner.
  wlToolButton rec{};
  ASSERT_EQ(Send(wlToolMsg::kGetButton, 5, reinterpret_cast<LPARAM>(&rec)), 1);
  HWND field = HwndFromId(rec.data);
  ASSERT_TRUE(IsWindow(field));
  EXPECT_EQ(GetParent(field), tb);
  InvalidateRect(tb, nullptr, TRUE);
  td::RunUntilIdle();
  RECT fr{};
  GetWindowRect(field, &fr);
  POINT at{fr.left, fr.top};
  ScreenToClient(tb, &at);
  EXPECT_EQ(at.x, 138);
  EXPECT_EQ(fr.right - fr.left, 60);
  EXPECT_TRUE(wlToolbar::isToolbarEdit(field));
  EXPECT_FALSE(wlToolbar::isToolbarEdit(tb));
  O().commands.clear();
  EXPECT_EQ(SendMessage(field, WM_KEYDOWN, VK_RETURN, 1), 1);  // swallowed
  SendMessage(field, WM_KEYUP, VK_RETURN, 1);
  SendMessage(field, WM_KEYDOWN, VK_ESCAPE, 1);
  const LPARAM f = reinterpret_cast<LPARAM>(field);
  std::vector<std::pair<WPARAM, LPARAM>> want = {{MAKEWPARAM(0xA001, wlToolNote::kEditReturn), f},
                                                 {MAKEWPARAM(0xA001, wlToolNote::kEditEscape), f}};
  EXPECT_EQ(O().commands, want);
  // Disabling the field's command disables its window.
  Send(wlToolMsg::kEnable, 0xA001, 0);
  EXPECT_FALSE(IsWindowEnabled(field));
}

TEST_F(WlToolbarTest, AGreyedMenuItemGreysItsButtonAndACheckMarkLeavesItAlone) {
  buttons = {Button(0, 2305), Button(1, 2306)};
  toolbar = std::make_unique<wlToolbar>(kStripId, 3, buttons.data(), 2, 9990, owner);
  tb = toolbar->window();
  wlMenu menu("WLTBARMENU");
  ASSERT_NE(menu.handle(), nullptr);
  EXPECT_EQ(menu.disableItem(2304, 1), 1);
  EXPECT_EQ(Send(wlToolMsg::kIsEnabled, 2305), 0);
  EXPECT_EQ(Send(wlToolMsg::kIsEnabled, 2306), wlToolState::kEnabled);
  menu.checkItem(2304, 2);
  EXPECT_EQ(Send(wlToolMsg::kGetState, 2306), wlToolState::kEnabled);
  EXPECT_EQ(menu.enableItem(2304, 1), 1);
  EXPECT_EQ(Send(wlToolMsg::kIsEnabled, 2305), wlToolState::kEnabled);
  EXPECT_EQ(menu.disableItem(2304, 9), 0);  // no button holds 2313
  toolbar.reset();
  EXPECT_EQ(wlMenu::mirror(), nullptr);  // no toolbar left to tell
}

// Pixels worked by hand from the drawing rules: button 101 at x 6, its face
// from row `top`; an image is copied at (x + 3, top + 3) raised, or at
// (x + 4, top + 4) sunk (checked); the mask area starts at (x + 2, top + 2).
// PSDPxax (0xB8074A) gives ((D ^ P) & S) ^ P: the brush where the source is
// 0 (black), the screen where it is 1 (white). DSPDxax (0xE20746) gives
// ((P ^ D) & S) ^ D: the brush where the source is 1, the screen where 0.
TEST_F(WlToolbarTest, DisabledAndCheckedLooksFollowTheMaskOperations) {
  MakeRow();
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW),
                 light = GetSysColor(COLOR_BTNHIGHLIGHT), frame = GetSysColor(COLOR_WINDOWFRAME);
  ASSERT_NE(face, light);
  ASSERT_NE(face, shadow);
  const int x = 6, t = Top();
  // Enabled and raised: the red block at image 8..11 lands at x + 11.
  EXPECT_EQ(Pixel(x + 11, t + 11), kInk);
  EXPECT_EQ(Pixel(x + 14, t + 14), kInk);
  EXPECT_EQ(Pixel(x + 15, t + 15), face);
  EXPECT_EQ(Pixel(x + 1, t), frame);  // the frame line, its corner left in face
  EXPECT_EQ(Pixel(x, t), face);
  EXPECT_EQ(Pixel(x + 1, t + 1), light);
  // Disabled: the mask is black on the block only. Highlight one pixel
  // right and down (x + 12..15), then shadow at the image (x + 11..14).
  Send(wlToolMsg::kEnable, 101, 0);
  struct Px {
    int dx, dy;
    COLORREF want;
  } disabled[] = {{11, 11, shadow}, {14, 14, shadow}, {14, 11, shadow}, {15, 15, light}, {15, 12, light},
                  {12, 15, light},  {10, 10, face},   {16, 16, face},   {11, 15, face},  {15, 11, face}};
  for (const Px& p : disabled) EXPECT_EQ(Pixel(x + p.dx, t + p.dy), p.want) << p.dx << "," << p.dy;
  // Checked and enabled: the image sunk one pixel (block at x + 12..15), and
  // the dither brush (face and highlight alternating) on every white mask
  // pixel of the 29 x 27 area from (x + 2, t + 2): all but the block.
  Send(wlToolMsg::kEnable, 101, 1);
  Send(wlToolMsg::kCheck, 101, 1);
  auto dither = [&](int px, int py) {
    // The brush's pattern is laid from the window's origin: highlight where
    // column + row is odd.
    return ((px + py) % 2) ? light : face;
  };
  EXPECT_EQ(Pixel(x + 12, t + 12), kInk);
  EXPECT_EQ(Pixel(x + 15, t + 15), kInk);
  for (auto [dx, dy] : {std::pair{2, 2}, {3, 2}, {11, 12}, {16, 15}, {30, 28}, {5, 20}, {30, 27}})
    EXPECT_EQ(Pixel(x + dx, t + dy), dither(x + dx, t + dy)) << dx << "," << dy;
  EXPECT_EQ(Pixel(x + 31, t + 15), frame);  // outside the area: the frame
  // Checked and disabled: sunk, the block's mask black at mask 10..13 (the
  // image sits 2 in), so highlight at x + 13..16 then shadow at x + 12..15;
  // the mask ANDed with itself moved one right and down is black on
  // 10..13 and 11..14, so the dither (white mask only) spares the highlight
  // copy; mask 15,15 and 16,15 stay white (the moved copy reads the unmoved
  // mask, so the block does not smear along the diagonal).
  Send(wlToolMsg::kEnable, 101, 0);
  enum Want { kShadow, kLight, kDither };
  struct Checked {
    int dx, dy;
    Want want;
  } checkedGrey[] = {{12, 12, kShadow}, {15, 15, kShadow}, {16, 15, kLight},  {15, 16, kLight},
                     {16, 16, kLight},  {16, 12, kDither}, {12, 16, kDither}, {17, 17, kDither},
                     {18, 17, kDither}, {17, 18, kDither}, {11, 11, kDither}, {30, 28, kDither}};
  for (const Checked& p : checkedGrey) {
    const COLORREF want = p.want == kShadow ? shadow : p.want == kLight ? light : dither(x + p.dx, t + p.dy);
    EXPECT_EQ(Pixel(x + p.dx, t + p.dy), want) << "checked, disabled " << p.dx << "," << p.dy;
  }
}

// A control whose window cannot be made holds no window: its style bits
// (here ones that read as the owner's handle) are never taken for one.
TEST_F(WlToolbarTest, AControlWithoutItsWindowTouchesNoOtherWindow) {
  ASSERT_TRUE(UnregisterClass("ScrollBar", nullptr));
  wlToolButton bar = Button(20, 0xA003, wlToolStyle::kScrollBar);
  bar.data = IdFromHwnd(owner);
  MakeRow({bar});
  wlToolButton rec{};
  ASSERT_EQ(Send(wlToolMsg::kGetButton, 5, reinterpret_cast<LPARAM>(&rec)), 1);
  EXPECT_EQ(rec.data, 0u);
  Send(wlToolMsg::kEnable, 0xA003, 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  RECT before{}, after{};
  GetWindowRect(owner, &before);
  InvalidateRect(tb, nullptr, TRUE);
  td::RunUntilIdle();
  GetWindowRect(owner, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_TRUE(InitStandardControls());
}

TEST_F(WlToolbarTest, AnEmptyToolbarShowsItsBackgroundAndHitsNothing) {
  HWND empty = wlCreateToolbarWindow(owner, WS_BORDER, 9991, 0, StripModule(dir), kStripId, nullptr, 0);
  ASSERT_NE(empty, nullptr);
  SendMessage(empty, WM_SIZE, 0, 0);
  td::RunUntilIdle();
  EXPECT_EQ(SendMessage(empty, wlToolMsg::kButtonCount, 0, 0), 0);
  EXPECT_LT(wlToolbarHitTest(empty, 10, 16, false), 0);
  HDC dc = GetDC(empty);
  for (int x : {2, 10, 40}) EXPECT_EQ(GetPixel(dc, x, 10), GetSysColor(COLOR_BTNFACE)) << x;
  ReleaseDC(empty, dc);
  DestroyWindow(empty);
}

TEST_F(WlToolbarTest, HiddenRecordsTakeNoRoom) {
  MakeRow();
  ASSERT_EQ(Send(wlToolMsg::kHide, 102, 1), 1);
  EXPECT_EQ(wlToolbarHitTest(tb, 37, 16, true), ~2);  // the separator now
  EXPECT_EQ(wlToolbarHitTest(tb, 45, 16, true), 3);   // 6 + 31 + 8
  Send(wlToolMsg::kHide, 102, 0);
  EXPECT_EQ(wlToolbarHitTest(tb, 45, 16, true), 1);
}

// The bitmap loaded for image 0 keeps its stored colours; one loaded for a
// later image has its six stock colours replaced by the system's.
TEST_F(WlToolbarTest, BitmapsLoadedForALaterImageTakeTheSystemColours) {
  buttons = {Button(0, 201), Button(1, 202)};
  tb = wlCreateToolbarWindow(owner, WS_BORDER, 9992, 1, StripModule(dir), kBandsId, nullptr, 0);
  ASSERT_NE(tb, nullptr);
  ASSERT_EQ(Send(wlToolMsg::kAddBitmap, ((kBandsId + 1) << 16) | 1, reinterpret_cast<LPARAM>(StripModule(dir))), 1);
  ASSERT_EQ(Send(wlToolMsg::kAddButtons, 2, reinterpret_cast<LPARAM>(buttons.data())), 1);
  SendMessage(tb, WM_SIZE, 0, 0);
  const int t = Top();
  // Raised images sit at x + 3, top + 3; band k at image x 4k..4k+3.
  for (int k = 0; k < 6; ++k) {
    const std::uint32_t stock = kStockColours[k];
    EXPECT_EQ(Pixel(6 + 3 + 4 * k + 1, t + 8), RGB(stock >> 16, (stock >> 8) & 0xFF, stock & 0xFF)) << k;
    EXPECT_EQ(Pixel(37 + 3 + 4 * k + 1, t + 8), GetSysColor(kStockReplacements[k])) << k;
  }
  DestroyWindow(tb);
}

TEST_F(WlToolbarTest, AnIndeterminateButtonIsGreyedWithoutItsHighlightAndDithered) {
  MakeRow();
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW),
                 light = GetSysColor(COLOR_BTNHIGHLIGHT);
  Send(wlToolMsg::kIndeterminate, 101, 1);
  const int x = 6, t = Top();
  auto dither = [&](int px, int py) { return ((px + py) % 2) ? light : face; };
  // Raised: the block's mask at x + 11..14 in shadow; no highlight copy at
  // x + 15; every white mask pixel dithered.
  EXPECT_EQ(Pixel(x + 11, t + 11), shadow);
  EXPECT_EQ(Pixel(x + 14, t + 14), shadow);
  for (auto [dx, dy] : {std::pair{15, 15}, {15, 12}, {5, 5}, {2, 2}})
    EXPECT_EQ(Pixel(x + dx, t + dy), dither(x + dx, t + dy)) << dx << "," << dy;
  // Pressed as well, it is drawn as a pressed plain button: the image sunk.
  Send(wlToolMsg::kPress, 101, 1);
  EXPECT_EQ(Pixel(x + 12, t + 12), kInk);
}

TEST_F(WlToolbarTest, AComboBoxFieldTellsReturnOnceAndEscapeTwice) {
  wlToolButton combo = Button(80, 0xA002, wlToolStyle::kComboBox);
  combo.data = CBS_DROPDOWN;
  MakeRow({combo});
  wlToolButton rec{};
  ASSERT_EQ(Send(wlToolMsg::kGetButton, 5, reinterpret_cast<LPARAM>(&rec)), 1);
  HWND box = HwndFromId(rec.data);
  ASSERT_TRUE(IsWindow(box));
  HWND field = GetWindow(box, GW_CHILD);
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(wlToolbar::isToolbarEdit(field));
  EXPECT_TRUE(wlToolbar::isToolbarEdit(box));
  O().commands.clear();
  O().menuSelects.clear();
  EXPECT_EQ(SendMessage(field, WM_KEYDOWN, VK_RETURN, 1), 1);
  EXPECT_EQ(SendMessage(field, WM_CHAR, VK_RETURN, 1), 1);
  EXPECT_EQ(SendMessage(field, WM_KEYUP, VK_RETURN, 1), 0);
  SendMessage(field, WM_KEYDOWN, VK_ESCAPE, 1);
  SendMessage(field, WM_CHAR, VK_ESCAPE, 1);
  SendMessage(field, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  SendMessage(box, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  const LPARAM f = reinterpret_cast<LPARAM>(field);
  std::vector<std::pair<WPARAM, LPARAM>> want = {{MAKEWPARAM(0xA002, wlToolNote::kComboReturn), f},
                                                 {MAKEWPARAM(0xA002, wlToolNote::kComboEscape), f},
                                                 {MAKEWPARAM(0xA002, wlToolNote::kComboEscape), f}};
  EXPECT_EQ(O().commands, want);
  EXPECT_EQ(O().menuSelects, (std::vector<WPARAM>{0xA002, 0xA002}));
}

}  // namespace wl_toolbar_test
}  // namespace
