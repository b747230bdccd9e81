// A window with one control of each kind, captured to PNG: the key pixels
// of the file are where the flat drawing rules put them.
#include <png.h>

#include "platform/controls/tests/fixture.h"

namespace {
namespace capture_test {

using kstv::ctltest::ControlTest;

// Pixels lie row by row from the top: in a picture 400 wide, (5, 5) is element 5 * 400 + 5 = 2005.
// At checks no bounds, so callers must know the size first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> px;
  COLORREF At(int x, int y) const { return px[static_cast<std::size_t>(y * width + x)]; }
};

// Uses libpng's simplified interface. False means the file could not be opened or decoded, and
// then pic is untouched. Pixels are appended, so pic must come in empty.
bool ReadPng(const std::string& path, Picture* pic) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set between the two read calls: libpng converts whatever the file holds to three bytes a
  // pixel, which the loop below counts on. The stride of 0 passed to the second call means rows
  // without padding.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) return false;
  pic->width = static_cast<int>(image.width);
  pic->height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < buf.size(); i += 3) pic->px.push_back(RGB(buf[i], buf[i + 1], buf[i + 2]));
  return true;
}

class CaptureTest : public ControlTest {};

TEST_F(CaptureTest, ControlsDrawnIntoTheWindowCapture) {
  Make("Button", "OK", BS_DEFPUSHBUTTON, 10, 10, 80, 26, 1);
  HWND check = Make("Button", "Check", BS_AUTOCHECKBOX, 10, 50, 100, 20, 2);
  SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
  Make("Edit", "abc", WS_BORDER | ES_AUTOHSCROLL, 10, 80, 150, 24, 3);
  HWND list = Make("ListBox", "", WS_BORDER | LBS_NOINTEGRALHEIGHT, 200, 10, 150, 100, 4);
  for (const char* s : {"first", "second", "third"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // Index 1 is "second", the row that the highlight keys below look for.
  SendMessage(list, LB_SETCURSEL, 1, 0);
  HWND bar = Make("ScrollBar", "", SBS_VERT, 370, 10, 16, 116, 5);
  SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
  Make("Static", "", SS_GRAYRECT, 10, 120, 40, 10, 6);
  UpdateAll();
  std::string path = dir_.host("work/controls.png");
  ASSERT_TRUE(SaveWindowPng(host_, path.c_str()));
  Picture pic;
  ASSERT_TRUE(ReadPng(path, &pic));
  // The size is asserted first because the keys are fixed coordinates and At would read outside
  // the vector for a smaller picture.
  ASSERT_EQ(pic.width, 400);
  ASSERT_EQ(pic.height, 300);
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), face = RGB(192, 192, 192),
                 shadow = RGB(128, 128, 128), highlight = RGB(0, 0, 128);
  // The row height depends on the font, so it is asked for. The first item starts at y 11, inside
  // the border; with a height of 16 the second covers 27 to 42, and the keys probe 28 and 42.
  int itemH = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(itemH, 8);
  struct Key {
    int x, y;
    COLORREF color;
    const char* what;
  };
  // Far edges are position + size - 1: the button's corner is 10 + 80 - 1 = 89 and 10 + 26 - 1 =
  // 35. The selection's right end, 348, is one pixel inside the list's border at 349.
  const Key keys[] = {
      {5, 5, face, "the host's background"},
      {10, 10, black, "default button: outer frame"},
      {11, 11, black, "default button: inner frame"},
      {89, 35, black, "default button: bottom-right corner of the frame"},
      {13, 33, face, "button face"},
      // Check box: 13x13 box centred in the 20-pixel height: top 50 + 3.
      {10, 53, shadow, "check box frame"},
      {11, 54, white, "check box inside"},
      {13, 58, black, "check mark: start of the first stroke (box left + 3, top + 5)"},
      {18, 59, black, "check mark: second stroke (box left + 8, top + 6 + 0..2 thick)"},
      {10, 80, black, "edit border"},
      {11, 81, white, "edit inside"},
      {200, 10, black, "list border"},
      {201, 12, white, "first list item"},
      {201, 11 + itemH + 1, highlight, "selected second item"},
      {348, 11 + 2 * itemH - 1, highlight, "selected item to its right end"},
      {201, 11 + 2 * itemH + 1, white, "third item"},
      {370, 10, shadow, "scroll bar: up arrow frame"},
      {371, 11, face, "scroll bar: up arrow face"},
      {378, 60, face, "scroll bar: track"},
      {10, 120, shadow, "gray rectangle"},
      {49, 129, shadow, "gray rectangle, last pixel"},
      {50, 129, face, "just outside the gray rectangle"},
  };
  for (const Key& k : keys) EXPECT_EQ(pic.At(k.x, k.y), k.color) << k.what << " at " << k.x << "," << k.y;
  // Text is drawn: some black pixels inside the button caption and the
  // edit text areas, white on the selected list item.
  auto count = [&](int x0, int y0, int x1, int y1, COLORREF c) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pic.At(x, y) == c;
    return n;
  };
  // Glyph shapes vary with the font, so a minimum of matching pixels is enough. The areas stay
  // inside the frames, whose black lines would otherwise count as text.
  EXPECT_GT(count(30, 14, 70, 32, black), 10) << "OK";
  EXPECT_GT(count(13, 82, 60, 102, black), 10) << "abc";
  // Limited to exactly the second row, since the white background of its neighbours would pass the
  // test without any text.
  EXPECT_GT(count(203, 11 + itemH, 300, 11 + 2 * itemH, white), 10) << "second";
}

}  // namespace capture_test
}  // namespace
