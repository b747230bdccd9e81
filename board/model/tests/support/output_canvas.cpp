/*
 * Turns each pad, hole and thermal request into one line of text in the inherited log, so requests
 * of all kinds stay in the order they came.
 */
#include "board/model/tests/support/output_canvas.h"

#include <cstdio>
#include <string>

#include "board/model/layer.h"
#include "board/model/pad_shape.h"

namespace {
// A null layer reads as "-", since %s and std::string both need a real text.
const char* NameOf(const PCBLayer* layer) { return layer != nullptr ? layer->GetName() : "-"; }
}  // namespace

int OutputCanvas::DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) {
  char text[300];
  // A line longer than the buffer is cut at 299 characters instead of overrunning it.
  std::snprintf(text, sizeof text, "pad %s %g %g w%g h%g gap%g spoke%g a%g m%d %s drill%g mask%u",
                PCBPadShapeKind(pad->shape).Name(), centre->x, centre->y, pad->width, pad->height, pad->gap,
                pad->spokeWidth, pad->angle, pad->mirrored, NameOf(pad->layer), pad->drill, pad->spokeMask);
  log.push_back(text);
  return 1;
}

int OutputCanvas::DrawHole(double diameter, const PCBPoint* point, const PCBLayer* first, const PCBLayer* last) {
  char text[200];
  std::snprintf(text, sizeof text, "hole %g %g %g %s %s", diameter, point->x, point->y, NameOf(first), NameOf(last));
  log.push_back(text);
  return 1;
}

int OutputCanvas::DrawThermal(const PCBPadRecord* pad, const PCBPoint*) {
  log.push_back(std::string("thermal ") + NameOf(pad->layer));
  return 1;
}
