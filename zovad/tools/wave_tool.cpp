// kstv-wave: the viewer's plot engine on the command line (a test tool).
//
//   kstv-wave render TABLE -o plot.png [--logx] [--logy] [--screen]
//   kstv-wave dump FILE      (data_dump.cpp)
//   kstv-wave convert IN.csd OUT.dat   (wave_convert.cpp)
//   kstv-wave sections FILE  (wave_sections.cpp)
//   kstv-wave merged [-n] FILE...   (wave_merged.cpp)
//   kstv-wave fourier FILE EXPR... [-o out.png] [--screen]   (wave_fourier.cpp):
//     as eval, in the Fourier view (x: the frequency of each grid point)
//   kstv-wave goal FILE PRB EXPR   (wave_goal.cpp): "value V" of a
//     goal-function expression, then "mark ARGUMENT NAME X Y" lines
//   kstv-wave performance FILE PRB EXPR...   (wave_performance.cpp): as
//     eval, over the section values of a performance-analysis x axis
//   kstv-wave view FILE -t EXPR... [-s SCRIPT] [-o out.png] [--screen]
//     (wave_view.cpp): a plot window driven by a script of tool, scroll and
//     edit commands, its ranges printed after each
//   kstv-wave eval FILE EXPR...   (wave_eval.cpp): comment lines "# x: NAME"
//     and "# trace K: TEXT" (one per trace the expressions make, in order),
//     then one line per x point: the x value and each trace's value,
//     "%.17g" separated by blanks (1e+31: no value)
//
// TABLE holds columns x y1 y2 ... separated by blanks or tabs, one row a
// line; a first line of names instead of numbers names the columns, and
// lines starting with '#' are comments. The y columns are drawn as traces
// of one plot over x, with the suite's display colours, into a window of
// 800 x 600 that is saved as PNG. --screen shows the window on the screen
// and keeps it there until it is closed.
//
// Exit codes: 0 done, 1 a usage or table error, 2 a file that cannot be
// read or written.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/settings.h"
#include "common/suiteini.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "plot/model/axis_layout.h"
#include "plot/model/display_options.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"
#include "plot/render/axis_drawing.h"
#include "plot/render/canvas.h"
#include "plot/render/primitives.h"
#include "plot/render/trace_drawing.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/plot_window.h"
#include "plot/window/window_layout.h"
#include "zovad/app/viewer_host.h"
#include "zovad/context/viewer_context.h"
#include "zovad/data/trace_ranges.h"
#include "zovad/tools/wave_convert.h"
#include "zovad/tools/wave_eval.h"
#include "zovad/tools/wave_fourier.h"
#include "zovad/tools/wave_goal.h"
#include "zovad/tools/wave_performance.h"
#include "zovad/tools/wave_render.h"
#include "zovad/tools/data_dump.h"
#include "zovad/tools/wave_merged.h"
#include "zovad/tools/wave_sections.h"
#include "zovad/tools/wave_view.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kMaxColumns = 32767;  // what a y axis's trace array holds
constexpr char kUsage[] = "usage: kstv-wave render TABLE -o plot.png [--logx] [--logy] [--screen]\n";

struct Table {
  std::vector<std::string> names;
  std::vector<std::vector<double>> columns;
};

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "kstv-wave: %s\n", message.c_str());
  return code;
}

bool ParseNumber(const std::string& word, double* v) {
  char* end = nullptr;
  *v = std::strtod(word.c_str(), &end);
  return end && *end == '\0' && !word.empty() && std::isfinite(*v);
}

