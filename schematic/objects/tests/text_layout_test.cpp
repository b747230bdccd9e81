// Text layout on the recording device's fixed metrics (character width 6,
// cell height 10, ascent 8, descent 2, internal leading 1 at size 100; a
// vertical text on a rotating device is 10 wide and 6n high, on a stacking
// device 6 wide and 10n high). Every expected rectangle and line below was
// worked out by hand from those metrics and the layout rules: the anchor
// P, the opposite corner Q = P +- (W, H) by rotation and letters, the
// baseline pads of 'n' texts (one descent) and the margin of A / 4 = 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schematic/objects/display_map.h"
#include "schematic/objects/selection_queries.h"
#include "schematic/objects/text_item.h"
#include "schematic/objects/tests/support/recording_device.h"

namespace {
namespace text_layout_test {

CTextItem MakeText(const char* text, char orient, char h, char v, int element = DE_SYMTEXT, int x = 100,
                   int y = 200, int size = 100) {
  CTextItem item(nullptr);
  item.SetTextProps(element, x, y, orient, h, v, size, text);
  return item;
}

// The display map is program-wide: a test that changes an element puts it
// back.
class ElementScope {
 public:
  explicit ElementScope(int n) : m_n(n), m_saved(GetDisplayMap().GetItem(n)) {}
  ~ElementScope() { GetDisplayMap().GetItem(m_n) = m_saved; }
  CDisplayElement& operator*() { return GetDisplayMap().GetItem(m_n); }
  CDisplayElement* operator->() { return &GetDisplayMap().GetItem(m_n); }

 private:
  int m_n;
  CDisplayElement m_saved;
};

class DrawingModeScope {
 public:
  explicit DrawingModeScope(int on) : m_saved(g_drawingMode.m_value) { g_drawingMode.m_value = on; }
  ~DrawingModeScope() { g_drawingMode.m_value = m_saved; }

