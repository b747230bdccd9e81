// Regions: combination, canonical form, hit tests, painting and clipping.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi.h"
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
