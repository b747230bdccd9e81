// The text box: its records, bad input, alignment by orientation, lines
// drawn from the line table (tabs, the partly visible last line), line
// breaks from the rich edit control checked against a greedy wrap that
// Python computes from Liberation Sans's advance widths, and in-place
// editing through a double installed at the editor seam (the view's own
// editor: view/tests/text_box_editor_test.cpp). Coordinates expected below are worked out by hand from the
// recording device's metrics (cell height 10, character width 6).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/managedfile.h"
#include "platform/controls/tests/fixture.h"
#include "platform/controls/tests/greedy_wrap.h"
#include "platform/framework/common_controls.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/window.h"
#include "schematic/objects/display_map.h"
#include "schematic/objects/text_box_item.h"
#include "schematic/objects/tests/support/recording_device.h"

namespace {
namespace text_box_item_test {

constexpr int kLineSize = 1024;

struct ReadOutcome {
  int err = 0;
  std::string next;
};

ReadOutcome ReadRecord(const kstv::testing::TestDir& t, CTextBoxItem& item, const std::string& text, bool legacy) {
  t.write("work/in.txt", text);
  CManagedFile in(CPathName(t.win("work/in.txt").c_str()), "rb");
  char line[kLineSize];
  EXPECT_NE(in.ReadLine(line, sizeof line), nullptr);
  ReadOutcome out;
  char* next = legacy ? item.ReadLegacy(&in, line, sizeof line, &out.err) : item.Read(&in, line, sizeof line, &out.err);
  out.next = next ? next : "<eof>";
  return out;
}

std::string Written(const kstv::testing::TestDir& t, CTextBoxItem& item) {
  {
    CManagedFile out(CPathName(t.win("work/out.txt").c_str()), "wb");
    EXPECT_EQ(item.Write(&out), 0);
  }
  return t.read("work/out.txt");
}

const int kSomeBox[4] = {0, 0, 10, 10};

TEST(TextBoxRecord, ReadsAndWritesTheExactText) {
  kstv::testing::TestDir t;
  struct Case {
    const char* file;
    int element;
    CSchRect corners;
    int orientation;
    const char* text;
    const char* next;
    const char* written;
  } cases[] = {
      {"t 6 100 100 300 200 0 11\nHello world\nr 0 1 2 3 4\n", 6, {100, 100, 300, 200}, 0, "Hello world",
       "r 0 1 2 3 4", "t 6 100 100 300 200 0 11\nHello world\n"},
      // An empty text keeps the corners its record holds.
      {"t 6 100 100 300 200 0 0\n\nnext\n", 6, {100, 100, 300, 200}, 0, "", "next", "t 6 100 100 300 200 0 0\n\n"},
      // The older five-number form: element 6, no text.
      {"t 100 100 300 200 900\nnext\n", 6, {100, 100, 300, 200}, 900, "", "next", "t 6 100 100 300 200 900 0\n\n"},
      // An element outside 0..36 reads element 6; CR LF line ends.
      {"t 50 -10 5 40 60 1800 7\r\ntwo\r\nab\r\nnext\r\n", 6, {-10, 5, 40, 60}, 1800, "two\r\nab", "next",
       "t 6 -10 5 40 60 1800 7\ntwo\r\nab\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CTextBoxItem item("old", kSomeBox, DE_TEXT1);
    ReadOutcome r = ReadRecord(t, item, c.file, false);
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.next, c.next);
    EXPECT_EQ(item.GetElement(), c.element);
    EXPECT_EQ(item.GetBoundsRect(), c.corners);
    EXPECT_EQ(item.GetOrientation(), c.orientation);
    EXPECT_EQ(item.GetBoxText(), c.text);
    EXPECT_TRUE(item.IsRelayoutPending());
    EXPECT_EQ(Written(t, item), c.written);
  }
}

TEST(TextBoxRecord, BadInput) {
  kstv::testing::TestDir t;
  {
    // Without its second corner the record is refused; the box stays.
    CTextBoxItem item("old", kSomeBox, DE_TEXT1);
    ReadOutcome r = ReadRecord(t, item, "t 6 100 100\nnext\n", false);
    EXPECT_EQ(r.err, 2212);
    EXPECT_EQ(r.next, "next");
    EXPECT_EQ(item.GetBoundsRect(), CSchRect(0, 0, 10, 10));
    EXPECT_EQ(item.GetBoxText(), "old");
  }
  {
    // A length beyond the bytes left: a read error, no text taken from it.
    CTextBoxItem item("old", kSomeBox, DE_TEXT1);
    ReadOutcome r = ReadRecord(t, item, "t 6 1 2 3 4 0 999999999\nHello\n", false);
    EXPECT_EQ(r.err, 810);
    EXPECT_EQ(item.GetBoxText(), "");
    EXPECT_EQ(r.next, "Hello");
  }
  {
    CTextBoxItem item("old", kSomeBox, DE_TEXT1);
    ReadOutcome r = ReadRecord(t, item, "s 5 10 20 hln 150\nnext\n", true);
    EXPECT_EQ(r.err, 2213);
    EXPECT_EQ(r.next, "next");
    EXPECT_EQ(item.GetBoxText(), "old");
  }
}

TEST(TextBoxRecord, OneLinePageTextIsFittedOnOneLine) {
  kstv::testing::TestDir t;
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  CTextBoxItem item("", kSomeBox, DE_TEXT2);
  ReadOutcome r = ReadRecord(t, item, "s 40 10 20 hln 150 Some text\nnext\n", true);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.next, "next");
  EXPECT_EQ(item.GetElement(), DE_TEXT1);
  EXPECT_EQ(item.GetBoxText(), "Some text");
  // The element's font size 8 at 150 percent: 12.
  EXPECT_EQ(item.GetAttrRef().GetFontHeight(), 12);
  // "Some text " is 10 characters: W 60, H 10. Second corner (10 + 60 + 6,
  // 20 + 5 + 6); the first corner's y moves up by H / 2.
  EXPECT_EQ(item.GetBoundsRect(), CSchRect(10, 15, 76, 31));
  EXPECT_TRUE(item.IsFitPending());
  EXPECT_FALSE(item.IsRelayoutPending());
  EXPECT_EQ(item.GetLineStarts(), std::vector<int>{0});
  EXPECT_EQ(item.GetKindLetter(), 't');
  EXPECT_EQ(item.CanFlip(), 0);
  // A size not above 0 is 100 percent: the element's own font size.
  CTextBoxItem zero("", kSomeBox, DE_TEXT2);
  r = ReadRecord(t, zero, "s 5 0 0 hln 0 x\n", true);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(zero.GetAttrRef().GetFontHeight(), 8);
}

TEST(TextBox, AlignmentFollowsTheOrientation) {
  CTextBoxItem item("text", kSomeBox, DE_TEXT2);
  EXPECT_EQ(std::string({item.GetHAlign(), item.GetVAlign()}), "lt");
  const char* expected[] = {"rt", "rb", "lb", "lt"};
  for (const char* want : expected) {
    item.Rotate(CSchPoint(0, 0), nullptr);
    EXPECT_EQ(std::string({item.GetHAlign(), item.GetVAlign()}), want) << item.GetOrientation();
  }
}

// A device with proportional widths: 'i' 5, 'W' 15, every other
// character 10 (the average character width), cell height 10.
class CProportionalDevice : public CRecordingDevice {
 public:
  void GetTextExtent(const char* text, int, int, int* height, int* width, int* ascent, int* charWidth, int* ascent2,
                     int* descent, int* internalLeading, const CFontDesc*, bool) override {
    int w = 0;
    for (const char* c = text; c && *c; ++c) w += *c == 'i' ? 5 : *c == 'W' ? 15 : 10;
    if (height) *height = 10;
    if (width) *width = w;
    if (ascent) *ascent = 8;
    if (charWidth) *charWidth = 10;
    if (ascent2) *ascent2 = 8;
    if (descent) *descent = 2;
    if (internalLeading) *internalLeading = 1;
  }
};

TEST(TextBox, TabsMoveToTheNextMultipleOfFourCharacterWidths) {
  CProportionalDevice device;
  CCurrentDeviceScope current(&device);
  // Fitted: "iWi\tx " is 55 wide, so the box is (0, -5)-(61, 11) and the
  // text starts 3 in, at (3, -2). "iWi" is 25 wide; with A = 10 the tab
  // width is 40, so "x" continues at 40 along the line.
  CTextBoxItem item("iWi\tx", nullptr, DE_TEXT2);
  EXPECT_EQ(item.GetBoundsRect(), CSchRect(0, -5, 61, 11));
  device.Clear();
  item.DrawLines(nullptr, nullptr);
  const auto texts = device.CallsNamed("DrawText");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "iWi");
  EXPECT_EQ(texts[0].args[0], 3);
  EXPECT_EQ(texts[0].args[1], -2);
  EXPECT_EQ(texts[1].text, "x");
  EXPECT_EQ(texts[1].args[0], 43);
  EXPECT_EQ(texts[1].args[1], -2);
}

