// Text on the drawing-layer device (memory bitmap, one page unit to one
// pixel at zoom 100): extents against FreeType's own measure (python3-pil
// on the file fc-match names for Arial), whether the face asked for was
// obtained, stacked vertical text of a substituted face, illegible text as
// a line, text at 180 degrees and mirrored text, and squeezed clipped text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/objects/display_attrs.h"
#include "schematic/render/tests/memory_device.h"

namespace {
namespace gdi_text_test {

CFontDesc Font(const char* face, int height, int angle) {
  CFontDesc f;
  f.face = face;
  f.height = height;
  f.angle = angle;
  return f;
}

// The font file fontconfig gives for a family ("" when none).
std::string FontFileOf(const char* family) {
  std::string out;
  const std::string tool = kstv::testing::FindTool("fc-match");
  if (tool.empty() || kstv::testing::RunCapture({tool, "-f", "%{file}", family}, &out) != 0) return "";
  return out;
}

// FreeType's advance width of text at an em size in pixels, as PIL lays it
// out.
double PilLength(const std::string& file, int size, const std::string& text) {
  std::string out;
  const int rc = kstv::testing::RunCapture(
      {"/usr/bin/python3", "-c",
       "import sys\nfrom PIL import ImageFont\n"
       "print(ImageFont.truetype(sys.argv[1], int(sys.argv[2])).getlength(sys.argv[3]))",
       file, std::to_string(size), text},
      &out);
  return rc == 0 ? std::atof(out.c_str()) : -1;
}

TEST(GdiText, ArialExtentsAgreeWithFreeTypesMeasureWithinAPixelACharacter) {
  KSTV_REQUIRE_TOOL(!kstv::testing::FindTool("fc-match").empty(), "fontconfig");
  KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("PIL"), "python3-pil");
  const std::string file = FontFileOf("Arial");
  ASSERT_FALSE(file.empty());
  const struct {
    int height;
    const char* text;
  } cases[] = {{12, "R1 10k"}, {20, "Resistor R1 = 4.7k"}, {33, "VCC GND /RESET"}, {8, "U12A 74HC00"}};
  for (const auto& c : cases) {
    CMemoryDevice d(32, 32);
    d.Start();
    const CFontDesc font = Font("Arial", c.height, 0);
    int height = 0, width = 0, ascent = 0, charWidth = 0;
    d.GetTextExtent(c.text, 100, 0, &height, &width, &ascent, &charWidth, nullptr, nullptr, nullptr, &font, false);
    const double expected = PilLength(file, c.height, c.text);
    ASSERT_GE(expected, 0) << c.text;
    EXPECT_NEAR(width, expected, static_cast<double>(std::strlen(c.text))) << c.text << " at " << c.height;
    EXPECT_TRUE(d.IsFaceObtained());
    EXPECT_GE(height, c.height);  // the cell: ascent and descent of an em of c.height
  }
}

TEST(GdiText, FaceObtainedOnlyWhenTheSystemReportsTheFaceAskedFor) {
  const struct {
    const char* face;
    int rasterFont;
    bool obtained;
  } cases[] = {
      {"Arial", 0, true},       {"arial", 0, true},      {"Courier New", 0, true},
      {"Swis721 BT", 0, false},  // not installed: substituted
      {"BITSTREAM", 0, false},   // asks for Swis721 BT
      {"ADOBE", 0, false},       // asks for Helvetica, which answers as Arial
      {"Arial", 1, false},       // the raster face on a screen
  };
  for (const auto& c : cases) {
    const int savedRaster = g_rasterFont.m_value;
    g_rasterFont.m_value = c.rasterFont;
    CMemoryDevice d(16, 16);
    d.Start();
    d.SetFont(Font(c.face, 20, 0));
    d.SelectFont(100, false);
    EXPECT_EQ(d.IsFaceObtained(), c.obtained) << c.face << " raster " << c.rasterFont;
    LOGFONT lf{};
    d.GetFontInfo(Font(c.face, 20, 0), &lf, 150);
    EXPECT_EQ(lf.lfHeight, -30) << c.face;  // 20 pixels at 150 percent
    EXPECT_STRNE(lf.lfFaceName, "");
    g_rasterFont.m_value = savedRaster;
  }
}

// The ink box of text drawn at (x, y) by a fresh device.
RECT InkOfText(const CFontDesc& font, const char* text, int x, int y, char h, char v, int angle, bool mirrored,
               int zoom = 100, std::vector<COLORREF>* pixels = nullptr) {
  CMemoryDevice d(400, 400);
  d.Start();
  if (zoom != 100) {
    d.SetZoomValue(zoom);
    d.Zoom(0, nullptr);
  }
  d.SetLineColor(RGB(0, 0, 0));
  d.SetFont(font);
  d.DrawText(text, x, y, 100, h, v, angle, mirrored, nullptr);
  if (pixels) *pixels = d.Pixels();
  return d.InkBox();
}

TEST(GdiText, ASubstitutedFaceStacksVerticalTextFromTopToBottom) {
  const int h = 30;
  const RECT stacked = InkOfText(Font("Swis721 BT", h, 900), "WIDE", 100, 300, 'l', 'b', 900, false);
  const RECT rotated = InkOfText(Font("Arial", h, 900), "WIDE", 100, 300, 'l', 'b', 900, false);
  // Four upright characters one cell apart: about four cells high and one
  // character wide; rotated Arial is only as high as the text is long.
  const int stackedHeight = stacked.bottom - stacked.top + 1;
  EXPECT_GT(stackedHeight, 3 * h) << stacked.top << " " << stacked.bottom;
  EXPECT_LE(stackedHeight, 4 * h);
  EXPECT_LE(stacked.right - stacked.left + 1, h);
  EXPECT_LT(rotated.bottom - rotated.top + 1, 3 * h);
  // The last character's cell ends one cell above the anchor.
  EXPECT_LE(stacked.bottom, 300 - h + 1);
  // One character alone is drawn one cell above the anchor.
  const RECT one = InkOfText(Font("Swis721 BT", h, 900), "A", 100, 300, 'l', 'b', 900, false);
  EXPECT_LE(one.bottom, 300 - h + 1);
  EXPECT_GE(one.top, 300 - 2 * h);
}

TEST(GdiText, IllegibleTextIsALineOfItsLengthBackwardsWhenRightJustified) {
  // Zoom 10: a tenth of a pixel a unit, so an 8-unit font is one pixel high.
  CMemoryDevice probe(16, 16);
  probe.Start();
  probe.SetZoomValue(10);
  probe.Zoom(0, nullptr);
  const CFontDesc font = Font("Arial", 8, 0);
  int height = 0, width = 0, ascent = 0, charWidth = 0;
  probe.GetTextExtent("ABCDEFGH", 100, 0, &height, &width, &ascent, &charWidth, nullptr, nullptr, nullptr, &font,
                      false);
  ASSERT_FALSE(probe.IsTextLegible(height));
  // The line's length in pixels; upright, and at 900 too, where the text's
  // length is its height.
  const int w = width / 10;
  ASSERT_GT(w, 3);
  // (justification, angle) -> the ink box of the line from the anchor's
  // pixel (200, 200); the line's last pixel is left out.
  const struct {
    char h;
    int angle;
    RECT box;
  } cases[] = {
      {'l', 0, {200, 200, 200 + w - 1, 200}},
      {'r', 0, {200 - w + 1, 200, 200, 200}},
      {'c', 0, {200 - w / 2, 200, 200 - w / 2 + w - 1, 200}},
      {'l', 900, {200, 200 - w + 1, 200, 200}},
      {'r', 900, {200, 200, 200, 200 + w - 1}},
  };
  for (const auto& c : cases) {
    CFontDesc f = font;
    f.angle = c.angle;
    const RECT ink = InkOfText(f, "ABCDEFGH", 2000, 2000, c.h, 'b', c.angle, false, 10);
    EXPECT_NEAR(ink.left, c.box.left, 1) << c.h << " " << c.angle;
    EXPECT_NEAR(ink.right, c.box.right, 1) << c.h << " " << c.angle;
    EXPECT_NEAR(ink.top, c.box.top, 1) << c.h << " " << c.angle;
    EXPECT_NEAR(ink.bottom, c.box.bottom, 1) << c.h << " " << c.angle;
  }
  // Half a pixel a unit makes the font four pixels high: real text again.
  const RECT text = InkOfText(font, "ABCDEFGH", 400, 400, 'l', 'b', 0, false, 50);
  EXPECT_GT(text.bottom - text.top, 1);
}

TEST(GdiText, TextAt180LeftJustifiedEndsAtTheAnchorAndReadsUpright) {
  std::vector<COLORREF> turned, upright;
  const RECT a = InkOfText(Font("Arial", 24, 1800), "Tq7", 300, 200, 'l', 't', 1800, false, 100, &turned);
  const RECT b = InkOfText(Font("Arial", 24, 0), "Tq7", 100, 100, 'l', 't', 0, false, 100, &upright);
  EXPECT_LE(a.right, 300);
  EXPECT_GE(a.right, 300 - 4);
  EXPECT_LE(a.bottom, 200);  // top-justified at 180: the text lies above the anchor
  // The same image as the upright text.
  ASSERT_EQ(a.right - a.left, b.right - b.left);
  ASSERT_EQ(a.bottom - a.top, b.bottom - b.top);
  for (int y = 0; y <= a.bottom - a.top; ++y)
    for (int x = 0; x <= a.right - a.left; ++x)
      ASSERT_EQ(turned[static_cast<std::size_t>(a.top + y) * 400 + a.left + x],
                upright[static_cast<std::size_t>(b.top + y) * 400 + b.left + x])
          << x << "," << y;
}

TEST(GdiText, MirroredTextAt900IsPlacedLikeTextAt2700WithSidesExchanged) {
  for (char h : {'l', 'r', 'c'}) {
    std::vector<COLORREF> mirrored, plain;
    InkOfText(Font("Arial", 20, 2700), "PIN7", 200, 200, h, 'b', 900, true, 100, &mirrored);
    const char other = h == 'l' ? 'r' : h == 'r' ? 'l' : 'c';
    InkOfText(Font("Arial", 20, 2700), "PIN7", 200, 200, other, 'b', 2700, false, 100, &plain);
    EXPECT_EQ(mirrored, plain) << h;
  }
}

TEST(GdiText, EmptyTextAndNoContextMeasureNothing) {
  CMemoryDevice d(16, 16);
  int v[7] = {5, 5, 5, 5, 5, 5, 5};
  d.GetTextExtent("abc", 100, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], nullptr, false);  // no pass
  for (int x : v) EXPECT_EQ(x, 0);
  d.Start();
  for (int& x : v) x = 5;
  d.GetTextExtent("", 100, 0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], nullptr, false);
  for (int x : v) EXPECT_EQ(x, 0);
  EXPECT_DOUBLE_EQ(MilsToPoints(1000), 72.0);
}

