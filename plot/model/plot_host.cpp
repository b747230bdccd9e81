// The installed host of the plot engine.
#include "plot/model/plot_host.h"

#include <cassert>

#include "common/ipcclient.h"
#include "platform/window/window.h"
#include "plot/model/axis_layout.h"

namespace {
PlotHost* g_host = nullptr;
}

PlotMessagePane::~PlotMessagePane() = default;

PlotHost::~PlotHost() {
  if (g_host == this) g_host = nullptr;
}

void SetPlotHost(PlotHost* host) { g_host = host; }

PlotHost* GetPlotHost() { return g_host; }

int PlotHost::GroupAxisLayout(PlotAxis* xAxis, PlotTrace** xVariableSlot, PlotTrace* xVariable, int logScale) {
  return PlotComputeAxisLayout(xAxis, xVariableSlot, xVariable, logScale);
}

int PlotHost::AxisAutoScale(int plotIndex, int yAxisIndex, int recompute) {
  return PlotAxisAutoScale(plotIndex, yAxisIndex, recompute);
}

int PlotGroupAxisLayout(PlotAxis* xAxis, PlotTrace** xVariableSlot, PlotTrace* xVariable, int logScale) {
  return g_host ? g_host->GroupAxisLayout(xAxis, xVariableSlot, xVariable, logScale)
                : PlotComputeAxisLayout(xAxis, xVariableSlot, xVariable, logScale);
}

int PlotGroupAxisAutoScale(int plotIndex, int yAxisIndex, int recompute) {
  return g_host ? g_host->AxisAutoScale(plotIndex, yAxisIndex, recompute)
                : PlotAxisAutoScale(plotIndex, yAxisIndex, recompute);
}

PlotHost& Host() {
  assert(g_host && "the program installs its plot host before using the plot engine");
  return *g_host;
}

void PumpSuiteMessages() {
  // The user's input and the program's own posted work wait until the run
  // that asks ends.
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  const UINT suite = IpcRegisteredMessage();
  if (suite == 0) return;
  while (PeekMessage(&msg, nullptr, suite, suite, PM_REMOVE)) {
    // A quit is answered whatever the range asked for: it stays for the
    // message loop, which ends the program after the run.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchMessage(&msg);
  }
}
