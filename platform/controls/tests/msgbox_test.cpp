// The message box as a real dialog, driven through the test driver: its
// buttons for each MB_* set, the default button, Escape, the icon and the
// wrapped text, and a capture whose key pixels follow from the template.
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/commdlg.h"
#include "platform/controls/dialog.h"
#include "platform/controls/dlgids.h"
#include "platform/controls/tests/fixture.h"

namespace {
namespace msgbox_test {

namespace td = kstv::testdriver;
using kstv::ctltest::ControlTest;

// Dialog scripts run against real boxes in these tests, which needs the interactive switch on. The
// log is emptied beforehand so that a test can count its own boxes.
class MsgBoxTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    td::ClearMessageBoxLog();
    td::SetCommonDialogsInteractive(true);
  }
  void TearDown() override {
    // The switch and the script queue belong to the test driver and not to this object, so they
    // are put back here; a script left in the queue would otherwise run in a later test's dialog.
    td::SetCommonDialogsInteractive(false);
    td::ClearDialogScripts();
    ControlTest::TearDown();
  }
};

// The visible push buttons of a dialog from left to right.
std::vector<int> VisibleButtons(HWND dlg) {
  // The child windows come in z-order, which need not be their order on screen. Pairing the left
  // edge with the id lets a plain sort put them from left to right.
  std::vector<std::pair<LONG, int>> found;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32] = "";
    GetClassName(c, cls, sizeof cls);
    // The class name keeps out the icon and the text, and a hidden button does not count, since
    // the user could not press it.
    if (std::string(cls) != "Button" || !IsWindowVisible(c)) continue;
    RECT r{};
    GetWindowRect(c, &r);
    found.emplace_back(r.left, GetDlgCtrlID(c));
  }
  std::sort(found.begin(), found.end());
  std::vector<int> ids;
  for (auto& f : found) ids.push_back(f.second);
  return ids;
}

TEST_F(MsgBoxTest, ButtonSetsDefaultsAndEscape) {
  struct Case {
    UINT type;
    std::vector<int> buttons;  // left to right
    int defaultId;
    int afterEscape;  // what the box answers once Escape was pressed (and,
                      // where Escape does nothing, the idle default)
  };
  // Escape answers IDCANCEL where the set has a Cancel button and IDOK for a lone OK. Yes/No and
  // Abort/Retry/Ignore have neither, so the box stays open until it falls back to its default:
  // MB_YESNO with MB_DEFBUTTON2 ends as IDNO.
  const Case cases[] = {
      {MB_OK, {IDOK}, IDOK, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
      {MB_YESNO, {IDYES, IDNO}, IDYES, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY, IDRETRY},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES, IDYES},  // a default beyond the set: the first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<int> seen;
    int defId = 0;
    int focusId = 0;
    // The script has to be queued first, because MessageBox does not return until the box is
    // answered. It runs inside that call, so capturing the locals by reference is sound.
    td::QueueDialogScript([&](HWND dlg) {
      seen = VisibleButtons(dlg);
      LRESULT d = SendMessage(dlg, DM_GETDEFID, 0, 0);
      // DM_GETDEFID packs a flag into the high word; only the low word is the button's id.
      defId = LOWORD(static_cast<std::uintptr_t>(d));
      HWND focus = GetFocus();
      focusId = GetDlgCtrlID(focus);
      // The key goes to the control with the focus, as a real key press would, and comes last
      // because it may close the box that the lines above read from.
      td::SendKey(focus, VK_ESCAPE, 0x1B);
    });
    int answer = MessageBox(host_, "Question?", "Box", c.type);
    EXPECT_EQ(seen, c.buttons);
    EXPECT_EQ(defId, c.defaultId);
    EXPECT_EQ(focusId, c.defaultId) << "the default button has the focus";
    EXPECT_EQ(answer, c.afterEscape);
  }
  // One entry for each case, as SetUp emptied the log. An entry is the caption, a bar and the
  // text.
  EXPECT_EQ(td::MessageBoxLog().size(), sizeof cases / sizeof cases[0]);
  EXPECT_EQ(td::MessageBoxLog().back(), "Box|Question?");
}

