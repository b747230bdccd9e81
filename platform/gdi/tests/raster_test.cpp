// Pixel rules of the raster engine, checked against pictures and values
// worked out by hand from the drawing rules (noted at each case).
#include "platform/gdi/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gditypes.h"
#include "platform/gdi/raster_impl.h"

namespace r = kstv::raster;
using r::Pixel;

namespace {
namespace raster_test {

namespace {

constexpr Pixel kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr Pixel kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// A small surface with its draw state; pictures use one character a pixel:
// '.' white, '#' black, 'r' red, 'g' green, 'b' blue, '?' anything else.
struct Canvas {
  std::vector<Pixel> px;
  r::DrawState st;
  Canvas(int w, int h, Pixel fill = kWhite, bool mono = false) : px(static_cast<std::size_t>(w) * h, fill) {
    st.surface = r::Surface{px.data(), w, h, w, mono};
  }
  Pixel at(int x, int y) const { return px[static_cast<std::size_t>(y) * st.surface.width + x]; }
  void set(int x, int y, Pixel v) { px[static_cast<std::size_t>(y) * st.surface.width + x] = v; }
  std::string art() const {
    std::string s;
    for (int y = 0; y < st.surface.height; ++y) {
      for (int x = 0; x < st.surface.width; ++x) {
        switch (at(x, y)) {
          case kWhite: s += '.'; break;
          case kBlack: s += '#'; break;
          case kRed: s += 'r'; break;
          case kGreen: s += 'g'; break;
          case kBlue: s += 'b'; break;
          default: s += '?'; break;
        }
      }
      s += '\n';
    }
    return s;
  }
  std::set<std::pair<int, int>> where(Pixel v) const {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < st.surface.height; ++y)
      for (int x = 0; x < st.surface.width; ++x)
        if (at(x, y) == v) out.insert({x, y});
    return out;
  }
};

std::string Art(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* row : rows) (s += row) += '\n';
  return s;
}

r::Pen MakePen(DWORD color, int style = PS_SOLID, int width = 1) { return r::Pen{style, width, color}; }
r::Brush Solid(DWORD color) { return r::Brush{BS_SOLID, color, 0, nullptr}; }
r::Brush Hollow() { return r::Brush{BS_NULL, 0, 0, nullptr}; }

// A background where every pixel differs from its neighbours, so an
// operation applied twice to any pixel shows.
void Speckle(Canvas& c) {
  for (int y = 0; y < c.st.surface.height; ++y)
    for (int x = 0; x < c.st.surface.width; ++x) c.set(x, y, (static_cast<Pixel>(x * 73 + y * 151) * 2654435761u) & 0xFFFFFF);
}

}  // namespace

// --- raster operations ---------------------------------------------------------------

// With pen = 0b1100 and destination = 0b1010 in every nibble, bit k of the
// result is the operation's truth-table entry for (P, D) = (k>>1, k&1),
// which is what the R2 code minus one encodes: the result nibble must be
// code-1. The same trick with P=0xF0, S=0xCC, D=0xAA gives back the index of
// a ternary operation.
TEST(RasterRop, BinaryOperationsFollowTheirTruthTables) {
  for (int code = R2_BLACK; code <= R2_WHITE; ++code) {
    Pixel got = r::Rop2(code, 0xCCCCCC, 0xAAAAAA);
    EXPECT_EQ(got, static_cast<Pixel>(code - 1) * 0x111111u) << "R2 code " << code;
  }
  for (int idx = 0; idx < 256; ++idx) {
    Pixel got = r::Rop3(static_cast<std::uint8_t>(idx), 0xF0F0F0, 0xCCCCCC, 0xAAAAAA);
    EXPECT_EQ(got, static_cast<Pixel>(idx) * 0x010101u) << "ROP3 index " << idx;
  }
}

