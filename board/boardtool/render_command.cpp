// kstv-boardtool render: a board read whole and drawn headless through the
// board window's canvas into a PNG of the size asked, the board fitted to
// it as the window shows a board it has just opened; or one layer of it
// alone in a window given in inches (its lower left corner and size) at a
// resolution in dots per inch, so that the picture lines up with one that
// another program draws of the same window: the pixel of column c and row
// r (counted from the bottom) covers x0 + c/dpi .. x0 + (c+1)/dpi and the
// same in y; a point on the edge between two pixels goes to the one right
// of it and the one below it, in the order a picture counts its columns
// and rows.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/environment.h"
#include "board/model/layer.h"
#include "board/model/layer_table.h"
#include "board/model/snap_grids.h"
#include "board/output/output_pass.h"
#include "board/render/window_canvas.h"
#include "common/filecodes.h"
#include "platform/gdi/gdi.h"

namespace {

// The largest picture side drawn.
constexpr long kMaxSide = 16384;
// Inches: far below a pixel, far above the rounding of a coordinate.
constexpr double kEdgeNudge = 1e-9;

// A whole number from 1 to kMaxSide, else 0.
int SideOf(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < 1 || value > kMaxSide) return 0;
  return static_cast<int>(value);
}

// The drawing surface: a bitmap of the display's kind selected into a
// memory context.
struct RenderSurface {
  RenderSurface(int width, int height)
      : screen(CreateDC("DISPLAY", nullptr, nullptr, nullptr)),
        dc(CreateCompatibleDC(screen)),
        bitmap(CreateCompatibleBitmap(screen, width, height)),
        old(SelectObject(dc, bitmap)) {}
  ~RenderSurface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(screen);
  }
  RenderSurface(const RenderSurface&) = delete;
  RenderSurface& operator=(const RenderSurface&) = delete;
  HDC screen;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

// The picture goes to a new file beside the target and takes its name only
// when written whole, so a failed write leaves the target as it was.
int WritePng(HBITMAP bitmap, const std::string& path) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return BoardToolFail(FILE_ERR_CANNOT_OPEN, path);
  close(fd);
  if (!SaveBitmapPng(bitmap, temp.c_str())) {
    std::remove(temp.c_str());
    return BoardToolFail(FILE_ERR_DISK_FULL, path);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return BoardToolFail(FILE_ERR_CANNOT_OPEN, path);
  }
  return 0;
}

// A number of the whole text, else false.
bool NumberOf(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  *value = std::strtod(text.c_str(), &end);
  return errno == 0 && *end == '\0' && std::isfinite(*value);
}

// The picture of the canvas's design into the surface's bitmap.
void Paint(PCBWindowCanvas* canvas, const RenderSurface& surface, int width, int height) {
  PCBCanvas* previous = SetBoardCanvas(canvas);
  PAINTSTRUCT paint{};
  paint.hdc = surface.dc;
  paint.rcPaint = RECT{0, 0, width, height};
  canvas->Repaint(&paint);
  SetBoardCanvas(previous);
}

// render <board> <layer> <x0> <y0> <width> <height> <dpi> <out.png>.
int RenderLayerWindow(const BoardToolArgs& args) {
  double x0 = 0.0, y0 = 0.0, across = 0.0, down = 0.0, dpi = 0.0;
  if (!NumberOf(args[2], &x0) || !NumberOf(args[3], &y0) || !NumberOf(args[4], &across) ||
      !NumberOf(args[5], &down) || !NumberOf(args[6], &dpi) || across <= 0.0 || down <= 0.0 || dpi <= 0.0)
    return -1;
  const double columns = std::round(across * dpi);
  const double rows = std::round(down * dpi);
  if (columns < 1.0 || rows < 1.0 || columns > kMaxSide || rows > kMaxSide) return -1;
  const int width = static_cast<int>(columns);
  const int height = static_cast<int>(rows);
  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, args[0])) return rc;
  PCBLayerTable* layers = board.design.GetLayerTable();
  PCBLayer* layer = layers != nullptr ? layers->FindByName(args[1].c_str(), 0) : nullptr;
  if (layer == nullptr) {
    std::fprintf(stderr, "kstv-boardtool: no layer %s in %s\n", args[1].c_str(), args[0].c_str());
    return 2;
  }
  // The layer's own items alone: no snap grid drawn under them.
  board.design.GetEnvironment().GetSnapGrids().flags &= ~PCB_GRID_DISPLAYED;
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  RenderSurface surface(width, height);
  PCBWindowCanvas canvas(&board.design, nullptr);
  canvas.SetClientArea(0, 0, width - 1, height - 1);
  // The canvas puts a point on the pixel nearest to it, so its window
  // starts half a pixel in; a hair more in y sends a point on a row's edge
  // down.
  canvas.xmin = x0 + 0.5 / dpi;
  canvas.ymin = y0 + 0.5 / dpi + kEdgeNudge;
  canvas.xmax = canvas.xmin + (width - 1) / dpi;
  canvas.ymax = canvas.ymin + (height - 1) / dpi;
  canvas.UpdateScale();
  {
    PCBLayerRestriction only(layers, {layer});
    Paint(&canvas, surface, width, height);
  }
  return WritePng(surface.bitmap, args[7]);
}

}  // namespace

int RunRender(const BoardToolArgs& args) {
  if (args.size() == 8) return RenderLayerWindow(args);
  if (args.size() != 4) return -1;
  const int width = SideOf(args[1]);
  const int height = SideOf(args[2]);
  if (width == 0 || height == 0) return -1;
  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, args[0])) return rc;
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  RenderSurface surface(width, height);
  PCBWindowCanvas canvas(&board.design, nullptr);
  canvas.SetClientArea(0, 0, width - 1, height - 1);
  {
    // Fitting measures the items, which find the board canvas.
    PCBCanvas* previous = SetBoardCanvas(&canvas);
    canvas.ZoomToFit();
    SetBoardCanvas(previous);
  }
  Paint(&canvas, surface, width, height);
  return WritePng(surface.bitmap, args[3]);
}