TEST_F(MsgBoxTest, ClickedButtonIsTheAnswerAndQueuedAnswersStillWin) {
  td::QueueDialogScript([](HWND dlg) {
    HWND no = GetDlgItem(dlg, IDNO);
    td::Click(no, 5, 5);
    // Lets the click be handled while the script is still running, so the box is answered by the
    // button and not by its idle default.
    td::RunUntilIdle();
  });
  EXPECT_EQ(MessageBox(host_, "Save changes?", "Editor", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  // A queued answer answers at once: no dialog, the script stays queued.
  bool ran = false;
  td::QueueDialogScript([&](HWND) { ran = true; });
  td::QueueMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(MessageBox(host_, "Again?", "Editor", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_FALSE(ran);
  // The script that was passed over is still in the queue and would run in the next box, which is
  // meant to have nobody driving it.
  td::ClearDialogScripts();
  // Nobody drives it: the default button.
  EXPECT_EQ(MessageBox(host_, "Once more?", "Editor", MB_YESNO | MB_DEFBUTTON2), IDNO);
  // Without the switch, the box is answered at once as before.
  td::SetCommonDialogsInteractive(false);
  td::QueueDialogScript([&](HWND) { ran = true; });
  EXPECT_EQ(MessageBox(host_, "Headless?", "Editor", MB_OKCANCEL), IDOK);
  // The flag has stayed false since it was declared, so it covers this box too. The script queued
  // for it is dropped in TearDown.
  EXPECT_FALSE(ran);
}

TEST_F(MsgBoxTest, LongTextIsWrappedAndShortTextIsOneLine) {
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "word" + std::to_string(i) + " ";
  // The 260 is a width in dialog units. MapDialogRect turns it into pixels inside the script,
  // because the factor depends on the font of the dialog.
  RECT text{}, dialog{}, maxWidth{0, 0, 260, 0}, line{};
  td::QueueDialogScript([&](HWND dlg) {
    GetWindowRect(GetDlgItem(dlg, KSTV_MB_TEXT), &text);
    GetWindowRect(dlg, &dialog);
    MapDialogRect(dlg, &maxWidth);
    HWND t = GetDlgItem(dlg, KSTV_MB_TEXT);
    HDC dc = GetDC(t);
    // The text control's own font is selected before measuring; the DC's default font could give
    // another line height than the one the text is drawn with.
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(t, WM_GETFONT, 0, 0)));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    ReleaseDC(t, dc);
    line.bottom = tm.tmHeight;
  });
  MessageBox(host_, longText.c_str(), "Long", MB_OK);
  // Two pixels of slack are allowed on the width. The script does not close the box, so it ends
  // with its default button.
  EXPECT_LE(text.right - text.left, maxWidth.right + 2);
  EXPECT_GE(text.bottom - text.top, 3 * line.bottom) << "40 words do not fit on two lines of 260 dialog units";
  EXPECT_GT(dialog.bottom, text.bottom);
  td::QueueDialogScript([&](HWND dlg) { GetWindowRect(GetDlgItem(dlg, KSTV_MB_TEXT), &text); });
  MessageBox(host_, "Short.", "Short", MB_OK);
  // The line height was measured in the first box and is used again here, so this relies on both
  // boxes having the same font.
  EXPECT_EQ(text.bottom - text.top, line.bottom);
}

// The pixels lie row by row from the top, so (x, y) is at y * width + x. At does not check its
// arguments; they must lie inside the picture.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> px;
  COLORREF At(int x, int y) const { return px[static_cast<std::size_t>(y * width + x)]; }
};

// Pixels are appended, so the caller passes an empty Picture. On failure the answer is false and
// the Picture is left as it was.
bool ReadPng(const std::string& path, Picture* pic) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set between the two read calls, this makes libpng convert to three bytes a pixel whatever the
  // file holds. The row stride of 0 further down means rows without padding, so the loop can step
  // through the buffer by threes.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) return false;
  pic->width = static_cast<int>(image.width);
  pic->height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < buf.size(); i += 3) pic->px.push_back(RGB(buf[i], buf[i + 1], buf[i + 2]));
  return true;
}

