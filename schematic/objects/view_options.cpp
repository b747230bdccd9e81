// The view options seam.
#include "schematic/objects/view_options.h"

namespace {
CNoViewOptions g_noViewOptions;
IViewOptions* g_viewOptions = nullptr;
}  // namespace

// Null stands for the default, so passing the answer back later restores whatever was installed
// before, default included.
IViewOptions* SetViewOptions(IViewOptions* options) {
  IViewOptions* previous = g_viewOptions;
  g_viewOptions = options;
  return previous;
}
IViewOptions* GetViewOptions() { return g_viewOptions ? g_viewOptions : &g_noViewOptions; }
