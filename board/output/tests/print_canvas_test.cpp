// The print canvas's own drawing: its pens and brushes (width from the
// device's pixels per inch, one pixel in outline style, black in black and
// white, never the screen's highlight pens) and a job's rotation turning
// lines, arcs, circles and pads about the centre of rotation before they
// reach the device (drawn into a bitmap here, where the pixels are read).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board/model/pcb_canvas.h"
#include "board/output/print_canvas.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/memdc_fixture.h"

namespace print_canvas_test {

// A canvas on a white bitmap of 401 x 401 pixels showing 0 to 4 inches
// both ways: 100 pixels per inch, the board point (x, y) at pixel
// (trunc(100 x + 0.5), 400 - trunc(100 y + 0.5)).
class PaperBitmap {
 public:
  explicit PaperBitmap(PCBPrintCanvas* canvas) : m_canvas(canvas), m_paper(kSide, kSide) {
    canvas->dc = m_paper.hdc();
    canvas->clientLeft = canvas->clientTop = 0;
    canvas->clientRight = canvas->clientBottom = kSide - 1;
    canvas->xmin = canvas->ymin = 0.0;
    canvas->xmax = canvas->ymax = 4.0;
    canvas->UpdateScale();
  }
  // The canvas would delete the context as a printer's.
  ~PaperBitmap() { m_canvas->dc = nullptr; }
  PaperBitmap(const PaperBitmap&) = delete;
  PaperBitmap& operator=(const PaperBitmap&) = delete;

  // The colour of the board point's pixel.
  COLORREF At(double x, double y) const {
    const int px = static_cast<int>(std::trunc(x * 100.0 + 0.5));
    const int py = 400 - static_cast<int>(std::trunc(y * 100.0 + 0.5));
    return m_paper.At(px, py) & 0xFFFFFF;
  }
  // True when the pixel of the board point is not white.
  bool Inked(double x, double y) const { return At(x, y) != 0xFFFFFF; }

