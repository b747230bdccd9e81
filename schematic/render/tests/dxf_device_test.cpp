// The DXF device: the prologue and trailer byte for byte, page stacking, the
// colour numbers, and the entities of lines, arcs, rectangles, fills and
// texts, read back with ezdxf (and shapely for the fills) by dxf_check.py.
// Expected coordinates are worked by hand from the mapping: x + origin x,
// page height + vertical offset - y, times the scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/dxf_colours.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "schematic/render/dxf_device.h"

namespace {
namespace dxf_device_test {

using kstv::testing::TestDir;

// Draws through a fresh device onto work/<name> and answers the file's text.
std::string Export(const TestDir& t, const std::string& name, double scale,
                   const std::function<void(CDxfDevice&)>& draw, CSchRect limits = CSchRect(0, 0, 1100, 850)) {
  CManagedFile file(CPathName(t.win("work/" + name).c_str()), "w");
  {
    // The device lives in an inner block so that it is destroyed before the file it writes to is
    // closed, and the file is closed before its text is read back.
    CDxfDevice device(&file, scale);
    EXPECT_TRUE(device.BeginDocument(0, &limits, nullptr));
    draw(device);
    device.EndDocument(0, 0);
    // Read after EndDocument, so a failed write in the trailer counts as well as one in the
    // prologue or the entities.
    EXPECT_EQ(device.GetWriteError(), 0);
  }
  file.Close();
  return t.read("work/" + name);
}

// Runs dxf_check.py with the given arguments and answers its output. A non-zero exit code is put
// in front of the output, so a failing script cannot match an expected "OK" and its message shows
// up in the failed comparison.
std::string Check(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"/usr/bin/python3", std::string(KSTV_SCH_TEST_DIR) + "/render/tests/dxf_check.py"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out;
  const int rc = kstv::testing::RunCapture(argv, &out, true);
  return rc == 0 ? out : "exit " + std::to_string(rc) + ": " + out;
}

#define REQUIRE_EZDXF() KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("ezdxf"), "python3-ezdxf")
#define REQUIRE_SHAPELY() KSTV_REQUIRE_TOOL(kstv::testing::PythonHasModule("shapely"), "python3-shapely")

TEST(DxfDevice, PrologueAndTrailerAreWrittenExactly) {
  REQUIRE_EZDXF();
  TestDir t;
  const std::string text = Export(t, "empty.dxf", 0.01, [](CDxfDevice&) {});
  // The upper limits are Export's default rectangle times the scale: 1100 * 0.01 = 11 and 850 *
  // 0.01 = 8.5. In the dashed line type the total 0.05 is the dash 0.035 plus the gap 0.015. The
  // uneven padding of the group codes (" 1", "64", " 25") is part of the comparison.
  const std::string head =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n 1\nAC1009\n  9\n$INSBASE\n 10\n0\n 20\n0\n 30\n0\n"
      "  9\n$LIMMIN\n 10\n0\n 20\n0\n  9\n$LIMMAX\n 10\n11\n 20\n8.5\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLTYPE\n 70\n 25\n"
      "  0\nLTYPE\n  2\nSOLIDLINE\n 70\n64\n  3\nSolid line\n 72\n65\n 73\n 0\n 40\n0.0\n"
      "  0\nLTYPE\n  2\nDASHEDLINE\n 70\n64\n  3\nDashed line\n 72\n65\n 73\n2\n 40\n0.05\n 49\n0.035\n 49\n-0.015\n"
      "  0\nLTYPE\n  2\nDOTTEDLINE\n 70\n64\n  3\nDotted line\n 72\n65\n 73\n2\n 40\n0.02\n 49\n0.01\n 49\n-0.01\n"
      "  0\nENDTAB\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\n0\n  6\nSOLIDLINE\n 62\n7\n 70\n0\n  0\nENDTAB\n"
      "  0\nTABLE\n  2\nSTYLE\n 70\n1\n  0\nSTYLE\n  2\nSTANDARD\n 70\n0\n 40\n0.0\n 41\n1.0\n 50\n0.0\n 71\n0\n"
      " 42\n0.2\n  3\nTXT\n  0\nENDTAB\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
  // With nothing drawn the trailer follows the head directly: its ENDSEC closes the ENTITIES
  // section that the head leaves open.
  EXPECT_EQ(text, head + "  0\nENDSEC\n  0\nEOF\n");
  EXPECT_EQ(Check({"limits", t.host("work/empty.dxf"), "0", "0", "11", "8.5"}), "OK\n");
}

TEST(DxfDevice, PrologueOnceAndNothingWithoutAFile) {
  TestDir t;
  CManagedFile file(CPathName(t.win("work/a.dxf").c_str()), "w");
  CDxfDevice device(&file, 0.01);
  CSchRect r(0, 0, 10, 10);
  EXPECT_TRUE(device.BeginDocument(0, &r, nullptr));
  // The same device and file a second time: the prologue has been written, so the call is refused.
  EXPECT_FALSE(device.BeginDocument(0, &r, nullptr));

  // Without a file the drawing calls answer 0, but EndDocument still answers 1.
  CDxfDevice none(nullptr, 0.01);
  EXPECT_FALSE(none.BeginDocument(0, &r, nullptr));
  EXPECT_EQ(none.DrawLine(0, 0, 5, 5), 0);
  EXPECT_EQ(none.DrawRect(r), 0);
  EXPECT_EQ(none.FillPolygon(nullptr, 0, nullptr), 0);
  EXPECT_EQ(none.DrawText("x", 0, 0, 100, 'l', 'b', 0, false, nullptr), 0);
  EXPECT_EQ(none.EndDocument(0, 0), 1);
}

TEST(DxfDevice, FailedWritesAreKept) {
  TestDir t;
  // The file has to exist before it can be opened for reading. The "r" mode then makes the writes
  // of the prologue fail, and the device holds the error until it is asked for.
  t.write("work/ro.dxf", "x");
  CManagedFile file(CPathName(t.win("work/ro.dxf").c_str()), "r");
  CDxfDevice device(&file, 0.01);
  CSchRect r(0, 0, 10, 10);
  device.BeginDocument(0, &r, nullptr);
  EXPECT_EQ(device.GetWriteError(), FILE_ERR_WRITE_MODE);
}

TEST(DxfDevice, ColourNumbersFollowTheRuleOfAnIndependentModel) {
  // The six worked examples, then random colours against the Python model.
  struct Case {
    COLORREF rgb;
    int number;
  } cases[] = {{RGB(255, 255, 255), 7}, {RGB(0, 0, 0), 249},    {RGB(128, 128, 128), 252},
               {RGB(255, 128, 0), 30},  {RGB(0, 128, 0), 94},   {RGB(200, 100, 100), 12},
               {RGB(250, 5, 5), 1},     {RGB(0, 250, 250), 4}};
  // These cases stand before the tool requirement because they need neither Python nor ezdxf.
  for (const Case& c : cases) EXPECT_EQ(DxfColourNumber(c.rgb), c.number) << std::hex << c.rgb;

  REQUIRE_EZDXF();
  TestDir t;
  // A fixed seed gives the same colours on each run, so a mismatch can be reproduced.
  std::mt19937 rng(20261218);
  std::ofstream out(t.host("work/colours.txt"));
  for (const Case& c : cases) {
    // A COLORREF holds red in its lowest byte, then green, then blue; the listing has one "r g b
    // number" line for each colour.
    out << (c.rgb & 255) << ' ' << ((c.rgb >> 8) & 255) << ' ' << ((c.rgb >> 16) & 255) << ' ' << c.number << '\n';
  }
  for (int i = 0; i < 3000; ++i) {
    // Separate declarators are evaluated from left to right, which fixes which random value
    // becomes red, green or blue. As arguments of one call their order would be left open.
    const int r = static_cast<int>(rng() % 256), g = static_cast<int>(rng() % 256), b = static_cast<int>(rng() % 256);
    out << r << ' ' << g << ' ' << b << ' '
        << DxfColourNumber(RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b))) << '\n';
  }
  // Closing flushes the listing before the script reads it. The script answers the number of
  // colours: 8 cases + 3000 random ones = 3008.
  out.close();
  EXPECT_EQ(Check({"colours", t.host("work/colours.txt")}), "3008\nOK\n");
}

