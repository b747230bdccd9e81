// The progress dialog (stop states, percentage texts, position memory,
// message pumping, a screenshot) and the arrow style combo boxes.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/abortdlg.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace {
namespace abortdlg_test {

// Runs CAbortDlg over a plain owner window and reads the outcome back through window calls,
// message by message. The owner's procedure counts pings and paints in two globals, so a test can
// post or invalidate something, call one progress method and see from the counters whether that
// call pumped the queue. The screenshot test goes further and compares a saved PNG with the
// template's geometry. The combo tests derive from the same fixture to have a parent window, and
// the arrow heads are checked by probing pixels of a memory bitmap.
constexpr UINT kPing = WM_USER + 40;
int g_pings = 0;
int g_ownerPaints = 0;

LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kPing) {
    ++g_pings;
    return 0;
  }
  if (m == WM_PAINT) {
    ++g_ownerPaints;
    PAINTSTRUCT ps{};
    // BeginPaint validates the update region. Without it the window would stay invalid and
    // WM_PAINT would be generated again and again, so draining the queue would not end and a count
    // of exactly 1 could not hold.
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// Gives every test its own directory, zeroed counters and a visible, enabled owner. The owner must
// exist before a CAbortDlg is made, since the tests hand it to the constructor and then watch it
// being disabled and enabled.
class AbortDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument makes setenv overwrite the value a previous test left, which named that
    // test's directory.
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    InitStandardControls();
    g_pings = 0;
    g_ownerPaints = 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "AbortOwner";
    WNDCLASS have{};
    // Registering a class name twice fails and returns 0, which would trip the assertion, so a
    // class still known from an earlier test is kept.
    if (!GetClassInfo(nullptr, "AbortOwner", &have)) {
      ASSERT_NE(RegisterClass(&wc), 0);
    }
    owner_ = CreateWindowEx(0, "AbortOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    // Lets the owner's first paint and creation messages run now. They may raise g_ownerPaints, so
    // tests that count paints set it back to 0 themselves.
    kstv::testdriver::RunUntilIdle();
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, and owner_ may then still be null.
    if (owner_ && IsWindow(owner_)) DestroyWindow(owner_);
  }
  static std::string Text(HWND dlg, int id) {
    char b[128] = "";
    GetDlgItemText(dlg, id, b, sizeof b);
    return b;
  }
  kstv::testing::TestDir dir;
  HWND owner_ = nullptr;
};

// Follows the stop state through a whole life: running after Open, stopped by the user (1), closed
// (2). The polling methods answer 0 while running and the stop state otherwise, so a long job can
// test any of their results to know when to give up.
TEST_F(AbortDlgTest, CancelMakesTheNextPollAnswerOneAndCloseTwo) {
  CAbortDlg progress("Creating Netlist", owner_);
  ASSERT_EQ(progress.Open("Reading page 1", 10, 0), 0);
  HWND dlg = CAbortDlg::GetWindow();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(IsWindowVisible(dlg));
  EXPECT_FALSE(IsWindowEnabled(owner_)) << "the owner is disabled while the dialog is up";
  char caption[64] = "";
  GetWindowText(dlg, caption, sizeof caption);
  EXPECT_STREQ(caption, "Creating Netlist");
  EXPECT_EQ(Text(dlg, kAbortTextId), "Reading page 1");
  EXPECT_EQ(Text(dlg, kAbortPercentId), "  10%");
  EXPECT_EQ(progress.SetMessage("Reading page 2"), 0);
  EXPECT_EQ(Text(dlg, kAbortTextId), "Reading page 2");
  EXPECT_EQ(progress.Open("again", 50, 0), 0) << "a second open while open changes nothing";
  EXPECT_EQ(CAbortDlg::GetWindow(), dlg);
  EXPECT_EQ(Text(dlg, kAbortTextId), "Reading page 2");

  // The user presses Cancel: the click waits in the queue until the next
  // progress report pumps it.
  PostMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
  // The button the user sees as Cancel has the id IDOK. SetPercent pumps the queued click, and by
  // the time it returns the dialog is destroyed and the owner enabled again, so the caller need
  // not call Close for that.
  EXPECT_EQ(progress.SetPercent(20), CAbortDlg::kUserStopped);
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_EQ(CAbortDlg::GetWindow(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner_));

  // Stopped: the next poll answers 1 without pumping anything.
  PostMessage(owner_, kPing, 0, 0);
  // The ping stays in the queue: g_pings is still 0 after two polls, which shows that a stopped
  // dialog answers before it reaches the message loop.
  EXPECT_EQ(progress.SetMessage("Reading page 3"), 1);
  EXPECT_EQ(progress.PumpMessages(), 1);
  EXPECT_EQ(g_pings, 0);
  // Close after a user stop still succeeds, and it changes the state from 1 to closed, which is
  // why the next poll answers 2.
  EXPECT_EQ(progress.Close(), 0);
  EXPECT_EQ(CAbortDlg::GetStopState(), CAbortDlg::kClosed);
  EXPECT_EQ(progress.PumpMessages(), 2);

  // Escape ends it the same way; Open clears the stop state first.
  ASSERT_EQ(progress.Open("Writing", -1, 0), 0);
  EXPECT_EQ(CAbortDlg::GetStopState(), CAbortDlg::kRunning);
  dlg = CAbortDlg::GetWindow();
  // The dialog manager turns Escape into WM_COMMAND with IDCANCEL, so posting that stands for the
  // key although no key message is sent.
  PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(progress.PumpMessages(), 1);
}