 private:
  static constexpr int kSide = 401;
  PCBPrintCanvas* m_canvas;
  kstv::gditest::MemDc m_paper;
};

// The pen and brush an item asks for: red, width inches.
void AskForRed(PCBPrintCanvas* canvas, double width) {
  canvas->pen.width = width;
  canvas->pen.red = 255;
  canvas->pen.green = canvas->pen.blue = 0;
  canvas->brush.red = 255;
  canvas->brush.green = canvas->brush.blue = 0;
  canvas->CreatePen();
}

TEST(PrintCanvasPens, WidthColourAndStyleAsPaperNeedsThem) {
  struct Case {
    const char* what;
    int outline;
    int blackAndWhite;
    int highlight;
    double width;  // inches, at 100 pixels per inch
    int pixels;    // width * 100 + 0.5, truncated
    COLORREF colour;
  };
  const Case cases[] = {
      {"3.4 pixels round down", 0, 0, 0, 0.034, 3, RGB(255, 0, 0)},
      {"3.6 pixels round up", 0, 0, 0, 0.036, 4, RGB(255, 0, 0)},
      {"outline style: one pixel", 1, 0, 0, 0.036, 0, RGB(255, 0, 0)},
      {"black and white: black", 0, 1, 0, 0.036, 4, RGB(0, 0, 0)},
      // The window would make a dotted select-colour pen here.
      {"highlight mode: still the solid pen", 0, 0, 1, 0.01, 1, RGB(255, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PCBPrintCanvas canvas(nullptr, nullptr, c.blackAndWhite);
    PaperBitmap paper(&canvas);
    canvas.repaintStyle.style = c.outline ? PCB_STYLE_OUTLINE : PCB_STYLE_FILL;
    canvas.highlightOnly = c.highlight;
    AskForRed(&canvas, c.width);
    LOGPEN pen{};
    ASSERT_NE(GetObject(canvas.penHandle, sizeof pen, &pen), 0);
    EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(pen.lopnWidth.x, c.pixels);
    EXPECT_EQ(pen.lopnColor & 0xFFFFFF, c.colour);
    EXPECT_EQ(canvas.secondPen, nullptr);
    LOGBRUSH brush{};
    ASSERT_NE(GetObject(canvas.brushHandle, sizeof brush, &brush), 0);
    EXPECT_EQ(brush.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(brush.lbColor & 0xFFFFFF, c.blackAndWhite ? RGB(0, 0, 0) : RGB(255, 0, 0));
  }
}

TEST(PrintCanvasPens, APassThatDrawsNothingMakesNoPen) {
  PCBPrintCanvas canvas(nullptr, nullptr, 0);
  PaperBitmap paper(&canvas);
  AskForRed(&canvas, 0.02);
  const HPEN before = canvas.penHandle;
  canvas.silentPass = 1;
  AskForRed(&canvas, 0.05);
  EXPECT_EQ(canvas.penHandle, before);
}

// A highlighted net's oblong pad: the window fills it with its select
// colour's cross-hatch, paper with the pad's own colour, solid along its
// whole axis (an oblong 0.6 by 0.2 about (2, 2): x 1.7 to 2.3).
TEST(PrintCanvasPens, AHighlightedOblongPadIsFilledSolid) {
  PCBPrintCanvas canvas(nullptr, nullptr, 0);
  PaperBitmap paper(&canvas);
  canvas.highlightOnly = 1;
  AskForRed(&canvas, 0.0);
  PCBPadRecord pad;
  pad.shape = 2;
  pad.width = 0.6;
  pad.height = 0.2;
  const PCBPoint centre{2.0, 2.0};
  ASSERT_EQ(canvas.DrawPad(&pad, &centre), 1);
  for (double x = 1.75; x <= 2.25; x += 0.05) EXPECT_EQ(paper.At(x, 2.0), RGB(255, 0, 0)) << x;
  EXPECT_EQ(canvas.highlightOnly, 1);
}

// A job turned by 90 degrees about (2, 2): x' = 2 - (y - 2), y' = 2 + (x -
// 2). Each shape is probed where the turn puts it and where it stands
// unturned; -0.0 and 0 leave it where it is.
TEST(PrintCanvasRotation, ShapesTurnAboutTheCentreOfRotation) {
  struct Shape {
    const char* what;
    // Draws the shape on the canvas.
    void (*draw)(PCBPrintCanvas* canvas);
    double turnedX, turnedY;  // a point of the shape turned by 90
    double plainX, plainY;    // the same point unturned
    // A point the turned shape must leave white (0, 0: none).
    double clearX, clearY;
  };
  const Shape shapes[] = {
      // (2.5, 2)-(3.5, 2) turns to (2, 2.5)-(2, 3.5); its middle (3, 2)
      // to (2, 3).
      {"line", [](PCBPrintCanvas* c) { c->DrawLine(2.5, 2.0, 3.5, 2.0); }, 2.0, 3.0, 3.0, 2.0, 0.0, 0.0},
      // Radius 0.5 about (3, 2) from 0 to 90 degrees: the point at 45
      // degrees (3.3536, 2.3536) turns to 135 degrees about (2, 3):
      // (1.6464, 3.3536).
      {"arc", [](PCBPrintCanvas* c) { c->DrawArc(3.0, 2.0, 0.5, 0.0, 90.0); }, 1.6464, 3.3536, 3.3536, 2.3536, 0.0,
       0.0},
      // A circle of radius 0.3 about (3, 2): its leftmost point (2.7, 2)
      // turns to its lowest, (2, 2.7).
      {"circle", [](PCBPrintCanvas* c) { c->DrawCircle(3.0, 2.0, 0.3); }, 2.0, 2.7, 2.7, 2.0, 0.0, 0.0},
      // A bar 0.6 wide and 0.1 high about (3, 2) turns to a standing bar
      // about (2, 3): (2, 3.25) lies on it, (2.25, 3) beside it.
      {"pad",
       [](PCBPrintCanvas* c) {
         PCBPadRecord pad;
         pad.shape = 4;
         pad.width = 0.6;
         pad.height = 0.1;
         const PCBPoint centre{3.0, 2.0};
         c->DrawPad(&pad, &centre);
       },
       2.0, 3.25, 3.25, 2.0, 2.25, 3.0},
      // The outline of an oblong 0.6 by 0.2 about (3, 2) is two half
      // circles and two sides that the window draws as lines and arcs of
      // their own: they turn once, with the pad. Its upper side y = 2.1
      // (x 2.8 to 3.2) turns to x = 1.9 (y 2.8 to 3.2), through (1.9, 3); a
      // second turn would move that side to y = 1.9, through (1, 1.9).
      {"outlined oblong pad",
       [](PCBPrintCanvas* c) {
         c->repaintStyle.style = PCB_STYLE_OUTLINE;
         PCBPadRecord pad;
         pad.shape = 2;
         pad.width = 0.6;
         pad.height = 0.2;
         const PCBPoint centre{3.0, 2.0};
         c->DrawPad(&pad, &centre);
       },
       1.9, 3.0, 3.0, 2.1, 1.0, 1.9},
  };
  for (const Shape& shape : shapes) {
    for (double angle : {90.0, -0.0, 0.0}) {
      SCOPED_TRACE(std::string(shape.what) + " at " + std::to_string(angle) + (std::signbit(angle) ? " (-0)" : ""));
      PCBPrintCanvas canvas(nullptr, nullptr, 0);
      PaperBitmap paper(&canvas);
      canvas.drawMode = 2;
      canvas.translation.orgx = 2.0;
      canvas.translation.orgy = 2.0;
      canvas.translation.a = angle;
      AskForRed(&canvas, 0.03);
      shape.draw(&canvas);
      const bool turned = angle != 0.0;
      EXPECT_EQ(paper.Inked(shape.turnedX, shape.turnedY), turned);
      EXPECT_EQ(paper.Inked(shape.plainX, shape.plainY), !turned);
      if (turned && shape.clearX != 0.0) {
        EXPECT_FALSE(paper.Inked(shape.clearX, shape.clearY));
      }
    }
  }
}

}  // namespace print_canvas_test
