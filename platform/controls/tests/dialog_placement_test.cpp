// Where the dialog manager puts a new dialog, headless on a stand-in screen
// of 1280 x 1024 whose top 30 rows a panel keeps: the template's place
// relative to the owner's client area (or the screen with DS_ABSALIGN),
// DS_CENTER in the work area, DS_CENTERMOUSE on the pointer, and a
// top-level dialog moved into the work area. The expected places are
// worked from those rules, the dialog's own size and the template's x, y
// mapped to pixels by MapDialogRect.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/resources/resources.h"
#include "platform/testing/testdir.h"
#include "platform/window/backend.h"
#include "platform/window/cursor.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace dialog_placement_test {

namespace td = kstv::testdriver;
namespace kw = kstv::window;

constexpr RECT kScreen{0, 0, 1280, 1024};
constexpr RECT kWork{0, 30, 1280, 1024};

bool PanelledScreen(RECT* bounds, RECT* workArea) {
  *bounds = kScreen;
  *workArea = kWork;
  return true;
}

INT_PTR QuietProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

class DialogPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir_.host("desktop").c_str(), 1);
    DesktopReset();
    kw::SetScreenAreaSource(&PanelledScreen);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PlacementOwner";
    ASSERT_NE(RegisterClass(&wc), 0);
    // An owner with a caption: its client area starts 19 rows below its top.
    owner_ = CreateWindow("PlacementOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 500, 400, nullptr,
                          nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    for (HWND d : dialogs_) DestroyWindow(d);
    DestroyWindow(owner_);
    UnregisterClass("PlacementOwner", nullptr);
    kw::SetScreenAreaSource(nullptr);
    DesktopReset();
  }
  // A modeless dialog of 120 x 60 dialog units at x, y; its window rect.
  RECT Open(DWORD style, short x, short y, RECT* templatePlace = nullptr) {
    const DialogTemplate t{ResourceName{0, "placed"}, style | WS_POPUP | WS_CAPTION, 0, x, y, 120, 60, "Placed",
                           nullptr, 0, nullptr, 0};
    HWND d = CreateDialogIndirect(nullptr, &t, owner_, &QuietProc);
    RECT r{};
    if (!d) return r;
    dialogs_.push_back(d);
    GetWindowRect(d, &r);
    if (templatePlace) {
      *templatePlace = RECT{x, y, x, y};
      MapDialogRect(d, templatePlace);
    }
    return r;
  }
  HWND owner_ = nullptr;
  std::vector<HWND> dialogs_;
  kstv::testing::TestDir dir_;
};

TEST_F(DialogPlacementTest, TheTemplatesPlaceIsInTheOwnersClientArea) {
  // The template places the dialog's client area; its caption (19 rows)
  // lies above.
  RECT place{};
  const RECT r = Open(0, 10, 8, &place);
  POINT origin{0, 0};
  ClientToScreen(owner_, &origin);
  EXPECT_EQ(origin.x, 300);
  EXPECT_EQ(origin.y, 219);
  EXPECT_EQ(r.left, origin.x + place.left);
  EXPECT_EQ(r.top + 19, origin.y + place.top);

  // DS_ABSALIGN: the same numbers are screen coordinates; the caption,
  // which would reach into the panel, is moved below it.
  const RECT a = Open(DS_ABSALIGN, 10, 20, &place);
  EXPECT_EQ(a.left, place.left);
  EXPECT_EQ(a.top, std::max<LONG>(place.top - 19, kWork.top));
}

TEST_F(DialogPlacementTest, CentredInTheWorkAreaOrOnThePointer) {
  RECT r = Open(DS_CENTER, 0, 0);
  const int w = r.right - r.left, h = r.bottom - r.top;
  EXPECT_EQ(r.left, (1280 - w) / 2);
  EXPECT_EQ(r.top, 30 + (994 - h) / 2);

  SetCursorPos(700, 500);
  r = Open(DS_CENTERMOUSE, 0, 0);
  EXPECT_EQ(r.left, 700 - w / 2);
  EXPECT_EQ(r.top, 500 - h / 2);
}

TEST_F(DialogPlacementTest, ADialogIsMovedIntoTheWorkArea) {
  // The owner near the bottom-right corner: the template's place would put
  // the dialog past the screen's edges; above the panel, into it.
  MoveWindow(owner_, 1200, 980, 500, 400, FALSE);
  RECT r = Open(0, 0, 0);
  EXPECT_EQ(r.right, kWork.right);
  EXPECT_EQ(r.bottom, kWork.bottom);
  MoveWindow(owner_, -300, -100, 500, 400, FALSE);
  r = Open(0, 0, 0);
  EXPECT_EQ(r.left, kWork.left);
  EXPECT_EQ(r.top, kWork.top);
  // Near the pointer at the screen's corner, the same.
  SetCursorPos(1279, 1023);
  r = Open(DS_CENTERMOUSE, 0, 0);
  EXPECT_EQ(r.right, kWork.right);
  EXPECT_EQ(r.bottom, kWork.bottom);
}

TEST_F(DialogPlacementTest, AMessageBoxWithoutOwnerIsCentredInTheWorkAreaAndOneOverItsOwnerKeptInside) {
  struct Case {
    const char* what;
    HWND owner;
    RECT ownerAt;  // where the owner is moved first (unused without one)
  } cases[] = {
      {"no owner: the work area's centre", nullptr, {}},
      {"owner past the bottom-right corner: kept inside", owner_, {1100, 900, 1600, 1300}},
  };
  // The box's real form, as on the screen, for the script to measure.
  td::SetCommonDialogsInteractive(true);
  struct Back {
    ~Back() { td::SetCommonDialogsInteractive(false); }
  } back;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.owner)
      MoveWindow(c.owner, c.ownerAt.left, c.ownerAt.top, c.ownerAt.right - c.ownerAt.left,
                 c.ownerAt.bottom - c.ownerAt.top, FALSE);
    RECT box{};
    td::QueueDialogScript([&](HWND d) {
      GetWindowRect(d, &box);
      PostMessage(d, WM_COMMAND, IDOK, 0);
    });
    MessageBox(c.owner, "Where am I?", "Placed Box", MB_OK);
    const LONG w = box.right - box.left, h = box.bottom - box.top;
    ASSERT_GT(w, 0) << "the box was never shown";
    if (!c.owner) {
      EXPECT_EQ(box.left, (1280 - w) / 2);
      EXPECT_EQ(box.top, 30 + (994 - h) / 2);
    } else {
      EXPECT_EQ(box.right, kWork.right);
      EXPECT_EQ(box.bottom, kWork.bottom);
    }
  }
}

}  // namespace dialog_placement_test
}  // namespace
