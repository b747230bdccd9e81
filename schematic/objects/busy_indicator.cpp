// The busy indicator seam and the nesting of busy scopes.
#include "schematic/objects/busy_indicator.h"

namespace {
CNoBusyIndicator g_noBusyIndicator;
IBusyIndicator* g_busyIndicator = nullptr;
// The open scopes, and what the outermost began with.
int g_depth = 0;
IBusyIndicator* g_outermost = nullptr;
int g_token = 0;
}  // namespace

IBusyIndicator* SetBusyIndicator(IBusyIndicator* indicator) {
  IBusyIndicator* previous = g_busyIndicator;
  g_busyIndicator = indicator;
  return previous;
}
IBusyIndicator* GetBusyIndicator() { return g_busyIndicator ? g_busyIndicator : &g_noBusyIndicator; }

CBusyScope::CBusyScope() {
  if (g_depth++ > 0) return;
  g_outermost = GetBusyIndicator();
  g_token = g_outermost->Begin();
}

CBusyScope::~CBusyScope() {
  if (--g_depth > 0) return;
  IBusyIndicator* indicator = g_outermost;
  g_outermost = nullptr;
  indicator->End(g_token);
}
