// Regions: combination, canonical form, hit tests, painting and clipping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiinternal.h"
#include "platform/gdi/tests/memdc_fixture.h"

using kstv::gditest::MemDc;

namespace {
namespace region_test {

// Which of the points of a 6x6 grid are in the region, as rows of '#'/'.'.
std::vector<std::string> Map(HRGN rgn, int size = 6) {
  std::vector<std::string> rows;
  for (int y = 0; y < size; ++y) {
    std::string s;
    for (int x = 0; x < size; ++x) s += PtInRegion(rgn, x, y) ? '#' : '.';
    rows.push_back(s);
  }
  return rows;
}

TEST(RegionTest, CombineRgnGivesEachModesPixelsAndType) {
  // a = (0,0)-(4,4), b = (2,2)-(6,6): they share the square (2,2)-(4,4).
  HRGN a = CreateRectRgn(0, 0, 4, 4);
  HRGN b = CreateRectRgn(2, 2, 6, 6);
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    int type;
    std::vector<std::string> map;
  };
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, {"......", "......", "..##..", "..##..", "......", "......"}},
      {RGN_OR, COMPLEXREGION, {"####..", "####..", "######", "######", "..####", "..####"}},
      {RGN_XOR, COMPLEXREGION, {"####..", "####..", "##..##", "##..##", "..####", "..####"}},
      {RGN_DIFF, COMPLEXREGION, {"####..", "####..", "##....", "##....", "......", "......"}},
      {RGN_COPY, SIMPLEREGION, {"####..", "####..", "####..", "####..", "......", "......"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
    EXPECT_EQ(Map(d), c.map) << c.mode;
  }
  // Disjoint AND is empty.
  HRGN far = CreateRectRgn(10, 10, 12, 12);
  EXPECT_EQ(CombineRgn(d, a, far, RGN_AND), NULLREGION);
  RECT box{1, 1, 1, 1};
  EXPECT_EQ(GetRgnBox(d, &box), NULLREGION);
  EXPECT_EQ(box.right, 0);
  // Bad arguments.
  EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(nullptr, a, b, RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(d, a, b, 0), ERROR);
  EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_COPY), SIMPLEREGION);  // COPY needs no second source
  for (HRGN r : {a, b, d, far}) DeleteObject(r);
}

TEST(RegionTest, SamePixelsMakeEqualRegionsWhateverTheirHistory) {
  // Two halves side by side are one rectangle again.
  HRGN left = CreateRectRgn(0, 0, 3, 5);
  HRGN right = CreateRectRgn(3, 0, 6, 5);
  HRGN whole = CreateRectRgn(0, 0, 6, 5);
  HRGN joined = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(joined, left, right, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(joined, whole));
  EXPECT_FALSE(EqualRgn(joined, left));
  EXPECT_EQ(GetRegionData(joined, 0, nullptr), sizeof(RGNDATAHEADER) + sizeof(RECT));
  // Rectangles are normalised; an empty one is a null region.
  HRGN flipped = CreateRectRgn(6, 5, 0, 0);
  EXPECT_TRUE(EqualRgn(flipped, whole));
  HRGN empty = CreateRectRgn(3, 3, 3, 9);
  RECT box{};
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  // Offset and the hit tests.
  EXPECT_EQ(OffsetRgn(whole, 10, 1), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(whole, 10, 1));
  EXPECT_FALSE(PtInRegion(whole, 16, 1));  // right edge excluded
  RECT touching{16, 0, 20, 9};
  RECT overlapping{15, 5, 20, 9};
  EXPECT_FALSE(RectInRegion(whole, &touching));
  EXPECT_TRUE(RectInRegion(whole, &overlapping));
  EXPECT_TRUE(SetRectRgn(whole, 0, 0, 1, 1));
  EXPECT_TRUE(PtInRegion(whole, 0, 0));
  EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
  EXPECT_EQ(OffsetRgn(nullptr, 1, 1), ERROR);
  for (HRGN r : {left, right, whole, joined, flipped, empty}) DeleteObject(r);
}

TEST(RegionTest, EllipticAndPolygonRegionsStayInsideTheirBoxes) {
  HRGN e = CreateEllipticRgn(0, 0, 20, 10);
  RECT box{};
  EXPECT_EQ(GetRgnBox(e, &box), COMPLEXREGION);
  EXPECT_GE(box.left, 0);
  EXPECT_GE(box.top, 0);
  EXPECT_LE(box.right, 20);
  EXPECT_LE(box.bottom, 10);
  EXPECT_TRUE(PtInRegion(e, 10, 5));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  // Symmetric about the centre lines.
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      EXPECT_EQ(PtInRegion(e, x, y), PtInRegion(e, 19 - x, y)) << x << "," << y;
      EXPECT_EQ(PtInRegion(e, x, y), PtInRegion(e, x, 9 - y)) << x << "," << y;
    }
  }
  POINT tri[3] = {{0, 0}, {8, 0}, {0, 8}};
  HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(PtInRegion(t, 1, 1));
  EXPECT_FALSE(PtInRegion(t, 7, 7));
  EXPECT_EQ(CreatePolygonRgn(tri, 1, ALTERNATE), nullptr);
  EXPECT_EQ(CreatePolygonRgn(tri, 3, 7), nullptr);
  EXPECT_EQ(CreatePolygonRgn(nullptr, 3, WINDING), nullptr);
  DeleteObject(e);
  DeleteObject(t);
}