TEST(DxfDevice, ColourNumbersChangeOnlyWithTheColour) {
  CDxfDevice device(nullptr, 0.01);
  // Black by itself gives 249, as the table of the test above shows. Setting the colour that is
  // already current does not work the number out again, which is why 7 remains.
  device.SetLineColor(RGB(0, 0, 0));  // the initial colour: the number stays 7
  EXPECT_EQ(device.GetLineColourIndex(), 7);
  device.SetLineColor(RGB(255, 128, 0));
  EXPECT_EQ(device.GetLineColourIndex(), 30);
  device.SetFillColor(RGB(128, 128, 128));
  EXPECT_EQ(device.GetFillColourIndex(), 252);
  device.SetLineStyle(1);
  EXPECT_STREQ(device.GetLineTypeName(), "DASHEDLINE");
}

TEST(DxfDevice, LinesArcsAndRectanglesBecomeTheirEntities) {
  REQUIRE_EZDXF();
  TestDir t;
  const CSchPoint origin(0, 0), corner(1100, 1000);
  Export(t, "shapes.dxf", 0.01, [&](CDxfDevice& d) {
    // This makes the page 1000 high, so at scale 0.01 a point with y = 0 lands at 10 in the file
    // and one with y = 1000 at 0.
    d.SetPageRect(&origin, &corner);
    d.SetLineWidth(1);
    EXPECT_EQ(d.DrawLine(0, 0, 100, 0), 1);
    d.SetLineWidth(3);
    EXPECT_EQ(d.DrawLine(0, 0, 100, 0), 1);
    d.SetLineWidth(1);
    // Left equals right and top lies below bottom: a rectangle without width, given upside down,
    // still counts as drawn.
    EXPECT_EQ(d.DrawRect(CSchRect(100, 300, 100, 200)), 1);
    // The three points lie on the line y = x, so no circle passes through them, and this device
    // answers 0. The drawing-layer device draws a straight line for such points.
    EXPECT_EQ(d.DrawArc(CSchPoint(0, 0), CSchPoint(50, 50), CSchPoint(100, 100)), 0);
    // A half circle about (500, 500) with radius 100. In the file its points are (6, 5), (5, 6)
    // and (4, 5): the flipped y axis puts the middle point, at 400 on the page, above the centre.
    EXPECT_EQ(d.DrawArc(CSchPoint(600, 500), CSchPoint(500, 400), CSchPoint(400, 500)), 1);
    d.SetLineWidth(3);
    EXPECT_EQ(d.DrawArc(CSchPoint(600, 500), CSchPoint(500, 400), CSchPoint(400, 500)), 1);
  });
  EXPECT_EQ(Check({"entities", t.host("work/shapes.dxf")}), "OK\n");
}

