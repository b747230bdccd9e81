// A board for the window canvas tests: a layer table of its own, a design
// on it, small items that draw what a test gives them, and a memory bitmap
// the canvas paints into as into a window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "board/model/layer_table.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_context.h"
#include "board/render/window_canvas.h"
#include "platform/gdi/gdi.h"

namespace canvas_test {

// An item that draws through a function of the test, picks at a fixed
// distance and reports a fixed box.
class ShapeItem : public PCBItem {
 public:
  explicit ShapeItem(std::function<void(PCBCanvas*)> draw) : m_draw(std::move(draw)) {}
  std::uint32_t* GetFlagWord() override { return &flags; }
  void SetEditLevel(std::int32_t level) override { m_level = level; }
  std::int32_t GetEditLevel() override { return m_level; }
  int Draw(PCBCanvas* canvas, const PCBPickFilter*) override {
    ++draws;
    m_draw(canvas);
    return 1;
  }
  int DrawPlain(PCBCanvas* canvas) override {
    m_draw(canvas);
    return 0;
  }
  void GrowExtent(PCBItemContext* ctx) override {
    if (hasBox) ctx->GrowExtentBy(box);
  }
  double PickDistance(const PCBPoint*, PCBItemContext*) override { return distance; }
  int CountInRect(const PCBRect* rect) override {
    return hasBox && box.left >= rect->left && box.right <= rect->right && box.bottom >= rect->bottom &&
                   box.top <= rect->top
               ? 1
               : 0;
  }

  std::uint32_t flags = 0;
  int draws = 0;
  PCBRect box;
  int hasBox = 0;
  double distance = kPCBNoDistance;

 private:
  std::function<void(PCBCanvas*)> m_draw;
  std::int32_t m_level = 0;
};

// The design, its table and a canvas without a window painting into a
// bitmap of width x height pixels.
struct CanvasBoard {
  CanvasBoard(int width, int height);
  ~CanvasBoard();
  CanvasBoard(const CanvasBoard&) = delete;
  CanvasBoard& operator=(const CanvasBoard&) = delete;

  // Shows board x from 0 to `wide` inches across the bitmap, y from 0 up.
  void Show(double wide);
  // Adds an item at the design's level (owned by the design).
  ShapeItem* Add(std::function<void(PCBCanvas*)> draw);
  // Repaints the whole bitmap.
  void Paint();
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y) & 0xFFFFFF; }

  PCBLayerTable table{0, 1};
  PCBDesign design;
  PCBWindowCanvas* canvas = nullptr;
  int width;
  int height;
  HDC screen = nullptr;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
};

// The pen of the items: width (inches) and colour, then CreatePen.
void UsePen(PCBCanvas* canvas, double width, int red, int green, int blue);

}  // namespace canvas_test