// The rectangles of a region, in its banded order.
std::vector<RECT> RectsOf(HRGN rgn) {
  const DWORD size = GetRegionData(rgn, 0, nullptr);
  std::vector<char> bytes(size);
  auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
  if (size < sizeof(RGNDATAHEADER) || GetRegionData(rgn, size, data) != size) return {};
  const RECT* first = reinterpret_cast<const RECT*>(data->Buffer);
  return std::vector<RECT>(first, first + data->rdh.nCount);
}

// Polygons a million pixels high: their regions come out band by band as
// the pixel rule gives them (a pixel is in when its corner point is, left
// and top edges in, right and bottom ones out), in time that follows their
// rectangles rather than the square of their count.
TEST(RegionTest, PolygonsAMillionPixelsHighGiveTheirBandsExactly) {
  constexpr LONG kM = 1000000;
  struct Case {
    const char* name;
    std::vector<POINT> points;
    std::vector<int> counts;
    int fillMode;
    std::vector<RECT> expected;
  };
  const std::vector<Case> cases = {
      // An L of two arms 10 pixels thick: one band for each.
      {"L", {{0, 0}, {kM, 0}, {kM, 10}, {10, 10}, {10, kM}, {0, kM}}, {6}, ALTERNATE,
       {{0, 0, kM, 10}, {0, 10, 10, kM}}},
      // Two overlapping squares, (0,0)-(800000,800000) and
      // (400000,400000)-(kM,kM), both drawn the same way round: alternate
      // leaves their overlap out, winding fills it.
      {"squares alternate",
       {{0, 0}, {800000, 0}, {800000, 800000}, {0, 800000}, {400000, 400000}, {kM, 400000}, {kM, kM}, {400000, kM}},
       {4, 4}, ALTERNATE,
       {{0, 0, 800000, 400000}, {0, 400000, 400000, 800000}, {800000, 400000, kM, 800000}, {400000, 800000, kM, kM}}},
      {"squares winding",
       {{0, 0}, {800000, 0}, {800000, 800000}, {0, 800000}, {400000, 400000}, {kM, 400000}, {kM, kM}, {400000, kM}},
       {4, 4}, WINDING, {{0, 0, 800000, 400000}, {0, 400000, kM, 800000}, {400000, 800000, kM, kM}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HRGN rgn = CreatePolyPolygonRgn(c.points.data(), c.counts.data(), static_cast<int>(c.counts.size()), c.fillMode);
    ASSERT_NE(rgn, nullptr);
    const std::vector<RECT> rects = RectsOf(rgn);
    ASSERT_EQ(rects.size(), c.expected.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_EQ(rects[i].left, c.expected[i].left) << i;
      EXPECT_EQ(rects[i].top, c.expected[i].top) << i;
      EXPECT_EQ(rects[i].right, c.expected[i].right) << i;
      EXPECT_EQ(rects[i].bottom, c.expected[i].bottom) << i;
    }
    DeleteObject(rgn);
  }
  // The triangle (0,0), (kM,kM), (0,kM): row y holds the pixels 0 <= x < y
  // (x = y lies on its right edge), so row 0 is empty and each row after it
  // is a band of its own, one pixel wider than the last: kM - 1 bands.
  const POINT triangle[] = {{0, 0}, {kM, kM}, {0, kM}};
  HRGN rgn = CreatePolygonRgn(triangle, 3, ALTERNATE);
  ASSERT_NE(rgn, nullptr);
  const std::vector<RECT> rects = RectsOf(rgn);
  ASSERT_EQ(rects.size(), static_cast<std::size_t>(kM - 1));
  std::size_t wrong = 0;
  for (LONG y = 1; y < kM; ++y) {
    const RECT& r = rects[static_cast<std::size_t>(y - 1)];
    if (r.left != 0 || r.top != y || r.right != y || r.bottom != y + 1) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  DeleteObject(rgn);
}

// A polygon's region built within bounds (as a metafile's clip path is
// built within the device) holds the pixels of the whole region that lie in
// bounds, and no others: the whole region cut by an AND with the bounds is
// the expected value, through the region sweep instead of the scan.
TEST(RegionTest, APolygonRegionWithinBoundsIsTheWholeRegionCutThere) {
  const std::vector<POINT> teeth = {{0, 0}, {1000, 0}, {1000, 1000}, {900, 40}, {700, 1000}, {500, 10},
                                    {300, 1000}, {100, 30}, {0, 1000}};
  const std::vector<POINT> twice = {{0, 0}, {600, 0}, {600, 600}, {0, 600}, {200, 200}, {900, 250}, {500, 950}};
  const std::vector<RECT> bounds = {{0, 0, 32, 24}, {480, 400, 532, 424}, {-10, -10, 5, 5}, {990, 990, 1010, 1010},
                                    {2000, 0, 2010, 10}, {-50, 300, 1050, 330}};
  for (const auto& [points, counts] : {std::pair{teeth, std::vector<int>{9}}, std::pair{twice, std::vector<int>{4, 3}}})
    for (int mode : {ALTERNATE, WINDING})
      for (const RECT& b : bounds) {
        SCOPED_TRACE(testing::Message() << points.size() << " points, mode " << mode << ", bounds " << b.left << ","
                                        << b.top << "," << b.right << "," << b.bottom);
        HRGN whole = CreatePolyPolygonRgn(points.data(), counts.data(), static_cast<int>(counts.size()), mode);
        HRGN box = CreateRectRgnIndirect(&b);
        HRGN expected = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(expected, whole, box, RGN_AND);
        HRGN within = kstv::gdi::PolyPolygonRegionWithin(points.data(), counts.data(),
                                                         static_cast<int>(counts.size()), mode, b);
        ASSERT_NE(within, nullptr);
        EXPECT_TRUE(EqualRgn(within, expected));
        for (HRGN r : {whole, box, expected, within}) DeleteObject(r);
      }
}

TEST(RegionTest, FillFrameAndInvertPaintTheRegionsPixels) {
  MemDc m(8, 6);
  HRGN r = CreateRectRgn(1, 1, 7, 5);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(FrameRgn(m.hdc(), r, black, 1, 1));
  EXPECT_EQ(m.Row(0), "........");
  EXPECT_EQ(m.Row(1), ".######.");
  EXPECT_EQ(m.Row(2), ".#....#.");
  EXPECT_EQ(m.Row(4), ".######.");
  EXPECT_TRUE(InvertRgn(m.hdc(), r));
  EXPECT_EQ(m.Row(1), "........");
  EXPECT_EQ(m.Row(2), "..####..");
  // Regions are in logical units.
  SetViewportOrgEx(m.hdc(), -1, 0, nullptr);
  EXPECT_TRUE(FillRgn(m.hdc(), r, black));
  EXPECT_EQ(m.Row(3), "######..");
  EXPECT_FALSE(FillRgn(m.hdc(), r, nullptr));
  EXPECT_FALSE(FillRgn(m.hdc(), nullptr, black));
  EXPECT_FALSE(FrameRgn(m.hdc(), r, black, 0, 1));
  DeleteObject(r);
}

TEST(RegionTest, ClipRegionsCombineAndAreCopiedIn) {
  MemDc m(8, 2);
  HRGN left = CreateRectRgn(0, 0, 4, 2);
  HRGN mid = CreateRectRgn(2, 0, 6, 2);
  EXPECT_EQ(SelectClipRgn(m.hdc(), left), SIMPLEREGION);
  // The DC keeps its own copy: changing the region later does nothing.
  OffsetRgn(left, 4, 0);
  EXPECT_EQ(ExtSelectClipRgn(m.hdc(), mid, RGN_XOR), COMPLEXREGION);  // 0,1 and 4,5
  RECT all{0, 0, 8, 2};
  FillRect(m.hdc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(m.Row(0), "##..##..");
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(m.hdc(), got), 1);
  EXPECT_TRUE(PtInRegion(got, 4, 0));
  EXPECT_FALSE(PtInRegion(got, 2, 0));
  EXPECT_EQ(ExtSelectClipRgn(m.hdc(), nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(m.hdc(), got), 0);
  EXPECT_EQ(ExtSelectClipRgn(m.hdc(), nullptr, RGN_AND), ERROR);
  // SelectObject with a region is SelectClipRgn.
  EXPECT_EQ(SelectObject(m.hdc(), mid), reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SIMPLEREGION)));
  EXPECT_EQ(PtVisible(m.hdc(), 1, 0), FALSE);
  EXPECT_EQ(PtVisible(m.hdc(), 2, 0), TRUE);
  RECT inside{3, 0, 4, 1};
  EXPECT_TRUE(RectVisible(m.hdc(), &inside));
  for (HRGN r : {left, mid, got}) DeleteObject(r);
}

}  // namespace region_test
}  // namespace
