// kstv-wave view FILE -t EXPR... [-s SCRIPT] [-o out.png] [--screen]: a
// plot window of the viewer over a data file, with the traces of each
// expression added as the Add Trace command adds them, then driven by the
// lines of a script: the zoom tools through the mouse (pressed, moved and
// released at world points of the plot), the scroll bars through their
// scroll messages, and the trace selection and edit commands.
//
// Script lines (world values of plot 1's x axis and first y axis; blank
// lines and lines starting with '#' are skipped):
//   in X Y | out X Y | pan X Y   View In, View Out, Pan to a new centre:
//                                the tool chosen, a click at (X, Y)
//   area X1 Y1 X2 Y2             View Area: a drag from one corner to the
//                                other
//   fit                          automatic ranges again
//   scroll x|y CODE [POS]        a scroll message of the plot's x or y bar
//   select TEXT | shift TEXT     a trace selected by its text (shift
//                                toggles it, keeping the others)
//   delete | undelete            the Delete and Undelete commands
//   performance | back           performance analysis on and off
//   tool box|line|arrow|circle   a label tool started as its menu command
//                                starts it; the mouse (a script or the
//                                screen's pointer) places the figure
// After each line "LINE -> x LOW HIGH y LOW HIGH traces N bars X Y" goes
// to standard output: the shown ranges ("%.15g"), the traces of plot 1 and
// whether its x and y scroll bars show (0 hidden, 1 shown, 2 disabled).
//
// Exit codes: 0 done, 1 a usage or script error or a refused command, 2 a
// file that cannot be read or written, 3 a trace that cannot be computed.
#include "zovad/tools/wave_view.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/settings.h"
#include "common/suiteini.h"
#include "platform/controls/controls.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/coordinates.h"
#include "plot/model/display_options.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/plot_records.h"
#include "plot/texts/plot_texts.h"
#include "plot/window/label_tools.h"
#include "plot/window/plot_mouse_state.h"
#include "plot/window/plot_scroll_bars.h"
#include "plot/window/plot_window.h"
#include "plot/window/plot_window_list.h"
#include "plot/window/trace_selection.h"
#include "plot/window/zoom.h"
#include "zovad/app/current_document.h"
#include "zovad/app/data_attach.h"
#include "zovad/app/performance_analysis.h"
#include "zovad/app/trace_add.h"
#include "zovad/app/trace_remove.h"
#include "zovad/app/viewer_document.h"
#include "zovad/app/viewer_host.h"
#include "zovad/context/viewer_context.h"
#include "zovad/tools/wave_render.h"

namespace {

namespace td = kstv::testdriver;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

constexpr char kWaveViewHelp[] =
    "usage: kstv-wave view FILE -t EXPR... [-s SCRIPT] [-o out.png] [--screen]\n"
    "Opens FILE in a plot window, adds the traces of each EXPR, runs the lines\n"
    "of SCRIPT (in, out, pan X Y; area X1 Y1 X2 Y2; fit; scroll x|y CODE [POS];\n"
    "select TEXT; shift TEXT; delete; undelete; performance; back; tool box|line|\n"
    "arrow|circle) and prints after each\n"
    "\"LINE -> x LOW HIGH y LOW HIGH traces N bars X Y\".\n";

struct Request {
  std::string file, script, png;
  std::vector<std::string> expressions;
  bool screen = false;
};

bool ParseArgs(const std::vector<std::string>& args, Request* r) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool more = i + 1 < args.size();
    if (a == "-t" && more) r->expressions.push_back(args[++i]);
    else if (a == "-s" && more) r->script = args[++i];
    else if (a == "-o" && more) r->png = args[++i];
    else if (a == "--screen") r->screen = true;
    else if (r->file.empty() && !a.empty() && a[0] != '-') r->file = a;
    else return false;
  }
  return !r->file.empty() && !r->expressions.empty();
}

PlotWindow* g_view = nullptr;

LRESULT ViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (msg == WM_DESTROY) PostQuitMessage(0);
  if (g_view && g_view->hwnd == hwnd && g_view->Dispatch(msg, wParam, lParam, &result)) return result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The window, the document and the current records of one run.
class View {
 public:
  explicit View(HWND hwnd) : hwnd_(hwnd) {}

  Plot& plot() { return *data.plots[0]; }

  // The client point of world point (x, y) of plot 1 (device y grows
  // upwards, client y downwards).
  POINT ClientPoint(double x, double y) {
    const int dx = AxisWorldToDeviceInt(*plot().xAxis, x, 0);
    const int dy = AxisWorldToDeviceInt(*plot().yAxes[0], y, 0);
    return POINT{dx, data.device->height - 1 - dy};
  }