TEST(GdiText, FontTextRefusesARotatedFaceThatCouldNotBeObtained) {
  CMemoryDevice d(64, 64);
  d.Start();
  d.SetFont(Font("Arial", 10, 0));
  const CFontDesc rotated = Font("Swis721 BT", 20, 900);
  EXPECT_FALSE(d.DrawFontText("abc", 30, 30, 'l', 'b', &rotated, nullptr, nullptr));
  EXPECT_STREQ(d.GetFontValue().face, "Arial");
  EXPECT_EQ(d.GetFontValue().height, 10);
  const CFontDesc upright = Font("Swis721 BT", 20, 0);
  EXPECT_TRUE(d.DrawFontText("abc", 5, 30, 'l', 'b', &upright, nullptr, nullptr));
  EXPECT_STREQ(d.GetFontValue().face, "Arial");
}

// The left edges of the ink runs along row y.
std::vector<int> RunStarts(const std::vector<COLORREF>& px, int width, int y) {
  std::vector<int> starts;
  bool in = false;
  for (int x = 0; x < width; ++x) {
    const bool ink = px[static_cast<std::size_t>(y) * width + x] != CMemoryDevice::kWhite;
    if (ink && !in) starts.push_back(x);
    in = ink;
  }
  return starts;
}

TEST(GdiText, ClippedTextIsSqueezedOnePixelACharacter) {
  const CFontDesc font = Font("Arial", 40, 0);
  CMemoryDevice d(400, 100);
  d.Start();
  d.SetLineColor(RGB(0, 0, 0));
  int width = 0, height = 0, ascent = 0, charWidth = 0;
  d.GetTextExtent("IIIIII", 100, 0, &height, &width, &ascent, &charWidth, nullptr, nullptr, nullptr, &font, true);
  ASSERT_TRUE(d.DrawFontText("IIIIII", 10, 10, 'l', 't', &font, nullptr, nullptr));
  const std::vector<int> free = RunStarts(d.Pixels(), 400, 30);
  ASSERT_EQ(free.size(), 6u);
  d.Clear();
  // Two pixels short of the text: the six bars come one pixel closer each.
  const CSchRect box(10, 10, 10 + width - 2, 90);
  ASSERT_TRUE(d.DrawFontText("IIIIII", 10, 10, 'l', 't', &font, &box, nullptr));
  const std::vector<int> squeezed = RunStarts(d.Pixels(), 400, 30);
  ASSERT_EQ(squeezed.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(squeezed[i], free[i] - static_cast<int>(i)) << i;
}

}  // namespace gdi_text_test
}  // namespace
