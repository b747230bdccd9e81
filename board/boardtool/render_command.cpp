// kstv-boardtool render: a board read whole and drawn headless through the
// board window's canvas into a PNG of the size asked, the board fitted to
// it as the window shows a board it has just opened.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/environment.h"
#include "board/render/window_canvas.h"
#include "common/filecodes.h"
#include "platform/gdi/gdi.h"

namespace {

// The largest picture side drawn.
constexpr long kMaxSide = 16384;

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

// The board's own environment is the current one while it is drawn.
struct EnvironmentInForce {
  explicit EnvironmentInForce(PCBEnvironment* env) : previous(PCBEnvironment::SetCurrent(env)) {}
  ~EnvironmentInForce() { PCBEnvironment::SetCurrent(previous); }
  EnvironmentInForce(const EnvironmentInForce&) = delete;
  EnvironmentInForce& operator=(const EnvironmentInForce&) = delete;
  PCBEnvironment* previous;
};

}  // namespace

int RunRender(const BoardToolArgs& args) {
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
  // The items that draw through the board window's canvas find this one.
  PCBCanvas* previous = SetBoardCanvas(&canvas);
  canvas.ZoomToFit();
  PAINTSTRUCT paint{};
  paint.hdc = surface.dc;
  paint.rcPaint = RECT{0, 0, width, height};
  canvas.Repaint(&paint);
  SetBoardCanvas(previous);
  return WritePng(surface.bitmap, args[3]);
}
