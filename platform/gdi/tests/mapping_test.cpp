// Mapping modes: conversions, rounding, the isotropic adjustment, and
// drawing under a mapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/memdc_fixture.h"

using kstv::gditest::MemDc;

namespace {
namespace mapping_test {

struct Mapping {
  int mode;
  POINT windowOrg;
  SIZE windowExt;
  POINT viewportOrg;
  SIZE viewportExt;
};

void Apply(HDC dc, const Mapping& m) {
  SetMapMode(dc, m.mode);
  SetWindowExtEx(dc, m.windowExt.cx, m.windowExt.cy, nullptr);
  SetViewportExtEx(dc, m.viewportExt.cx, m.viewportExt.cy, nullptr);
  SetWindowOrgEx(dc, m.windowOrg.x, m.windowOrg.y, nullptr);
  SetViewportOrgEx(dc, m.viewportOrg.x, m.viewportOrg.y, nullptr);
}

TEST(MappingTest, LogicalToDeviceRoundsHalvesAwayFromZero) {
  HDC dc = CreateCompatibleDC(nullptr);
  // Expected values: device = vOrg + (L - wOrg) * vExt / wExt, the quotient
  // rounded to nearest with halves away from zero.
  struct Case {
    Mapping m;
    POINT in;
    POINT out;
  };
  const Case cases[] = {
      {{MM_TEXT, {10, 20}, {1, 1}, {3, 4}, {1, 1}}, {0, 0}, {-7, -16}},
      {{MM_ANISOTROPIC, {0, 0}, {4, 4}, {0, 0}, {2, 2}}, {1, -1}, {1, -1}},      // 0.5 -> 1, -0.5 -> -1
      {{MM_ANISOTROPIC, {0, 0}, {4, 4}, {0, 0}, {2, 2}}, {3, 5}, {2, 3}},        // 1.5 -> 2, 2.5 -> 3
      {{MM_ANISOTROPIC, {0, 0}, {3, 3}, {0, 0}, {2, 2}}, {1, 4}, {1, 3}},        // 0.67 -> 1, 2.67 -> 3
      {{MM_ANISOTROPIC, {0, 0}, {3000, 3000}, {0, 0}, {100, -50}}, {45, 45}, {2, -1}},  // 1.5 -> 2, -0.75 -> -1
      {{MM_ANISOTROPIC, {100, 100}, {10, 10}, {50, 60}, {20, -20}}, {101, 101}, {52, 58}},
      // MM_LOMETRIC at 96 dpi: 254 tenths of a millimetre are 96 pixels, y up.
      {{MM_LOMETRIC, {0, 0}, {1, 1}, {0, 0}, {1, 1}}, {254, 254}, {96, -96}},
      {{MM_LOENGLISH, {0, 0}, {1, 1}, {0, 0}, {1, 1}}, {100, -50}, {96, 48}},
      {{MM_HIMETRIC, {0, 0}, {1, 1}, {0, 0}, {1, 1}}, {2540, 0}, {96, 0}},
      {{MM_TWIPS, {0, 0}, {1, 1}, {0, 0}, {1, 1}}, {1440, 720}, {96, -48}},
  };
  for (const Case& c : cases) {
    Apply(dc, c.m);
    POINT p = c.in;
    ASSERT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p.x, c.out.x) << "mode " << c.m.mode << " in " << c.in.x;
    EXPECT_EQ(p.y, c.out.y) << "mode " << c.m.mode << " in " << c.in.y;
  }
  // DPtoLP is the inverse where the scale allows it.
  Apply(dc, {MM_ANISOTROPIC, {100, 100}, {10, 10}, {50, 60}, {20, -20}});
  POINT q{52, 58};
  ASSERT_TRUE(DPtoLP(dc, &q, 1));
  EXPECT_EQ(q.x, 101);
  EXPECT_EQ(q.y, 101);
  EXPECT_FALSE(LPtoDP(dc, nullptr, 1));
  EXPECT_FALSE(LPtoDP(dc, &q, -1));
  EXPECT_TRUE(LPtoDP(dc, nullptr, 0));
  DeleteDC(dc);
}

TEST(MappingTest, IsotropicShrinksTheViewportExtentOfTheLargerScale) {
  HDC dc = CreateCompatibleDC(nullptr);
  struct Case {
    SIZE window, viewport, expected;
  };
  const Case cases[] = {
      {{100, 100}, {200, -50}, {50, -50}},    // x scale 2 > y scale 0.5: x shrinks
      {{100, 200}, {300, 300}, {150, 300}},   // 3 > 1.5
      {{100, 200}, {100, 400}, {100, 200}},   // y scale 2 > 1: y shrinks
      {{3000, 3000}, {641, 481}, {481, 481}},
      {{-100, 100}, {200, 200}, {200, 200}},  // signs do not count
      {{7, 3}, {10, 10}, {10, 4}},            // 3 * 10 / 7 = 4.29 -> 4
  };
  for (const Case& c : cases) {
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, c.window.cx, c.window.cy, nullptr);
    SetViewportExtEx(dc, c.viewport.cx, c.viewport.cy, nullptr);
    SIZE v{};
    GetViewportExtEx(dc, &v);
    EXPECT_EQ(v.cx, c.expected.cx) << c.window.cx << "x" << c.window.cy;
    EXPECT_EQ(v.cy, c.expected.cy) << c.window.cx << "x" << c.window.cy;
    SIZE w{};
    GetWindowExtEx(dc, &w);
    EXPECT_EQ(w.cx, c.window.cx);
    SetMapMode(dc, MM_TEXT);
  }
  DeleteDC(dc);
}