TEST_F(MsgBoxTest, CaptureShowsIconTextAndDefaultButton) {
  std::string path = dir_.host("work/msgbox.png");
  RECT margin{0, 0, 7, 7}, yes{}, no{}, dlgRect{};
  bool saved = false;
  td::QueueDialogScript([&](HWND dlg) {
    td::RunUntilIdle();  // painted
    MapDialogRect(dlg, &margin);
    // The capture is the client area (below the caption), in screen coordinates here.
    GetClientRect(dlg, &dlgRect);
    // GetWindowRect gives screen coordinates, so the client rectangle is moved there as well. It
    // is passed as its two corner points, hence the count of 2.
    MapWindowPoints(dlg, nullptr, reinterpret_cast<POINT*>(&dlgRect), 2);
    GetWindowRect(GetDlgItem(dlg, IDYES), &yes);
    GetWindowRect(GetDlgItem(dlg, IDNO), &no);
    saved = SaveWindowPng(dlg, path.c_str()) != FALSE;
    // The box is ended only after the capture and the rectangles are taken, since its windows are
    // gone afterwards.
    EndDialog(dlg, IDYES);
  });
  MessageBox(host_, "Replace the file?", "Save", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  ASSERT_TRUE(saved);
  Picture pic;
  ASSERT_TRUE(ReadPng(path, &pic));
  ASSERT_EQ(pic.width, dlgRect.right - dlgRect.left);
  const COLORREF face = RGB(192, 192, 192), black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  int mx = margin.right, my = margin.bottom;
  // Moves a screen rectangle so that the client's corner is 0,0, which is also the first pixel of
  // the capture.
  auto local = [&](const RECT& r) {
    return RECT{r.left - dlgRect.left, r.top - dlgRect.top, r.right - dlgRect.left, r.bottom - dlgRect.top};
  };
  RECT y = local(yes), n = local(no);
  // The pixel one step inside a button's corner tells the two kinds apart: black for the default
  // button with its second frame, the face colour for a plain one.
  struct Key {
    int x, y;
    COLORREF color;
    const char* what;
  };
  // The question icon (icons/question.png, 32 x 32) sits at the 7-unit
  // margin: a blue disc (0, 0, 220) with a white mark, transparent corners.
  const Key keys[] = {
      {1, 1, face, "dialog background"},
      {mx + 5, my + 16, RGB(0, 0, 220), "icon: the disc left of the mark"},
      {mx + 15, my + 24, white, "icon: the dot of the question mark"},
      {mx + 1, my + 1, face, "icon: a transparent corner leaves the background"},
      {n.left, n.top, black, "No, the default button: its outer frame"},
      {n.left + 1, n.top + 1, black, "No, the default button: its inner frame"},
      {y.left, y.top, black, "Yes, a plain button: its one-pixel frame"},
      {y.left + 1, y.top + 1, face, "Yes, a plain button: its face inside the frame"},
      {(y.left + y.right) / 2, y.bottom + 2, face, "below the buttons"},
  };
  for (const Key& k : keys) EXPECT_EQ(pic.At(k.x, k.y), k.color) << k.what << " at " << k.x << "," << k.y;
  // The two buttons are one row, centred in the box.
  EXPECT_EQ(y.top, n.top);
  int leftGap = y.left, rightGap = (dlgRect.right - dlgRect.left) - n.right;
  // An odd remainder cannot be split evenly: 101 spare pixels give 50 and 51, so a difference of
  // one is accepted.
  EXPECT_LE(std::abs(leftGap - rightGap), 1);
}

}  // namespace msgbox_test
}  // namespace