TEST(DxfDevice, FillsOutlinesGapsAndClipping) {
  REQUIRE_EZDXF();
  TestDir t;
  const CSchPoint origin(0, 0), corner(1100, 1000);
  Export(t, "fills.dxf", 0.01, [&](CDxfDevice& d) {
    d.SetPageRect(&origin, &corner);
    d.SetLineColor(RGB(255, 0, 0));
    const COLORREF blue = RGB(0, 0, 255), green = RGB(0, 255, 0);
    EXPECT_EQ(d.FillRect(CSchRect(100, 100, 300, 200), &blue), 1);
    EXPECT_EQ(d.GetFillColourIndex(), 7);  // the given fill colour lasts one call
    EXPECT_EQ(d.FillCircle(CSchPoint(500, 500), 40, &green), 1);
    EXPECT_EQ(d.DrawGappedLine(0, 0, 90, 0), 1);
    const CSchRect clip(0, 0, 200, 200);
    // The clip rectangle comes after the fills because the green circle at (500, 500) lies outside
    // it. From here on the line that crosses the clip answers 1, while the circle and the text
    // wholly outside answer 0.
    d.SetClipRect(&clip);
    EXPECT_EQ(d.DrawLine(-50, 100, 500, 100), 1);
    EXPECT_EQ(d.DrawCircle(CSchPoint(500, 500), 10), 0);
    EXPECT_EQ(d.DrawText("x", 500, 500, 100, 'l', 'b', 0, false, nullptr), 0);
  });
  EXPECT_EQ(Check({"fills", t.host("work/fills.dxf")}), "OK\n");
}

