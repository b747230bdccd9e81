// The text box's in-place editor: its placement over the box with and
// without a frame, tab stops (expected twips worked out by hand for the
// headless screen's 96 pixels per inch: i x width x 1440 / 96), the typing
// format and pasted text, the shortcut keys, commands passed on to the
// owner, the pointer shape, and a text box item edited in it over the
// host view.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/tests/fixture.h"
#include "platform/framework/common_controls.h"
#include "platform/window/testdriver.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/text_box_item.h"
#include "schematic/render/cursor_set.h"
#include "schematic/objects/tests/support/recording_device.h"
#include "schematic/view/text_box_editor.h"

namespace {
namespace text_box_editor_test {

constexpr COLORREF kRed = RGB(200, 10, 10);

// A parent that answers every command with 77 and keeps their ids.
std::vector<int> g_ownerCommands;
LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_COMMAND) {
    g_ownerCommands.push_back(LOWORD(w));
    return 77;
  }
  return DefWindowProc(hwnd, msg, w, l);
}

LOGFONT Font(const char* face, int height) {
  LOGFONT f{};
  f.lfHeight = -height;
  f.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(f.lfFaceName, face, sizeof f.lfFaceName - 1);
  return f;
}

class TextBoxEditorTest : public kstv::ctltest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    parent_.Attach(host_);
  }
  void TearDown() override {
    parent_.Detach();
    ControlTest::TearDown();
  }

  // A key as the message loop delivers it: offered to the editor first,
  // dispatched when it does not take it. True when the editor took it.
  // The message goes through the queue, which keeps the key state as the
  // accelerators read it.
  static bool Deliver(CTextBoxEditor& editor, UINT message, WPARAM key, LPARAM flags) {
    PostMessage(editor.GetSafeHwnd(), message, key, flags);
    MSG m{};
    if (!PeekMessage(&m, editor.GetSafeHwnd(), message, message, PM_REMOVE)) return false;
    const bool taken = editor.PreTranslateMessage(&m) != FALSE;
    if (!taken) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    kstv::testdriver::RunUntilIdle();
    return taken;
  }
  // Control and key: the key down must be the editor's shortcut (the
  // control's own Ctrl characters would otherwise do the same).
  static void CtrlKey(CTextBoxEditor& editor, UINT key) {
    Deliver(editor, WM_KEYDOWN, VK_CONTROL, 1);
    EXPECT_TRUE(Deliver(editor, WM_KEYDOWN, key, 1)) << static_cast<char>(key);
    Deliver(editor, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    Deliver(editor, WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC0000001u));
  }
  static std::string TextOf(const CTextBoxEditor& editor) {
    CString text;
    editor.GetWindowText(text);
    return text.c_str();
  }
  // The rectangle r of window from, in the host's client coordinates.
  RECT InHost(HWND from, RECT r) const {
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ClientToScreen(from, &a);
    ClientToScreen(from, &b);
    ScreenToClient(host_, &a);
    ScreenToClient(host_, &b);
    return RECT{a.x, a.y, b.x, b.y};
  }

  CWnd parent_;
};