 private:
  int m_saved;
};

// The drawing calls of a log (text, lines, rectangles), one per line.
std::string Drawn(const CRecordingDevice& device) {
  std::string out;
  for (const RecordedCall& c : device.Calls()) {
    if (c.name.rfind("Draw", 0) == 0 || c.name.rfind("Erase", 0) == 0 || c.name == "FillRect" ||
        c.name == "FillRoundRect")
      out += c.Describe() + "\n";
  }
  return out;
}

// A text call as the recording device describes it (letters as numbers).
std::string TextCall(const char* name, int x, int y, char h, char v, int angle, int mirrored, const char* text,
                     long long fill = -1) {
  return std::string(name) + " " + std::to_string(x) + " " + std::to_string(y) + " 100 " +
         std::to_string(static_cast<int>(h)) + " " + std::to_string(static_cast<int>(v)) + " " +
         std::to_string(angle) + " " + std::to_string(mirrored) + " \"" + text + "\"" +
         (fill >= 0 ? " fill=" + std::to_string(fill) : std::string()) + "\n";
}

TEST(TextLayout, ExtentByOrientationAndAlignment) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  // "Hello" (5 characters) anchored at (100, 200). Horizontal: W 30, H 10;
  // vertical: W 10, H 30.
  struct Case {
    char orient, h, v;
    CSchRect want;
  } cases[] = {
      {'h', 'l', 't', {99, 200, 131, 210}}, {'h', 'l', 'n', {99, 192, 131, 202}}, {'h', 'l', 'b', {99, 190, 131, 200}},
      {'h', 'c', 't', {84, 200, 116, 210}}, {'h', 'c', 'n', {84, 192, 116, 202}}, {'h', 'c', 'b', {84, 190, 116, 200}},
      {'h', 'r', 't', {69, 200, 101, 210}}, {'h', 'r', 'n', {69, 192, 101, 202}}, {'h', 'r', 'b', {69, 190, 101, 200}},
      {'v', 'l', 't', {99, 170, 111, 200}}, {'v', 'l', 'n', {89, 170, 101, 200}}, {'v', 'l', 'b', {89, 170, 101, 200}},
      {'v', 'c', 't', {99, 185, 111, 215}}, {'v', 'c', 'n', {89, 185, 101, 215}}, {'v', 'c', 'b', {89, 185, 101, 215}},
      {'v', 'r', 't', {99, 200, 111, 230}}, {'v', 'r', 'n', {89, 200, 101, 230}}, {'v', 'r', 'b', {89, 200, 101, 230}},
      {'u', 'l', 't', {69, 190, 101, 200}}, {'u', 'l', 'n', {69, 198, 101, 208}}, {'u', 'l', 'b', {69, 200, 101, 210}},
      {'u', 'c', 't', {84, 190, 116, 200}}, {'u', 'c', 'n', {84, 198, 116, 208}}, {'u', 'c', 'b', {84, 200, 116, 210}},
      {'u', 'r', 't', {99, 190, 131, 200}}, {'u', 'r', 'n', {99, 198, 131, 208}}, {'u', 'r', 'b', {99, 200, 131, 210}},
      {'d', 'l', 't', {89, 200, 101, 230}}, {'d', 'l', 'n', {99, 200, 111, 230}}, {'d', 'l', 'b', {99, 200, 111, 230}},
      {'d', 'c', 't', {89, 185, 101, 215}}, {'d', 'c', 'n', {99, 185, 111, 215}}, {'d', 'c', 'b', {99, 185, 111, 215}},
      {'d', 'r', 't', {89, 170, 101, 200}}, {'d', 'r', 'n', {99, 170, 111, 200}}, {'d', 'r', 'b', {99, 170, 111, 200}},
  };
  for (const Case& c : cases) {
    CTextItem item = MakeText("Hello", c.orient, c.h, c.v);
    CSchRect out;
    item.ComputeExtentRotated(&out, nullptr, nullptr, 0, 0);
    EXPECT_EQ(out, c.want) << c.orient << c.h << c.v;
    // The owner's rotation adds to the letter's: 'h' turned by the owner
    // lays out as the letter of that angle (about the anchor itself).
    const int angle = c.orient == 'v' ? 900 : c.orient == 'u' ? 1800 : c.orient == 'd' ? 2700 : 0;
    CTextItem turned = MakeText("Hello", 'h', c.h, c.v);
    const CSchPoint anchor(100, 200);
    turned.ComputeExtentRotated(&out, nullptr, &anchor, angle, 0);
    EXPECT_EQ(out, c.want) << "turned " << c.orient << c.h << c.v;
  }
}

TEST(TextLayout, MirroredOwnersAndOwnerOffsets) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  const CSchPoint atText(100, 200);
  struct Case {
    char orient, h;
    CSchRect want;
  } mirrored[] = {
      {'h', 'l', {69, 192, 101, 202}},   // laid out as 'r'
      {'h', 'r', {99, 192, 131, 202}},   // laid out as 'l'
      {'h', 'c', {84, 192, 116, 202}},   // stays centred
      {'v', 'l', {99, 170, 111, 200}},   // W and H negated, then 'r' turns H back
      {'v', 'c', {99, 185, 111, 215}},   // only W negated for 'c'
  };
  for (const Case& c : mirrored) {
    CTextItem item = MakeText("Hello", c.orient, c.h, 'n');
    CSchRect out;
    item.ComputeExtentRotated(&out, nullptr, &atText, 0, 1);
    EXPECT_EQ(out, c.want) << c.orient << c.h;
  }
  // An owner at (1000, 1000) turning about its origin: the text's anchor
  // (1100, 1000) goes to (1000, 900) at 900, to (900, 1000) at 1800 and,
  // mirrored after 2700, to (1000, 1100).
  const CSchPoint origin(1000, 1000);
  struct OwnerCase {
    int rotation, mirror;
    CSchRect want;
  } owners[] = {
      {900, 0, {989, 870, 1001, 900}},
      {1800, 0, {869, 998, 901, 1008}},
      {2700, 1, {989, 1100, 1001, 1130}},
  };
  for (const OwnerCase& c : owners) {
    CTextItem item = MakeText("Hello", 'h', 'l', 'n', DE_SYMTEXT, 100, 0);
    CSchRect out;
    item.ComputeExtentRotated(&out, &origin, nullptr, c.rotation, c.mirror);
    EXPECT_EQ(out, c.want) << c.rotation;
  }
  // Size 200 doubles the metrics (A / 4 = 3, descent 4); a frame grows the
  // rectangle by 1 (TEXT2 is framed by default).
  CTextItem big = MakeText("Hello", 'h', 'l', 'n', DE_SYMTEXT, 100, 200, 200);
  CSchRect out;
  big.ComputeExtentRotated(&out, nullptr, nullptr, 0, 0);
  EXPECT_EQ(out, CSchRect(97, 184, 163, 204));
  CTextItem framed = MakeText("Hello", 'h', 'l', 'n', DE_TEXT2);
  framed.ComputeExtentRotated(&out, nullptr, nullptr, 0, 0);
  EXPECT_EQ(out, CSchRect(98, 191, 132, 203));
}

