// The layer boxes seam: without a main window nothing is shown.
#include "board/model/main_layer_boxes.h"

namespace {
// Null means no main window; an installed object must stay alive until another call to
// SetMainLayerBoxes replaces it, since only the pointer is kept.
PCBMainLayerBoxes* g_boxes = nullptr;
}  // namespace

int PCBMainLayerBoxes::ShowCurrentLayer(const char*) { return 0; }
int PCBMainLayerBoxes::ShowCurrentPair(const char*) { return 0; }
int PCBMainLayerBoxes::ShowCurrentStyle(const char*) { return 0; }
int PCBMainLayerBoxes::ShowCurrentGrid(const char*) { return 0; }
int PCBMainLayerBoxes::ShowStatusText(const char*) { return 0; }

PCBMainLayerBoxes* SetMainLayerBoxes(PCBMainLayerBoxes* boxes) {
  PCBMainLayerBoxes* previous = g_boxes;
  g_boxes = boxes;
  return previous;
}

PCBMainLayerBoxes* GetMainLayerBoxes() {
  // Built on the first call and shared afterwards; its base methods ignore their text and return
  // 0.
  static PCBMainLayerBoxes noWindow;
  return g_boxes ? g_boxes : &noWindow;
}