TEST(MappingTest, ExtentsAreFixedOutsideTheScalableModesAndNeverZero) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_LOMETRIC);
  SIZE before{}, after{}, old{};
  GetWindowExtEx(dc, &before);
  // Accepted but ignored.
  EXPECT_TRUE(SetWindowExtEx(dc, 5, 5, &old));
  GetWindowExtEx(dc, &after);
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_EQ(old.cx, before.cx);
  // MM_ANISOTROPIC keeps the extents of the mode before it.
  SetMapMode(dc, MM_ANISOTROPIC);
  GetWindowExtEx(dc, &after);
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 5, nullptr));
  EXPECT_FALSE(SetViewportExtEx(dc, 5, 0, nullptr));
  EXPECT_TRUE(SetViewportExtEx(dc, 10, 20, nullptr));
  EXPECT_TRUE(ScaleViewportExtEx(dc, 3, 2, 1, 4, &old));
  EXPECT_EQ(old.cx, 10);
  GetViewportExtEx(dc, &after);
  EXPECT_EQ(after.cx, 15);
  EXPECT_EQ(after.cy, 5);
  EXPECT_FALSE(ScaleViewportExtEx(dc, 1, 0, 1, 1, nullptr));
  POINT o{};
  EXPECT_TRUE(OffsetViewportOrgEx(dc, 3, 4, nullptr));
  EXPECT_TRUE(OffsetViewportOrgEx(dc, 1, 1, &o));
  EXPECT_EQ(o.x, 3);
  GetViewportOrgEx(dc, &o);
  EXPECT_EQ(o.y, 5);
  DeleteDC(dc);
}

TEST(MappingTest, FiguresAreDrawnInDeviceUnitsAfterMapping) {
  MemDc m(12, 12);
  // Two device pixels per logical unit, y growing upwards from the bottom.
  SetMapMode(m.hdc(), MM_ANISOTROPIC);
  SetWindowExtEx(m.hdc(), 1, 1, nullptr);
  SetViewportExtEx(m.hdc(), 2, -2, nullptr);
  SetViewportOrgEx(m.hdc(), 0, 12, nullptr);
  RECT r{1, 1, 3, 2};  // device x 2..6, y 10..8
  FillRect(m.hdc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(m.Row(7), "............");
  EXPECT_EQ(m.Row(8), "..####......");
  EXPECT_EQ(m.Row(9), "..####......");
  EXPECT_EQ(m.Row(10), "............");
  // Pen widths are logical too, except width 0: one pixel always. Counted
  // across the middle of a horizontal line (the caps of wide pens reach
  // past the ends, so the ends are not looked at).
  const int widths[][2] = {{0, 1}, {1, 2}, {3, 6}};
  for (const auto& w : widths) {
    RECT all{0, 0, 12, 12};
    SetMapMode(m.hdc(), MM_TEXT);
    SetViewportOrgEx(m.hdc(), 0, 0, nullptr);
    FillRect(m.hdc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetMapMode(m.hdc(), MM_ANISOTROPIC);
    SetWindowExtEx(m.hdc(), 1, 1, nullptr);
    SetViewportExtEx(m.hdc(), 2, 2, nullptr);
    HPEN pen = CreatePen(PS_SOLID, w[0], RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(m.hdc(), pen);
    MoveToEx(m.hdc(), 0, 3, nullptr);
    LineTo(m.hdc(), 6, 3);
    SelectObject(m.hdc(), old);
    DeleteObject(pen);
    int rows = 0;
    for (int y = 0; y < 12; ++y) rows += m.Row(y)[6] == '#';
    EXPECT_EQ(rows, w[1]) << "width " << w[0];
  }
  // The current position is kept in logical units.
  MoveToEx(m.hdc(), 5, 5, nullptr);
  POINT cur{};
  GetCurrentPositionEx(m.hdc(), &cur);
  EXPECT_EQ(cur.x, 5);
}

TEST(MappingTest, ArcsKeepTheirDirectionInDeviceSpaceUnderAFlippedMapping) {
  // Counterclockwise from the right end of the horizontal diameter to the
  // left end is the upper half as the device shows it.
  MemDc plain(21, 21);
  ASSERT_TRUE(Arc(plain.hdc(), 0, 0, 20, 20, 20, 10, 0, 10));
  MemDc flipped(21, 21);
  HDC dc = flipped.hdc();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 1, -1, nullptr);
  SetViewportOrgEx(dc, 0, 20, nullptr);  // device y = 20 - logical y
  ASSERT_TRUE(Arc(dc, 0, 20, 20, 0, 20, 10, 0, 10));
  int upper = 0, lower = 0;
  for (int y = 0; y < 21; ++y) {
    EXPECT_EQ(flipped.Row(y), plain.Row(y)) << y;
    for (char c : plain.Row(y)) {
      if (y < 9) upper += c == '#';
      if (y > 11) lower += c == '#';
    }
  }
  EXPECT_GT(upper, 20);
  EXPECT_EQ(lower, 0);
}

}  // namespace mapping_test
}  // namespace