TEST(TextLayout, CachedBoundsNeedADeviceAndFollowTheText) {
  CTextItem item = MakeText("Hello", 'h', 'l', 'n');
  int l = -1, t = -1, r = -1, b = -1;
  {
    // No device: nothing is measured, the cache stays empty.
    CSchRect untouched(1, 2, 3, 4);
    item.ComputeExtentRotated(&untouched, nullptr, nullptr, 0, 0);
    EXPECT_EQ(untouched, CSchRect(1, 2, 3, 4));
    item.GetBounds(&l, &t, &r, &b);
    EXPECT_EQ(CSchRect(l, t, r, b), CSchRect());
  }
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  item.GetBounds(&l, &t, &r, &b);
  EXPECT_EQ(CSchRect(l, t, r, b), CSchRect(99, 192, 131, 202));
  item.Move(CSchPoint(10, -5));
  EXPECT_EQ(item.GetBoundsRect(), CSchRect(109, 187, 141, 197));
  // Hits inside the extent only, at distance 0.
  CHitInfo hit;
  EXPECT_EQ(item.HitTest(CSchPoint(120, 190), 0, &hit), 1);
  EXPECT_EQ(hit.hitDistance, 0);
  EXPECT_EQ(item.HitTest(CSchPoint(150, 190), 5, &hit), 0);
  EXPECT_EQ(item.IsInside(CSchRect(100, 180, 150, 200)), 1);
  EXPECT_EQ(item.IsInside(CSchRect(110, 180, 150, 200)), 0);
  // Distance from inside: 3 from the left edge, 5 from top and bottom.
  EXPECT_EQ(item.Distance(CSchPoint(112, 192), nullptr, nullptr, 0, 0), 3);
  // Invalidation: the extent shifted by the origin, grown by the line
  // width (0) plus 1.
  device.Clear();
  const CSchPoint offset(10, 10);
  item.Invalidate(&offset);
  EXPECT_EQ(Drawn(device), "");
  ASSERT_EQ(device.CallsNamed("Invalidate").size(), 1u);
  EXPECT_EQ(device.CallsNamed("Invalidate")[0].args, (std::vector<long long>{118, 196, 152, 208, 0}));
  // Selected: in the selection colour, never filled.
  device.Clear();
  item.DrawSelected(nullptr, nullptr);
  ASSERT_EQ(device.CallsNamed("DrawText").size(), 1u);
  EXPECT_EQ(device.CallsNamed("DrawText")[0].lineColor, 0x0000ffu);
  EXPECT_FALSE(device.CallsNamed("DrawText")[0].hasFill);
}

TEST(TextLayout, OverbarsOnRotatingAndStackingDevices) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  struct Case {
    const char* text;
    char orient;
    bool stacking;
    std::string want;
  } cases[] = {
      // Horizontal: the bar level is (C - H) / 2 - C = -9 above the anchor.
      {"\\RESET\\", 'h', false, TextCall("DrawText", 100, 200, 'l', 'n', 0, 0, "RESET") + "DrawLine 100 191 130 191\n"},
      // An unclosed overbar runs to the end: over "BC", after "A" (6 wide).
      {"A\\BC", 'h', false, TextCall("DrawText", 100, 200, 'l', 'n', 0, 0, "ABC") + "DrawLine 106 191 118 191\n"},
      // Rotating device at 900: the bar runs upwards one text width (W 10)
      // left of the anchor, over the run's height of 30.
      {"\\RESET\\", 'v', false, TextCall("DrawText", 100, 200, 'l', 'n', 900, 0, "RESET") + "DrawLine 90 200 90 170\n"},
      // Stacking device at 900: H = 5 cells of 10, starting H above the
      // anchor and A (6) to the left; one bar per cell, C (8) apart; the
      // walk stops at the closing backslash.
      {"\\RESET\\", 'v', true,
       TextCall("DrawText", 100, 200, 'l', 'n', 900, 0, "RESET") +
           "DrawLine 94 150 100 150\nDrawLine 94 158 100 158\nDrawLine 94 166 100 166\nDrawLine 94 174 100 174\n"
           "DrawLine 94 182 100 182\n"},
  };
  for (const Case& c : cases) {
    device.SetStacking(c.stacking);
    device.Clear();
    CTextItem item = MakeText(c.text, c.orient, 'l', 'n');
    EXPECT_EQ(item.Draw(nullptr, nullptr, 0, 0, 1, 0, 1, nullptr), 0);
    EXPECT_EQ(Drawn(device), c.want) << c.text << " " << c.orient << (c.stacking ? " stacking" : "");
  }
  device.SetStacking(false);

  // Erasing draws the same in the erase calls.
  device.Clear();
  CTextItem erased = MakeText("A\\BC", 'h', 'l', 'n');
  erased.Erase(nullptr, nullptr, 0, 0);
  EXPECT_EQ(Drawn(device), TextCall("EraseText", 100, 200, 'l', 'n', 0, 0, "ABC") + "EraseLine 106 191 118 191\n");

  // An element without overbars draws the backslashes as characters.
  {
    ElementScope symtext(DE_SYMTEXT);
    symtext->m_overbarsAllowed = 0;
    device.Clear();
    CTextItem plain = MakeText("\\RESET\\", 'h', 'l', 'n');
    plain.Draw(nullptr, nullptr, 0, 0, 1, 0, 1, nullptr);
    EXPECT_EQ(Drawn(device), TextCall("DrawText", 100, 200, 'l', 'n', 0, 0, "\\RESET\\"));
  }

  // Overbar texts of any length keep every character: 3000 characters
  // (18000 units) under one bar.
  device.Clear();
  const std::string longText = "\\" + std::string(3000, 'W') + "\\";
  CTextItem wide = MakeText(longText.c_str(), 'h', 'l', 'n');
  wide.Draw(nullptr, nullptr, 0, 0, 1, 0, 1, nullptr);
  ASSERT_EQ(device.CallsNamed("DrawText").size(), 1u);
  EXPECT_EQ(device.CallsNamed("DrawText")[0].text, std::string(3000, 'W'));
  ASSERT_EQ(device.CallsNamed("DrawLine").size(), 1u);
  EXPECT_EQ(device.CallsNamed("DrawLine")[0].args, (std::vector<long long>{100, 191, 18100, 191}));
}