// Each R2 mode drawn as a one-pixel line on a known pixel pair, with the
// result written out from the mode's documented meaning.
TEST(RasterRop, EachModeOnAKnownPixelPair) {
  const Pixel P = 0x3366CC, D = 0x0F5AF0;  // pen (as a pixel) and destination
  struct Case {
    int mode;
    Pixel want;
  } cases[] = {
      {R2_BLACK, 0},           {R2_NOTMERGEPEN, ~(P | D)}, {R2_MASKNOTPEN, ~P & D}, {R2_NOTCOPYPEN, ~P},
      {R2_MASKPENNOT, P & ~D}, {R2_NOT, ~D},               {R2_XORPEN, P ^ D},      {R2_NOTMASKPEN, ~(P & D)},
      {R2_MASKPEN, P & D},     {R2_NOTXORPEN, ~(P ^ D)},   {R2_NOP, D},             {R2_MERGENOTPEN, ~P | D},
      {R2_COPYPEN, P},         {R2_MERGEPENNOT, P | ~D},   {R2_MERGEPEN, P | D},    {R2_WHITE, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    Canvas cv(3, 1, D);
    cv.st.rop2 = c.mode;
    r::Line(cv.st, MakePen(r::ColorFromPixel(P)), 1, 0, 2, 0);
    EXPECT_EQ(cv.at(1, 0), c.want & 0xFFFFFF) << "mode " << c.mode;
    EXPECT_EQ(cv.at(0, 0), D);
    EXPECT_EQ(cv.at(2, 0), D) << "the last pixel of a line is left out";
  }
}

// Every figure drawn twice in XOR mode leaves the picture as it was: each
// pixel is written once per call (outline and interior do not overlap, wide
// strokes are painted as one area).
TEST(RasterRop, XorTwiceRestoresEveryFigure) {
  POINT star[] = {{10, 1}, {16, 19}, {1, 7}, {19, 7}, {4, 19}};
  POINT zigzag[] = {{2, 2}, {18, 4}, {3, 12}, {17, 18}, {2, 18}};
  r::Brush hatch{BS_HATCHED, RGB(0, 0, 255), HS_DIAGCROSS, nullptr};
  struct Case {
    const char* name;
    std::function<void(const r::DrawState&)> draw;
  } cases[] = {
      {"line", [](const r::DrawState& st) { r::Line(st, MakePen(RGB(255, 0, 0)), 1, 1, 18, 13); }},
      {"dashed polyline",
       [&](const r::DrawState& st) { r::Polyline(st, MakePen(RGB(0, 255, 0), PS_DASHDOT), zigzag, 5); }},
      {"wide polyline",
       [&](const r::DrawState& st) { r::Polyline(st, MakePen(RGB(0, 255, 0), PS_SOLID, 5), zigzag, 5); }},
      {"polygon winding",
       [&](const r::DrawState& st) {
         r::DrawState w = st;
         w.polyFillMode = WINDING;
         r::Polygon(w, MakePen(RGB(10, 20, 30)), hatch, star, 5);
       }},
      {"rectangle", [](const r::DrawState& st) { r::Rectangle(st, MakePen(0x123456), Solid(0x654321), 2, 3, 15, 17); }},
      {"wide rectangle",
       [](const r::DrawState& st) { r::Rectangle(st, MakePen(0x123456, PS_SOLID, 3), Solid(0x654321), 2, 3, 15, 17); }},
      {"ellipse", [](const r::DrawState& st) { r::Ellipse(st, MakePen(0xFF00FF), Solid(0x00FFFF), 1, 2, 19, 15); }},
      {"round rect",
       [](const r::DrawState& st) { r::RoundRect(st, MakePen(0xFF00FF, PS_DOT), Solid(0x00FFFF), 1, 2, 19, 15, 8, 6); }},
      {"pie", [](const r::DrawState& st) { r::Pie(st, MakePen(0xAA), Solid(0xBB00), 0, 0, 20, 20, 20, 10, 0, 0); }},
      {"chord", [](const r::DrawState& st) { r::Chord(st, MakePen(0xAA), Solid(0xBB00), 0, 0, 20, 20, 20, 10, 0, 0); }},
      {"arc", [](const r::DrawState& st) { r::Arc(st, MakePen(0xAA), 0, 0, 20, 20, 20, 15, 3, 0); }},
      {"wide ellipse",
       [](const r::DrawState& st) { r::Ellipse(st, MakePen(0xFF00FF, PS_SOLID, 4), Solid(0x00FFFF), 1, 2, 19, 15); }},
      {"wide pie",
       [](const r::DrawState& st) { r::Pie(st, MakePen(0xAA, PS_SOLID, 3), Solid(0xBB00), 0, 0, 20, 20, 20, 10, 0, 0); }},
      {"dashed rectangle",
       [](const r::DrawState& st) { r::Rectangle(st, MakePen(0x123456, PS_DASHDOTDOT), Solid(0x654321), 1, 1, 19, 18); }},
  };
  // Once on the whole surface and once through a clip of two rectangles,
  // outside which nothing may change.
  RECT clip[] = {{0, 0, 20, 6}, {0, 6, 9, 20}};
  for (bool clipped : {false, true}) {
    for (const Case& c : cases) {
      Canvas cv(20, 20);
      Speckle(cv);
      std::vector<Pixel> before = cv.px;
      cv.st.rop2 = R2_XORPEN;
      if (clipped) cv.st.clip = r::Clip::Rects(clip, 2);
      c.draw(cv.st);
      EXPECT_NE(cv.px, before) << c.name << " drew nothing";
      if (clipped) {
        for (int y = 6; y < 20; ++y)
          for (int x = 9; x < 20; ++x) {
            ASSERT_EQ(cv.at(x, y), before[y * 20 + x]) << c.name << " outside the clip";
          }
      }
      c.draw(cv.st);
      EXPECT_EQ(cv.px, before) << c.name << (clipped ? " clipped" : "");
    }
  }
}

// Copied ink takes a shorter road than the other modes (the fill is not
// cut round the outline, the outline is not sorted). On a black surface
// XOR writes each pixel's ink as it is, once, by the general road, so both
// modes must give the same picture, for every figure, pen and brush, with
// and without a clip, and with a vertex far off the surface.
TEST(RasterRop, CopiedFiguresEqualTheOncePerPixelRoad) {
  POINT star[] = {{10, 1}, {16, 19}, {1, 7}, {19, 7}, {4, 19}};
  POINT far[] = {{2, 3}, {5000000, 9}, {17, 18}};
  const r::Brush brushes[] = {Solid(0x654321), {BS_HATCHED, RGB(0, 0, 255), HS_DIAGCROSS, nullptr}, Hollow()};
  const r::Pen pens[] = {MakePen(0x123456), MakePen(0x123456, PS_NULL), MakePen(0x123456, PS_DOT),
                         MakePen(0x123456, PS_SOLID, 3)};
  using Draw = std::function<void(const r::DrawState&, const r::Pen&, const r::Brush&)>;
  const std::pair<const char*, Draw> figures[] = {
      {"rectangle", [](const r::DrawState& st, const r::Pen& p, const r::Brush& b) { r::Rectangle(st, p, b, 2, 3, 15, 17); }},
      {"ellipse", [](const r::DrawState& st, const r::Pen& p, const r::Brush& b) { r::Ellipse(st, p, b, 1, 2, 19, 15); }},
      {"round rect",
       [](const r::DrawState& st, const r::Pen& p, const r::Brush& b) { r::RoundRect(st, p, b, 1, 2, 19, 15, 8, 6); }},
      {"star", [&](const r::DrawState& st, const r::Pen& p, const r::Brush& b) { r::Polygon(st, p, b, star, 5); }},
      {"winding star",
       [&](const r::DrawState& st, const r::Pen& p, const r::Brush& b) {
         r::DrawState w = st;
         w.polyFillMode = WINDING;
         r::Polygon(w, p, b, star, 5);
       }},
      {"far vertex", [&](const r::DrawState& st, const r::Pen& p, const r::Brush& b) { r::Polygon(st, p, b, far, 3); }},
      {"pie",
       [](const r::DrawState& st, const r::Pen& p, const r::Brush& b) { r::Pie(st, p, b, 0, 0, 20, 20, 20, 10, 0, 0); }},
      {"chord",
       [](const r::DrawState& st, const r::Pen& p, const r::Brush& b) { r::Chord(st, p, b, 0, 0, 20, 20, 20, 10, 0, 0); }},
  };
  RECT clip[] = {{0, 0, 20, 6}, {0, 6, 9, 20}};
  for (bool clipped : {false, true})
    for (int bkMode : {TRANSPARENT, OPAQUE})
      for (const auto& [name, draw] : figures)
        for (const r::Pen& pen : pens)
          for (const r::Brush& brush : brushes) {
            Canvas copied(20, 20, kBlack), xored(20, 20, kBlack);
            for (Canvas* c : {&copied, &xored}) {
              c->st.bkMode = bkMode;
              c->st.bkColor = RGB(0, 200, 0);
              if (clipped) c->st.clip = r::Clip::Rects(clip, 2);
            }
            copied.st.rop2 = R2_COPYPEN;
            xored.st.rop2 = R2_XORPEN;
            draw(copied.st, pen, brush);
            draw(xored.st, pen, brush);
            EXPECT_EQ(copied.art(), xored.art()) << name << " pen style " << pen.style << " width " << pen.width
                                                 << " brush " << brush.style << " bk mode " << bkMode
                                                 << (clipped ? " clipped" : "");
            EXPECT_EQ(copied.px, xored.px) << name;
          }
}

// The same comparison over random figures that hang off the surface's
// edges and cross the clip's: boxes, polygons and lines. The general road
// here is R2_MERGEPEN on black, which also writes each pixel's ink as it
// is (a line that crosses itself gives a pixel the same ink twice, and OR
// keeps it).
TEST(RasterRop, RandomCopiedFiguresEqualTheGeneralRoad) {
  std::uint32_t seed = 68;
  auto next = [&](int lo, int hi) {  // [lo, hi)
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(hi - lo));
  };
  const r::Brush brushes[] = {Solid(0x654321), {BS_HATCHED, RGB(0, 0, 255), HS_CROSS, nullptr}, Hollow()};
  const r::Pen pens[] = {MakePen(0x123456), MakePen(0x123456, PS_NULL), MakePen(0x123456, PS_DASH),
                         MakePen(0x123456, PS_SOLID, 3)};
  RECT twoRects[] = {{0, 0, 40, 9}, {5, 9, 23, 30}};
  RECT oneRect[] = {{3, 4, 31, 25}};
  const r::Clip clips[] = {r::Clip::Everything(), r::Clip::Rects(twoRects, 2), r::Clip::Rects(oneRect, 1)};
  int drawn = 0;
  for (int round = 0; round < 600; ++round) {
    const int kind = round % 6;
    const r::Pen pen = pens[next(0, 4)];
    const r::Brush brush = brushes[next(0, 3)];
    const r::Clip clip = clips[next(0, 3)];
    const int bkMode = next(0, 2) ? OPAQUE : TRANSPARENT;
    std::vector<POINT> pts;
    for (int k = next(3, 7); k > 0; --k) pts.push_back(POINT{next(-10, 50), next(-10, 40)});
    const int l = next(-10, 45), t = next(-10, 35), w = next(0, 30), h = next(0, 25);
    Canvas copied(40, 30, kBlack), merged(40, 30, kBlack);
    for (Canvas* c : {&copied, &merged}) {
      c->st.bkMode = bkMode;
      c->st.bkColor = RGB(0, 200, 0);
      c->st.clip = clip;
      c->st.polyFillMode = round % 12 < 6 ? ALTERNATE : WINDING;
    }
    copied.st.rop2 = R2_COPYPEN;
    merged.st.rop2 = R2_MERGEPEN;
    for (Canvas* c : {&copied, &merged}) {
      switch (kind) {
        case 0: r::Rectangle(c->st, pen, brush, l, t, l + w, t + h); break;
        case 1: r::Ellipse(c->st, pen, brush, l, t, l + w, t + h); break;
        case 2: r::RoundRect(c->st, pen, brush, l, t, l + w, t + h, w / 2, h / 3); break;
        case 3: r::Polygon(c->st, pen, brush, pts.data(), static_cast<int>(pts.size())); break;
        // A dashed polyline that crosses itself may give a pixel the pen
        // and the gap colour, which OR does not keep apart: solid ones only.
        case 4: r::Polyline(c->st, MakePen(0x123456), pts.data(), static_cast<int>(pts.size())); break;
        // Every other line reaches far off the surface, where its walk
        // starts on the 128-bit road.
        default:
          if (round % 12 < 6)
            r::Line(c->st, pen, pts[0].x, pts[0].y, pts[1].x, pts[1].y);
          else
            r::Line(c->st, pen, pts[0].x, pts[0].y, pts[1].x * 40000000 - 500000000, pts[1].y * 50000000 - 500000000);
          break;
      }
    }
    drawn += std::count(copied.px.begin(), copied.px.end(), kBlack) < 40 * 30 ? 1 : 0;
    if (copied.px != merged.px) {
      ASSERT_EQ(copied.art(), merged.art()) << "round " << round << " kind " << kind << " pen style " << pen.style
                                            << " width " << pen.width << " brush " << brush.style;
    }
    ASSERT_EQ(copied.px, merged.px) << "round " << round;
  }
  // A null pen with a hollow brush draws nothing, and some figures miss
  // the surface or are empty.
  EXPECT_GT(drawn, 350) << "most figures land on the surface";
}