// The text boxes that lay out their lines in a rich edit control need the
// controls' headless desktop.
class TextBoxEditTest : public kstv::ctltest::ControlTest {};

TEST_F(TextBoxEditTest, ABoxTallEnoughForTwoLinesDrawsThree) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  // 26 high: 20 inside the inset, two lines of 10, and one more in part.
  const int rect[4] = {0, 0, 200, 26};
  CTextBoxItem item("one\r\ntwo\r\nthree\r\nfour\r\nfive", rect, DE_TEXT2);
  device.Clear();
  item.Draw(nullptr, nullptr, 0, 0, 1, 0, 1, nullptr);
  EXPECT_EQ(item.GetLineCount(), 5);
  EXPECT_EQ(item.GetLineStarts(), (std::vector<int>{0, 5, 10, 17, 23}));
  const auto texts = device.CallsNamed("DrawText");
  ASSERT_EQ(texts.size(), 3u);
  const char* words[] = {"one", "two", "three"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(texts[static_cast<std::size_t>(i)].text, words[i]);
    EXPECT_EQ(texts[static_cast<std::size_t>(i)].args[0], 3);
    EXPECT_EQ(texts[static_cast<std::size_t>(i)].args[1], 3 + 10 * i);
  }
  // TEXT2 is framed: the frame in its colour before the lines.
  ASSERT_EQ(device.CallsNamed("DrawRect").size(), 1u);
  EXPECT_EQ(device.CallsNamed("DrawRect")[0].args, (std::vector<long long>{0, 0, 200, 26}));
  EXPECT_EQ(device.CallsNamed("DrawRect")[0].lineColor, 0x8000u);
}