TEST(TextLayout, FramesFillsAndTheDeviceLeftAsFound) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  ElementScope symtext(DE_SYMTEXT);
  symtext->m_attrs.m_frame = 1;
  symtext->m_attrs.m_frameColor = 0x0000ff;
  symtext->m_attrs.m_frameWidth = 3;
  symtext->m_attrs.m_fill = 1;
  symtext->m_attrs.m_fillColor = 0x00ffff;
  CTextItem item = MakeText("Hello", 'h', 'l', 'n');
  device.SetLineColor(0x111111);
  device.SetFillColor(0x222222);
  device.SetLineWidth(1);
  device.Clear();
  item.Draw(nullptr, nullptr, 0, 0, 1, 0, 1, nullptr);
  // Framed extent (98, 191, 132, 203) shrunk by 1; filled in the fill
  // colour behind the text.
  EXPECT_EQ(Drawn(device),
            "FillRect 99 192 131 202 fill=65535\n" + TextCall("DrawText", 100, 200, 'l', 'n', 0, 0, "Hello", 65535));
  const RecordedCall fill = device.CallsNamed("FillRect")[0];
  EXPECT_EQ(fill.lineColor, 0x0000ffu);
  EXPECT_EQ(fill.lineWidth, 3);
  EXPECT_EQ(device.GetLineColorValue(), 0x111111u);
  EXPECT_EQ(device.GetFillColorValue(), 0x222222u);
  EXPECT_EQ(device.GetLineWidthValue(), 1);
  // Erasing and drawing again leave colour, mode and pen as they were.
  device.SetDrawMode(DRAWMODE_NOT_XOR);
  device.SetLineStyle(PENSTYLE_DOT);
  device.Clear();
  item.Erase(nullptr, nullptr, 0, 0);
  item.DrawPlain(nullptr, nullptr);
  item.DrawDirect(nullptr, nullptr, 900, 0, 1);
  EXPECT_EQ(device.CallsNamed("EraseText").size(), 1u);
  EXPECT_EQ(device.CallsNamed("DrawText").size(), 2u);
  EXPECT_EQ(device.CallsNamed("DrawText")[0].drawMode, 0);
  EXPECT_EQ(device.GetDrawModeValue(), DRAWMODE_NOT_XOR);
  EXPECT_EQ(device.GetLineStyleValue(), PENSTYLE_DOT);
  EXPECT_EQ(device.GetLineColorValue(), 0x111111u);
  EXPECT_EQ(device.GetFillColorValue(), 0x222222u);
  EXPECT_EQ(device.GetLineWidthValue(), 1);
  device.SetDrawMode(DRAWMODE_COPY);
  // Inverted: the extent outlined in invert mode, the mode put back.
  device.Clear();
  item.DrawInverted(nullptr, nullptr, 0, 0);
  EXPECT_EQ(Drawn(device), "DrawRect 98 191 132 203\n");
  EXPECT_EQ(device.CallsNamed("DrawRect")[0].drawMode, 8);
  EXPECT_EQ(device.GetDrawModeValue(), 0);
}