TEST_F(AbortDlgTest, PercentLabelFollowsTheSignOfThePercentage) {
  CAbortDlg progress(nullptr, owner_);
  ASSERT_EQ(progress.Open("Annotating", -1, 0), 0);
  HWND dlg = CAbortDlg::GetWindow();
  char caption[64] = "";
  GetWindowText(dlg, caption, sizeof caption);
  EXPECT_STREQ(caption, "Work in Progress") << "no title: the template's caption";
  EXPECT_EQ(Text(dlg, kAbortLabelId), "");
  EXPECT_EQ(Text(dlg, kAbortPercentId), "");
  struct Step {
    int percent;
    const char* label;
    const char* text;
  };
  // The number is padded to three places after one leading blank: 0 gives three blanks before the
  // digit, 40 two, 100 one. A value above 100 is not clamped, and 1234 simply widens the text. The
  // order matters too: the negative steps follow 40 and precede 100, so the label has to be
  // cleared and then come back.
  const Step steps[] = {
      {0, "Percent Complete:", "   0%"}, {40, "Percent Complete:", "  40%"}, {-1, "", ""},
      {-5, "", ""},                      {100, "Percent Complete:", " 100%"}, {1234, "Percent Complete:", " 1234%"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(progress.SetPercent(s.percent), 0);
    EXPECT_EQ(Text(dlg, kAbortLabelId), s.label) << s.percent;
    EXPECT_EQ(Text(dlg, kAbortPercentId), s.text) << s.percent;
  }
  progress.Close();
}

TEST_F(AbortDlgTest, PositionIsRememberedUntilANewConstruction) {
  RECT templ{};
  {
    CAbortDlg progress(nullptr, owner_);
    ASSERT_EQ(progress.Open("a", 0, 0), 0);
    HWND dlg = CAbortDlg::GetWindow();
    GetWindowRect(dlg, &templ);
    // Moves the dialog but keeps its size, so the width compared after reopening is the
    // template's.
    MoveWindow(dlg, 123, 77, templ.right - templ.left, templ.bottom - templ.top, FALSE);
    progress.Close();
    ASSERT_EQ(progress.Open("b", 0, 0), 0);
    RECT r{};
    GetWindowRect(CAbortDlg::GetWindow(), &r);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 77);
    // The second Open on the same object brings back the position the dialog had when it was
    // closed, 123,77, at an unchanged width.
    EXPECT_EQ(r.right - r.left, templ.right - templ.left);
  }
  EXPECT_TRUE(IsWindowEnabled(owner_)) << "the destructor closes and re-enables the owner";
  // The constructor forgets the remembered position, so this dialog opens where the very first one
  // did and not at 123,77.
  CAbortDlg fresh(nullptr, owner_);
  ASSERT_EQ(fresh.Open("c", 0, 0), 0);
  RECT r{};
  GetWindowRect(CAbortDlg::GetWindow(), &r);
  EXPECT_EQ(r.left, templ.left);
  EXPECT_EQ(r.top, templ.top);
  fresh.Close();
}

