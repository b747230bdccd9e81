// The program's drawing routines of analog traces and digital rows.
#include "plot/render/draw_hooks.h"

namespace {

PlotAnalogTraceRoutine g_analogTrace = nullptr;
PlotDigitalRowRoutine g_digitalRow = nullptr;

}  // namespace

void PlotSetDrawHooks(PlotAnalogTraceRoutine analogTrace, PlotDigitalRowRoutine digitalRow) {
  g_analogTrace = analogTrace;
  g_digitalRow = digitalRow;
}

PlotAnalogTraceRoutine PlotAnalogTraceHook() { return g_analogTrace; }
PlotDigitalRowRoutine PlotDigitalRowHook() { return g_digitalRow; }