TEST(TextLayout, TextsOfRotatedOwnersStayUpright) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  const CSchPoint origin(1000, 1000);
  // Turned by 900 about (1000, 1000) the anchor (1020, 1030) goes to
  // (1030, 980); the 'l' text then moves left by its extent's width
  // (f = 32: 30 plus twice the margin) and is laid out upright there.
  for (int mode : {0, 1}) {
    DrawingModeScope scope(mode);
    CTextItem item = MakeText("Hello", 'h', 'l', 'n', DE_SYMTEXT, 20, 30);
    CSchPoint p(1020, 1030);
    item.AdjustAnchor(&origin, nullptr, 900, 0, &p, nullptr);
    EXPECT_EQ(p, CSchPoint(998, 980)) << mode;
    CSchRect out;
    item.GetExtentTransformed(&out, &origin, nullptr, 900, 0);
    EXPECT_EQ(out, CSchRect(997, 972, 1029, 982)) << mode;
    device.Clear();
    item.DrawDirect(&origin, nullptr, 900, 0, 1);
    EXPECT_EQ(Drawn(device), TextCall("DrawText", 998, 980, 'l', 'n', 0, 0, "Hello"));
  }
  // A fixed text only follows the owner's transform.
  CTextItem fixed = MakeText("Hello", 'h', 'l', 'n', DE_SYMTEXT, 20, 30);
  fixed.SetFlags(CTextItem::kFixedPlacement);
  CSchPoint p(1020, 1030);
  fixed.AdjustAnchor(&origin, nullptr, 900, 0, &p, nullptr);
  EXPECT_EQ(p, CSchPoint(1030, 980));
}

TEST(TextLayout, MovingInsideARotatedOwnerMovesTheShownTextExactly) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  const CSchPoint origin(1000, 1000);
  const CSchPoint anchor(5, 5);
  const CSchPoint offsets[] = {{7, -4}, {-13, 9}, {40, 25}, {-35, -50}};
  for (int mode : {1, 0}) {
    DrawingModeScope scope(mode);
    for (int rotation : {900, 1800, 2700, 0}) {
      for (int mirror : {0, 1}) {
        for (char h : {'l', 'c', 'r'}) {
          for (char v : {'t', 'n', 'b'}) {
            for (const CSchPoint& d : offsets) {
              CTextItem item = MakeText("Hello", 'h', h, v, DE_SYMTEXT, 300, 200);
              CSchRect before, after;
              item.GetExtentTransformed(&before, &origin, &anchor, rotation, mirror);
              item.MoveBy(d.x, d.y, &origin, &anchor, rotation, mirror);
              item.GetExtentTransformed(&after, &origin, &anchor, rotation, mirror);
              before.Offset(d.x, d.y);
              EXPECT_EQ(after, before) << "mode " << mode << " rotation " << rotation << " mirror " << mirror << " "
                                       << h << v << " by " << d.x << "," << d.y;
            }
          }
        }
      }
    }
  }
}

TEST(TextLayout, AMoveAcrossTheTextsMiddleIsTakenBack) {
  CRecordingDevice device;
  CCurrentDeviceScope current(&device);
  DrawingModeScope scope(1);
  const CSchPoint origin(1000, 1000);
  const CSchPoint anchor(5, 5);
  // Near the anchor a move carries the adjusted anchor across the middle of
  // the text, which flips its side; the move is corrected so that the text
  // shown still moves by exactly the offset. plain: where the offset turned
  // into the text's frame alone would put the position.
  struct Case {
    int rotation, mirror;
    char h, v;
    CSchPoint offset, plain;
  } cases[] = {
      {900, 0, 'l', 't', {40, 25}, {-5, 70}},
      {900, 1, 'c', 'n', {7, -4}, {24, 23}},
      {900, 1, 'l', 't', {-13, 9}, {11, 43}},
  };
  for (const Case& c : cases) {
    CTextItem item = MakeText("Hello", 'h', c.h, c.v, DE_SYMTEXT, 20, 30);
    CSchRect before, after;
    item.GetExtentTransformed(&before, &origin, &anchor, c.rotation, c.mirror);
    item.MoveBy(c.offset.x, c.offset.y, &origin, &anchor, c.rotation, c.mirror);
    item.GetExtentTransformed(&after, &origin, &anchor, c.rotation, c.mirror);
    before.Offset(c.offset.x, c.offset.y);
    EXPECT_EQ(after, before) << c.rotation << " " << c.mirror << c.h << c.v;
    EXPECT_NE(*item.GetPosition(), c.plain) << c.rotation << " " << c.mirror << c.h << c.v;
  }
}

}  // namespace text_layout_test
}  // namespace