TEST_F(AbortDlgTest, QuietShowsNothingButPumpsAndHoldValidatesTheOwnersPaint) {
  CAbortDlg progress(nullptr, owner_);
  // With m_quiet set Open reports success without creating a window, yet the progress calls still
  // pump, so the program keeps handling messages during a silent job.
  progress.m_quiet = 1;
  EXPECT_EQ(progress.Open("hidden", 5, 0), 0);
  EXPECT_EQ(CAbortDlg::GetWindow(), nullptr);
  PostMessage(owner_, kPing, 0, 0);
  EXPECT_EQ(progress.SetMessage("x"), 0);
  EXPECT_EQ(g_pings, 1) << "messages are pumped while quiet";
  progress.m_quiet = 0;

  ASSERT_EQ(progress.Open("held", 5, 1), 0);
  // Opening the dialog can itself leave paints pending for the owner. They are drained before the
  // counter is cleared, so the InvalidateRect below is the one paint that can be counted.
  kstv::testdriver::RunUntilIdle();
  g_ownerPaints = 0;
  InvalidateRect(owner_, nullptr, TRUE);
  EXPECT_EQ(progress.PumpMessages(), 0);
  EXPECT_EQ(g_ownerPaints, 0) << "the owner's paint is validated, not dispatched";
  RECT upd{};
  // FALSE means no update region is left. Had the paint merely been held back, the region would
  // still be there and the paint would arrive later.
  EXPECT_FALSE(GetUpdateRect(owner_, &upd, FALSE));
  progress.Close();

  // The same steps with the last argument of Open 0 instead of 1: now the pump dispatches the
  // owner's paint, which proves that the zero above came from the hold.
  ASSERT_EQ(progress.Open("not held", 5, 0), 0);
  kstv::testdriver::RunUntilIdle();
  g_ownerPaints = 0;
  InvalidateRect(owner_, nullptr, TRUE);
  progress.PumpMessages();
  EXPECT_EQ(g_ownerPaints, 1);
  progress.Close();
}

struct Picture {
  int width = 0, height = 0;
  std::vector<COLORREF> px;
  // Pixels lie row by row without padding: x 2, y 1 in a picture 10 wide is element 12. There is
  // no range check, so callers must stay inside width and height.
  COLORREF At(int x, int y) const { return px[static_cast<size_t>(y * width + x)]; }
  // The right and bottom edges are excluded, as in any RECT.
  int Count(const RECT& r, COLORREF c) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == c;
    return n;
  }
};

// Uses libpng's simplified interface: the version field must be set before the header is read, and
// the format chosen between the two read calls decides the buffer size. Pixels are appended, so
// pic must come in empty.
bool ReadPng(const std::string& path, Picture* pic) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) return false;
  pic->width = static_cast<int>(image.width);
  pic->height = static_cast<int>(image.height);
  // A row stride of 0 in the read above means tightly packed rows, so the bytes can be taken three
  // at a time with no gap at a row's end.
  for (size_t i = 0; i + 2 < buf.size(); i += 3) pic->px.push_back(RGB(buf[i], buf[i + 1], buf[i + 2]));
  return true;
}