TEST_F(TextBoxEditTest, SelectionOutlineIsRepaintedAway) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  // TEXT1 has no frame: selected, the box gets an outline in the selection
  // colour, which the next drawing first erases.
  const int rect[4] = {0, 0, 100, 40};
  CTextBoxItem item("a", rect, DE_TEXT1);
  device.Clear();
  item.DrawSelected(nullptr, nullptr);
  EXPECT_EQ(device.CallsNamed("DrawRect").size(), 1u);
  EXPECT_EQ(device.CallsNamed("DrawRect")[0].lineColor, 0x0000ffu);
  EXPECT_EQ(device.CallsNamed("DrawRect")[0].lineWidth, 0);
  EXPECT_EQ(device.CallsNamed("DrawText")[0].lineColor, 0x0000ffu);
  device.Clear();
  item.Draw(nullptr, nullptr, 0, 0, 1, 0, 1, nullptr);
  ASSERT_FALSE(device.Calls().empty());
  EXPECT_EQ(device.Calls()[0].Describe(), "EraseBackground 0 0 100 40");
  EXPECT_TRUE(device.CallsNamed("DrawRect").empty());
  device.Clear();
  item.Draw(nullptr, nullptr, 0, 0, 1, 0, 1, nullptr);
  EXPECT_TRUE(device.CallsNamed("EraseBackground").empty());
  // An empty box without frame and fill still shows its outline.
  CTextBoxItem empty("", rect, DE_TEXT1);
  device.Clear();
  empty.Draw(nullptr, nullptr, 0, 0, 1, 0, 1, nullptr);
  EXPECT_EQ(device.CallsNamed("DrawRect").size(), 1u);
}