// --- pixels and clipping ---------------------------------------------------------------

TEST(RasterPixel, SetAndGetHonourTheClip) {
  Canvas cv(10, 10);
  RECT clip[] = {{0, 0, 3, 10}, {6, 0, 10, 10}};
  cv.st.clip = r::Clip::Rects(clip, 2);
  cv.st.rop2 = R2_NOT;  // SetPixel writes the colour whatever the mode
  EXPECT_TRUE(r::SetPixel(cv.st, 1, 1, RGB(255, 0, 0)));
  EXPECT_EQ(cv.at(1, 1), kRed);
  EXPECT_EQ(r::GetPixel(cv.st, 1, 1), RGB(255, 0, 0));
  EXPECT_FALSE(r::SetPixel(cv.st, 4, 1, RGB(255, 0, 0)));
  EXPECT_EQ(cv.at(4, 1), kWhite);
  EXPECT_EQ(r::GetPixel(cv.st, 4, 1), CLR_INVALID);
  EXPECT_EQ(r::GetPixel(cv.st, 10, 1), CLR_INVALID);
  EXPECT_EQ(r::GetPixel(cv.st, -1, 1), CLR_INVALID);

  // A line across the gap between the two clip rectangles.
  cv.st.rop2 = R2_COPYPEN;
  r::Line(cv.st, MakePen(0), 0, 5, 10, 5);
  EXPECT_EQ(cv.art().substr(5 * 11, 11), "###...####\n");

  // An empty clip list draws nothing at all.
  Canvas none(4, 4);
  none.st.clip = r::Clip::Rects(nullptr, 0);
  r::Rectangle(none.st, MakePen(0), Solid(0), 0, 0, 4, 4);
  EXPECT_EQ(none.where(kWhite).size(), 16u);
}

// --- lines -------------------------------------------------------------------------------

// Lines light their first pixel and leave out the last; a pixel exactly
// halfway between two goes to the upper one on x-major lines and the left
// one on y-major lines.
TEST(RasterLine, PixelsOfLines) {
  struct Case {
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> pixels;
  } cases[] = {
      {0, 0, 10, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
      {10, 0, 0, 0, {{10, 0}, {9, 0}, {8, 0}, {7, 0}, {6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}},
      {3, 1, 3, 4, {{3, 1}, {3, 2}, {3, 3}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
      {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}}},
      // x-major tie at x=1 (exact y 0.5): the upper pixel, in either direction.
      {0, 0, 2, 1, {{0, 0}, {1, 0}}},
      {2, 1, 0, 0, {{2, 1}, {1, 0}}},
      // y-major tie at y=1 (exact x 0.5): the left pixel.
      {0, 0, 1, 2, {{0, 0}, {0, 1}}},
      {1, 2, 0, 0, {{1, 2}, {0, 1}}},
      // Slope 1/3: exact y 0, 1/3, 2/3 -> 0, 0, 1 (nearest).
      {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}}},
      {5, 5, 5, 5, {}},
  };
  for (const Case& c : cases) {
    Canvas cv(12, 6);
    r::Line(cv.st, MakePen(0), c.x0, c.y0, c.x1, c.y1);
    std::set<std::pair<int, int>> want(c.pixels.begin(), c.pixels.end());
    EXPECT_EQ(cv.where(kBlack), want) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
  }
}

// Far-away endpoints cost only the visible part and land on the same pixels.
TEST(RasterLine, HugeCoordinatesAreClippedNotWalked) {
  Canvas cv(8, 8);
  r::Line(cv.st, MakePen(0), -1000000000, -1000000000, 1000000000, 1000000000);
  EXPECT_EQ(cv.where(kBlack).size(), 8u);
  EXPECT_EQ(cv.at(5, 5), kBlack);
}

// Cosmetic styles: dash 18/6, dot 3/3, dash-dot 9/6/3/6, dash-dot-dot
// 9/3/3/3/3/3 pixels; gaps take the background colour when opaque.
TEST(RasterLine, DashPatterns) {
  struct Case {
    int style;
    int bkMode;
    const char* row;
  } cases[] = {
      {PS_DOT, TRANSPARENT, "rrr...rrr...rrr...rr.."},
      {PS_DOT, OPAQUE, "rrrbbbrrrbbbrrrbbbrr.."},
      {PS_DASHDOT, TRANSPARENT, "rrrrrrrrr......rrr...."},
      {PS_ALTERNATE, TRANSPARENT, "r.r.r.r.r.r.r.r.r.r..."},
      {PS_NULL, OPAQUE, "......................"},
  };
  for (const Case& c : cases) {
    Canvas cv(22, 1);
    cv.st.bkMode = c.bkMode;
    cv.st.bkColor = RGB(0, 0, 255);
    r::Line(cv.st, MakePen(RGB(255, 0, 0), c.style), 0, 0, 20, 0);
    EXPECT_EQ(cv.art(), std::string(c.row) + "\n") << "style " << c.style;
  }
  Canvas dash(32, 1);
  dash.st.bkMode = TRANSPARENT;
  r::Line(dash.st, MakePen(0, PS_DASH), 0, 0, 30, 0);
  EXPECT_EQ(dash.art(), std::string(18, '#') + "......" + "######" + "..\n");
  Canvas dots(32, 1);
  dots.st.bkMode = TRANSPARENT;
  r::Line(dots.st, MakePen(0, PS_DASHDOTDOT), 0, 0, 30, 0);
  // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off (24 steps), then 6 on up to step 29.
  EXPECT_EQ(dots.art(), "#########...###...###...######..\n");
}

// The dash pattern runs on along a polyline instead of restarting at each
// vertex: the first segment uses steps 0..3, the second starts at step 4.
TEST(RasterLine, DashPatternContinuesAlongPolyline) {
  Canvas cv(6, 9);
  cv.st.bkMode = TRANSPARENT;
  POINT pts[] = {{0, 0}, {4, 0}, {4, 8}};
  r::Polyline(cv.st, MakePen(0, PS_DOT), pts, 3);
  EXPECT_EQ(cv.art(), Art({"###...",  // steps 0-2 on, 3 off
                           "......",  // (4,0) step 4 and (4,1) step 5 off
                           "....#.",  // steps 6-8 on
                           "....#.",
                           "....#.",
                           "......",  // steps 9-11 off
                           "......",
                           "......",
                           "......"}));  // (4,8) is the last point: left out
}