TEST_F(AbortDlgTest, ScreenshotShowsTheLaidOutControls) {
  CAbortDlg progress("Printing", owner_);
  ASSERT_EQ(progress.Open("Page 1 of 3", 50, 0), 0);
  HWND dlg = CAbortDlg::GetWindow();
  // The controls paint through the queue, so it is emptied before the picture is taken.
  kstv::testdriver::RunUntilIdle();
  std::string path = dir.host("work/progress.png");
  ASSERT_TRUE(SaveWindowPng(dlg, path.c_str()));
  Picture pic;
  ASSERT_TRUE(ReadPng(path, &pic));

  // The template's geometry in dialog units (common.kres), mapped with the
  // dialog's own base units: 186 x 68; Cancel at 68,46 50x14; the text line
  // at 7,7 172x10; the label at 7,24 64x10; the percentage at 72,24 30x10.
  // The capture is the client area, below the dialog's caption.
  auto mapped = [&](int x, int y, int cx, int cy) {
    // MapDialogRect scales edges, not sizes, so position and size are first turned into corners:
    // Cancel at 68,46 with 50x14 becomes 68,46,118,60.
    RECT r{x, y, x + cx, y + cy};
    MapDialogRect(dlg, &r);
    return r;
  };
  RECT whole = mapped(0, 0, 186, 68), cancel = mapped(68, 46, 50, 14), line = mapped(7, 7, 172, 10),
       label = mapped(7, 24, 64, 10), percent = mapped(72, 24, 30, 10);
  ASSERT_EQ(pic.width, whole.right);
  ASSERT_EQ(pic.height, whole.bottom);
  // Each control sits where the mapping puts it.
  RECT d{}, b{};
  GetClientRect(dlg, &d);
  MapWindowPoints(dlg, nullptr, reinterpret_cast<POINT*>(&d), 2);  // the client area on the screen
  GetWindowRect(GetDlgItem(dlg, IDOK), &b);
  // Both rectangles are in screen coordinates, and subtracting the client origin leaves the
  // button's offset within the picture, without caption or border.
  EXPECT_EQ(b.left - d.left, cancel.left);
  EXPECT_EQ(b.top - d.top, cancel.top);

  const COLORREF black = RGB(0, 0, 0), face = RGB(192, 192, 192);
  struct Key {
    int x, y;
    COLORREF color;
    const char* what;
  };
  const Key keys[] = {
      {1, 1, face, "dialog background, top left"},
      {whole.right - 2, whole.bottom - 2, face, "dialog background, bottom right"},
      {cancel.left, cancel.top, black, "default button: outer frame, top left"},
      {cancel.right - 1, cancel.bottom - 1, black, "default button: frame, bottom right"},
      // Inside the two-pixel frame, outside the dotted focus rectangle at 3
      // (whose dots fall by the button's place in the window).
      {cancel.left + 2, cancel.top + 2, face, "button face"},
      {cancel.left - 2, cancel.top + 2, face, "left of the button"},
      {(label.right + percent.left) / 2, percent.bottom + 3, face, "between the rows"},
  };
  for (const Key& k : keys) EXPECT_EQ(pic.At(k.x, k.y), k.color) << k.what << " at " << k.x << "," << k.y;
  // The texts are drawn in black inside their controls and nowhere else.
  EXPECT_GT(pic.Count(line, black), 20) << "Page 1 of 3";
  EXPECT_GT(pic.Count(label, black), 20) << "Percent Complete:";
  EXPECT_GT(pic.Count(percent, black), 8) << "50%";
  // Shrinking the rectangle by 3 leaves out the button's black frame, which alone would exceed the
  // threshold even if no caption were drawn.
  EXPECT_GT(pic.Count(RECT{cancel.left + 3, cancel.top + 3, cancel.right - 3, cancel.bottom - 3}, black), 8)
      << "Cancel";
  RECT gap{0, line.bottom + 1, whole.right, label.top - 1};
  EXPECT_EQ(pic.Count(gap, black), 0) << "nothing between the text line and the label row";
  progress.Close();
}

// --- the arrow style combo boxes ---

class ArrowComboTest : public AbortDlgTest {
 protected:
  // Makes a fresh child for each control under test. For a child window the menu argument carries
  // the control id, here 700, and the children are destroyed with owner_.
  HWND Combo() {
    return CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 10, 10, 120,
                          200, owner_, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(700)), nullptr, nullptr);
  }
};