TEST_F(TextBoxEditorTest, MadeHiddenOverTheBoxWithOrWithoutAFrame) {
  const RECT box{10, 20, 110, 70};
  for (BOOL border : {FALSE, TRUE}) {
    SCOPED_TRACE(border);
    CTextBoxEditor editor(box, &parent_, border);
    HWND hwnd = editor.GetSafeHwnd();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(GetParent(hwnd), host_);
    EXPECT_EQ(editor.GetDlgCtrlID(), 1);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    const DWORD style = editor.GetStyle();
    EXPECT_EQ(style & (WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN),
              WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN);
    EXPECT_EQ((style & WS_BORDER) != 0, border != 0);
    RECT window{};
    GetWindowRect(hwnd, &window);
    RECT screenBox = box;
    MapWindowPoints(host_, nullptr, reinterpret_cast<POINT*>(&screenBox), 2);
    RECT format{};
    editor.GetRect(&format);
    const RECT formatInHost = InHost(hwnd, format);
    if (!border) {
      // The window is the box.
      EXPECT_EQ(window.left, screenBox.left);
      EXPECT_EQ(window.top, screenBox.top);
      EXPECT_EQ(window.right, screenBox.right);
      EXPECT_EQ(window.bottom, screenBox.bottom);
    } else {
      // The text's own rectangle is the box: the frame and margins lie
      // outside it, as much on each side.
      EXPECT_EQ(formatInHost.left, box.left);
      EXPECT_EQ(formatInHost.top, box.top);
      EXPECT_EQ(formatInHost.right, box.right);
      EXPECT_EQ(formatInHost.bottom, box.bottom);
      // Centred: the window reaches as far past the box on the left as on
      // the right, and as far above as below.
      EXPECT_EQ(screenBox.left - window.left, window.right - screenBox.right);
      EXPECT_EQ(screenBox.top - window.top, window.bottom - screenBox.bottom);
      EXPECT_GT(screenBox.left - window.left, 1);
    }
  }
  CTextBoxEditor* editor = new CTextBoxEditor(box, &parent_, FALSE);
  HWND hwnd = editor->GetSafeHwnd();
  delete editor;
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(TextBoxEditorTest, TabStopsLieAtWholeTabWidths) {
  CTextBoxEditor editor(RECT{0, 0, 300, 60}, &parent_, FALSE);
  HDC dc = GetDC(editor.GetSafeHwnd());
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(editor.GetSafeHwnd(), dc);
  ASSERT_EQ(dpi, 96) << "the expected twips below are worked out for 96 pixels per inch";
  std::vector<LONG> thirtyTwo;
  for (LONG i = 1; i <= 32; ++i) thirtyTwo.push_back(i * 105);  // 7 px = 105 twips
  const struct {
    int count, width;
    std::vector<LONG> twips;
  } cases[] = {
      {3, 10, {150, 300, 450}},
      {2, 13, {195, 390}},
      {0, 10, {}},           // no stops at all
      {40, 7, thirtyTwo},    // the paragraph format holds 32
      {-2, 10, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // Stops of a previous call never linger.
    editor.SetTextFormat(Font("Liberation Sans", 12), kRed, 5, 11);
    editor.SetTextFormat(Font("Liberation Sans", 12), kRed, c.count, c.width);
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    editor.GetParaFormat(pf);
    ASSERT_EQ(pf.cTabCount, static_cast<short>(c.twips.size()));
    for (std::size_t i = 0; i < c.twips.size(); ++i) EXPECT_EQ(pf.rgxTabs[i], c.twips[i]) << i;
  }
  // A tab moves the next character to the first stop: 150 twips, 10 pixels
  // right of where the line starts.
  editor.SetTextFormat(Font("Liberation Sans", 12), kRed, 3, 10);
  editor.SetWindowText("a\tb");
  const CPoint start = editor.GetCharPos(0);
  const CPoint afterTab = editor.GetCharPos(2);
  EXPECT_EQ(afterTab.x - start.x, 10);
}

TEST_F(TextBoxEditorTest, TypingAndPastedTextTakeTheBoxsFontAndColour) {
  CTextBoxEditor editor(RECT{20, 20, 220, 120}, &parent_, TRUE);
  editor.SetWindowText("box");
  ASSERT_EQ(editor.BeginEdit(RGB(255, 255, 200), Font("Liberation Serif", 16), kRed, 4, 20), 1);
  EXPECT_TRUE(IsWindowVisible(editor.GetSafeHwnd()));
  EXPECT_EQ(GetFocus(), editor.GetSafeHwnd());
  long from = -1, to = -1;
  editor.GetSel(from, to);
  EXPECT_EQ(from, 3);
  EXPECT_EQ(to, 3);
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  editor.GetDefaultCharFormat(cf);
  EXPECT_STREQ(cf.szFaceName, "Liberation Serif");
  EXPECT_EQ(cf.crTextColor, kRed);
  EXPECT_EQ(cf.dwEffects & (CFE_AUTOCOLOR | CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT), 0u);
  EXPECT_EQ(cf.yHeight, 16 * 1440 / 96);  // the font's 16 pixels
  EXPECT_STREQ(editor.GetKeptFormat().szFaceName, "Liberation Serif");

  // Something else set the text's look meanwhile; then text comes in from
  // another window through the clipboard.
  CHARFORMAT other{};
  other.cbSize = sizeof other;
  other.dwMask = CFM_COLOR | CFM_BOLD | CFM_FACE;
  other.crTextColor = RGB(0, 0, 255);
  other.dwEffects = CFE_BOLD;
  std::strcpy(other.szFaceName, "DejaVu Sans Mono");
  editor.SetSelectionCharFormat(other);
  ASSERT_TRUE(OpenClipboard(host_));
  EmptyClipboard();
  const char pasted[] = " pasted";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
  std::memcpy(GlobalLock(block), pasted, sizeof pasted);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  CtrlKey(editor, 'V');
  EXPECT_EQ(TextOf(editor), "box pasted");
  editor.GetSel(from, to);
  EXPECT_EQ(from, 10);
  EXPECT_EQ(to, 10);
  editor.GetDefaultCharFormat(cf);
  EXPECT_STREQ(cf.szFaceName, "Liberation Serif");
  EXPECT_EQ(cf.crTextColor, kRed);
  EXPECT_EQ(cf.dwEffects & CFE_BOLD, 0u);
  // As drawn: the glyphs' cores in the box's red, none in the blue.
  UpdateAll();
  RECT client{};
  editor.GetClientRect(&client);
  HDC dc = GetDC(editor.GetSafeHwnd());
  int red = 0, blue = 0;
  for (int y = client.top; y < client.bottom; ++y)
    for (int x = client.left; x < client.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      red += c == kRed;
      blue += c == RGB(0, 0, 255);
    }
  ReleaseDC(editor.GetSafeHwnd(), dc);
  EXPECT_GT(red, 20);
  EXPECT_EQ(blue, 0);
}

TEST_F(TextBoxEditorTest, ShortcutKeysAndOtherCommands) {
  CTextBoxEditor editor(RECT{0, 0, 200, 80}, &parent_, FALSE);
  editor.BeginEdit(RGB(255, 255, 255), Font("Liberation Sans", 12), kRed, 0, 0);
  // Typed text, undone by Ctrl+Z.
  for (char c : std::string("typed")) Deliver(editor, WM_CHAR, static_cast<unsigned char>(c), 1);
  EXPECT_EQ(TextOf(editor), "typed");
  CtrlKey(editor, 'Z');
  EXPECT_EQ(TextOf(editor), "");

  // Copy and cut of the selection.
  editor.SetWindowText("one two");
  editor.SetSel(0, 3);
  CtrlKey(editor, 'C');
  EXPECT_EQ(kstv::testdriver::ClipboardText(CF_TEXT), "one");
  editor.SetSel(3, 7);
  CtrlKey(editor, 'X');
  EXPECT_EQ(TextOf(editor), "one");
  EXPECT_EQ(kstv::testdriver::ClipboardText(CF_TEXT), " two");

  // A key that is no shortcut is left to the control.
  MSG plain{editor.GetSafeHwnd(), WM_KEYDOWN, 'A', 1, 0, {0, 0}};
  EXPECT_FALSE(editor.PreTranslateMessage(&plain));
}

TEST_F(TextBoxEditorTest, CommandsItDoesNotTakeGoToItsOwner) {
  WNDCLASS wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = "TextBoxEditorOwner";
  WNDCLASS existing{};
  if (!GetClassInfo(nullptr, wc.lpszClassName, &existing)) {
    ASSERT_TRUE(RegisterClass(&wc));
  }
  HWND ownerWindow = CreateWindowEx(0, "TextBoxEditorOwner", "owner", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr,
                                    nullptr, nullptr);
  ASSERT_NE(ownerWindow, nullptr);
  CWnd owner;
  owner.Attach(ownerWindow);
  g_ownerCommands.clear();
  {
    CTextBoxEditor editor(RECT{0, 0, 100, 40}, &owner, FALSE);
    // The main window's Save (57603): its answer comes back.
    EXPECT_EQ(editor.SendMessage(WM_COMMAND, 57603, 0), 77);
    // The editor's own commands stay with it.
    editor.SendMessage(WM_COMMAND, 57643, 0);
    editor.SendMessage(WM_COMMAND, 57634, 0);
  }
  EXPECT_EQ(g_ownerCommands, std::vector<int>{57603});
  owner.Detach();
  DestroyWindow(ownerWindow);
}

TEST_F(TextBoxEditorTest, ThePointerIsTheTextBeamOverTheEditor) {
  CCursorSet cursors;
  CCursorSet::SetShape(CURSOR_ARROW);
  CTextBoxEditor editor(RECT{0, 0, 100, 40}, &parent_, FALSE);
  editor.SendMessage(WM_MOUSEMOVE, 0, Pt(5, 5));
  EXPECT_EQ(CCursorSet::GetShape(), 2);
}

// A text box item edited in place over the host view: the view's factory
// opens this editor over the box. Coordinates worked out by hand from the
// recording device's metrics (cell height 10, character width 6).
class TextBoxItemInViewTest : public TextBoxEditorTest {
 protected:
  void TearDown() override {
    SetTextEditHostView(nullptr);
    TextBoxEditorTest::TearDown();
  }
};

TEST_F(TextBoxItemInViewTest, ATextBoxEditsInPlaceInTheViewsEditor) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  const int rect[4] = {10, 20, 210, 120};
  CTextBoxItem item("before", rect, DE_TEXT2);
  // Without a view to lay the editor over, no editing.
  EXPECT_EQ(item.BeginEdit(), 0);
  SetTextEditHostView(&parent_);
  ASSERT_EQ(item.BeginEdit(), 1);
  // The view's factory opened the rich edit control of view/.
  auto* editor = dynamic_cast<CTextBoxEditor*>(item.GetEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(item.GetEditor()->Window(), editor->GetSafeHwnd());
  EXPECT_TRUE(IsWindowVisible(editor->GetSafeHwnd()));
  EXPECT_EQ(GetParent(editor->GetSafeHwnd()), host_);
  // Over the box 3 inside its edges.
  RECT r{};
  GetWindowRect(editor->GetSafeHwnd(), &r);
  RECT hostRect{};
  GetWindowRect(host_, &hostRect);
  POINT topLeft{r.left, r.top};
  ScreenToClient(host_, &topLeft);
  EXPECT_EQ(topLeft.x, 13);
  EXPECT_EQ(topLeft.y, 23);
  EXPECT_EQ(r.right - r.left, 194);
  EXPECT_EQ(r.bottom - r.top, 94);
  CString shown;
  editor->GetWindowText(shown);
  EXPECT_STREQ(shown.c_str(), "before");
  // Typing in the box's face and colour, with 32 tab stops where the drawn
  // lines put tabs: every 4 character widths (the recording device's 6),
  // 24 pixels = 360 twips at 96 pixels per inch.
  const CDisplayAttrs& attrs = GetDisplayMap().GetItem(DE_TEXT2).m_attrs;
  const CHARFORMAT& kept = editor->GetKeptFormat();
  EXPECT_STREQ(kept.szFaceName, attrs.m_fontName.c_str());
  EXPECT_EQ(kept.crTextColor, attrs.m_lineColor);
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  editor->GetParaFormat(pf);
  ASSERT_EQ(pf.cTabCount, 32);
  EXPECT_EQ(pf.rgxTabs[0], 360);
  EXPECT_EQ(pf.rgxTabs[31], 32 * 360);
  EXPECT_EQ(GetFocus(), editor->GetSafeHwnd());
  // While editing, only the edges pick the box.
  CHitInfo hit;
  EXPECT_EQ(item.HitTest(CSchPoint(100, 70), 2, &hit), 0);
  EXPECT_EQ(item.HitTest(CSchPoint(10, 70), 2, &hit), 1);
  EXPECT_EQ(item.IsInEditArea(CSchPoint(100, 70)), 1);
  EXPECT_EQ(item.IsInEditArea(CSchPoint(10, 70)), 0);

  editor->SetWindowText("after\r\nsecond line");
  EXPECT_EQ(item.CommitEdit(), 1);
  EXPECT_EQ(item.GetBoxText(), "after\r\nsecond line");
  EXPECT_EQ(item.GetLineStarts(), (std::vector<int>{0, 7}));
  EXPECT_EQ(item.CommitEdit(), 0);  // nothing new
  EXPECT_EQ(item.EndEdit(), 0);
  EXPECT_EQ(item.GetEditor(), nullptr);
  EXPECT_EQ(item.EndEdit(), 0);
  EXPECT_EQ(item.HitTest(CSchPoint(100, 70), 2, &hit), 1);
}

}  // namespace text_box_editor_test
}  // namespace