// Reads the table; an empty string, or the reason it cannot be read.
std::string ReadTable(const std::string& path, Table* t, int* code) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *code = 2;
    return "cannot read " + path;
  }
  *code = 1;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> row;
    for (std::string w; words >> w;) row.push_back(w);
    if (row.empty() || row[0][0] == '#') continue;
    std::vector<double> values;
    bool numeric = true;
    for (const std::string& w : row) {
      double v;
      if (!ParseNumber(w, &v)) {
        numeric = false;
        break;
      }
      values.push_back(v);
    }
    if (!numeric) {
      if (t->columns.empty() && t->names.empty()) {
        t->names = row;
        continue;
      }
      return path + ":" + std::to_string(number) + ": not a number in \"" + line + "\"";
    }
    if (t->columns.empty()) t->columns.resize(values.size());
    if (values.size() != t->columns.size())
      return path + ":" + std::to_string(number) + ": " + std::to_string(values.size()) + " columns where " +
             std::to_string(t->columns.size()) + " were before";
    for (std::size_t c = 0; c < values.size(); ++c) t->columns[c].push_back(values[c]);
  }
  if (t->columns.size() < 2 || t->columns[0].empty()) return path + ": needs a column of x and one of y values";
  if (t->columns.size() > static_cast<std::size_t>(kMaxColumns))
    return path + ": more than " + std::to_string(kMaxColumns) + " columns";
  if (!t->names.empty() && t->names.size() != t->columns.size())
    return path + ": " + std::to_string(t->names.size()) + " names for " + std::to_string(t->columns.size()) +
           " columns";
  for (std::size_t c = t->names.size(); c < t->columns.size(); ++c)
    t->names.push_back(c == 0 ? "x" : "y" + std::to_string(c));
  return "";
}

PlotTrace* NewTrace(const std::string& name, const std::vector<double>& values) {
  PlotTrace* t = TraceNew();
  if (!t) return nullptr;
  t->kind = 1;
  t->text = PlotStrDup(name.c_str());
  t->unitLetter = VariableUnitLetter(name.c_str());
  t->pointCount = static_cast<int>(values.size());
  t->values = static_cast<double*>(PlotAlloc(sizeof(double) * values.size()));
  t->dataWord = values.size() > 1 && values.back() < values.front() ? -1 : 1;
  if (!t->text || !t->values) {
    TraceFree(t);
    return nullptr;
  }
  std::copy(values.begin(), values.end(), t->values.Doubles());
  TraceValuesChanged();
  return t;
}

bool AllPositive(const std::vector<double>& v) {
  for (double x : v)
    if (!(x > 0)) return false;
  return true;
}

// The plot of the window: axes, grid, legend and traces, in the redraw's
// order.
void DrawPlots() {
  PlotWindowData* w = CurrentPlotData();
  PlotClearWindow();
  int placed = 0;
  for (int i = 0; i < w->plotCount; ++i) {
    DrawXAxis(1, i, &placed, 0);
    for (int j = 0; j < w->plots[i]->yAxisCount; ++j) DrawYAxis(1, i, j, &placed, 0);
    DrawPlotTraces(i);
  }
}

PlotWindow* g_window = nullptr;

