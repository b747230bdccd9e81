// The installed host of the plot engine.
#include "plot/model/plot_host.h"

#include <cassert>

namespace {
PlotHost* g_host = nullptr;
}

PlotMessagePane::~PlotMessagePane() = default;

PlotHost::~PlotHost() {
  if (g_host == this) g_host = nullptr;
}

void SetPlotHost(PlotHost* host) { g_host = host; }

PlotHost* GetPlotHost() { return g_host; }

PlotHost& Host() {
  assert(g_host && "the program installs its plot host before using the plot engine");
  return *g_host;
}