TEST_F(TextBoxEditTest, LineStartsAreAGreedyWrapOfTheFontsAdvances) {
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("fontTools"), "python3-fonttools");
  std::string fontPath;
  const std::string fcMatch = kstv::testing::FindTool("fc-match");
  ASSERT_FALSE(fcMatch.empty());
  ASSERT_EQ(kstv::testing::RunCapture({fcMatch, "Liberation Sans", "--format=%{file}"}, &fontPath), 0);
  struct FaceScope {
    CDisplayElement saved = GetDisplayMap().GetItem(DE_TEXT2);
    FaceScope() { GetDisplayMap().GetItem(DE_TEXT2).m_attrs.m_fontName = "Liberation Sans"; }
    ~FaceScope() { GetDisplayMap().GetItem(DE_TEXT2) = saved; }
  } face;
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  const std::string paragraph =
      "A text box breaks its lines where the editing control would, so what the user typed in place "
      "is what the page shows, with Wide words like WWWWWW and narrow ones like ill mixed in.";
  // The recording device's "A" stands 10 high: a font of 10 pixels per em.
  // The control lies 3 inside the box and wraps 2 inside itself.
  struct Case {
    int width, height, orientation;
    int wrapWidth;
  } cases[] = {{200, 300, 0, 200 - 10}, {317, 300, 0, 317 - 10}, {300, 151, 900, 151 - 10}};
  for (const Case& c : cases) {
    const int rect[4] = {0, 0, c.width, c.height};
    CTextBoxItem item(paragraph, rect, DE_TEXT2);
    item.SetOrientation(c.orientation);
    item.Relayout();
    std::string got;
    for (int start : item.GetLineStarts()) got += (got.empty() ? "" : " ") + std::to_string(start);
    std::string want;
    ASSERT_EQ(kstv::testing::RunCapture({"/usr/bin/python3", "-c", kstv::ctltest::kGreedyWrap, fontPath, "10",
                                         std::to_string(c.wrapWidth), paragraph},
                                        &want),
              0)
        << want;
    while (!want.empty() && (want.back() == '\n' || want.back() == '\r')) want.pop_back();
    EXPECT_EQ(got, want) << "width " << c.wrapWidth;
    EXPECT_GT(item.GetLineCount(), 2);
  }
}

// An editor double opened through the seam: it records what the item asks
// of it and answers with its text and a hidden platform rich edit control
// holding the same text (whose line starts the item reads).
struct EditorCalls {
  RECT box{};
  std::string openedWith;
  int begun = 0;
  COLORREF background = 0, textColor = 0;
  LONG fontHeight = 0;
  std::string face;
  int tabCount = 0, tabWidth = 0;
  std::string typed;
  bool open = true;
};
EditorCalls g_calls;

class DoubleEditor : public ITextBoxEditor {
 public:
  ~DoubleEditor() override {
    if (m_window) DestroyWindow(m_window);
  }
  int BeginEdit(COLORREF background, const LOGFONT& font, COLORREF textColor, int tabCount, int tabWidth) override {
    ++g_calls.begun;
    g_calls.background = background;
    g_calls.textColor = textColor;
    g_calls.fontHeight = font.lfHeight;
    g_calls.face = font.lfFaceName;
    g_calls.tabCount = tabCount;
    g_calls.tabWidth = tabWidth;
    return 1;
  }
  bool IsOpen() const override { return g_calls.open; }
  std::string GetText() const override { return g_calls.typed; }
  HWND Window() const override {
    if (!m_window) {
      InitCommonControls();
      m_window = CreateWindowEx(0, RICHEDIT_CLASS, "", ES_MULTILINE | WS_POPUP, 0, 0, 194, 94, nullptr, nullptr,
                                nullptr, nullptr);
    }
    SetWindowText(m_window, g_calls.typed.c_str());
    return m_window;
  }