// Wide pens are filled outlines of the segment; the end caps decide how far
// beyond the end points they reach (half the width for square and round).
TEST(RasterLine, WidePenCaps) {
  struct Case {
    int style;
    int x0, x1;  // columns painted, inclusive
  } cases[] = {
      {static_cast<int>(PS_GEOMETRIC | PS_ENDCAP_FLAT), 2, 7},    // x in [2, 8)
      {static_cast<int>(PS_GEOMETRIC | PS_ENDCAP_SQUARE), 1, 9},  // x in [0.5, 9.5)
      {static_cast<int>(PS_GEOMETRIC | PS_ENDCAP_ROUND), 1, 9},   // discs of radius 1.5 at 2 and 8
  };
  for (const Case& c : cases) {
    Canvas cv(12, 10);
    r::Line(cv.st, MakePen(0, c.style, 3), 2, 5, 8, 5);
    std::set<std::pair<int, int>> want;
    for (int y = 4; y <= 6; ++y)  // y in [3.5, 6.5)
      for (int x = c.x0; x <= c.x1; ++x) want.insert({x, y});
    EXPECT_EQ(cv.where(kBlack), want) << "style " << std::hex << c.style;
  }
}

// A wide polyline is one area: XOR paints its joins once, so no pixel near a
// corner flips back. Width 5 around (2,3)-(12,3)-(12,15): the segments cover
// rows 1..5 left of x=12 and columns 10..14 below y=3; the join fills the
// outer corner. Worked out: the round join (disc of radius 2.5 about (12,3))
// misses (14,1) only (distance^2 8 > 6.25); the bevel (triangle up to the
// line x - y = 11.5) also misses (13,1) and (14,2); the miter squares it.
TEST(RasterLine, WidePolylineJoinsHaveNoHoles) {
  struct Case {
    int join;
    std::set<std::pair<int, int>> missing;
  } cases[] = {
      {static_cast<int>(PS_JOIN_ROUND), {{14, 1}}},
      {static_cast<int>(PS_JOIN_BEVEL), {{14, 1}, {13, 1}, {14, 2}}},
      {static_cast<int>(PS_JOIN_MITER), {}},
  };
  for (const Case& c : cases) {
    Canvas cv(20, 20);
    cv.st.rop2 = R2_XORPEN;
    POINT pts[] = {{2, 3}, {12, 3}, {12, 15}};
    r::Polyline(cv.st, MakePen(RGB(255, 255, 255), static_cast<int>(PS_GEOMETRIC) | c.join, 5), pts, 3);
    for (int y = 1; y <= 5; ++y)
      for (int x = 10; x <= 14; ++x)
        EXPECT_EQ(cv.at(x, y), c.missing.count({x, y}) ? kWhite : kBlack) << x << "," << y << " join " << c.join;
    EXPECT_EQ(cv.at(12, 0), kWhite);
    EXPECT_EQ(cv.at(15, 3), kWhite);
  }
}

// --- polygons --------------------------------------------------------------------------------

// Polygon fills leave out the right and bottom edges; with a pen the
// outline runs through the vertices themselves.
TEST(RasterPolygon, InclusionRule) {
  POINT sq[] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
  Canvas filled(9, 8);
  r::Polygon(filled.st, MakePen(0, PS_NULL), Solid(RGB(255, 0, 0)), sq, 4);
  EXPECT_EQ(filled.art(), Art({".........", ".........", "..rrrr...", "..rrrr...", "..rrrr...", "..rrrr...",
                               ".........", "........."}));
  Canvas outlined(9, 8);
  r::Polygon(outlined.st, MakePen(0), Solid(RGB(255, 0, 0)), sq, 4);
  EXPECT_EQ(outlined.art(), Art({".........", ".........", "..#####..", "..#rrr#..", "..#rrr#..", "..#rrr#..",
                                 "..#####..", "........."}));
  // A triangle: row y holds the x with 0 <= x < 4 - y (the hypotenuse is
  // x + y = 4, right edge left out).
  POINT tri[] = {{0, 0}, {4, 0}, {0, 4}};
  Canvas t(5, 5);
  r::Polygon(t.st, MakePen(0, PS_NULL), Solid(0), tri, 3);
  EXPECT_EQ(t.art(), Art({"####.", "###..", "##...", "#....", "....."}));
}

// Two overlapping 6x6 squares ([0,6)^2 and [3,9)^2, overlap [3,6)^2 = 9
// pixels): ALTERNATE leaves the overlap empty (36+36-2*9 = 54 pixels),
// WINDING fills it when both run the same way (63) and not when they run
// opposite ways (winding numbers +1 and -1 cancel).
// Crossings are stepped from row to row in 64 bits when every coordinate is
// small, and divided out in 128 bits otherwise. A far contour (off every
// row's columns, so it adds no pixels) sends the same polygon down the
// 128-bit road: both roads must give the same rectangles, for polygons of
// every slope, both fill modes, and negative coordinates.
TEST(RasterPolygon, SteppedCrossingsEqualDividedOnes) {
  std::uint32_t seed = 7;
  auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range)) - range / 2;
  };
  int filled = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<POINT> pts;
    const int count = 3 + (round % 6);
    for (int k = 0; k < count; ++k) pts.push_back(POINT{next(600), next(round % 2 ? 40 : 600)});
    std::vector<POINT> withFar = pts;
    for (POINT far : {POINT{5000000, -30}, POINT{5000100, -30}, POINT{5000050, 30}}) withFar.push_back(far);
    const int counts[2] = {count, 3};
    auto flat = [](const std::vector<RECT>& rects) {
      std::vector<long> out;
      for (const RECT& rc : rects) out.insert(out.end(), {rc.left, rc.top, rc.right, rc.bottom});
      return out;
    };
    for (int mode : {ALTERNATE, WINDING}) {
      const std::vector<long> stepped = flat(r::PolygonRects(pts.data(), counts, 1, mode));
      filled += stepped.empty() ? 0 : 1;
      EXPECT_EQ(stepped, flat(r::PolygonRects(withFar.data(), counts, 2, mode))) << "round " << round << " mode " << mode;
    }
  }
  EXPECT_GT(filled, 300) << "the polygons cover pixels";
}

TEST(RasterPolygon, FillModes) {
  struct Case {
    int mode;
    bool reversed;
    std::size_t count;
    bool overlapFilled;
  } cases[] = {
      {ALTERNATE, false, 54, false},
      {WINDING, false, 63, true},
      {ALTERNATE, true, 54, false},
      {WINDING, true, 54, false},
  };
  for (const Case& c : cases) {
    std::vector<POINT> pts = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {3, 3}, {9, 3}, {9, 9}, {3, 9}};
    if (c.reversed) std::swap(pts[5], pts[7]);
    int counts[] = {4, 4};
    Canvas cv(10, 10);
    cv.st.polyFillMode = c.mode;
    r::PolyPolygon(cv.st, MakePen(0, PS_NULL), Solid(0), pts.data(), counts, 2);
    EXPECT_EQ(cv.where(kBlack).size(), c.count) << "mode " << c.mode << " reversed " << c.reversed;
    EXPECT_EQ(cv.at(4, 4) == kBlack, c.overlapFilled);
  }
  // A five-pointed star drawn in one stroke: its centre is enclosed twice.
  POINT star[] = {{10, 1}, {16, 19}, {1, 7}, {19, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas cv(20, 20);
    cv.st.polyFillMode = mode;
    r::Polygon(cv.st, MakePen(0, PS_NULL), Solid(0), star, 5);
    EXPECT_EQ(cv.at(10, 11) == kBlack, mode == WINDING);
    EXPECT_EQ(cv.at(10, 4), kBlack) << "a point of the star is filled in both modes";
  }
}

// --- box figures -----------------------------------------------------------------------------