  void Click(int tool, double x, double y) {
    g_labelTool.toolCode = tool;
    const POINT p = ClientPoint(x, y);
    td::MouseDown(hwnd_, td::MouseButton::Left, p.x, p.y);
    td::RunUntilIdle();
    td::MouseUp(hwnd_, td::MouseButton::Left, p.x, p.y);
    td::RunUntilIdle();
  }

  void Drag(int tool, double x1, double y1, double x2, double y2) {
    g_labelTool.toolCode = tool;
    const POINT a = ClientPoint(x1, y1), b = ClientPoint(x2, y2);
    td::MouseDown(hwnd_, td::MouseButton::Left, a.x, a.y);
    td::RunUntilIdle();
    td::MouseMove(hwnd_, b.x, b.y);
    td::RunUntilIdle();
    td::MouseUp(hwnd_, td::MouseButton::Left, b.x, b.y);
    td::RunUntilIdle();
  }

  // A scroll message of the x or y bar of plot slot 0; false when that bar
  // does not exist.
  bool Scroll(bool vertical, int code, int position) {
    PlotScrollBars* bars = g_view->scrollObjects[0];
    HWND bar = bars ? (vertical ? bars->yBar : bars->xBar) : nullptr;
    if (!bar) return false;
    SendMessage(hwnd_, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)),
                reinterpret_cast<LPARAM>(bar));
    td::RunUntilIdle();
    return true;
  }

  // The trace of plot 1 whose text is text: its axis and index.
  bool FindTrace(const std::string& text, int* axis, int* index) {
    for (int j = 0; j < plot().yAxisCount; ++j) {
      const PlotAxis& a = *plot().yAxes[j];
      for (int k = 0; k < a.traceCount; ++k)
        if (a.traces[k] && a.traces[k]->text && text == a.traces[k]->text) {
          *axis = j;
          *index = k;
          return true;
        }
    }
    return false;
  }

  int TraceCount() {
    int n = 0;
    for (int j = 0; j < plot().yAxisCount; ++j) n += plot().yAxes[j]->traceCount;
    return n;
  }

  void Report(const std::string& line) {
    const PlotAxis& x = *plot().xAxis;
    const PlotAxis& y = *plot().yAxes[0];
    PlotScrollBars* bars = g_view->scrollObjects[0];
    std::printf("%s -> x %.15g %.15g y %.15g %.15g traces %d bars %d %d\n", line.c_str(), x.worldStart, x.worldEnd,
                y.worldStart, y.worldEnd, TraceCount(), bars ? bars->xState : 0, bars ? bars->yState : 0);
    std::fflush(stdout);
  }

  PlotWindowData data;
  CursorState cursors;

 private:
  HWND hwnd_;
};

int ScriptError(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "kstv-wave: %s: %s\n", where.c_str(), what.c_str());
  return 1;
}

// One script line; 0 done, else the exit code (reported).
int RunLine(View& v, const std::string& line, const std::string& where) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  auto numbers = [&](int n, double* out) {
    for (int i = 0; i < n; ++i)
      if (!(in >> out[i])) return false;
    std::string rest;
    return !(in >> rest);
  };
  double p[4];
  if (word == "in" || word == "out" || word == "pan") {
    if (!numbers(2, p)) return ScriptError(where, "needs X Y");
    v.Click(word == "in" ? kToolViewIn : word == "out" ? kToolViewOut : kToolPan, p[0], p[1]);
  } else if (word == "area") {
    if (!numbers(4, p)) return ScriptError(where, "needs X1 Y1 X2 Y2");
    v.Drag(kToolViewArea, p[0], p[1], p[2], p[3]);
  } else if (word == "fit") {
    PlotViewFit(0);
  } else if (word == "scroll") {
    std::string bar;
    int code = 0, position = 0;
    if (!(in >> bar >> code) || (bar != "x" && bar != "y")) return ScriptError(where, "needs x|y CODE [POS]");
    in >> position;
    if (!v.Scroll(bar == "y", code, position)) return ScriptError(where, "the plot has no " + bar + " scroll bar");
  } else if (word == "select" || word == "shift") {
    std::string text;
    std::getline(in >> std::ws, text);
    int axis = 0, index = 0;
    if (!v.FindTrace(text, &axis, &index)) return ScriptError(where, "no trace \"" + text + "\"");
    TraceSelectCommand(word == "select" ? kTraceSelect : kTraceShiftSelect, 2, 0, 0, 0, axis, index);
  } else if (word == "delete") {
    if (!DeleteCommand()) return ScriptError(where, "nothing was deleted");
  } else if (word == "undelete") {
    UndeleteBufferRestore();
  } else if (word == "performance") {
    if (PerformanceAnalysisStart(0, 0, 0, nullptr, nullptr, nullptr, nullptr) != 1)
      return ScriptError(where, "the performance analysis was refused");
  } else if (word == "back") {
    PerformanceAnalysisEnd();
  } else if (word == "tool") {
    // Only the figure tools that ask nothing before the mouse places them.
    static const struct {
      const char* name;
      int tool;
    } kFigureTools[] = {{"box", kToolBox}, {"line", kToolLine}, {"arrow", kToolArrow}, {"circle", kToolCircle}};
    std::string name, rest;
    in >> name;
    int tool = kToolNone;
    for (const auto& t : kFigureTools)
      if (name == t.name) tool = t.tool;
    if (tool == kToolNone || (in >> rest)) return ScriptError(where, "needs box|line|arrow|circle");
    LabelToolStart(tool);
  } else {
    return ScriptError(where, "unknown command \"" + word + "\"");
  }
  td::RunUntilIdle();
  v.Report(line);
  return 0;
}