 private:
  mutable HWND m_window = nullptr;
};

std::unique_ptr<ITextBoxEditor> OpenDouble(const RECT& box, const std::string& text) {
  g_calls.box = box;
  g_calls.openedWith = text;
  return std::make_unique<DoubleEditor>();
}

TEST_F(TextBoxEditTest, TheItemEditsThroughTheInstalledEditorFactory) {
  g_calls = EditorCalls();
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  const int rect[4] = {10, 20, 210, 120};
  CTextBoxItem item("before", rect, DE_TEXT2);
  // The default factory opens none: no editing, the text stays.
  const TextBoxEditorFactory previous = SetTextBoxEditorFactory(nullptr);
  EXPECT_NE(GetTextBoxEditorFactory(), nullptr);
  EXPECT_EQ(item.BeginEdit(), 0);
  EXPECT_EQ(item.GetEditor(), nullptr);
  EXPECT_EQ(item.CommitEdit(), 0);
  EXPECT_EQ(item.EndEdit(), 0);

  const TextBoxEditorFactory none = SetTextBoxEditorFactory(&OpenDouble);
  EXPECT_NE(none, &OpenDouble);
  EXPECT_EQ(GetTextBoxEditorFactory(), &OpenDouble);
  ASSERT_EQ(item.BeginEdit(), 1);
  ASSERT_NE(item.GetEditor(), nullptr);
  // Opened over the box 3 inside its edges (the recording device maps one
  // page unit to one pixel), holding the text.
  EXPECT_EQ(g_calls.box.left, 13);
  EXPECT_EQ(g_calls.box.top, 23);
  EXPECT_EQ(g_calls.box.right, 207);
  EXPECT_EQ(g_calls.box.bottom, 117);
  EXPECT_EQ(g_calls.openedWith, "before");
  // Begun in the element's face, line colour and the device's background
  // (no fill), as high as the device's "A" (cell height 10), with the
  // most tab stops, one every 4 character widths of 6.
  const CDisplayAttrs& attrs = GetDisplayMap().GetItem(DE_TEXT2).m_attrs;
  EXPECT_EQ(g_calls.begun, 1);
  EXPECT_EQ(g_calls.face, attrs.m_fontName);
  EXPECT_EQ(g_calls.textColor, attrs.m_lineColor);
  EXPECT_EQ(g_calls.background, device.GetBackgroundColor());
  EXPECT_EQ(g_calls.fontHeight, -10);
  EXPECT_EQ(g_calls.tabCount, 32);
  EXPECT_EQ(g_calls.tabWidth, 24);

  // The typed text and the line starts of the editor's control come back
  // (CR LF counts two characters in the control's offsets).
  g_calls.typed = "one\r\ntwo";
  EXPECT_EQ(item.CommitEdit(), 1);
  EXPECT_EQ(item.GetBoxText(), "one\r\ntwo");
  EXPECT_EQ(item.GetLineStarts(), (std::vector<int>{0, 5}));
  // An editor whose window went holds nothing to commit or end.
  g_calls.typed = "three";
  g_calls.open = false;
  EXPECT_EQ(item.CommitEdit(), 0);
  EXPECT_EQ(item.EndEdit(), 0);
  EXPECT_EQ(item.GetBoxText(), "one\r\ntwo");
  g_calls.open = true;
  EXPECT_EQ(item.EndEdit(), 1);
  EXPECT_EQ(item.GetBoxText(), "three");
  EXPECT_EQ(item.GetEditor(), nullptr);

  SetTextBoxEditorFactory(previous);
}

}  // namespace text_box_item_test
}  // namespace