TEST(RasterShape, RectangleLeavesOutRightAndBottom) {
  Canvas cv(8, 6);
  r::Rectangle(cv.st, MakePen(0), Solid(RGB(255, 0, 0)), 1, 1, 6, 5);
  EXPECT_EQ(cv.art(), Art({"........", ".#####..", ".#rrr#..", ".#rrr#..", ".#####..", "........"}));
  // Without a pen the figure is one pixel smaller each way.
  Canvas np(8, 6);
  r::Rectangle(np.st, MakePen(0, PS_NULL), Solid(RGB(255, 0, 0)), 1, 1, 6, 5);
  EXPECT_EQ(np.art(), Art({"........", ".rrrr...", ".rrrr...", ".rrrr...", "........", "........"}));
  // Corners given the other way round mean the same rectangle.
  Canvas sw(8, 6);
  r::Rectangle(sw.st, MakePen(0), Solid(RGB(255, 0, 0)), 6, 5, 1, 1);
  EXPECT_EQ(sw.art(), cv.art());
  // PS_INSIDEFRAME keeps a wide pen inside the box.
  Canvas in(10, 10);
  r::Rectangle(in.st, MakePen(0, PS_INSIDEFRAME, 3), Hollow(), 1, 1, 9, 9);
  for (auto [x, y] : in.where(kBlack)) {
    EXPECT_GE(x, 1);
    EXPECT_LE(x, 8);
    EXPECT_GE(y, 1);
    EXPECT_LE(y, 8);
  }
  EXPECT_EQ(in.at(1, 1), kBlack);
  EXPECT_EQ(in.at(8, 8), kBlack);
  EXPECT_EQ(in.at(3, 3), kBlack);
  EXPECT_EQ(in.at(4, 4), kWhite);

  // A wide pen follows the border pixels with its joins: width 9 reaches 4.5
  // beyond the corner pixel (5,5); the round join leaves (1,1) out (distance^2
  // 32 > 4.5^2), the miter join squares the corner. The inside stays brush.
  for (int join : {static_cast<int>(PS_JOIN_ROUND), static_cast<int>(PS_JOIN_MITER)}) {
    Canvas w(30, 30);
    r::Rectangle(w.st, MakePen(0, static_cast<int>(PS_GEOMETRIC) | join, 9), Solid(RGB(255, 0, 0)), 5, 5, 25, 25);
    EXPECT_EQ(w.at(1, 1), join == static_cast<int>(PS_JOIN_MITER) ? kBlack : kWhite) << join;
    EXPECT_EQ(w.at(5, 1), kBlack);
    EXPECT_EQ(w.at(28, 15), kBlack);
    EXPECT_EQ(w.at(29, 15), kWhite);
    EXPECT_EQ(w.at(9, 15), kBlack);  // the left side covers x in [0.5, 9.5)
    EXPECT_EQ(w.at(10, 15), kRed);
  }
}

// Ellipses of several sizes: inside the box (right and bottom left out),
// touching all four sides, symmetric both ways, an 8-connected one-pixel
// outline and a brush-coloured inside.
TEST(RasterShape, EllipseSymmetricAndInsideItsBox) {
  struct Box {
    int l, t, r, b;
  } boxes[] = {{0, 0, 10, 10}, {2, 3, 19, 12}, {1, 1, 4, 14}, {0, 0, 2, 2}, {3, 2, 20, 19}};
  for (const Box& bx : boxes) {
    Canvas cv(22, 22);
    r::Ellipse(cv.st, MakePen(0), Solid(RGB(255, 0, 0)), bx.l, bx.t, bx.r, bx.b);
    auto outline = cv.where(kBlack);
    auto inside = cv.where(kRed);
    std::set<std::pair<int, int>> all = outline;
    all.insert(inside.begin(), inside.end());
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (auto [x, y] : all) {
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      EXPECT_TRUE(all.count({bx.l + bx.r - 1 - x, y})) << "mirror left-right of " << x << "," << y;
      EXPECT_TRUE(all.count({x, bx.t + bx.b - 1 - y})) << "mirror top-bottom of " << x << "," << y;
    }
    EXPECT_EQ(minX, bx.l);
    EXPECT_EQ(maxX, bx.r - 1);
    EXPECT_EQ(minY, bx.t);
    EXPECT_EQ(maxY, bx.b - 1);
    // The outline is one 8-connected curve.
    std::set<std::pair<int, int>> reached;
    std::vector<std::pair<int, int>> todo = {*outline.begin()};
    while (!todo.empty()) {
      auto p = todo.back();
      todo.pop_back();
      if (!reached.insert(p).second) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (outline.count({p.first + dx, p.second + dy})) todo.push_back({p.first + dx, p.second + dy});
    }
    EXPECT_EQ(reached.size(), outline.size()) << "outline broken, box " << bx.l << "," << bx.t;
    // No brush pixel touches the outside: each has all 4 neighbours drawn.
    for (auto [x, y] : inside)
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_TRUE(all.count({x + dx, y + dy})) << "brush leaks at " << x << "," << y;
  }
  // The 10x10 box worked out: in doubled offsets from the centre a pixel is
  // in when X^2*100 + Y^2*100 <= 100*100; the top row (Y = -9) allows
  // |X| <= 4.36 with X odd, so X = -3..3: columns 3..6.
  Canvas cv(10, 10);
  r::Ellipse(cv.st, MakePen(0), Solid(RGB(255, 0, 0)), 0, 0, 10, 10);
  EXPECT_EQ(cv.art().substr(0, 11), "...####...\n");
}

TEST(RasterShape, RoundRectCornersAndStraightSides) {
  Canvas cv(12, 10);
  r::RoundRect(cv.st, MakePen(0), Solid(RGB(255, 0, 0)), 0, 0, 12, 10, 4, 4);
  // 4x4 corner ellipse: its top row keeps X in {-1, 1} of -3..3 (X^2*16 <=
  // 16*(16-9)), so the first and last column of the top row are cut by one.
  EXPECT_EQ(cv.art(), Art({".##########.", "#rrrrrrrrrr#", "#rrrrrrrrrr#", "#rrrrrrrrrr#", "#rrrrrrrrrr#",
                           "#rrrrrrrrrr#", "#rrrrrrrrrr#", "#rrrrrrrrrr#", "#rrrrrrrrrr#", ".##########."}));
}

// A wide arc ends as a wide line does: round caps reach half the pen's
// width past its end points, flat ones stop at the end rays. Quarter arc of
// the box 0..41 from the right point (40, 20) up to the top one (20, 0),
// pen 9 wide: (40, 23) lies 3 below the first end and (17, 1) 3.2 from the
// second, both outside the arc's angles and inside a cap's radius of 4.5.
TEST(RasterShape, WideArcEndsInThePensCaps) {
  for (int cap : {static_cast<int>(PS_ENDCAP_ROUND), static_cast<int>(PS_ENDCAP_FLAT)}) {
    Canvas cv(48, 48);
    r::Arc(cv.st, MakePen(0, static_cast<int>(PS_GEOMETRIC) | cap, 9), 0, 0, 41, 41, 40, 20, 20, 0);
    const auto px = cv.where(kBlack);
    const bool round = cap == static_cast<int>(PS_ENDCAP_ROUND);
    EXPECT_TRUE(px.count({36, 16})) << cap;
    EXPECT_EQ(px.count({40, 23}) == 1, round) << cap;
    EXPECT_EQ(px.count({17, 1}) == 1, round) << cap;
  }
}

