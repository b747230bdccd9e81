/*
 * Sets up a design and a canvas that paints into a memory bitmap, so tests can place items,
 * repaint and read pixels without a window. Show sets the view, Add hands items to the design and
 * Paint draws them.
 */
#include "board/render/tests/support/canvas_fixture.h"

namespace canvas_test {

CanvasBoard::CanvasBoard(int w, int h) : width(w), height(h) {
  design.SetLayerTable(&table);
  canvas = new PCBWindowCanvas(&design, nullptr);
  canvas->SetClientArea(0, 0, width - 1, height - 1);
  screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  dc = CreateCompatibleDC(screen);
  bitmap = CreateCompatibleBitmap(screen, width, height);
  oldBitmap = SelectObject(dc, bitmap);
}

CanvasBoard::~CanvasBoard() {
  // The canvas goes first, while the design it was given still exists; the bitmap must leave the
  // device context before it is deleted.
  delete canvas;
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DeleteDC(screen);
}

void CanvasBoard::Show(double wide) {
  PCBPoint centre;
  centre.x = wide / 2.0;
  // The bitmap's aspect ratio sets the height: wide 4 on 200 x 100 pixels centres at (2, 1).
  centre.y = wide * height / width / 2.0;
  canvas->SetViewCentre(wide / 2.0, centre);
}

ShapeItem* CanvasBoard::Add(std::function<void(PCBCanvas*)> draw) {
  auto* item = new ShapeItem(std::move(draw));
  item->SetEditLevel(design.GetEditLevel());
  design.AddToHistory(item);
  return item;
}

void CanvasBoard::Paint() {
  PAINTSTRUCT ps{};
  ps.hdc = dc;
  canvas->Repaint(&ps);
}

void UsePen(PCBCanvas* canvas, double width, int red, int green, int blue) {
  canvas->pen.width = width;
  // With fixed colours just the width changes.
  if (!canvas->fixedColours) {
    canvas->pen.red = static_cast<std::uint8_t>(red);
    canvas->pen.green = static_cast<std::uint8_t>(green);
    canvas->pen.blue = static_cast<std::uint8_t>(blue);
    canvas->brush.red = canvas->pen.red;
    canvas->brush.green = canvas->pen.green;
    canvas->brush.blue = canvas->pen.blue;
  }
  canvas->CreatePen();
}

}  // namespace canvas_test