TEST_F(ArrowComboTest, EndsHeadsAndSizesSelectByCode) {
  CArrowEndCombo ends;
  ends.Attach(Combo());
  ends.Fill();
  EXPECT_EQ(SendMessage(ends.m_hWnd, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(ends.GetEnds(), CArrowEndCombo::kNone);
  // Codes 1 to 3 sit at the index of the same number, but code 4 comes first in the list. The code
  // therefore has to be read from the item data and not from the selected index.
  const int endCases[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 0}};  // code, index
  for (const auto& c : endCases) {
    ends.SetEnds(c[0]);
    EXPECT_EQ(SendMessage(ends.m_hWnd, CB_GETCURSEL, 0, 0), c[1]);
    EXPECT_EQ(ends.GetEnds(), c[0]);
    EXPECT_EQ(SendMessage(ends.m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(c[1]), 0), c[0]);
  }

  CArrowHeadCombo heads;
  heads.Attach(Combo());
  heads.Fill();
  EXPECT_EQ(heads.GetHead(), 1);
  for (int code = 1; code <= 4; ++code) {
    heads.SetHead(code);
    EXPECT_EQ(SendMessage(heads.m_hWnd, CB_GETCURSEL, 0, 0), code - 1);
    EXPECT_EQ(heads.GetHead(), code);
  }

  // Sizes: for each width (6, 8, 10) the lengths 6, 8, 10, from the
  // settings' defaults.
  CArrowSizeCombo sizes;
  sizes.Attach(Combo());
  sizes.Fill();
  EXPECT_EQ(SendMessage(sizes.m_hWnd, CB_GETCOUNT, 0, 0), 9);
  // The row is three times the width's place plus the length's place: width 8 and length 10 give 3
  // * 1 + 2 = 5, the index expected after SetSize(8, 10) below.
  const int want[9][2] = {{6, 6}, {6, 8}, {6, 10}, {8, 6}, {8, 8}, {8, 10}, {10, 6}, {10, 8}, {10, 10}};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(CArrowSizeCombo::SizeTable()[i][0], want[i][0]);
    EXPECT_EQ(CArrowSizeCombo::SizeTable()[i][1], want[i][1]);
  }
  int w = 0, l = 0;
  sizes.GetSize(&w, &l);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(l, 6);
  sizes.SetSize(8, 10);
  EXPECT_EQ(SendMessage(sizes.m_hWnd, CB_GETCURSEL, 0, 0), 5);
  sizes.GetSize(&w, &l);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(l, 10);
  sizes.SetSize(7, 7);
  EXPECT_EQ(SendMessage(sizes.m_hWnd, CB_GETCURSEL, 0, 0), 0) << "no match: the first item";
  MEASUREITEMSTRUCT mi{};
  sizes.MeasureItem(&mi);
  EXPECT_EQ(mi.itemHeight, 20u);
}

TEST_F(ArrowComboTest, ArrowHeadShapesAndRestoredObjects) {
  HDC screen = GetDC(owner_);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 40, 40);
  ReleaseDC(owner_, screen);
  // Kept so that it can be selected back at the end, because a bitmap cannot be deleted while a DC
  // still holds it.
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  // Neither colour is expected at any probe, so a head drawn with the caller's pen or brush would
  // fail, and the two handles let the test recognise its own objects afterwards.
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  // Head from base (10,20) to tip (30,20), wings at (10,14) and (10,26).
  // Probes: (18,20) on the shaft line inside the triangle, (14,18) inside
  // off the shaft, (10,20) on the base edge, (20,10) outside.
  struct Case {
    int shape;
    COLORREF shaft, inside, baseEdge, outside;
  };
  // The inside probe is well within the triangle: at x 14 the half width is 6 * 16 / 20 = 4.8, and
  // the probe is 2 off the axis. The outside probe is 10 off the axis, beyond the widest point of
  // 6.
  const Case cases[] = {
      {1, black, black, black, white},
      {2, black, white, black, white},
      {3, black, white, black, white},  // (10,20) is the base point: the shaft starts there
      {4, white, white, black, white},
  };
  for (const Case& c : cases) {
    RECT all{0, 0, 40, 40};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Selected anew in every round, because the restore checks at the end of the loop replace both
    // with stock objects. That also leaves them free to be deleted after the loop.
    SelectObject(dc, red);
    SelectObject(dc, blue);
    EXPECT_EQ(DrawArrowHead(dc, POINT{10, 20}, POINT{30, 20}, 6, c.shape), 1);
    EXPECT_EQ(GetPixel(dc, 18, 20), c.shaft) << c.shape;
    EXPECT_EQ(GetPixel(dc, 14, 18), c.inside) << c.shape;
    EXPECT_EQ(GetPixel(dc, 10, 20), c.baseEdge) << c.shape;
    EXPECT_EQ(GetPixel(dc, 20, 10), c.outside) << c.shape;
    // SelectObject returns the object it replaces, so the comparison tells which pen the DC held
    // after the drawing.
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), red) << "pen restored";
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), blue) << "brush restored";
  }
  // Base equal to tip draws nothing.
  RECT all{0, 0, 40, 40};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // With base and tip equal there is no direction to build wings from; the scan below requires all
  // 1600 pixels to stay white.
  DrawArrowHead(dc, POINT{20, 20}, POINT{20, 20}, 6, 1);
  int dark = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) dark += GetPixel(dc, x, y) != white;
  EXPECT_EQ(dark, 0);
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteObject(red);
  DeleteObject(blue);
  DeleteDC(dc);
}

}  // namespace abortdlg_test
}  // namespace