// Arcs run counterclockwise (on screen) from the start ray to the end ray by
// default; clockwise draws the complementary part.
TEST(RasterShape, ArcDirectionAndPieChordFill) {
  // Box 0..20: centre (10,10); start ray to the right, end ray upwards.
  Canvas ccw(21, 21);
  r::Arc(ccw.st, MakePen(0), 0, 0, 21, 21, 20, 10, 10, 0);
  auto px = ccw.where(kBlack);
  ASSERT_FALSE(px.empty());
  for (auto [x, y] : px) {
    EXPECT_GE(x, 10);
    EXPECT_LE(y, 10);
  }
  EXPECT_TRUE(px.count({20, 10}));
  EXPECT_TRUE(px.count({10, 0}));

  Canvas cw(21, 21);
  cw.st.arcDirection = AD_CLOCKWISE;
  r::Arc(cw.st, MakePen(0), 0, 0, 21, 21, 20, 10, 10, 0);
  auto other = cw.where(kBlack);
  EXPECT_TRUE(other.count({0, 10}));
  EXPECT_TRUE(other.count({10, 20}));
  for (auto [x, y] : other) EXPECT_FALSE(x > 10 && y < 10) << x << "," << y;

  // Pie: the brush stays in the upper-right quadrant.
  Canvas pie(21, 21);
  r::Pie(pie.st, MakePen(0), Solid(RGB(255, 0, 0)), 0, 0, 21, 21, 20, 10, 10, 0);
  auto fill = pie.where(kRed);
  ASSERT_FALSE(fill.empty());
  for (auto [x, y] : fill) EXPECT_TRUE(x >= 10 && y <= 10) << x << "," << y;
  EXPECT_EQ(pie.at(13, 7), kRed);
  EXPECT_EQ(pie.at(10, 10), kBlack) << "the radii meet at the centre";

  // Chord: the brush stays beyond the line from (20,10) to (10,0), i.e.
  // x - y > 10 on the arc's side.
  Canvas chord(21, 21);
  r::Chord(chord.st, MakePen(0), Solid(RGB(255, 0, 0)), 0, 0, 21, 21, 20, 10, 10, 0);
  auto cf = chord.where(kRed);
  ASSERT_FALSE(cf.empty());
  for (auto [x, y] : cf) EXPECT_GT(x - y, 10) << x << "," << y;
  EXPECT_EQ(chord.at(13, 7), kWhite) << "inside the pie, outside the chord";

  POINT a, b;
  r::ArcEndpoints(0, 0, 21, 21, 20, 10, 10, 0, AD_COUNTERCLOCKWISE, &a, &b);
  EXPECT_EQ(a.x, 20);
  EXPECT_EQ(a.y, 10);
  EXPECT_EQ(b.x, 10);
  EXPECT_EQ(b.y, 0);
}

// --- brushes ------------------------------------------------------------------------------------

TEST(RasterBrush, HatchesPatternsAndOrigin) {
  struct Case {
    int hatch;
    int bkMode;
    POINT org;
    std::vector<std::pair<int, int>> on;   // must be the hatch colour
    std::vector<std::pair<int, int>> off;  // must not be
  } cases[] = {
      {HS_HORIZONTAL, OPAQUE, {0, 0}, {{0, 0}, {5, 0}, {3, 8}}, {{0, 1}, {0, 7}}},
      {HS_HORIZONTAL, OPAQUE, {0, 3}, {{0, 3}, {7, 11}}, {{0, 0}}},
      {HS_VERTICAL, OPAQUE, {2, 0}, {{2, 0}, {2, 5}, {10, 1}}, {{0, 0}, {3, 3}}},
      {HS_FDIAGONAL, OPAQUE, {0, 0}, {{1, 1}, {6, 6}, {9, 1}}, {{1, 2}, {0, 7}}},
      {HS_BDIAGONAL, OPAQUE, {0, 0}, {{0, 7}, {7, 0}, {3, 4}}, {{0, 0}, {4, 4}}},
      {HS_CROSS, TRANSPARENT, {0, 0}, {{0, 3}, {3, 0}, {8, 8}}, {{3, 3}}},
      {HS_DIAGCROSS, TRANSPARENT, {0, 0}, {{2, 2}, {2, 5}}, {{2, 3}}},
  };
  for (const Case& c : cases) {
    Canvas cv(16, 16, kGreen);
    cv.st.bkMode = c.bkMode;
    cv.st.bkColor = RGB(255, 255, 255);
    cv.st.brushOrg = c.org;
    RECT all{0, 0, 16, 16};
    r::FillRect(cv.st, all, r::Brush{BS_HATCHED, RGB(0, 0, 255), c.hatch, nullptr});
    for (auto [x, y] : c.on) EXPECT_EQ(cv.at(x, y), kBlue) << "hatch " << c.hatch << " at " << x << "," << y;
    for (auto [x, y] : c.off)
      EXPECT_EQ(cv.at(x, y), c.bkMode == OPAQUE ? kWhite : kGreen) << "hatch " << c.hatch << " at " << x << "," << y;
  }

  // A monochrome 2x2 pattern: 0 bits in the text colour, 1 bits in the
  // background colour, tiled from the brush origin.
  Pixel bits[] = {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000};
  r::Surface pat{bits, 2, 2, 2, true};
  Canvas cv(4, 3);
  cv.st.textColor = RGB(255, 0, 0);
  cv.st.bkColor = RGB(0, 255, 0);
  cv.st.brushOrg = POINT{1, 0};
  RECT rc{0, 0, 4, 3};
  r::FillRect(cv.st, rc, r::Brush{BS_PATTERN, 0, 0, &pat});
  EXPECT_EQ(cv.art(), Art({"grgr", "rgrg", "grgr"}));

  // A colour pattern keeps its own colours, and the mix mode applies to it
  // in filled figures.
  Pixel colours[] = {kRed, kBlue, kBlue, kRed};
  r::Surface cpat{colours, 2, 2, 2, false};
  Canvas cc(4, 2);
  r::FillRect(cc.st, RECT{0, 0, 4, 2}, r::Brush{BS_PATTERN, 0, 0, &cpat});
  EXPECT_EQ(cc.art(), Art({"rbrb", "brbr"}));
  cc.st.rop2 = R2_XORPEN;
  r::Rectangle(cc.st, MakePen(0, PS_NULL), r::Brush{BS_PATTERN, 0, 0, &cpat}, 0, 0, 5, 3);
  EXPECT_EQ(cc.art(), Art({"####", "####"}));
}

TEST(RasterBrush, RectangleHelpers) {
  Canvas cv(6, 5);
  cv.st.rop2 = R2_XORPEN;  // FillRect and FrameRect ignore the mix mode
  r::FillRect(cv.st, RECT{1, 1, 4, 3}, Solid(RGB(255, 0, 0)));
  r::FrameRect(cv.st, RECT{0, 0, 6, 5}, Solid(0));
  EXPECT_EQ(cv.art(), Art({"######", "#rrr.#", "#rrr.#", "#....#", "######"}));
  r::InvertRect(cv.st, RECT{0, 0, 6, 5});
  r::InvertRect(cv.st, RECT{0, 0, 6, 5});
  EXPECT_EQ(cv.art(), Art({"######", "#rrr.#", "#rrr.#", "#....#", "######"}));
  // An upside-down rectangle fills nothing.
  r::FillRect(cv.st, RECT{4, 4, 1, 1}, Solid(0));
  EXPECT_EQ(cv.at(2, 3), kWhite);
  // The focus rectangle is a dotted frame that a second call removes.
  Canvas f(6, 4);
  r::DrawFocusRect(f.st, RECT{0, 0, 6, 4});
  // Pixels with x + y even are inverted.
  EXPECT_EQ(f.art(), Art({"#.#.#.", ".....#", "#.....", ".#.#.#"}));
  r::DrawFocusRect(f.st, RECT{0, 0, 6, 4});
  EXPECT_EQ(f.where(kWhite).size(), 24u);
}

// --- blits ----------------------------------------------------------------------------------------