TEST(DxfDevice, PagesStackUpwardsWithTheirMargins) {
  TestDir t;
  const CSchPoint origin(0, 0), corner(1100, 850);
  // The limits given at the end hold both pages with their margins: 1100 + 2 * 38 = 1176 wide and
  // 2 * (850 + 2 * 25) = 1800 high.
  const std::string text = Export(t, "pages.dxf", 0.01, [&](CDxfDevice& d) {
    // Page one with margins 38 x 25 spans 0 .. 900 of the drawing; the left
    // edge of its outer border runs from y = -25 to 875 on the page.
    d.BeginPage();
    d.SetPageRect(&origin, &corner);
    d.SetDrawOrigin(38, 25);
    EXPECT_EQ(d.GetVerticalOffset(), 25);
    d.DrawLine(0, -25, 0, 875);
    d.EndPage(false);
    // Ending the page adds the margin of 25 once more, for its other side.
    EXPECT_EQ(d.GetVerticalOffset(), 50);
    // Page two lies above it: 850 + 50 + 25.
    d.BeginPage();
    d.SetPageRect(&origin, &corner);
    d.SetDrawOrigin(38, 25);
    EXPECT_EQ(d.GetVerticalOffset(), 925);
    d.DrawLine(0, -25, 0, 875);
    d.EndPage(true);
  }, CSchRect(0, 0, 1176, 1800));
  // Page one: 850 + 25 + 25 = 900 gives 9, and 850 + 25 - 875 gives 0. Page two: 850 + 925 + 25 =
  // 1800 gives 18, and 850 + 925 - 875 = 900 gives 9. The two borders meet at 9 with neither a gap
  // nor an overlap. The x of 0.38 is the origin of 38 times the scale.
  EXPECT_NE(text.find(" 10\n0.38\n 20\n9\n 11\n0.38\n 21\n0\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" 10\n0.38\n 20\n18\n 11\n0.38\n 21\n9\n"), std::string::npos) << text;
}

TEST(DxfDevice, BowTieIsTwoTrianglesMeetingAtTheCrossing) {
  REQUIRE_EZDXF();
  REQUIRE_SHAPELY();
  TestDir t;
  Export(t, "bowtie.dxf", 1.0, [](CDxfDevice& d) {
    // The edges (0,0)-(10,10) and (10,0)-(0,10) cross at (5, 5), which is not among the given
    // points; the fill has to find it to form the left and the right triangle.
    const CSchPoint pts[4] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    EXPECT_EQ(d.FillPolygon(pts, 4, nullptr), 1);
  });
  EXPECT_EQ(Check({"bowtie", t.host("work/bowtie.dxf")}), "OK\n");
}

TEST(DxfDevice, SmallPolygonsAndClosedPolygonsFillAlike) {
  TestDir t;
  auto count = [](const std::string& text) {
    size_t n = 0;
    // The line break in the pattern keeps the SOLIDLINE names of the prologue and the entities out
    // of the count.
    for (size_t at = text.find("SOLID\n"); at != std::string::npos; at = text.find("SOLID\n", at + 1)) ++n;
    return n;
  };
  const CSchPoint two[2] = {{0, 0}, {10, 10}};
  const CSchPoint three[3] = {{0, 0}, {10, 10}, {20, 0}};
  // The vertex (20, 10) is a notch, so a plain fan from an arbitrary corner could cover area
  // outside the polygon.
  const CSchPoint open[5] = {{0, 0}, {40, 0}, {40, 30}, {20, 10}, {0, 30}};
  const CSchPoint closed[6] = {{0, 0}, {40, 0}, {40, 30}, {20, 10}, {0, 30}, {0, 0}};
  EXPECT_EQ(count(Export(t, "two.dxf", 0.01, [&](CDxfDevice& d) { d.FillPolygon(two, 2, nullptr); })), 0u);
  const std::string tri = Export(t, "three.dxf", 0.01, [&](CDxfDevice& d) { d.FillPolygon(three, 3, nullptr); });
  EXPECT_EQ(count(tri), 1u);
  // The fourth corner repeats the third: (20, 0) on a page of height 0.
  EXPECT_NE(tri.find(" 12\n0.2\n 22\n0\n 32\n0.0\n 13\n0.2\n 23\n0\n"), std::string::npos) << tri;
  const std::string a = Export(t, "open.dxf", 0.01, [&](CDxfDevice& d) { d.FillPolygon(open, 5, nullptr); });
  const std::string b = Export(t, "closed.dxf", 0.01, [&](CDxfDevice& d) { d.FillPolygon(closed, 6, nullptr); });
  // A simple polygon of n corners splits into n - 2 triangles, here 5 - 2 = 3. The repeated first
  // point of the closed form must add no triangle and change no byte.
  EXPECT_EQ(count(a), 3u);
  EXPECT_EQ(a, b);
}

TEST(DxfDevice, RandomSimplePolygonsAreCoveredExactlyOnce) {
  REQUIRE_EZDXF();
  REQUIRE_SHAPELY();
  TestDir t;
  std::mt19937 rng(4711);
  std::ofstream listing(t.host("work/polygons.txt"));
  const int kPolygons = 30;
  for (int k = 0; k < kPolygons; ++k) {
    // Star-shaped about (2000, 2000): one vertex per sector of the turn, so
    // the angles strictly increase; radii 400..1500.
    const int n = 4 + static_cast<int>(rng() % 12);
    std::vector<CSchPoint> pts;
    for (int i = 0; i < n; ++i) {
      const double sector = 6.283185307179586 / n;
      // The vertex stays between 0.1 and 0.9 of its sector, so neighbours are at least a fifth of
      // a sector apart and do not fall together when the coordinates are cut to integers.
      const double a = sector * (i + 0.1 + 0.8 * (rng() % 1000) / 1000.0);
      const double r = 400 + rng() % 1100;
      pts.emplace_back(static_cast<int>(2000 + r * std::cos(a)), static_cast<int>(2000 + r * std::sin(a)));
    }
    // Line k of the listing belongs to poly<k>.dxf; the script gets the listing and the common
    // start of the file names.
    for (const CSchPoint& p : pts) listing << p.x << ' ' << p.y << ' ';
    listing << '\n';
    Export(t, "poly" + std::to_string(k) + ".dxf", 0.01, [&](CDxfDevice& d) {
      d.FillPolygon(pts.data(), static_cast<int>(pts.size()), nullptr);
    });
  }
  listing.close();
  // The 30 in the expected output is kPolygons and has to change with it.
  EXPECT_EQ(Check({"polygons", t.host("work/polygons.txt"), t.host("work/poly")}), "30\nOK\n");
}

TEST(DxfDevice, TextsArePlacedByTheirHeight) {
  REQUIRE_EZDXF();
  TestDir t;
  const CSchPoint origin(0, 0), corner(1100, 1000);
  Export(t, "text.dxf", 0.01, [&](CDxfDevice& d) {
    d.SetPageRect(&origin, &corner);
    CFontDesc font;
    font.face = "Arial";
    font.height = 100;
    d.SetFont(font);
    // Angles are in tenths of a degree, so 1800 is half a turn and 900 a quarter turn. The font
    // height of 100 becomes 1 in the file.
    EXPECT_EQ(d.DrawText("AB", 100, 100, 100, 'l', 'b', 1800, false, nullptr), 1);
    EXPECT_EQ(d.DrawText("ABCD", 300, 100, 100, 'c', 't', 0, false, nullptr), 1);
    EXPECT_EQ(d.DrawText("AB", 100, 100, 100, 'l', 't', 900, true, nullptr), 1);
  });
  EXPECT_EQ(Check({"text", t.host("work/text.dxf")}), "OK\n");
}

TEST(DxfDevice, ZeroFontHeightShiftsNothing) {
  TestDir t;
  const std::string text = Export(t, "zero.dxf", 1.0, [](CDxfDevice& d) {
    CFontDesc font;
    font.height = 0;
    d.SetFont(font);
    // The text is still written and answers 1; a shift worked out from a height of 0 is 0,
    // whatever the justification letters ask for.
    EXPECT_EQ(d.DrawText("ABC", 10, 0, 100, 'r', 'x', 0, false, nullptr), 1);
  });
  // Height 0: both alignment points at (10, 0).
  EXPECT_NE(text.find("TEXT\n  8\n0\n 62\n7\n 10\n10\n 20\n0\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" 11\n10\n 21\n0\n"), std::string::npos) << text;
}

// A text of two lines stays one TEXT whose value holds both lines: a line
// break written into the group would end the value and break the file.
TEST(DxfDevice, LineBreaksInATextKeepTheFileReadable) {
  REQUIRE_EZDXF();
  TestDir t;
  Export(t, "lines.dxf", 0.01, [](CDxfDevice& d) {
    CFontDesc font;
    font.height = 100;
    d.SetFont(font);
    EXPECT_EQ(d.DrawText("Value shown\nin two lines", 100, 100, 100, 'l', 'b', 0, false, nullptr), 1);
    // Each control character becomes one space, so the pair of carriage return and line feed
    // leaves two spaces in the value.
    EXPECT_EQ(d.DrawText("CR\r\nLF", 100, 300, 100, 'l', 'b', 0, false, nullptr), 1);
  });
  EXPECT_EQ(Check({"textvalues", t.host("work/lines.dxf")}), "Value shown in two lines\nCR  LF\nOK\n");
}

}  // namespace dxf_device_test
}  // namespace

namespace {
namespace dxf_device_test {

// A solid head in the line colour (an arrow head of kind 1) is outlined once
// the line width is above 0, though width 1 writes no polyline width; width
// 0 and no fill colour write the SOLID alone. Page height 100, scale 1: the
// corners (0,0), (10,0), (0,10) map to (0,100), (10,100), (0,90); red is
// colour number 1.
TEST(DxfDevice, SolidTriangleIsOutlinedFromLineWidthOne) {
  TestDir t;
  const CSchPoint origin(0, 0), corner(100, 100);
  const CSchPoint a(0, 0), b(10, 0), c(0, 10);
  const COLORREF red = RGB(255, 0, 0);
  auto triangle = [&](const std::string& name, int width, bool fill) {
    return Export(t, name, 1.0, [&](CDxfDevice& d) {
      d.SetPageRect(&origin, &corner);
      d.SetLineColor(red);
      d.SetLineWidth(width);
      EXPECT_EQ(d.FillTriangle(a, b, c, fill ? &red : nullptr), 1);
    });
  };
  // The 1 in group 70 marks the polyline as closed, so three vertices are enough and the first
  // corner is not repeated. There are no width groups at line width 1.
  const std::string outline =
      "  0\nPOLYLINE\n  8\n0\n  6\nSOLIDLINE\n 62\n1\n 66\n  1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 70\n1\n"
      "  0\nVERTEX\n  8\n0\n 10\n0\n 20\n100\n 30\n0.0\n"
      "  0\nVERTEX\n  8\n0\n 10\n10\n 20\n100\n 30\n0.0\n"
      "  0\nVERTEX\n  8\n0\n 10\n0\n 20\n90\n 30\n0.0\n"
      "  0\nSEQEND\n  0\nENDSEC\n";
  const std::string one = triangle("w1.dxf", 1, true);
  const std::string tail = outline + "  0\nEOF\n";
  // The sizes are unsigned: without this stop a text shorter than the tail would make the
  // subtraction below wrap around and substr throw.
  ASSERT_GE(one.size(), tail.size());
  // Comparing the end of the file also fixes the order: the outline is the last entity, written
  // after the SOLID.
  EXPECT_EQ(one.substr(one.size() - tail.size()), tail) << one;
  // The first and the last find agree only if there is a single polyline.
  EXPECT_EQ(one.find("POLYLINE"), one.rfind("POLYLINE"));
  // Each case takes away one of the two conditions for the outline: first the line width, then the
  // fill colour.
  for (const auto& [name, width, fill] : {std::tuple{"w0.dxf", 0, true}, std::tuple{"nofill.dxf", 1, false}}) {
    const std::string text = triangle(name, width, fill);
    EXPECT_NE(text.find("SOLID\n"), std::string::npos) << name;
    EXPECT_EQ(text.find("POLYLINE"), std::string::npos) << name << text;
  }
}

// A polyline of fewer than two points writes nothing and answers 1.
TEST(DxfDevice, PolylineOfOnePointWritesNothing) {
  TestDir t;
  const CSchPoint one[1] = {{5, 5}};
  const std::string empty = Export(t, "none.dxf", 0.01, [](CDxfDevice&) {});
  const std::string text = Export(t, "one.dxf", 0.01, [&](CDxfDevice& d) {
    EXPECT_EQ(d.DrawPolyline(one, 1), 1);
    EXPECT_EQ(d.DrawPolyline(one, 0), 1);
    // The wider line is tried too, and setting the width must not write anything by itself.
    d.SetLineWidth(3);
    EXPECT_EQ(d.DrawPolyline(one, 1), 1);
  });
  // The whole file is compared with that of an empty drawing, so even a polyline header without
  // vertices would be noticed.
  EXPECT_EQ(text, empty);
  CDxfDevice none(nullptr, 0.01);
  // Without a file the answer is 0 even for a single point: the missing file outweighs the rule
  // for too few points.
  EXPECT_EQ(none.DrawPolyline(one, 1), 0);
}

}  // namespace dxf_device_test
}  // namespace
