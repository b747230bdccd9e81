// Drawing speed of a window-sized DC: 100,000 line segments (one LineTo
// each, XOR rubber-band style, and one Polyline), and filling.
// bench-libs: kstv_gdi
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kSegments = 100000;

// Deterministic end points spread over the window (and a little past it,
// so clipping is part of the work).
std::vector<POINT> Points() {
  // A run of n joined segments has n + 1 end points, so index kSegments is valid in the loops that
  // draw them.
  std::vector<POINT> pts(kSegments + 1);
  std::uint32_t s = 12345;
  // The generator relies on 32-bit unsigned wraparound. Its lowest bits repeat after short cycles,
  // so the shift drops eight of them before the remainder is taken. x falls in -100..2019 and y in
  // -100..1179. From the seed 12345 the first step gives s = 3554416254, s >> 8 = 13884438,
  // remainder 558 by 2120, so x = 458.
  for (POINT& p : pts) {
    s = s * 1103515245u + 12345u;
    p.x = static_cast<LONG>((s >> 8) % (kWidth + 200)) - 100;
    s = s * 1103515245u + 12345u;
    p.y = static_cast<LONG>((s >> 8) % (kHeight + 200)) - 100;
  }
  return pts;
}

LRESULT Proc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProc(h, msg, w, l); }

// Holds one window and its DC for as long as the object lives; the DC goes back before its window
// is destroyed.
struct Window {
  HWND hwnd = nullptr;
  HDC dc = nullptr;
  Window() {
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "BenchGdiLines";
    RegisterClass(&wc);
    hwnd = CreateWindow("BenchGdiLines", "bench", WS_OVERLAPPED, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                        nullptr);
    dc = GetDC(hwnd);
  }
  ~Window() {
    ReleaseDC(hwnd, dc);
    DestroyWindow(hwnd);
  }
};

// The first call makes the window, so main sets the desktop and display variables before it. Every
// benchmark then draws on the same DC and inherits whatever state the previous one left there.
Window& TheWindow() {
  static Window w;
  return w;
}

void BM_LineToSegments(benchmark::State& state) {
  HDC dc = TheWindow().dc;
  std::vector<POINT> pts = Points();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 128));
  HGDIOBJ old = SelectObject(dc, pen);
  SetROP2(dc, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    MoveToEx(dc, pts[0].x, pts[0].y, nullptr);
    for (int i = 1; i <= kSegments; ++i) LineTo(dc, pts[static_cast<std::size_t>(i)].x, pts[static_cast<std::size_t>(i)].y);
  }
  // Without this reset the polyline and later drawing on the shared DC would still run in the XOR
  // mode of the second argument.
  SetROP2(dc, R2_COPYPEN);
  // The pen has to leave the DC before it is deleted, as a selected pen must not be destroyed.
  SelectObject(dc, old);
  DeleteObject(pen);
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_LineToSegments)->Arg(R2_COPYPEN)->Arg(R2_XORPEN)->Unit(benchmark::kMillisecond);

void BM_PolylineSegments(benchmark::State& state) {
  HDC dc = TheWindow().dc;
  std::vector<POINT> pts = Points();
  for (auto _ : state) Polyline(dc, pts.data(), static_cast<int>(pts.size()));
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_PolylineSegments)->Unit(benchmark::kMillisecond);

void BM_FillWindow(benchmark::State& state) {
  HDC dc = TheWindow().dc;
  RECT all{0, 0, kWidth, kHeight};
  HBRUSH brush = CreateSolidBrush(RGB(200, 220, 240));
  for (auto _ : state) FillRect(dc, &all, brush);
  DeleteObject(brush);
  // Counted at four bytes a pixel: 1920 * 1080 * 4 = 8,294,400 bytes per fill.
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_FillWindow)->Unit(benchmark::kMillisecond);

void BM_FillPolygon(benchmark::State& state) {
  HDC dc = TheWindow().dc;
  // A star over most of the window, filled in winding mode.
  const POINT star[5] = {{960, 40}, {1500, 1040}, {200, 380}, {1720, 380}, {420, 1040}};
  // The star's edges cross, and its centre is wound twice; alternate mode would leave that centre
  // empty and fill less.
  SetPolyFillMode(dc, WINDING);
  HGDIOBJ old = SelectObject(dc, GetStockObject(GRAY_BRUSH));
  for (auto _ : state) Polygon(dc, star, 5);
  SelectObject(dc, old);
}
BENCHMARK(BM_FillPolygon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A private desktop and no screen: the numbers are the drawing's alone.
  std::string dir = (std::filesystem::temp_directory_path() / ("kstv-bench-gdi-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  setenv("KSTV_DESKTOP", dir.c_str(), 1);
  setenv("KSTV_DISPLAY", "headless", 1);
  // The window must really take the drawing, or the numbers mean nothing.
  {
    HDC dc = TheWindow().dc;
    RECT box{};
    GetClipBox(dc, &box);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // FillRect leaves out the right and bottom edges, so (1919, 1079) is the last pixel it paints.
    if (box.right != kWidth || box.bottom != kHeight || GetPixel(dc, kWidth - 1, kHeight - 1) != RGB(0, 0, 0)) {
      std::fprintf(stderr, "window DC does not cover %dx%d (clip box %ldx%ld)\n", kWidth, kHeight,
                   static_cast<long>(box.right), static_cast<long>(box.bottom));
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