// Named ternary operations through BitBlt, against their documented
// boolean formulas.
TEST(RasterBlit, NamedRasterOperations) {
  const Pixel P = 0x3366CC, S = 0x55AA0F, D = 0x0F5AF0;
  struct Case {
    const char* name;
    DWORD rop;
    Pixel want;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, S},           {"SRCPAINT", SRCPAINT, S | D},
      {"SRCAND", SRCAND, S & D},         {"SRCINVERT", SRCINVERT, S ^ D},
      {"SRCERASE", SRCERASE, S & ~D},    {"NOTSRCCOPY", NOTSRCCOPY, ~S},
      {"NOTSRCERASE", NOTSRCERASE, ~(S | D)}, {"MERGECOPY", MERGECOPY, P & S},
      {"MERGEPAINT", MERGEPAINT, ~S | D}, {"PATCOPY", PATCOPY, P},
      {"PATPAINT", PATPAINT, P | ~S | D}, {"PATINVERT", PATINVERT, P ^ D},
      {"DSTINVERT", DSTINVERT, ~D},      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
  };
  Pixel srcPx[] = {S, S};
  r::Surface src{srcPx, 2, 1, 2, false};
  r::Brush pat = Solid(r::ColorFromPixel(P));
  for (const Case& c : cases) {
    Canvas cv(3, 1, D);
    EXPECT_TRUE(r::BitBlt(cv.st, 1, 0, 2, 1, &src, 0, 0, 0, &pat, c.rop)) << c.name;
    EXPECT_EQ(cv.at(1, 0), c.want & 0xFFFFFF) << c.name;
    EXPECT_EQ(cv.at(0, 0), D) << c.name;
  }
  // An operation that needs a source fails without one; PatBlt refuses one.
  Canvas cv(3, 1);
  EXPECT_FALSE(r::BitBlt(cv.st, 0, 0, 1, 1, nullptr, 0, 0, 0, &pat, SRCCOPY));
  EXPECT_FALSE(r::PatBlt(cv.st, 0, 0, 1, 1, &pat, SRCCOPY));
  EXPECT_TRUE(r::PatBlt(cv.st, 0, 0, 2, 1, &pat, PATCOPY));
  EXPECT_EQ(cv.at(1, 0), P);

  // PATINVERT twice restores (selection boxes); blits honour the clip.
  Canvas sel(8, 8);
  Speckle(sel);
  std::vector<Pixel> before = sel.px;
  RECT clip[] = {{0, 0, 8, 4}};
  sel.st.clip = r::Clip::Rects(clip, 1);
  r::Brush grey = Solid(RGB(128, 128, 128));
  r::PatBlt(sel.st, 2, 2, 5, 5, &grey, PATINVERT);
  EXPECT_NE(sel.px[2 * 8 + 2], before[2 * 8 + 2]);
  EXPECT_EQ(sel.px[5 * 8 + 2], before[5 * 8 + 2]) << "below the clip";
  r::PatBlt(sel.st, 2, 2, 5, 5, &grey, PATINVERT);
  EXPECT_EQ(sel.px, before);
}

TEST(RasterBlit, MonochromeAndColourConversions) {
  // Monochrome to colour: 0 bits become the target's text colour, 1 bits its
  // background colour.
  Pixel monoPx[] = {0x000000, 0xFFFFFF, 0x000000};
  r::Surface mono{monoPx, 3, 1, 3, true};
  Canvas colour(3, 1);
  colour.st.textColor = RGB(255, 0, 0);
  colour.st.bkColor = RGB(0, 0, 255);
  r::BitBlt(colour.st, 0, 0, 3, 1, &mono, 0, 0, 0, nullptr, SRCCOPY);
  EXPECT_EQ(colour.art(), "rbr\n");

  // Colour to monochrome: pixels of the source's background colour become 1
  // (white), all others 0.
  Pixel colPx[] = {kRed, kWhite, kBlue};
  r::Surface col{colPx, 3, 1, 3, false};
  Canvas m(3, 1, kBlack, true);
  r::BitBlt(m.st, 0, 0, 3, 1, &col, 0, 0, RGB(0, 0, 255), nullptr, SRCCOPY);
  EXPECT_EQ(m.art(), "##.\n");

  // Drawing a colour into a monochrome surface picks black or white by
  // brightness.
  Canvas md(4, 1, kBlack, true);
  r::Line(md.st, MakePen(RGB(255, 0, 0)), 0, 0, 1, 0);
  r::Line(md.st, MakePen(RGB(255, 255, 0)), 1, 0, 2, 0);
  r::Line(md.st, MakePen(RGB(200, 200, 200)), 2, 0, 3, 0);
  EXPECT_EQ(md.art(), "#..#\n");  // red is dark, yellow and light grey are light
}

// Source and target on the same surface: a scroll to the right must read
// the pixels before they are overwritten.
TEST(RasterBlit, OverlappingCopyAndSourceEdges) {
  Canvas cv(10, 1);
  for (int x = 0; x < 10; ++x) cv.set(x, 0, static_cast<Pixel>(x));
  EXPECT_TRUE(r::BitBlt(cv.st, 2, 0, 6, 1, &cv.st.surface, 0, 0, 0, nullptr, SRCCOPY));
  std::vector<Pixel> want = {0, 1, 0, 1, 2, 3, 4, 5, 8, 9};
  EXPECT_EQ(cv.px, want);
  // Only the part of the source rectangle on the source surface is copied.
  Pixel s[] = {kRed, kRed};
  r::Surface src{s, 2, 1, 2, false};
  Canvas e(4, 1);
  r::BitBlt(e.st, 0, 0, 4, 1, &src, -1, 0, 0, nullptr, SRCCOPY);
  EXPECT_EQ(e.art(), ".rr.\n");
}

TEST(RasterBlit, StretchModesAndMirroring) {
  Pixel ab[] = {kRed, kBlue};
  r::Surface two{ab, 2, 1, 2, false};
  Canvas grow(4, 1);
  r::StretchBlt(grow.st, 0, 0, 4, 1, &two, 0, 0, 2, 1, 0, nullptr, SRCCOPY);
  EXPECT_EQ(grow.art(), "rrbb\n");
  // A negative target width runs leftwards from column 3: mirrored.
  Canvas mirror(4, 1);
  r::StretchBlt(mirror.st, 3, 0, -4, 1, &two, 0, 0, 2, 1, 0, nullptr, SRCCOPY);
  EXPECT_EQ(mirror.art(), "bbrr\n");
  // So does a negative source width (columns 1, 0); both negative cancel out.
  Canvas srcMirror(4, 1);
  r::StretchBlt(srcMirror.st, 0, 0, 4, 1, &two, 1, 0, -2, 1, 0, nullptr, SRCCOPY);
  EXPECT_EQ(srcMirror.art(), "bbrr\n");
  Canvas both(4, 1);
  r::StretchBlt(both.st, 3, 0, -4, 1, &two, 1, 0, -2, 1, 0, nullptr, SRCCOPY);
  EXPECT_EQ(both.art(), "rrbb\n");
  // A monochrome source grows into the text and background colours.
  Pixel bits[] = {0x000000, 0xFFFFFF};
  r::Surface mono{bits, 1, 2, 1, true};
  Canvas m(2, 4);
  m.st.textColor = RGB(255, 0, 0);
  m.st.bkColor = RGB(0, 255, 0);
  r::StretchBlt(m.st, 0, 0, 2, 4, &mono, 0, 0, 1, 2, 0, nullptr, SRCCOPY);
  EXPECT_EQ(m.art(), Art({"rr", "rr", "gg", "gg"}));

  // Shrinking 4 -> 2: target column 0 stands for source columns 0-1, whose
  // nearest (centre) pixel is column 1.
  struct Case {
    int mode;
    std::vector<Pixel> source;
    const char* want;
  } cases[] = {
      {BLACKONWHITE, {kBlack, kWhite, kWhite, kWhite}, "#.\n"},   // AND keeps the black
      {COLORONCOLOR, {kBlack, kWhite, kWhite, kWhite}, "..\n"},   // nearest drops it
      {WHITEONBLACK, {kWhite, kBlack, kBlack, kBlack}, ".#\n"},   // OR keeps the white
      {HALFTONE, {kWhite, kBlack, kBlack, kBlack}, "##\n"},
  };
  for (const Case& c : cases) {
    std::vector<Pixel> px = c.source;
    r::Surface s{px.data(), 4, 1, 4, false};
    Canvas cv(2, 1, kGreen);
    cv.st.stretchMode = c.mode;
    r::StretchBlt(cv.st, 0, 0, 2, 1, &s, 0, 0, 4, 1, 0, nullptr, SRCCOPY);
    EXPECT_EQ(cv.art(), c.want) << "mode " << c.mode;
  }
}

