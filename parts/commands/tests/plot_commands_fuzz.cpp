// The fuzz entry of command texts played into the plot commands.
#include "parts/commands/tests/plot_commands_fuzz.h"

#include <cstdlib>
#include <string>

#include "parts/app/pt_menu.h"
#include "parts/commands/plot_commands.h"
#include "parts/model/trace_frame.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/model/label_tool_state.h"
#include "plot/model/plot_memory.h"
#include "plot/model/plot_records.h"

namespace {

// Gives the menu a fixed picture for each input: no library, no current part, but an open part
// window and a shown toolbar. Requests to update menus or apply display options do nothing.
struct QuietHost : ptMenuHost {
  HWND frameWindow() override { return nullptr; }
  HWND mdiClient() override { return nullptr; }
  int libraryOpen() override { return 0; }
  int libraryModified() override { return 0; }
  const char* libraryName() override { return ""; }
  int partCurrent() override { return 0; }
  device* currentPart() override { return nullptr; }
  int partWindowOpen() override { return 1; }
  int toolbarShown() override { return 1; }
  void updatePlotMenus(ptMenu&) override {}
  void applyDisplayOptions() override {}
  int closeChecks(const char*) override { return 0; }
  const char* simulatorHelpFile() override { return ""; }
};

struct QuietFrame : partsPlotFrame {
  HWND mainWindow() override { return nullptr; }
  device* currentPart() override { return nullptr; }
  int partWindowOpen() override { return 1; }
  int partWindowActive() override { return 0; }
  void closePart() override {}
  void enableToolbarCommand(UINT, bool) override {}
};

// Set only while a run's menu exists; while it is null, WM_COMMAND falls through to DefWindowProc.
ptMenu* g_fuzzMenu = nullptr;

// Only the low word of wParam is the command id, so the notification code in the high word is
// dropped before dispatch.
LRESULT DispatchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && g_fuzzMenu) {
    g_fuzzMenu->dispatchCommand(static_cast<UINT>(wParam & 0xFFFF));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Appends to the first y axis of the first plot, so both must already exist in the window's
// records.
void AddTrace(PlotWindowData& w, const char* label) {
  PlotAxis& a = *w.plots[0]->yAxes[0];
  PlotTrace* t = TraceNew();
  t->label = PlotStrDup(label);
  t->linkFlag = 1;  // as another program's trace, so that quiet texts select it
  a.traces[a.traceCount++] = t;
}

// Counts selected traces over every plot and y axis of one window, skipping null slots at each
// level.
int Selected(const PlotWindowData& w) {
  int n = 0;
  for (int i = 0; i < w.plotCount; ++i)
    for (int j = 0; w.plots[i] && j < w.plots[i]->yAxisCount; ++j)
      for (int k = 0; w.plots[i]->yAxes[j] && k < w.plots[i]->yAxes[j]->traceCount; ++k)
        n += w.plots[i]->yAxes[j]->traces[k] && w.plots[i]->yAxes[j]->traces[k]->selected ? 1 : 0;
  return n;
}

}  // namespace

// Returns 0 when the run kept its rules, 1 when the window could not be created, 2 when a
// different playing source was left active, 3 when a window held a plot count other than 0 or 1,
// and 4 when a window had more than one selected trace. A later finding overwrites an earlier one.
int PlotCommandsFuzzOne(const std::uint8_t* data, std::size_t size) {
  // A static initialiser runs once per process, so repeated inputs don't register the same class
  // name again.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DispatchProc;
    wc.lpszClassName = "PlotCommandsFuzzFrame";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  HWND window = CreateWindow("PlotCommandsFuzzFrame", "Varad", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!window) return 1;
  int answer = 0;
  {
    plotRecordWindows windows;
    useTracePlotWindows(&windows);
    windows.open("Q1 - Beta");
    AddTrace(*windows.records(0), "HFE");
    windows.open("Q1 - Forward");
    g_plotCurrent.windowData = windows.records(0);
    AddTrace(*windows.records(0), "IC");
    AddTrace(*windows.records(0), "V(IB)");
    QuietHost host;
    QuietFrame frame;
    ptMenu menu(host);
    partsPlotCommands commands(frame);
    commands.registerWith(menu);
    g_fuzzMenu = &menu;
    // A text travels as a C string: it ends at its first NUL.
    const std::string text(reinterpret_cast<const char*>(data), size);
    CIpcTextSource source(text.substr(0, text.find('\0')).c_str());
    g_playback.active = &source;
    source.Play(kPartsMenuTable);
    // The source is a local, so its address must not stay in the global after this block.
    if (g_playback.active == &source) g_playback.active = nullptr;
    else if (g_playback.active) answer = 2;
    for (int i = 0; i < windows.windowCount(); ++i) {
      const PlotWindowData& w = *windows.records(i);
      if (w.plotCount != 0 && w.plotCount != 1) answer = 3;
      if (Selected(w) > 1) answer = 4;
    }
    // Cleared before the menu goes out of scope, because DestroyWindow below still sends messages
    // to DispatchProc.
    g_fuzzMenu = nullptr;
    partsPlotCommands::unregisterFrom(menu);
    useTracePlotWindows(nullptr);
    // Label tool state is global and would otherwise carry over into the next input.
    g_labelTool = LabelToolState{};
  }
  DestroyWindow(window);
  return answer;
}

#ifdef KSTV_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Aborting turns a broken rule into a crash, which libFuzzer reports along with the input.
  if (PlotCommandsFuzzOne(data, size) != 0) abort();
  return 0;
}
#endif
