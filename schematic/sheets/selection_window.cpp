// The source of the active window a selection asks.
#include "schematic/sheets/selection_window.h"

namespace {
ActiveSelectionWindowSource g_source = nullptr;
}  // namespace

ActiveSelectionWindowSource SetActiveSelectionWindowSource(ActiveSelectionWindowSource source) {
  ActiveSelectionWindowSource previous = g_source;
  g_source = source;
  return previous;
}
ISelectionWindow* ActiveSelectionWindow() { return g_source ? g_source() : nullptr; }