int RunScript(View& v, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kstv-wave: cannot read %s\n", path.c_str());
    return 2;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const int code = RunLine(v, line.substr(start), path + ":" + std::to_string(number));
    if (code != 0) return code;
  }
  return 0;
}

// The window with the document's plot and the traces; then the script, the
// PNG and the screen.
int RunInWindow(const Request& r, HWND hwnd, DUzavuZer& doc) {
  View v(hwnd);
  g_plotCurrent.windowData = &v.data;
  g_plotCurrent.cursors = &v.cursors;
  int code = 0;
  Plot* plot = PlotWindowAttachData(doc, 0, true);
  if (!plot || !plot->window) {
    std::fputs("kstv-wave: the plot could not be made\n", stderr);
    code = 2;
  }
  if (code == 0) {
    g_view = plot->window;
    for (const std::string& text : r.expressions)
      if (TraceAdd(0, text.c_str(), 1, 0, 0) != 0) {
        std::fprintf(stderr, "kstv-wave: the expression \"%s\" is refused\n", text.c_str());
        code = 1;
        break;
      }
  }
  if (code == 0) {
    SetFocus(hwnd);
    g_view->Invalidate();
    UpdateWindow(hwnd);
    td::RunUntilIdle();
    v.Report("start");
    if (!r.script.empty()) code = RunScript(v, r.script);
  }
  if (code == 0) {
    // The window, then its scroll bars and corner squares, which the
    // window's painting covered.
    g_view->Invalidate();
    UpdateWindow(hwnd);
    td::RunUntilIdle();
    if (!r.png.empty() && !SaveWindowPng(hwnd, r.png.c_str())) {
      std::fprintf(stderr, "kstv-wave: cannot write %s\n", r.png.c_str());
      code = 2;
    }
  }
  if (code == 0 && r.screen) ShowUntilClosed();
  g_view = nullptr;
  if (plot) PlotFree(plot);
  v.data.plots[0] = nullptr;
  v.data.plotCount = 0;
  g_plotCurrent.windowData = nullptr;
  g_plotCurrent.cursors = nullptr;
  return code;
}

int Run(const Request& r) {
  if (r.screen) setenv("KSTV_DISPLAY", "sdl", 1);
  kstv::display::StartDisplay();
  CSettingRegistry::Get().Load(GetSuiteIniName(), "Zovad", -1, nullptr, nullptr);
  SetCaptionName("Zovad");
  ViewerPlotHost host;
  SetPlotHost(&host);
  int code = 0;
  {
    CDisplayOptions options;
    host.options = &options;
    g_viewerContextSlot = ViewerContextCreate();
    g_plotCurrent.viewerContextSlot = reinterpret_cast<void**>(&g_viewerContextSlot);
    WNDCLASS wc{};
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = "KstvWaveView";
    RegisterClass(&wc);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT outer{0, 0, kWidth, kHeight};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    HWND hwnd = CreateWindow("KstvWaveView", ("kstv-wave view - " + r.file).c_str(), style | WS_VISIBLE, 0, 0,
                             outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) {
      std::fputs("kstv-wave: cannot open a window on the desktop\n", stderr);
      code = 2;
    } else {
      host.mainWindow = host.viewWindow = hwnd;
      DUzavuZer doc;
      doc.openedForOptimizer = true;  // every section without asking
      if (!doc.OpenDataFile(r.file.c_str())) {
        std::fputs("kstv-wave: the file could not be loaded\n", stderr);
        code = 2;
      } else {
        SetCurrentDocument(&doc);
        g_plotWindowCounters.viewerStarted = 1;
        code = RunInWindow(r, hwnd, doc);
        g_plotWindowCounters.viewerStarted = 0;
        SetCurrentDocument(nullptr);
      }
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    ViewerContextDelete(g_viewerContextSlot);
    g_viewerContextSlot = nullptr;
    g_plotCurrent.viewerContextSlot = nullptr;
  }
  SetPlotHost(nullptr);
  kstv::display::StopDisplay();
  return code;
}

}  // namespace

int WaveView(const std::vector<std::string>& args) {
  Request r;
  if (!ParseArgs(args, &r)) {
    std::fputs(kWaveViewHelp, stderr);
    return 1;
  }
  return Run(r);
}