// --- masks and flood fill -----------------------------------------------------------------------

TEST(RasterMask, GlyphBitsInTextColour) {
  // 10 pixels wide, 2 bytes a row: bits 1010 0000 / 0100 0000 -> columns 0,
  // 2 and 9.
  std::uint8_t bits[] = {0xA0, 0x40};
  r::MonoMask mask{bits, 10, 1, 2};
  Canvas clear(12, 1, kGreen);
  r::DrawMonoMask(clear.st, 1, 0, mask, RGB(255, 0, 0), false, 0);
  EXPECT_EQ(clear.art(), "grgrggggggrg\n");
  Canvas opaque(12, 1, kGreen);
  r::DrawMonoMask(opaque.st, 1, 0, mask, RGB(255, 0, 0), true, RGB(0, 0, 255));
  EXPECT_EQ(opaque.art(), "grbrbbbbbbrg\n");
  // Clipped at the surface's edge without reading outside the mask.
  Canvas edge(3, 1, kGreen);
  r::DrawMonoMask(edge.st, -2, 0, mask, RGB(255, 0, 0), false, 0);
  EXPECT_EQ(edge.art(), "rgg\n");
}

TEST(RasterFlood, BorderAndSurfaceFills) {
  Canvas cv(10, 10);
  r::Rectangle(cv.st, MakePen(0), Hollow(), 2, 2, 8, 8);  // border on 2 and 7
  EXPECT_TRUE(r::FloodFill(cv.st, 4, 4, RGB(0, 0, 0), FLOODFILLBORDER, Solid(RGB(255, 0, 0))));
  EXPECT_EQ(cv.where(kRed).size(), 16u);  // columns and rows 3..6
  EXPECT_EQ(cv.at(3, 3), kRed);
  EXPECT_EQ(cv.at(1, 1), kWhite);
  EXPECT_FALSE(r::FloodFill(cv.st, 2, 2, RGB(0, 0, 0), FLOODFILLBORDER, Solid(RGB(255, 0, 0))))
      << "the seed is on the border";
  EXPECT_TRUE(r::FloodFill(cv.st, 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE, Solid(RGB(0, 0, 255))));
  EXPECT_EQ(cv.where(kBlue).size(), 100u - 36u);
  EXPECT_EQ(cv.where(kRed).size(), 16u);
  EXPECT_FALSE(r::FloodFill(cv.st, 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE, Solid(0))) << "no longer white";
}

// --- regions --------------------------------------------------------------------------------------

TEST(RasterRegion, ShapesAsBandedRectangles) {
  POINT tri[] = {{0, 0}, {4, 0}, {0, 4}};
  int n = 3;
  auto rects = r::PolygonRects(tri, &n, 1, ALTERNATE);
  std::vector<std::vector<LONG>> got;
  for (const RECT& rc : rects) got.push_back({rc.left, rc.top, rc.right, rc.bottom});
  std::vector<std::vector<LONG>> want = {{0, 0, 4, 1}, {0, 1, 3, 2}, {0, 2, 2, 3}, {0, 3, 1, 4}};
  EXPECT_EQ(got, want);

  POINT sq[] = {{0, 0}, {5, 0}, {5, 3}, {0, 3}};
  int four = 4;
  auto one = r::PolygonRects(sq, &four, 1, WINDING);
  ASSERT_EQ(one.size(), 1u) << "equal rows merge into one band";
  EXPECT_EQ(one[0].right, 5);
  EXPECT_EQ(one[0].bottom, 3);

  // An elliptic region covers what the ellipse draws with a one-pixel pen.
  Canvas cv(20, 20);
  r::Ellipse(cv.st, MakePen(0), Solid(0), 1, 2, 18, 15);
  Canvas rg(20, 20);
  auto er = r::EllipseRects(1, 2, 18, 15);
  rg.st.rop2 = R2_XORPEN;  // overlapping rectangles would cancel out
  r::PaintRects(rg.st, er.data(), er.size(), Solid(RGB(255, 255, 255)));
  EXPECT_EQ(rg.where(kBlack), cv.where(kBlack));
  auto rr = r::RoundRectRects(0, 0, 12, 10, 4, 4);
  std::size_t area = 0;
  for (const RECT& rc : rr) area += static_cast<std::size_t>(rc.right - rc.left) * (rc.bottom - rc.top);
  EXPECT_EQ(area, 120u - 4u);  // the four corner pixels of the 12x10 box are cut
}

// --- bad input ------------------------------------------------------------------------------------

TEST(RasterBadInput, NothingCrashesNothingIsDrawn) {
  r::DrawState empty;  // no surface
  POINT pts[] = {{0, 0}, {5, 5}, {0, 5}};
  int counts[] = {3, -1};
  r::Line(empty, MakePen(0), 0, 0, 5, 5);
  r::Polygon(empty, MakePen(0), Solid(0), pts, 3);
  r::Ellipse(empty, MakePen(0), Solid(0), 0, 0, 5, 5);
  EXPECT_FALSE(r::BitBlt(empty, 0, 0, 2, 2, nullptr, 0, 0, 0, nullptr, BLACKNESS));
  EXPECT_EQ(r::GetPixel(empty, 0, 0), CLR_INVALID);
  EXPECT_FALSE(r::SetPixel(empty, 0, 0, 0));
  EXPECT_FALSE(r::FloodFill(empty, 0, 0, 0, FLOODFILLBORDER, Solid(0)));

  Canvas cv(8, 8);
  std::vector<Pixel> before = cv.px;
  r::Polygon(cv.st, MakePen(0), Solid(0), nullptr, 3);
  r::Polygon(cv.st, MakePen(0), Solid(0), pts, 1);
  r::PolyPolygon(cv.st, MakePen(0), Solid(0), pts, counts, 2);
  r::Polyline(cv.st, MakePen(0), pts, 0);
  r::DrawMonoMask(cv.st, 0, 0, r::MonoMask{nullptr, 8, 8, 1}, 0, true, 0);
  r::FillRect(cv.st, RECT{0, 0, 8, 8}, r::Brush{BS_PATTERN, 0, 0, nullptr});  // pattern missing
  Pixel s[] = {0};
  r::Surface src{s, 1, 1, 1, false};
  EXPECT_TRUE(r::StretchBlt(cv.st, 0, 0, 0, 4, &src, 0, 0, 1, 1, 0, nullptr, SRCCOPY));
  EXPECT_EQ(cv.px, before);
  EXPECT_TRUE(r::PolygonRects(pts, counts, 2, ALTERNATE).empty());

  // Huge figures only cost the rows on the surface.
  r::Ellipse(cv.st, MakePen(0), Solid(RGB(255, 0, 0)), -100000000, -100000000, 100000000, 100000000);
  EXPECT_EQ(cv.where(kRed).size(), 64u);
  r::Polyline(cv.st, MakePen(0, PS_SOLID, 9), pts, 3);
  r::Rectangle(cv.st, MakePen(0, PS_SOLID, 7), Solid(0), -2000000000, -2000000000, 2000000000, 2000000000);
}

}  // namespace raster_test
}  // namespace

namespace {

TEST(RasterFill, RunsOfEveryLengthSetExactlyTheirPixels) {
  // Lengths around the change from the four-pixel stores to the doubling copies
  // and around its powers of two, at odd and even starts.
  for (int start : {0, 1, 3}) {
    for (int n = 0; n < 300; ++n) {
      std::vector<kstv::raster::Pixel> row(static_cast<std::size_t>(start + n + 2), 0x111111u);
      kstv::raster::impl::FillPixels(row.data() + start, n, 0xABCDEFu);
      for (int x = 0; x < static_cast<int>(row.size()); ++x) {
        const bool inside = x >= start && x < start + n;
        ASSERT_EQ(row[static_cast<std::size_t>(x)], inside ? 0xABCDEFu : 0x111111u) << start << " " << n << " " << x;
      }
    }
  }
}

}  // namespace