LRESULT WaveProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the plot clears its window itself
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (g_window && g_window->canvas) {
        g_window->canvas->BeginPaint(dc);
        DrawPlots();
        g_window->canvas->EndPaint(1);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void ShowUntilClosed() {
  std::printf("shown\n");
  std::fflush(stdout);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

int RenderColumns(const std::vector<std::string>& names, const std::vector<std::vector<double>>& columns,
                  const std::string& title, const std::string& pngPath, bool logX, bool logY, bool screen) {
  Table table{names, columns};
  if (screen) setenv("KSTV_DISPLAY", "sdl", 1);
  kstv::display::StartDisplay();
  CSettingRegistry::Get().Load(GetSuiteIniName(), "Zovad", -1, nullptr, nullptr);
  SetCaptionName("Zovad");

  ViewerPlotHost host;
  SetPlotHost(&host);
  CDisplayOptions options;
  ViewerContext* context = ViewerContextCreate();
  g_plotCurrent.viewerContextSlot = reinterpret_cast<void**>(&g_viewerContextSlot);
  g_viewerContextSlot = context;

  WNDCLASS wc{};
  wc.lpfnWndProc = WaveProc;
  wc.lpszClassName = "KstvWave";
  RegisterClass(&wc);
  // The plot takes kWidth x kHeight; the caption comes on top.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT outer{0, 0, kWidth, kHeight};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  HWND hwnd = CreateWindow("KstvWave", title.c_str(), style, 0, 0, outer.right - outer.left,
                           outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return Fail(2, "cannot open a window on the desktop");
  host.mainWindow = host.viewWindow = hwnd;
  host.options = &options;

  PlotWindowData data;
  CursorState cursors;
  g_plotCurrent.windowData = &data;
  g_plotCurrent.cursors = &cursors;
  data.maxTracesPerAxis = static_cast<std::int16_t>(std::max<std::size_t>(kMinTracesPerAxis, table.columns.size()));
  data.maxDigitalTraces = kMinDigitalTraces;

  auto* xAxis = new PlotAxis(nullptr);
  xAxis->rangeMode = kRangeAuto;
  PlotTrace* xVariable = NewTrace(table.names[0], table.columns[0]);
  data.plotCount = 1;
  data.plots[0] = xVariable ? PlotCreate(xAxis, xVariable, kPlotAnalog, 1, 0, table.names[0].c_str(), 0) : nullptr;
  if (!data.plots[0]) {
    delete xAxis;
    TraceFree(xVariable);
    return Fail(1, "the plot could not be made");
  }
  g_window = data.plots[0]->window;
  Plot& plot = *data.plots[0];
  PlotAxis& y = *plot.yAxes[0];
  y.rangeMode = kRangeAuto;
  y.logScale = logY ? 1 : 0;
  double lo, hi;
  TraceGetRange(xVariable, 1, &lo, &hi, nullptr, nullptr);
  for (std::size_t c = 1; c < table.columns.size(); ++c) {
    PlotTrace* t = NewTrace(table.names[c], table.columns[c]);
    if (!t) return Fail(1, "not enough memory for the traces");
    TraceGetRange(t, 1, &lo, &hi, nullptr, nullptr);
    y.traces[y.traceCount++] = t;
  }

  PlotWindowLayout();
  PlotComputeAxisLayout(plot.xAxis, &plot.xVariable, plot.xVariable, logX ? 1 : 0);
  PlotWindowLayout();

  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  int result = 0;
  if (!pngPath.empty() && !SaveWindowPng(hwnd, pngPath.c_str())) result = Fail(2, "cannot write " + pngPath);
  if (screen && result == 0) ShowUntilClosed();

  g_window = nullptr;
  PlotFree(data.plots[0]);
  data.plots[0] = nullptr;
  data.plotCount = 0;
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  g_plotCurrent = PlotEngineCurrent{};
  ViewerContextDelete(context);
  g_viewerContextSlot = nullptr;
  SetPlotHost(nullptr);
  kstv::display::StopDisplay();
  return result;
}

namespace {

int Render(const std::string& tablePath, const std::string& pngPath, bool logX, bool logY, bool screen) {
  Table table;
  int code = 0;
  std::string problem = ReadTable(tablePath, &table, &code);
  if (!problem.empty()) return Fail(code, problem);
  if (logX && !AllPositive(table.columns[0])) return Fail(1, "--logx needs x values above 0");
  if (logY) {
    for (std::size_t c = 1; c < table.columns.size(); ++c)
      if (!AllPositive(table.columns[c])) return Fail(1, "--logy needs y values above 0");
  }
  return RenderColumns(table.names, table.columns, "kstv-wave - " + tablePath, pngPath, logX, logY, screen);
}

}  // namespace

namespace {

int RunCommand(const std::vector<std::string>& args);

// The tool's results go to standard output: output the system did not take
// whole (a full disk, a closed pipe) fails the run.
int WithOutputChecked(int code) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("kstv-wave: cannot write the standard output\n", stderr);
    if (code == 0) code = 2;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return WithOutputChecked(RunCommand(args));
}

namespace {

int RunCommand(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "convert") return WaveConvert(args);
  if (!args.empty() && args[0] == "dump") return WaveDump(args);
  if (!args.empty() && args[0] == "sections") return WaveSections(args);
  if (!args.empty() && args[0] == "merged") return WaveMerged(args);
  if (!args.empty() && args[0] == "eval") return WaveEval(args);
  if (!args.empty() && args[0] == "fourier") return WaveFourier(args);
  if (!args.empty() && args[0] == "goal") return WaveGoal(args);
  if (!args.empty() && args[0] == "performance") return WavePerformance(args);
  if (!args.empty() && args[0] == "view") return WaveView(args);
  if (args.empty() || args[0] != "render") {
    std::fputs(kUsage, stderr);
    return 1;
  }
  std::string table, png;
  bool logX = false, logY = false, screen = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" && i + 1 < args.size()) {
      png = args[++i];
    } else if (a == "--logx") {
      logX = true;
    } else if (a == "--logy") {
      logY = true;
    } else if (a == "--screen") {
      screen = true;
    } else if (!a.empty() && a[0] != '-' && table.empty()) {
      table = a;
    } else {
      std::fputs(kUsage, stderr);
      return 1;
    }
  }
  if (table.empty() || (png.empty() && !screen)) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  return Render(table, png, logX, logY, screen);
}

}  // namespace
